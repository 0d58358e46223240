// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole program in a window test or a GUI benchmark, started as the user starts it, with
// settings, data and state folders of its own in a temporary home, so that no test writes into
// the real ones.

#include "app/uMain.h"
#include "app/uQVProgram.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "qtkit/uMessageBoxes.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TTestProgram {
public:
  TTestProgram() {
    qputenv("XDG_CONFIG_HOME", FHome.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", FHome.filePath("data").toUtf8());
    qputenv("XDG_STATE_HOME", FHome.filePath("state").toUtf8());
    EventFIFO = &FDispatcher;
  }
  ~TTestProgram() {
    Stop();
    EventFIFO = nullptr;
  }
  TTestProgram(const TTestProgram&) = delete;
  TTestProgram& operator=(const TTestProgram&) = delete;

  void Start(const QStringList& Arguments = {}) {
    FProgram = std::make_unique<TQVProgram>(Arguments);
    Main = &FProgram->Main();
    Main->show();
  }
  // Ends as a killed program would: no question, no close. A new start registers its own
  // listeners with a fresh dispatcher.
  void Stop() {
    if (!Main) return;
    FProgram.reset();
    Main = nullptr;
    FDispatcher = TEventFIFO();
    EventFIFO = &FDispatcher;
  }
  QString HomePath(const QString& Name) const { return FHome.filePath(Name); }
  // Xml (a plain XML document) as the data file Name in the home folder, written through the
  // document's own save; its path.
  QString WriteDocument(const QString& Name, const char* Xml) const {
    const QString xml = HomePath(Name + ".xml"), file = HomePath(Name);
    QFile out(xml);
    out.open(QIODevice::WriteOnly);
    out.write(Xml);
    out.close();
    TQVAllData doc;
    doc.LoadFromFile(xml.toStdString(), false);
    doc.SaveToFile(file.toStdString(), true, false);
    QFile::remove(xml);
    return file;
  }

  TffMain* Main = nullptr;

private:
  std::unique_ptr<TQVProgram> FProgram;
  QTemporaryDir FHome;
  TEventFIFO FDispatcher;
};
