#pragma once
// For the GUI benchmarks: the whole program started on a file, as the user starts it, with
// settings and desktop files of its own in a temporary home.

#include "core/uQVEventFIFO.h"

#include <QTemporaryDir>
#include <string>

class TffMain;

class TRunningProgram {
public:
  explicit TRunningProgram(const std::string& File);
  ~TRunningProgram();
  TRunningProgram(const TRunningProgram&) = delete;
  TRunningProgram& operator=(const TRunningProgram&) = delete;
  TffMain* Main;

private:
  QTemporaryDir FHome;
  TEventFIFO FDispatcher;
};
