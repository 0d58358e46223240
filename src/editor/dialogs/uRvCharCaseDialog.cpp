// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvCharCaseDialog.h"

#include "editor/dialogs/uRvDialogButtons.h"
#include "editor/dialogs/uRvDialogWidgets.h"
#include "qtkit/uRvTexts.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// In the order of TRvCharCase.
constexpr const char* Names[] = {"rbSentence", "rbLower", "rbUpper", "rbCapitalize", "rbToggle"};
// Offers the character cases as five radio buttons whose index is the TRvCharCase value, so Choice
// and SetChoice convert between them by a cast. The buttons share a parent and so exclude each
// other; the dialog starts on Sentence and keeps a fixed size.
constexpr const char* Keys[] = {"N20", "N30", "N40", "N50", "N60"};

} // namespace

TRvCharCaseDialog::TRvCharCaseDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("RvCharCaseDialog");
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < 5; ++i) {
    FCases[i] = RvNamed<QRadioButton>(Names[i], this);
    layout->addWidget(FCases[i]);
  }
  layout->addSpacing(8);
  FButtons = new TRvDialogButtons(this);
  layout->addWidget(FButtons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  SetChoice(TRvCharCase::Sentence);
  Localize();
}

TRvCharCase TRvCharCaseDialog::Choice() const {
  for (int i = 0; i < 5; ++i)
    if (FCases[i]->isChecked()) return static_cast<TRvCharCase>(i);
  // With no button checked, Sentence is returned.
  return TRvCharCase::Sentence;
}

void TRvCharCaseDialog::SetChoice(TRvCharCase Case) {
  const int index = static_cast<int>(Case);
  // A value outside 0 to 4 checks the first button, Sentence.
  FCases[index >= 0 && index < 5 ? index : 0]->setChecked(true);
}

void TRvCharCaseDialog::Localize() {
  setWindowTitle(RvText("CharCaseDialog", "N10"));
  for (int i = 0; i < 5; ++i)
    FCases[i]->setText(RvText("CharCaseDialog", Keys[i]));
  FButtons->Localize();
}
