/*
 * Shows a dialog of five radio buttons, one for each letter case of TRvCharCase, above OK and
 * Cancel. The buttons sit in an array indexed by the enum's value: Choice casts the index of the
 * checked button to TRvCharCase, and SetChoice checks the button at the case's index. Names and
 * Keys must both follow that same order. Captions come from the language texts through Localize,
 * which the constructor calls once every widget exists.
 */
#include "editor/uRvCharCaseDialog.h"

#include "editor/uRvTexts.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// In the order of TRvCharCase.
constexpr const char* Names[] = {"rbSentence", "rbLower", "rbUpper", "rbCapitalize", "rbToggle"};
constexpr const char* Keys[] = {"N20", "N30", "N40", "N50", "N60"};

} // namespace

TRvCharCaseDialog::TRvCharCaseDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("RvCharCaseDialog");
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < 5; ++i) {
    FButtons[i] = new QRadioButton(this);
    FButtons[i]->setObjectName(Names[i]);
    layout->addWidget(FButtons[i]);
  }
  layout->addSpacing(8);
  FBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FBox->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
  FBox->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
  connect(FBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(FBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(FBox);
  // The dialog's size follows its contents, and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  SetChoice(TRvCharCase::Sentence);
  Localize();
}

TRvCharCase TRvCharCaseDialog::Choice() const {
  for (int i = 0; i < 5; ++i)
    if (FButtons[i]->isChecked()) return static_cast<TRvCharCase>(i);
  // If no button is checked, Sentence is returned.
  return TRvCharCase::Sentence;
}

void TRvCharCaseDialog::SetChoice(TRvCharCase Case) {
  const int index = static_cast<int>(Case);
  // An index outside 0..4 checks the first button, Sentence.
  FButtons[index >= 0 && index < 5 ? index : 0]->setChecked(true);
}

void TRvCharCaseDialog::Localize() {
  setWindowTitle(RvText("CharCaseDialog", "N10"));
  for (int i = 0; i < 5; ++i)
    FButtons[i]->setText(RvText("CharCaseDialog", Keys[i]));
  FBox->button(QDialogButtonBox::Ok)->setText(RvText("Buttons", "N10"));
  FBox->button(QDialogButtonBox::Cancel)->setText(RvText("Buttons", "N20"));
}
