/*
 * Runs the whole program for a benchmark with its configuration, data and state under a home
 * folder of its own, opened on File and settled.
 */
#include "uRunningProgram.h"

#include "app/uMain.h"
#include "app/uQVProgram.h"
#include "qtkit/uMessageBoxes.h"

#include <QApplication>

TRunningProgram::TRunningProgram(const std::string& File) {
  qputenv("XDG_CONFIG_HOME", FHome.filePath("config").toUtf8());
  qputenv("XDG_DATA_HOME", FHome.filePath("data").toUtf8());
  qputenv("XDG_STATE_HOME", FHome.filePath("state").toUtf8());
  EventFIFO = &FDispatcher;
  Main = new TffMain();
  SetMessageBoxOwner(Main);
  CreateModules(*Main);
  SetupForms(*Main, {QString::fromStdString(File)});
  Main->show();
  QApplication::processEvents();
}

// Takes things down in the reverse of the constructor's order: modules first, then the message box
// owner, the window and the event queue.
TRunningProgram::~TRunningProgram() {
  FreeModules();
  SetMessageBoxOwner(nullptr);
  delete Main;
  EventFIFO = nullptr;
}
