// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File, Older versions...: the versions of one document, newest first, with the time each was
// saved, its size and its number of notes. It only lets the user choose one; opening it is the
// caller's.

#include "safety/uQVVersions.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

class TVersionsForm : public QDialog {
  Q_OBJECT
public:
  // DocumentName is the file name the caption shows.
  TVersionsForm(const QString& DocumentName, std::vector<TQVVersion> Versions,
                QWidget* Parent = nullptr);

  QLabel* lbText;
  QTreeWidget* lvVersions;
  QPushButton* btnOpen;
  QPushButton* btnCancel;

  // The version of the current row; null without one.
  const TQVVersion* Chosen() const;

private:
  std::vector<TQVVersion> FVersions;
  void Localize(const QString& DocumentName);
  void Fill();
};
