// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvBackgroundDialog.h"

#include "editor/dialogs/uRvColorButton.h"
#include "editor/dialogs/uRvDialogButtons.h"
#include "editor/dialogs/uRvDialogWidgets.h"
#include "editor/editing/uRvBrushColors.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"
#include "richtext/uRtfTextProperties.h"
#include "richtext/uRvImages.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QVBoxLayout>
#include <functional>

namespace {

// Edits the background of a document's root frame: a colour, and an optional picture with a place
// for it. SetBackground reads the frame format into the colour button, FPicture and the current
// row of the position list, and Apply writes them back, clearing whatever is unset. The list's
// rows stand for positions by index, and Position() turns the row into a place, giving bpNone when
// there is no picture. The preview keeps no values of its own; it asks the dialog for them through
// a callback each time it paints, so an update() after a change is all it needs.
constexpr TQVTexts Text = EditorTexts("BackgroundDialog");

// The places in the order of RtfText::TRvBackgroundPosition.
constexpr const char* PositionKeys[] = {"N70",  "N80",  "N90",  "N100",
                                        "N110", "N120", "N130", "N140"};

// A page of the editor in small: the colour, the picture in its place, lines of text.
class TPreview : public QWidget {
public:
  // Source is called on every paint to fill in the colour, picture and place; the widget keeps no
  // copy of them.
  TPreview(std::function<void(QColor&, QImage&, int&)> Source, QWidget* Parent)
      : QWidget(Parent), FSource(std::move(Source)) {
    setObjectName("pnlPreview");
    setMinimumSize(200, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QColor color;
    QImage picture;
    int place = RtfText::bpNone;
    FSource(color, picture, place);
    QPainter painter(this);
    const QRectF page(rect());
    // An invalid colour means no background, which the page shows as white.
    painter.fillRect(page, color.isValid() ? color : QColor(Qt::white));
    // The page stands for an editor about 640 pixels wide.
    const qreal scale = page.width() / 640.0;
    // Without a picture, or with the place bpNone, only the colour and the text bars are drawn.
    if (!picture.isNull() && place != RtfText::bpNone) {
      painter.save();
      // The clip keeps corner and centred pictures that are larger than the page inside the
      // widget; save and restore drop the clip and the smoothing again before the text bars.
      painter.setClipRect(page);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      const QSizeF size = QSizeF(picture.size()) * scale;
      const auto at = [&](qreal X, qreal Y) {
        painter.drawImage(QRectF(QPointF(X, Y), size), picture);
      };
      switch (place) {
      case RtfText::bpTiled:
        // The size test stops the loops when a scaled tile is half a pixel or less, so a step near
        // zero cannot repeat almost without end.
        for (qreal y = 0; y < page.height() && size.height() > 0.5; y += size.height())
          for (qreal x = 0; x < page.width() && size.width() > 0.5; x += size.width())
            at(x, y);
        break;
      case RtfText::bpStretched:
        // Stretched ignores the scale and fills the whole page.
        painter.drawImage(page, picture);
        break;
      case RtfText::bpTopLeft:
        at(0, 0);
        break;
      case RtfText::bpTopRight:
        // Right and bottom places subtract the scaled size, so a picture wider than the page
        // starts at a negative x and is cut off by the clip.
        at(page.width() - size.width(), 0);
        break;
      case RtfText::bpBottomLeft:
        at(0, page.height() - size.height());
        break;
      case RtfText::bpBottomRight:
        at(page.width() - size.width(), page.height() - size.height());
        break;
      // Every other place value, the centred one included, centres the picture.
      default:
        at((page.width() - size.width()) / 2, (page.height() - size.height()) / 2);
        break;
      }
      painter.restore();
    }
    const QColor ink(0x50, 0x50, 0x50);
    // Six bars 11 pixels apart stand for lines of text; rows 2 and 5 end at 55% of the width, like
    // the last lines of paragraphs.
    for (int i = 0; i < 6; ++i) {
      const qreal y = 12 + i * 11;
      const qreal right = i % 3 == 2 ? page.width() * 0.55 : page.width() - 12;
      painter.fillRect(QRectF(QPointF(12, y), QPointF(right, y + 3)), ink);
    }
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    // The half-pixel inset puts the one-pixel frame on whole pixels inside the widget.
    painter.drawRect(page.adjusted(0.5, 0.5, -0.5, -0.5));
  }

private:
  std::function<void(QColor&, QImage&, int&)> FSource;
};

} // namespace

// Builds the colour row, then the picture group with the preview spanning four grid rows beside
// the buttons and the position list, then the dialog buttons.
TRvBackgroundDialog::TRvBackgroundDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("RvBackgroundDialog");
  auto* layout = new QVBoxLayout(this);
  auto* color = new QHBoxLayout;
  btnColor = RvNamed<TRvColorButton>("btnColor", TRvColorButton::TKind::Fill, this);
  FColorLabel = RvNewBuddyLabel(btnColor);
  color->addWidget(FColorLabel);
  color->addWidget(btnColor);
  color->addStretch(1);
  layout->addLayout(color);

