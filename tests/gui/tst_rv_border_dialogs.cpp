// SPDX-License-Identifier: GPL-3.0-or-later
// The paragraph borders dialog and the document background dialog: what they show, that they
// hand back only what the user touched, that borders move the margins by their room and back,
// undo, pictures that cannot be read, and their German texts.

#include "editor/dialogs/uRvBackgroundDialog.h"
#include "editor/dialogs/uRvBorderDialog.h"
#include "editor/dialogs/uRvColorButton.h"
#include "helpers/uGuiTestGlobals.h"
#include "richtext/uRtfTextProperties.h"
#include "richtext/uRtfWriter.h"
#include "richtext/uRvParagraphBorders.h"
#include "rtf/uRtfFormat.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QtTest>

namespace {

// Converts pixels to twips with the library's factor and rounds: 48 pixels give 720 twips, 4
// pixels 60.
int Twips(qreal Pixels) {
  return qRound(Pixels * RtfText::TwipsPerPixel);
}

// Finds a widget by object name anywhere below the parent; a missing name is warned about before
// null is returned, so a failing test names the widget.
template <typename T> T* Child(QWidget& Parent, const char* Name) {
  T* child = Parent.findChild<T*>(Name);
  if (!child) qWarning("no child %s", Name);
  return child;
}

// All four sides get the same border, then AddBorderRoom adds each side's room to its margin, so
// the stored left margin is the 720-twip indent plus the room; style 1, width 15 and space 45 give
// 15 + 45 = 60 twips.
QTextBlockFormat Bordered(int Style, int Width, const QColor& Color, int Space) {
  QTextBlockFormat format;
  format.setLeftMargin(48); // an indent of 720 twips
  for (int side = 0; side < 4; ++side)
    SetBorderSide(format, side, {Style, Width, Color, Space});
  AddBorderRoom(format, 1);
  return format;
}

// A document of three paragraphs: a single box, a double box, no box.
void ThreeParagraphs(QTextDocument& Document) {
  // The cursor starts in the document's only block, so setBlockFormat formats the first paragraph.
  QTextCursor c(&Document);
  c.setBlockFormat(Bordered(1, 15, QColor(255, 0, 0), 40));
  c.insertText("single");
  // An invalid QColor leaves the border without a colour of its own.
  c.insertBlock(Bordered(2, 30, QColor(), 0));
  c.insertText("double");
  QTextBlockFormat plain;
  // 24 pixels is an indent of 360 twips, with no border room in it.
  plain.setLeftMargin(24);
  c.insertBlock(plain);
  c.insertText("plain");
}

QString SavePicture(const QTemporaryDir& Dir, const char* Name, QSize Size, const char* Format) {
  // The picture is one solid colour; save() is not checked, so a failure only shows when
  // LoadPicture refuses the file.
  QImage image(Size, QImage::Format_RGB32);
  image.fill(QColor(20, 140, 60));
  const QString path = Dir.filePath(Name);
  image.save(path, Format);
  return path;
}

} // namespace

class TestRvBorderDialogs : public QObject {
  Q_OBJECT

private slots:
  void roomOfEachKindOfBorder() {
    struct {
      int Style, Width, Extent;
    } const cases[] = {{0, 30, 0},  {1, 30, 30}, {1, 0, 15},  {2, 10, 30}, {3, 20, 20},
                       {4, 20, 20}, {5, 15, 60}, {6, 15, 60}, {7, 15, 0}};
    for (const auto& c : cases)
      QCOMPARE(BorderExtentTwips(c.Style, c.Width), c.Extent);
    QTextBlockFormat format;
    SetBorderSide(format, rsLeft, {2, 15, QColor(), 75});
    // Room is the line's extent plus its spacing: a double line of width 15 takes 45, plus the
    // 75-twip space.
    QCOMPARE(BorderRoomTwips(format, rsLeft), 45 + 75);
    QCOMPARE(BorderRoomTwips(format, rsRight), 0);
    // A side without a style keeps nothing.
    SetBorderSide(format, rsLeft, {0, 15, QColor(Qt::red), 75});
    QVERIFY(format.properties().isEmpty());
  }

