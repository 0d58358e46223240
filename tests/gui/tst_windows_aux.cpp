// SPDX-License-Identifier: GPL-3.0-or-later
// The log window, the document information window, the link label and the About window.

#include "core/uQVLog.h"
#include "helpers/uGuiTestGlobals.h"
#include "program/uGlobalObjects.h"
#include "settings/myVersionInfo.h"
#include "windows/uAbout.h"
#include "windows/uLinkText.h"
#include "windows/uMyInfo.h"
#include "windows/uRecorder.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QtTest>

// Takes the addresses the windows ask the desktop to open.
class TUrlCatcher : public QObject {
  Q_OBJECT
public:
  // Every address handed to Open, in the order the clicks asked for it.
  QList<QUrl> Urls;
  // Makes this object the desktop's handler for https and mailto, so a click on a link lands in
  // Urls and no browser or mail program starts; the slot is found by its name, "Open".
  TUrlCatcher() {
    for (const char* scheme : {"https", "mailto"})
      QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  // Unsets both schemes so that no later click calls into a catcher that is gone.
  ~TUrlCatcher() override {
    for (const char* scheme : {"https", "mailto"})
      QDesktopServices::unsetUrlHandler(scheme);
  }
public slots:
  // Found by name from setUrlHandler, so renaming it leaves the handler calling nothing.
  void Open(const QUrl& Url) { Urls << Url; }
};

namespace {

// Grabs the widget as it is drawn, in one pixel format, so two grabs compare pixel by pixel.
QImage Picture(QWidget& Widget) {
  return Widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The label's colour of text, as it is drawn.
QColor TextColor(const TLinkText& Link) {
  return Link.palette().color(QPalette::WindowText);
}

} // namespace

class TestAuxWindows : public QObject {
  Q_OBJECT
private slots:
  void recorderTakesLinesAndKeepsNone() {
    TFormRecorder recorder;
    QCOMPARE(FormRecorder, &recorder);
    // A line logged before the window is shown is not listed: the recorder keeps none, so its
    // three columns start with no rows.
    AddLogLine("Settings", " Readed");
    recorder.show();
    QCOMPARE(recorder.LV()->columnCount(), 3);
    QCOMPARE(recorder.LV()->topLevelItemCount(), 0);
    QCOMPARE(recorder.windowTitle(), QString("FormRecorder"));
  }

  void infoWindowsAreIndependentAndSurviveDeletedNotes() {
    TGuiTestGlobals globals;
    // An empty document, to which one note is added.
    LoadDocument("");
    auto* note = static_cast<TQVNotice*>(AllData->GetNoticeRoot()->CreateChild());
    TDateTime march;
    EncodeDateTime(2024, 3, 1, 0, 0, 0, 0, march);
    note->CreateDate = march;
    QWidget owner;
    // Each call makes its own window, even for the same note, so closing one leaves the other
    // open.
    QPointer<TMyInfoForm> first = ShowNoteInfo(note, &owner);
    QPointer<TMyInfoForm> second = ShowNoteInfo(note, &owner);
    QVERIFY(first != second);
    // Splitting on newlines gives five parts: the document's date, the heading, the ID, the note's
    // date and a last part that is not checked.
    const QStringList lines = first->M()->toPlainText().split('\n');
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines[0].startsWith("Alldata.CreationDate="));
    QCOMPARE(lines[1], QString("Selected Data"));
    QCOMPARE(lines[2], "\tID=" + QString::number(note->ID));
    QCOMPARE(lines[3],
             "\tCreateDate=" + QLocale().toString(QDate(2024, 3, 1), QLocale::ShortFormat));
    first->close();
    // The window goes only once its deletion has run, so this waits for the pointer to turn null.
    QTRY_VERIFY(first.isNull());
    QVERIFY(!second.isNull());
    // The note goes; showing the window again must not touch it.
    AllData->GetNoticeRoot()->RemoveChild(note);
    second->hide();
    second->show();
    // Shown again after the note was removed, the text has only two parts: the note's lines are
    // gone.
    QCOMPARE(second->M()->toPlainText().split('\n').size(), 2);
  }