  gbPicture = RvNamed<QGroupBox>("gbPicture", this);
  auto* picture = new QGridLayout(gbPicture);
  // The callback reads the dialog's live state, so the preview follows the same rule as
  // Position(): no picture means bpNone.
  FPreview = new TPreview(
      [this](QColor& Color, QImage& Picture, int& Place) {
        Color = this->Color();
        Picture = FPicture;
        Place = Position();
      },
      gbPicture);
  picture->addWidget(FPreview, 0, 0, 4, 1);
  auto* buttons = new QHBoxLayout;
  btnOpen = RvNamed<QPushButton>("btnOpen", gbPicture);
  btnRemove = RvNamed<QPushButton>("btnRemove", gbPicture);
  buttons->addWidget(btnOpen);
  buttons->addWidget(btnRemove);
  picture->addLayout(buttons, 0, 1);
  lstPosition = RvNamed<QListWidget>("lstPosition", gbPicture);
  // Eight empty rows, one per position; Localize gives them their texts.
  for (int i = 0; i < 8; ++i)
    lstPosition->addItem(QString());
  FPositionLabel = RvNewBuddyLabel(lstPosition);
  picture->addWidget(FPositionLabel, 1, 1);
  picture->addWidget(lstPosition, 2, 1);
  picture->setColumnStretch(0, 1);
  layout->addWidget(gbPicture, 1);

  FButtons = new TRvDialogButtons(this);
  layout->addWidget(FButtons);

  // The preview repaints on a new colour or row; picture changes reach it through ShowPicture.
  connect(btnColor, &TRvColorButton::ColorChosen, FPreview, qOverload<>(&QWidget::update));
  connect(lstPosition, &QListWidget::currentRowChanged, FPreview, qOverload<>(&QWidget::update));
  connect(btnOpen, &QPushButton::clicked, this, &TRvBackgroundDialog::Open);
  connect(btnRemove, &QPushButton::clicked, this, [this] {
    FPicture = QImage();
    // Removing the picture also sets the place back to bpNone, so a later picture gets the tiled
    // place from LoadPicture.
    lstPosition->setCurrentRow(RtfText::bpNone);
    ShowPicture();
  });
  Localize();
  // Disables the remove button and the list at the start, since no picture is loaded yet.
  ShowPicture();
}

void TRvBackgroundDialog::Localize() {
  setWindowTitle(Text("N10"));
  FColorLabel->setText(Text("N20"));
  gbPicture->setTitle(Text("N30"));
  btnOpen->setText(Text("N40"));
  btnRemove->setText(Text("N50"));
  FPositionLabel->setText(Text("N60"));
  for (int i = 0; i < 8; ++i)
    lstPosition->item(i)->setText(Text(PositionKeys[i]));
  btnColor->Localize();
  FButtons->Localize();
}

QColor TRvBackgroundDialog::Color() const {
  return btnColor->Color();
}