  void mergingMovesTheMarginsByTheRoom() {
    // Each side's room is 15 + 45 = 60 twips, 4 pixels, added to the 720-twip indent.
    const QTextBlockFormat old = Bordered(1, 15, QColor(), 45); // room 60: 4 pixels
    QCOMPARE(Twips(old.leftMargin()), 720 + 60);
    QTextBlockFormat changed;
    for (int side = 0; side < 4; ++side)
      changed.setProperty(RtfText::ParagraphBorderStyle(side), side == rsTop ? 2 : 0);
    changed.setBackground(QColor(1, 2, 3));
    const QTextBlockFormat merged = MergeBorderFormat(old, changed);
    // Only the top keeps a border, now double: 45 + 45 twips above, no room elsewhere.
    QCOMPARE(Twips(merged.topMargin()), 90);
    // The left border is gone, so its 60 twips leave the margin and only the indent stays.
    QCOMPARE(Twips(merged.leftMargin()), 720);
    QCOMPARE(merged.rightMargin(), 0.0);
    QCOMPARE(BorderSide(merged, rsTop), (TRvBorderSide{2, 15, QColor(), 45}));
    QVERIFY(!merged.hasProperty(RtfText::ParagraphBorderStyle(rsLeft)));
    QCOMPARE(merged.background().color(), QColor(1, 2, 3));
    // No fill takes the background away; what Changed does not name stays.
    QTextBlockFormat noFill;
    // A NoBrush background in Changed removes the background rather than storing an empty brush.
    noFill.setBackground(QBrush(Qt::NoBrush));
    const QTextBlockFormat cleared = MergeBorderFormat(merged, noFill);
    QVERIFY(!cleared.hasProperty(QTextFormat::BackgroundBrush));
    QCOMPARE(BorderSide(cleared, rsTop), BorderSide(merged, rsTop));
    QCOMPARE(cleared.topMargin(), merged.topMargin());
  }

  // Indent dialogs and rulers see and change the indent without the room.
  void visibleMarginsLeaveOutTheRoom() {
    // Style 1 of width 30 extends 30, plus 60 of space: 90 twips, 6 pixels, on each side.
    QTextBlockFormat format = Bordered(1, 30, QColor(), 60); // room 90 twips: 6 pixels
    QCOMPARE(format.leftMargin(), 54.0);
    QCOMPARE(VisibleMargin(format, rsLeft), 48.0);
    QCOMPARE(VisibleMargin(format, rsTop), 0.0);
    // Visible margins are set without the room, which is then added back: 12 + 6 = 18 on the left,
    // 10 + 6 = 16 at the bottom.
    SetVisibleMargin(format, rsLeft, 12);
    SetVisibleMargin(format, rsBottom, 10);
    QCOMPARE(format.leftMargin(), 18.0);
    QCOMPARE(format.bottomMargin(), 16.0);
    // Without borders the visible and the stored margin are the same.
    QTextBlockFormat plain;
    SetVisibleMargin(plain, rsRight, 7);
    QCOMPARE(plain.rightMargin(), 7.0);
    QCOMPARE(VisibleMargin(plain, rsRight), 7.0);
  }