  void linkTextTurnsRedUnderTheMouse() {
    TLinkText link("https://example.org");
    link.resize(200, 20);
    // Blue and not underlined while the label is not a link.
    QCOMPARE(TextColor(link), QColor(Qt::blue));
    QVERIFY(!link.font().underline());
    // Not a link: the mouse changes nothing.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&link, &enter);
    QCOMPARE(TextColor(link), QColor(Qt::blue));

    // As a link it is underlined and shows the pointing hand.
    link.SetLinkEnabled(true);
    QVERIFY(link.font().underline());
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
    // Whatever colour it was given, hover decides.
    QPalette green = link.palette();
    green.setColor(QPalette::WindowText, Qt::green);
    link.setPalette(green);
    QApplication::sendEvent(&link, &enter);
    QVERIFY(link.Hot());
    // Red under the mouse even though green was set, and blue on leaving, not green.
    QCOMPARE(TextColor(link), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    QCOMPARE(TextColor(link), QColor(Qt::blue));

    link.SetLinkEnabled(false);
    QVERIFY(!link.font().underline());
    QCOMPARE(link.cursor().shape(), Qt::ArrowCursor);
  }

  void linkTextShiftsOnlyWhileHeld() {
    TLinkText link("Link");
    link.SetLinkEnabled(true);
    link.resize(80, 24);
    link.show();
    int clicks = 0;
    connect(&link, &TLinkText::clicked, this, [&] { ++clicks; });
    const QImage normal = Picture(link);
    QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(link.Pressed());
    const QImage pressed = Picture(link);
    QVERIFY(pressed != normal);
    // The picture less its last row and column: while held, the drawing moves one pixel right and
    // down, so pressed (11, 11) equals normal (10, 10).
    const QRect area(0, 0, normal.width() - 1, normal.height() - 1);
    QCOMPARE(pressed.copy(area.translated(1, 1)), normal.copy(area));
    // Released outside: back in place, and no click.
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(!link.Pressed());
    QCOMPARE(Picture(link), normal);
    QCOMPARE(clicks, 0);
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicks, 1);
  }

  void aboutShowsLogoVersionAndLinks_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("notice");
    // Each row runs the About window in one language, with its caption and notice.
    QTest::newRow("ENG") << QByteArray("ENG") << "About..."
                         << "Quillery, the note organiser. Made by the Quillery developers.";
    QTest::newRow("DEU") << QByteArray("DEU") << QString::fromUtf8("Über...")
                         << "Quillery, der Notizorganizer. Entwickelt von den "
                            "Quillery-Entwicklern.";
  }
  void aboutShowsLogoVersionAndLinks() {
    QFETCH(QByteArray, language);
    QFETCH(QString, caption);
    QFETCH(QString, notice);
    TGuiTestGlobals globals(language.constData());
    // Made before the window, so the link clicks land in it.
    TUrlCatcher catcher;
    TAboutForm about;
    about.show();
    QCOMPARE(about.windowTitle(), caption);
    QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(about.size(), QSize(320, 250));
    QCOMPARE(about.palette().color(QPalette::Window), QColor(192, 192, 255));
    QCOMPARE(about.Button1->text(), QString("OK"));
    // The button is centred: a button 76 wide gives x = (320 - 76) / 2 = 122.
    QCOMPARE(about.Button1->x(), (320 - about.Button1->width()) / 2);
    const QString version = QString::fromStdString(TVersionInfo().VersionString(4));
    // Four parts give three dots.
    QCOMPARE(version.count('.'), 3);
    QCOMPARE(about.Label1->text(), notice + "\n\nVersion " + version);
    QCOMPARE(about.Image1->geometry(), QRect(0, 0, 300, 100));
    // The logo is drawn: the picture is not one flat colour.
    const QImage logo = about.Image1->pixmap().toImage();
    QCOMPARE(logo.size(), QSize(300, 100));
    QVERIFY(logo.pixel(56, 50) != logo.pixel(2, 2));

    QVERIFY(about.ltwww->LinkEnabled() && about.ltEmail->LinkEnabled());
    QTest::mouseClick(about.ltwww, Qt::LeftButton, {}, about.ltwww->rect().center());
    QTest::mouseClick(about.ltEmail, Qt::LeftButton, {}, about.ltEmail->rect().center());
    QCOMPARE(catcher.Urls.size(), 2);
    // The web link opens exactly the text it shows.
    QCOMPARE(catcher.Urls[0], QUrl(about.ltwww->text()));
    const QUrl mail = catcher.Urls[1];
    QCOMPARE(mail.scheme(), QString("mailto"));
    QCOMPARE(mail.path(), QString(TAboutForm::MailAddress));
    const QUrlQuery query(mail);
    // The mail has the subject "Quillery " and a body item that is empty.
    QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), QString("Quillery "));
    QVERIFY(query.hasQueryItem("body"));
    QCOMPARE(query.queryItemValue("body"), QString());

    about.Button1->click();
    // OK closes the window as accepted.
    QCOMPARE(about.result(), int(QDialog::Accepted));
  }
};

QTEST_MAIN(TestAuxWindows)
#include "tst_windows_aux.moc"