int TRvBackgroundDialog::Position() const {
  const int row = lstPosition->currentRow();
  // A row of -1, which the list has before any row is chosen, also gives bpNone.
  return FPicture.isNull() || row < 0 ? RtfText::bpNone : row;
}

void TRvBackgroundDialog::SetBackground(const QTextDocument& Document) {
  const QTextFrameFormat root = Document.rootFrame()->frameFormat();
  btnColor->SetColor(RvBrushColor(root, QTextFormat::BackgroundBrush));
  FPicture = root.property(RtfText::BackgroundImage).value<QImage>();
  const int place = root.intProperty(RtfText::BackgroundPosition);
  // A stored place outside bpNone to bpBottomRight, or a place without a picture, shows bpNone;
  // Apply would then drop the picture unless another place is chosen.
  lstPosition->setCurrentRow(!FPicture.isNull() && place > RtfText::bpNone &&
                                     place <= RtfText::bpBottomRight
                                 ? place
                                 : RtfText::bpNone);
  ShowPicture();
}

void TRvBackgroundDialog::Apply(QTextDocument& Document) const {
  QTextFrame* rootFrame = Document.rootFrame();
  QTextFrameFormat root = rootFrame->frameFormat();
  // The copy taken before the edits lets the comparison below tell whether anything changed.
  const QTextFrameFormat old = root;
  const QColor color = Color();
  // An invalid colour removes the background brush instead of storing an invalid one.
  if (color.isValid())
    root.setBackground(color);
  else
    root.clearBackground();
  const int place = Position();
  // Picture and place are written or cleared together, so this method leaves neither one on the
  // frame without the other.
  if (place != RtfText::bpNone) {
    root.setProperty(RtfText::BackgroundImage, FPicture);
    root.setProperty(RtfText::BackgroundPosition, place);
  } else {
    root.clearProperty(RtfText::BackgroundImage);
    root.clearProperty(RtfText::BackgroundPosition);
  }
  // Returning before the edit block leaves the document and its undo stack untouched when the
  // values are the ones it already had.
  if (root == old) return;
  // The frame's format change is an undo step of its own; the edit block keeps it one.
  QTextCursor cursor(&Document);
  cursor.beginEditBlock();
  rootFrame->setFrameFormat(root);
  cursor.endEditBlock();
}

bool TRvBackgroundDialog::LoadPicture(const QString& FileName) {
  QFile file(FileName);
  // The size test runs before the file is opened, so an oversized file is never read; a file that
  // cannot be opened also returns false.
  if (file.size() > RvMaxPictureBytes || !file.open(QIODevice::ReadOnly)) return false;
  QImageReader reader(&file);
  // Turns the picture upright by the orientation stored in the file before its size is checked.
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return false;
  // Example: with MaxPictureSide at 4000, an 8000 by 2000 picture becomes 4000 by 1000, while one
  // of 3000 by 3000 is kept as it is.
  if (image.width() > MaxPictureSide || image.height() > MaxPictureSide)
    image =
        image.scaled(MaxPictureSide, MaxPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  FPicture = image;
  // A new picture that has no place yet tiles the page, as wallpaper does.
  if (lstPosition->currentRow() <= RtfText::bpNone) lstPosition->setCurrentRow(RtfText::bpTiled);
  ShowPicture();
  return true;
}

void TRvBackgroundDialog::Open() {
  const QString filter =
      RvText("FileFilters", "N50") + QStringLiteral(";;") + RvText("FileFilters", "N60");
  const QString name = QFileDialog::getOpenFileName(this, Text("N30"), QString(), filter);
  // An empty name means the file dialog was cancelled, which shows no error.
  if (!name.isEmpty() && !LoadPicture(name)) ShowError(RvText("Errors", "N30"));
}

void TRvBackgroundDialog::ShowPicture() {
  // The remove button and the list are usable only with a picture, matching Position(), which
  // ignores the row when there is none.
  const bool picture = !FPicture.isNull();
  btnRemove->setEnabled(picture);
  lstPosition->setEnabled(picture);
  FPreview->update();
}