  void borderDialogShowsTheFormat() {
    TGuiTestGlobals globals;
    TRvBorderDialog dialog;
    // The width of 30 twips shows as 1.5 points at 20 twips a point, and the space of 80 twips as
    // 4 points.
    dialog.SetFormat(Bordered(2, 30, QColor(0, 0, 200), 80));
    QVERIFY(Child<QRadioButton>(dialog, "rbDouble")->isChecked());
    for (const char* side : {"cbTop", "cbLeft", "cbBottom", "cbRight"}) {
      QVERIFY(Child<QCheckBox>(dialog, side)->isChecked());
      QVERIFY(Child<QCheckBox>(dialog, side)->isEnabled());
    }
    QCOMPARE(Child<QDoubleSpinBox>(dialog, "seWidth")->value(), 1.5);
    QCOMPARE(Child<QDoubleSpinBox>(dialog, "seLeft")->value(), 4.0);
    QCOMPARE(Child<TRvColorButton>(dialog, "btnColor")->Color(), QColor(0, 0, 200));
    QVERIFY(!Child<TRvColorButton>(dialog, "btnBackground")->Color().isValid());
    // Showing a format changes nothing, so nothing comes back as changed.
    QVERIFY(dialog.ChangedFormat().properties().isEmpty());

    // Sides of different kinds, or dotted ones: no kind is chosen, the sides wait for one.
    QTextBlockFormat mixed;
    SetBorderSide(mixed, rsTop, {1, 15, QColor(), 0});
    SetBorderSide(mixed, rsBottom, {5, 15, QColor(), 0});
    mixed.setBackground(QColor(250, 240, 200));
    dialog.SetFormat(mixed);
    for (const char* kind : {"rbNone", "rbSingle", "rbDouble", "rbThickInside", "rbThickOutside"})
      QVERIFY2(!Child<QRadioButton>(dialog, kind)->isChecked(), kind);
    QVERIFY(Child<QCheckBox>(dialog, "cbTop")->isChecked());
    QVERIFY(!Child<QCheckBox>(dialog, "cbLeft")->isChecked());
    QVERIFY(!Child<QCheckBox>(dialog, "cbTop")->isEnabled());
    QCOMPARE(Child<TRvColorButton>(dialog, "btnBackground")->Color(), QColor(250, 240, 200));
    // An empty format shows no border and a width of 0.75 points, 15 twips.
    dialog.SetFormat(QTextBlockFormat());
    QVERIFY(Child<QRadioButton>(dialog, "rbNone")->isChecked());
    QCOMPARE(Child<QDoubleSpinBox>(dialog, "seWidth")->value(), 0.75);
  }

  // One colour for two paragraphs with different boxes: each keeps its kind, width and room.
  void onlyTouchedPropertiesComeBack() {
    TGuiTestGlobals globals;
    QTextDocument document;
    ThreeParagraphs(document);
    const QTextBlock first = document.begin(), second = first.next();
    const QTextBlockFormat before1 = first.blockFormat(), before2 = second.blockFormat();
    TRvBorderDialog dialog;
    dialog.SetFormat(before1);
    // A chosen colour comes back as the colour of all four sides and nothing else.
    Child<TRvColorButton>(dialog, "btnColor")->ChooseColor(QColor(0, 128, 0));
    const QTextBlockFormat changed = dialog.ChangedFormat();
    QCOMPARE(changed.properties().size(), 4);
    for (int side = 0; side < 4; ++side)
      QCOMPARE(changed.colorProperty(RtfText::ParagraphBorderColor(side)), QColor(0, 128, 0));
    QTextCursor cursor(&document);
    // The anchor stays at 0 and the selection ends two characters into the second paragraph, so
    // only the first two paragraphs are covered.
    cursor.setPosition(second.position() + 2, QTextCursor::KeepAnchor);
    ApplyBorderFormat(cursor, changed);
    // Each paragraph keeps its own kind, width, spacing and margins; only the colour is new.
    for (const auto& [block, before] : {std::pair{first, before1}, std::pair{second, before2}}) {
      const QTextBlockFormat after = block.blockFormat();
      for (int side = 0; side < 4; ++side) {
        TRvBorderSide expected = BorderSide(before, side);
        expected.Color = QColor(0, 128, 0);
        QCOMPARE(BorderSide(after, side), expected);
      }
      QCOMPARE(after.leftMargin(), before.leftMargin());
      QCOMPARE(after.topMargin(), before.topMargin());
    }
    QVERIFY(!HasBorders(second.next().blockFormat()));
    // One step undoes it for both.
    document.undo();
    QCOMPARE(first.blockFormat(), before1);
    QCOMPARE(second.blockFormat(), before2);
  }

