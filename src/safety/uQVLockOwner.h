// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who holds a document's lock: the record a lock file carries, its text form, the record of
// this process, and whether the process a record names is still running.
//
// A lock file is plain text, one "key=value" per line under the line "Quillery lock 1", so a
// person can read it and a program of another version can still tell who holds the file. What
// it says is not trusted: every value is bounded and cleaned of control characters when read,
// and a record that does not read as a lock names no owner.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TQVLockOwner {
  std::string User;
  std::string Host;
  // /etc/machine-id: tells two computers of the same host name apart; may be empty.
  std::string Machine;
  // The kernel's boot id: a lock from before the last start of this computer is stale.
  std::string Boot;
  // The process, and when it started (clock ticks since boot): a process number alone may
  // have been given to another process since. 0 when unknown.
  std::int64_t Pid = 0;
  std::uint64_t Start = 0;
  // The process number space ("pid:[...]"): a program in a container or sandbox counts its
  // processes apart, and its numbers say nothing here.
  std::string Namespace;
  // When the lock was taken, seconds since 1970 (UTC); 0 when unknown.
  std::int64_t Time = 0;
  // A random number of the lock: its holder knows the lock for its own by it.
  std::string Token;

  bool operator==(const TQVLockOwner&) const = default;
};

// A lock file larger than this is no lock of ours.
inline constexpr std::size_t MaxLockFileSize = 4096;

std::string FormatLock(const TQVLockOwner& Owner);
// The record of Text; none when Text is no lock (no first line of ours, too long, no
// process number or user). Values are cut to 256 bytes and lose control characters.
std::optional<TQVLockOwner> ParseLock(std::string_view Text);

// Seconds since 1970 as the lock file writes them: "2024-05-01T10:20:30Z" (UTC).
std::string LockTimeText(std::int64_t Seconds);

// This process: user, host, machine and boot, process number and start, the current time and
// a fresh token.
TQVLockOwner ThisProcessOwner();

// Whether Owner's process is gone for sure: it ran on this computer (the same machine id, or
// without one the same host name) and this computer has started since (another boot id), or
// no process of that number runs, or the process of that number started at another time.
// A lock of another computer, or of another process number space, is never stale: nothing
// here can know whether its program runs.
bool IsStaleOwner(const TQVLockOwner& Owner);
