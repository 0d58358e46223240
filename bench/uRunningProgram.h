#pragma once
// For the GUI benchmarks: the whole program in a home of its own (uTestProgram.h, shared with
// the window tests), started on a file and settled before anything is measured.

#include "uTestProgram.h"

#include <QApplication>
#include <string>

class TRunningProgram : public TTestProgram {
public:
  explicit TRunningProgram(const std::string& File) {
    Start({QString::fromStdString(File)});
    QApplication::processEvents();
  }
};