  void aBoxComesAndGoesWithItsRoom() {
    TGuiTestGlobals globals;
    QTextDocument document;
    ThreeParagraphs(document);
    const QTextBlock plain = document.lastBlock();
    TRvBorderDialog dialog;
    dialog.SetFormat(plain.blockFormat());
    // Choosing a kind for a paragraph without borders checks all four sides.
    Child<QRadioButton>(dialog, "rbThickOutside")->click();
    // A box for a paragraph without one goes round all of it.
    for (const char* side : {"cbTop", "cbLeft", "cbBottom", "cbRight"})
      QVERIFY(Child<QCheckBox>(dialog, side)->isChecked());
    Child<QCheckBox>(dialog, "cbRight")->click();
    // Only the left spacing is touched, so only that side sends a spacing.
    Child<QDoubleSpinBox>(dialog, "seLeft")->setValue(6); // 120 twips
    QTextBlockFormat changed = dialog.ChangedFormat();
    // An unchecked side comes back with style 0, which removes its border on apply.
    QCOMPARE(changed.intProperty(RtfText::ParagraphBorderStyle(rsRight)), 0);
    QCOMPARE(changed.intProperty(RtfText::ParagraphBorderStyle(rsLeft)), 5);
    // The width and colour shown come with the kind.
    QCOMPARE(changed.intProperty(RtfText::ParagraphBorderWidth(rsLeft)), 15);
    QVERIFY(changed.hasProperty(RtfText::ParagraphBorderColor(rsLeft)));
    QCOMPARE(changed.intProperty(RtfText::ParagraphBorderSpace(rsLeft)), 120);
    QVERIFY(!changed.hasProperty(RtfText::ParagraphBorderSpace(rsTop)));
    QTextCursor cursor(plain);
    ApplyBorderFormat(cursor, changed);
    QTextBlockFormat boxed = plain.blockFormat();
    // 360 twips of indent, 60 of thick-thin line and 120 of padding.
    QCOMPARE(Twips(boxed.leftMargin()), 360 + 60 + 120);
    QCOMPARE(Twips(boxed.topMargin()), 60);
    QCOMPARE(boxed.rightMargin(), 0.0);
    // RTF sees the indent alone.
    const QString rtf = QString::fromStdString(WriteRtfDocument(document));
    // The writer takes the room out again, so \li360 is the indent alone, and \brsp120 follows
    // only the left border.
    QVERIFY2(rtf.contains("\\li360\\brdrt\\brdrthtnsg\\brdrw15\\brdrl\\brdrthtnsg\\brdrw15\\brsp120"
                          "\\brdrb\\brdrthtnsg\\brdrw15{"),
             qPrintable(rtf));
    // Taking the box away gives the paragraph back its indent.
    dialog.SetFormat(boxed);
    QVERIFY(Child<QRadioButton>(dialog, "rbThickOutside")->isChecked());
    // No border disables the side boxes; applying it takes every side's room out of the margins.
    Child<QRadioButton>(dialog, "rbNone")->click();
    QVERIFY(!Child<QCheckBox>(dialog, "cbTop")->isEnabled());
    ApplyBorderFormat(cursor, dialog.ChangedFormat());
    QCOMPARE(Twips(plain.blockFormat().leftMargin()), 360);
    QCOMPARE(plain.blockFormat().topMargin(), 0.0);
    QVERIFY(!HasBorders(plain.blockFormat()));
  }

  void widthAndBackgroundAlone() {
    TGuiTestGlobals globals;
    TRvBorderDialog dialog;
    dialog.SetFormat(Bordered(1, 15, QColor(), 0));
    // 2.25 points is 45 twips, sent as the width of each of the four sides and nothing else.
    Child<QDoubleSpinBox>(dialog, "seWidth")->setValue(2.25);
    QTextBlockFormat changed = dialog.ChangedFormat();
    QCOMPARE(changed.properties().size(), 4);
    QCOMPARE(changed.intProperty(RtfText::ParagraphBorderWidth(rsBottom)), 45);
    dialog.SetFormat(Bordered(1, 15, QColor(), 0));
    // A background colour alone is the only property that comes back.
    Child<TRvColorButton>(dialog, "btnBackground")->ChooseColor(QColor(200, 220, 255));
    changed = dialog.ChangedFormat();
    QCOMPARE(changed.properties().size(), 1);
    QCOMPARE(changed.background().color(), QColor(200, 220, 255));
    // An invalid colour asks for no background: ChangedFormat carries NoBrush so merging removes
    // it, while ResultFormat has no background at all.
    Child<TRvColorButton>(dialog, "btnBackground")->ChooseColor(QColor());
    QCOMPARE(dialog.ChangedFormat().background().style(), Qt::NoBrush);
    QVERIFY(!dialog.ResultFormat().hasProperty(QTextFormat::BackgroundBrush));
  }

