// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The owner of one POSIX file descriptor: closed when the owner goes, however its scope is
// left. Moves, never copies, so a descriptor is closed exactly once.

#include <unistd.h>
#include <utility>

class TQVFd {
public:
  TQVFd() = default;
  // Takes Fd over; a negative Fd is no descriptor and is left alone.
  explicit TQVFd(int Fd) : FFd(Fd) {}
  TQVFd(TQVFd&& Other) noexcept : FFd(std::exchange(Other.FFd, -1)) {}
  TQVFd& operator=(TQVFd&& Other) noexcept {
    if (this != &Other) Reset(std::exchange(Other.FFd, -1));
    return *this;
  }
  TQVFd(const TQVFd&) = delete;
  TQVFd& operator=(const TQVFd&) = delete;
  ~TQVFd() { Reset(); }

  int Get() const { return FFd; }
  bool Valid() const { return FFd >= 0; }
  // Gives the descriptor up without closing it.
  int Release() { return std::exchange(FFd, -1); }
  // Closes the descriptor held and takes Fd instead.
  void Reset(int Fd = -1) {
    if (FFd >= 0) ::close(FFd);
    FFd = Fd;
  }

private:
  int FFd = -1;
};
