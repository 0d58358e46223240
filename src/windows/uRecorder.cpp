// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uRecorder.h"

#include "core/uQVLog.h"
#include "qtkit/uQVQt.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor of the window it points to. LogToRecorder
// checks it before each use.
TFormRecorder* FormRecorder = nullptr;

namespace {
// The sink handed to SetLogSink. It passes each subject and text on to the window while one
// exists, as QStrings.
void LogToRecorder(std::string_view Subject, std::string_view Text) {
  if (FormRecorder) FormRecorder->AddLine(QStr(Subject), QStr(Text));
}
} // namespace

// The Qt::Window flag makes this a top-level window even when it has a parent. The constructor
// makes the new window both the recorder and the log's sink, so a later one takes over both.
TFormRecorder::TFormRecorder(QWidget* Parent) : QWidget(Parent, Qt::Window) {
  setObjectName("FormRecorder");
  setWindowTitle("FormRecorder");
  resize(870, 640);
  FList = new QTreeWidget(this);
  FList->setObjectName("LV");
  FList->setAccessibleName("LV");
  FList->setColumnCount(3);
  FList->setHeaderLabels({QString(), QString(), QString()});
  FList->setRootIsDecorated(false);
  FList->header()->resizeSection(0, 200);
  auto* panel = new QLabel("Panel1", this);
  panel->setObjectName("Panel1");
  panel->setFixedHeight(41);
  panel->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FList);
  layout->addWidget(panel);
  FormRecorder = this;
  SetLogSink(&LogToRecorder);
}

TFormRecorder::~TFormRecorder() {
  // Only the current recorder unhooks the sink, so destroying an older one leaves a newer one's
  // sink in place.
  if (FormRecorder == this) {
    SetLogSink(nullptr);
    FormRecorder = nullptr;
  }
}

void TFormRecorder::AddLine(const QString& Subject, const QString& Detail) {
  // The lines are taken and dropped: the window has always stayed empty.
  Q_UNUSED(Subject);
  Q_UNUSED(Detail);
}