  void borderDialogSpeaksGerman() {
    // With the German language code the dialog shows German texts and numbers with a decimal
    // comma.
    TGuiTestGlobals globals("DEU");
    TRvBorderDialog dialog;
    dialog.SetFormat(Bordered(1, 15, QColor(), 0));
    QCOMPARE(dialog.windowTitle(), QString("Rahmen und Hintergrund"));
    QCOMPARE(Child<QRadioButton>(dialog, "rbThickOutside")->text(), QString("Außen dick"));
    QCOMPARE(Child<QRadioButton>(dialog, "rbNone")->text(), QString("Kein"));
    QCOMPARE(Child<QCheckBox>(dialog, "cbBottom")->text(), QString("Unten"));
    QCOMPARE(Child<QGroupBox>(dialog, "gbPadding")->title(), QString("Innenabstand"));
    QCOMPARE(Child<QGroupBox>(dialog, "gbBackground")->title(), QString("Hintergrund"));
    auto* width = Child<QDoubleSpinBox>(dialog, "seWidth");
    QCOMPARE(width->text(), QString("0,75 pt"));
    QCOMPARE(Child<QPushButton>(dialog, "btnCancel")->text(), QString("Abbrechen"));
    // A language switch while it is open.
    SetRvLanguageCode("ENG");
    dialog.Localize();
    QCOMPARE(Child<QRadioButton>(dialog, "rbThickOutside")->text(), QString("Thick outside"));
    QCOMPARE(width->text(), QString("0.75 pt"));
  }

  void borderDialogCloses() {
    TGuiTestGlobals globals;
    TRvBorderDialog dialog;
    dialog.show();
    Child<QPushButton>(dialog, "btnOK")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The dialog is shown again so that Cancel acts on an open dialog.
    dialog.show();
    Child<QPushButton>(dialog, "btnCancel")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
  }

  void backgroundDialogShowsAndAppliesAsOneStep() {
    TGuiTestGlobals globals;
    QTextDocument document;
    QTextCursor(&document).insertText("text");
    // Clearing the stacks keeps the text insertion out of the undo history, so every later undo
    // step belongs to Apply.
    document.clearUndoRedoStacks();
    TRvBackgroundDialog dialog;
    dialog.SetBackground(document);
    QVERIFY(!dialog.Color().isValid());
    QCOMPARE(dialog.Position(), int(RtfText::bpNone));
    QVERIFY(!Child<QListWidget>(dialog, "lstPosition")->isEnabled());
    QVERIFY(!Child<QPushButton>(dialog, "btnRemove")->isEnabled());
    // Nothing chosen, nothing done.
    dialog.Apply(document);
    QVERIFY(!document.isUndoAvailable());

    QTemporaryDir dir;
    // Loading a picture while the position is none switches it to tiled.
    QVERIFY(dialog.LoadPicture(SavePicture(dir, "tile.png", QSize(30, 20), "PNG")));
    // A picture without a place tiles.
    QCOMPARE(dialog.Position(), int(RtfText::bpTiled));
    // The list's rows follow the order of the position values, so a value selects its own row.
    Child<QListWidget>(dialog, "lstPosition")->setCurrentRow(RtfText::bpBottomLeft);
    Child<TRvColorButton>(dialog, "btnColor")->ChooseColor(QColor(255, 250, 220));
    dialog.Apply(document);
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    QCOMPARE(root.background().color(), QColor(255, 250, 220));
    QCOMPARE(root.intProperty(RtfText::BackgroundPosition), int(RtfText::bpBottomLeft));
    // The picture is kept as a QImage in the root frame format, next to the position and the
    // colour.
    QCOMPARE(root.property(RtfText::BackgroundImage).value<QImage>().size(), QSize(30, 20));
    QCOMPARE(document.toPlainText(), QString("text"));
    // A second dialog shows what the document has.
    TRvBackgroundDialog again;
    again.SetBackground(document);
    QCOMPARE(again.Color(), QColor(255, 250, 220));
    QCOMPARE(again.Position(), int(RtfText::bpBottomLeft));
    QCOMPARE(again.Picture().size(), QSize(30, 20));
    QVERIFY(Child<QPushButton>(again, "btnRemove")->isEnabled());
    // Removing the picture and the colour.
    Child<QPushButton>(again, "btnRemove")->click();
    QCOMPARE(again.Position(), int(RtfText::bpNone));
    Child<TRvColorButton>(again, "btnColor")->ChooseColor(QColor());
    again.Apply(document);
    root = document.rootFrame()->frameFormat();
    QVERIFY(!root.hasProperty(RtfText::BackgroundImage));
    QVERIFY(!root.hasProperty(RtfText::BackgroundPosition));
    QVERIFY(!root.hasProperty(QTextFormat::BackgroundBrush));
    // Each Apply was one step.
    document.undo();
    QCOMPARE(document.rootFrame()->frameFormat().intProperty(RtfText::BackgroundPosition),
             int(RtfText::bpBottomLeft));
    document.undo();
    QVERIFY(!document.rootFrame()->frameFormat().hasProperty(RtfText::BackgroundImage));
    QCOMPARE(document.toPlainText(), QString("text"));
  }

  void picturesThatCannotBeReadChangeNothing() {
    TGuiTestGlobals globals;
    QTemporaryDir dir;
    TRvBackgroundDialog dialog;
    QVERIFY(dialog.LoadPicture(SavePicture(dir, "photo.jpg", QSize(8, 8), "JPEG")));
    Child<QListWidget>(dialog, "lstPosition")->setCurrentRow(RtfText::bpCentered);
    QFile broken(dir.filePath("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The file starts like a PNG but the rest is not picture data.
    broken.write("\x89PNG\r\n\x1a\nnot really");
    broken.close();
    // A damaged file, a missing file and a directory each fail to load, leaving the earlier
    // picture and position as they were.
    for (const QString& name :
         {dir.filePath("broken.png"), dir.filePath("missing.png"), dir.path()})
      QVERIFY2(!dialog.LoadPicture(name), qPrintable(name));
    QCOMPARE(dialog.Picture().size(), QSize(8, 8));
    QCOMPARE(dialog.Position(), int(RtfText::bpCentered));
    // A picture larger than the limit comes in scaled down, in proportion.
    QVERIFY(dialog.LoadPicture(SavePicture(dir, "wide.png", QSize(8000, 40), "PNG")));
    QCOMPARE(dialog.Picture().size(), QSize(4000, 20));
    QCOMPARE(dialog.Position(), int(RtfText::bpCentered));
  }

  void backgroundDialogSpeaksGerman() {
    TGuiTestGlobals globals("DEU");
    TRvBackgroundDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("Hintergrund"));
    QCOMPARE(Child<QPushButton>(dialog, "btnOpen")->text(), QString("Öffnen..."));
    QCOMPARE(Child<QPushButton>(dialog, "btnRemove")->text(), QString("Entfernen"));
    QCOMPARE(Child<QGroupBox>(dialog, "gbPicture")->title(), QString("Bild"));
    auto* list = Child<QListWidget>(dialog, "lstPosition");
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
      items << list->item(i)->text();
    // The items follow the order of the position values, none first.
    QCOMPARE(items, (QStringList{"Keine", "Zentriert", "Gekachelt", "Gestreckt", "Oben links",
                                 "Oben rechts", "Unten links", "Unten rechts"}));
    QCOMPARE(Child<QPushButton>(dialog, "btnOK")->text(), QString("OK"));
  }
};

QTEST_MAIN(TestRvBorderDialogs)
#include "tst_rv_border_dialogs.moc"
