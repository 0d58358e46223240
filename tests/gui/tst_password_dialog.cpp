// SPDX-License-Identifier: GPL-3.0-or-later
// The password dialog in its three modes (open, protect, change or remove): what OK needs,
// the wrong password said in place, the composed form of what is typed, fields emptied on
// close, the keyboard alone; the strength hint over a table of passwords; and the watch that
// asks for the lock after minutes without input or when the screen saver comes on.

#include "app/uQVIdleLock.h"
#include "helpers/uGuiTestGlobals.h"
#include "windows/uQVPasswordDialog.h"
#include "windows/uQVPasswordStrength.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Each dialog test builds a TQVPasswordDialog inside a TGuiTestGlobals, types or inserts text,
// presses OK, Cancel, Escape or Return, and then reads result(), Password() and
// RemoveProtection(). A callback given to SetVerify records each checked password and says whether
// it fits; in the first test, where none is set, OK accepts what is typed. Most dialog tests end
// with AllEmpty, run after the dialog has closed. The idle watch is driven by a clock the test
// moves by hand, with Check called directly, and the screen saver test talks to a dbus-daemon the
// test starts itself.
const QString Decomposed = QStringLiteral("Cafe\u0301 cre\u0300me");
// Composed uses the single letters é and è; Decomposed spells each as a plain e followed by a
// combining accent, so it is two code units longer, and NFC normalization turns it into exactly
// this string.
const QString Composed = QStringLiteral("Caf\u00e9 cr\u00e8me");

// What a field holds, all of it: its text and what undo could bring back (a password field
// offers no undo, but keeps its history; shown in clear, it offers it).
bool Empty(QLineEdit* Edit) {
  // A field still showing text is not empty, whatever its history.
  if (!Edit->text().isEmpty()) return false;
  const QLineEdit::EchoMode mode = Edit->echoMode();
  // Undo is tried only in Normal mode; if it brings text back, the field was emptied by an edit
  // its history still remembers.
  Edit->setEchoMode(QLineEdit::Normal);
  Edit->undo();
  const bool empty = Edit->text().isEmpty();
  // The old mode is put back, so the field leaves the check as it came in.
  Edit->setEchoMode(mode);
  return empty;
}

// The && stops at the first field still holding something, so the later fields are then not
// touched by undo.
bool AllEmpty(TQVPasswordDialog& Dialog) {
  return Empty(Dialog.edPassword) && Empty(Dialog.edNew) && Empty(Dialog.edRepeat);
}

// A session bus of the test's own.
class TPrivateBus {
public:
  // Starts a session daemon in the foreground and takes the first line it prints as the bus
  // address. Address stays empty if the program is not found, does not start, or prints no line
  // before a wait times out.
  TPrivateBus() {
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty()) return;
    FDaemon.start(daemon, {"--session", "--nofork", "--print-address"});
    if (!FDaemon.waitForStarted()) return;
    // Each wait lasts up to 30 s; the loop ends when a whole line is there, or when a wait fails
    // because it times out or the process has ended.
    while (!FDaemon.canReadLine() && FDaemon.waitForReadyRead(30000)) {
    }
    // With no line to read, this gives an empty Address, which makes the screen saver test skip.
    Address = QString::fromUtf8(FDaemon.readLine()).trimmed();
  }
  // The two named connections of the screen saver test are closed before the daemon is killed, and
  // waitForFinished waits for the killed process to end.
  ~TPrivateBus() {
    QDBusConnection::disconnectFromBus("watch");
    QDBusConnection::disconnectFromBus("saver");
    FDaemon.kill();
    FDaemon.waitForFinished();
  }
  QString Address;

private:
  QProcess FDaemon;
};

} // namespace

// Each private slot is one test case; a slot with a _data twin runs once for each row of that
// table, reading its columns with QFETCH.
class TestPasswordDialog : public QObject {
  Q_OBJECT
private slots:
  void openAsksForOnePasswordAndSaysWhenTheLastWasWrong_data() {
    QTest::addColumn<bool>("again");
    QTest::newRow("first") << false;
    QTest::newRow("after a wrong one") << true;
  }
  void openAsksForOnePasswordAndSaysWhenTheLastWasWrong() {
    QFETCH(bool, again);
    TGuiTestGlobals globals;
    // The third argument sets whether the last try was wrong; it alone decides if lbWrong shows
    // from the start.
    TQVPasswordDialog dialog(TQVPasswordMode::Open, "diary.qvx", again);
    QCOMPARE(dialog.lbPrompt->text(), QString("\"diary.qvx\" is protected by a password."));
    QCOMPARE(dialog.lbWrong->isVisibleTo(&dialog), again);
    QCOMPARE(dialog.lbWrong->text(), QString("The password is wrong."));
    QVERIFY(dialog.edPassword->isVisibleTo(&dialog));
    QVERIFY(!dialog.edNew->isVisibleTo(&dialog));
    QVERIFY(!dialog.rbRemove->isVisibleTo(&dialog));
    QVERIFY(!dialog.lbStrength->isVisibleTo(&dialog));
    // OK stays off while the one field is empty.
    QVERIFY(!dialog.btnOK->isEnabled());
    dialog.show();
    QTest::keyClicks(dialog.edPassword, "s3cret");
    QVERIFY(dialog.btnOK->isEnabled());
    dialog.btnOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Password(), QString("s3cret"));
    // The fields are empty once accepted, yet Password() still holds the text until ForgetPassword
    // clears it.
    QVERIFY(AllEmpty(dialog));
    dialog.ForgetPassword();
    QVERIFY(dialog.Password().isEmpty());
  }

  // Nine rows: each of the three modes with each of three ways to close without OK; the row name
  // gives the mode as its int value.
  void cancelEscapeAndTheCloseBoxGiveNothingAndLeaveNothing_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("how");
    for (TQVPasswordMode mode :
         {TQVPasswordMode::Open, TQVPasswordMode::Set, TQVPasswordMode::Change})
      for (const char* how : {"Cancel", "Escape", "close"})
        QTest::addRow("%d %s", int(mode), how) << int(mode) << QString(how);
  }
  void cancelEscapeAndTheCloseBoxGiveNothingAndLeaveNothing() {
    QFETCH(int, mode);
    QFETCH(QString, how);
    TGuiTestGlobals globals;
    TQVPasswordDialog dialog(TQVPasswordMode(mode), "diary.qvx");
    int verified = 0;
    // The comma expression counts the call and then returns true, so any check would pass; the
    // count must stay zero, because no way of closing here may verify anything.
    dialog.SetVerify([&](const QString&) { return ++verified, true; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Text goes into each of the three fields whatever the mode, so AllEmpty at the end checks
    // that closing clears each of them.
    for (QLineEdit* edit : {dialog.edPassword, dialog.edNew, dialog.edRepeat})
      QTest::keyClicks(edit, "typed");
    if (how == "Cancel")
      dialog.btnCancel->click();
    else if (how == "Escape")
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
      dialog.close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.Password().isEmpty());
    QVERIFY(!dialog.RemoveProtection());
    QCOMPARE(verified, 0);
    QVERIFY(AllEmpty(dialog));
  }

  // differ expects the mismatch text once the repeat field holds something unequal; a lone first
  // entry, as in the row "once", is not yet a mismatch.
  void setNeedsTwoEqualPasswords_data() {
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("differ");
    QTest::newRow("nothing") << ""
                             << "" << false << false;
    QTest::newRow("once") << "abc"
                          << "" << false << false;
    // An empty first field against a filled repeat already counts as two passwords that differ.
    QTest::newRow("only the repeat") << ""
                                     << "abc" << false << true;
    QTest::newRow("different") << "abc"
                               << "abd" << false << true;
    QTest::newRow("one longer") << "abc"
                                << "abc " << false << true;
    QTest::newRow("case") << "abc"
                          << "ABC" << false << true;
    QTest::newRow("equal") << "abc"
                           << "abc" << true << false;
    // A single space is accepted as a password: the two fields are not trimmed before they are
    // compared or counted as empty.
    QTest::newRow("a space alone") << " "
                                   << " " << true << false;
    // The same letters, typed composed and decomposed, are the same password.
    QTest::newRow("decomposed") << Composed << Decomposed << true << false;
  }
  void setNeedsTwoEqualPasswords() {
    QFETCH(QString, fresh);
    QFETCH(QString, repeat);
    QFETCH(bool, ok);
    QFETCH(bool, differ);
    TGuiTestGlobals globals;
    TQVPasswordDialog dialog(TQVPasswordMode::Set, "diary.qvx");
    // Set mode shows no current-password field and no choice between change and remove.
    QVERIFY(!dialog.edPassword->isVisibleTo(&dialog));
    QVERIFY(!dialog.lbWrong->isVisibleTo(&dialog));
    QVERIFY(!dialog.rbChange->isVisibleTo(&dialog));
    QVERIFY(dialog.lbPrompt->text().contains("\"diary.qvx\""));
    // insert fills the fields before the dialog is shown, so the OK state and the mismatch text
    // are checked on a hidden dialog.
    dialog.edNew->insert(fresh);
    dialog.edRepeat->insert(repeat);
    QCOMPARE(dialog.btnOK->isEnabled(), ok);
    QCOMPARE(dialog.lbMismatch->text(), differ ? QString("The two passwords differ.") : QString());
    // OK that is not enabled does nothing, also pressed by the keyboard.
    dialog.show();
    // The dialog closes only in the rows where ok is true.
    QTest::keyClick(dialog.edRepeat, Qt::Key_Return);
    QCOMPARE(dialog.isVisible(), !ok);
    if (!ok) return;
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The result is the NFC form of the first entry; in the decomposed row the repeat was
    // decomposed, but both compare equal and the composed string comes back.
    QCOMPARE(dialog.Password(), fresh.normalized(QString::NormalizationForm_C));
    QVERIFY(!dialog.RemoveProtection());
    QVERIFY(AllEmpty(dialog));
  }

  void changeChecksTheCurrentPasswordAndSaysInPlaceWhenItIsWrong() {
    TGuiTestGlobals globals;
    TQVPasswordDialog dialog(TQVPasswordMode::Change, "diary.qvx");
    QStringList tried;
    bool busy = true;
    // Records each try, and keeps busy true only if every call ran while the application's
    // override cursor was the wait cursor.
    dialog.SetVerify([&](const QString& Password) {
      tried << Password;
      busy = busy && QApplication::overrideCursor() &&
             QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      return Password == "old one";
    });
    QCOMPARE(dialog.lbPassword->text(), QString("Current password:"));
    QVERIFY(dialog.rbChange->isChecked());
    QVERIFY(!dialog.lbWrong->isVisibleTo(&dialog));
    dialog.show();
    dialog.edNew->insert("new one");
    dialog.edRepeat->insert("new one");
    // Two matching new passwords are not enough while the current field is empty.
    QVERIFY2(!dialog.btnOK->isEnabled(), "the current password is missing");
    dialog.edPassword->insert("old 1");
    // A wrong current password keeps the dialog open, shows lbWrong, empties the current field and
    // puts focus back in it.
    dialog.btnOK->click();
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.lbWrong->isVisible());
    QVERIFY(Empty(dialog.edPassword));
    QCOMPARE(dialog.focusWidget(), dialog.edPassword);
    // What was typed for the new password stays for the next try.
    QCOMPARE(dialog.edNew->text(), QString("new one"));
    dialog.edPassword->insert("old one");
    dialog.btnOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Verify sees only the current password, never the new one, and each try in order.
    QCOMPARE(tried, QStringList({"old 1", "old one"}));
    QVERIFY(busy);
    // The wait cursor has been taken away again after the check.
    QVERIFY(!QApplication::overrideCursor());
    // What comes back is the new password, not the one that was checked.
    QCOMPARE(dialog.Password(), QString("new one"));
    QVERIFY(!dialog.RemoveProtection());
    QVERIFY(AllEmpty(dialog));
  }

  void removingNeedsOnlyTheCurrentPassword() {
    TGuiTestGlobals globals;
    TQVPasswordDialog dialog(TQVPasswordMode::Change, "diary.qvx");
    dialog.SetVerify([](const QString& Password) { return Password == "old one"; });
    dialog.show();
    // Half typed text in the new field does not block removal: choosing rbRemove disables both new
    // fields and clears the mismatch text.
    dialog.edNew->insert("half typed");
    dialog.rbRemove->click();
    QVERIFY(!dialog.edNew->isEnabled());
    QVERIFY(!dialog.edRepeat->isEnabled());
    QVERIFY(dialog.lbMismatch->text().isEmpty());
    QVERIFY(!dialog.btnOK->isEnabled());
    dialog.edPassword->insert("old one");
    QVERIFY(dialog.btnOK->isEnabled());
    // Back to a change, the new passwords must match again.
    dialog.rbChange->click();
    QVERIFY(!dialog.btnOK->isEnabled());
    dialog.rbRemove->click();
    dialog.btnOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Removal gives an empty Password() with RemoveProtection true.
    QVERIFY(dialog.RemoveProtection());
    QVERIFY(dialog.Password().isEmpty());
    QVERIFY(AllEmpty(dialog));
  }

  void openWithACheckStaysOpenUntilThePasswordFits() {
    TGuiTestGlobals globals;
    TQVPasswordDialog dialog(TQVPasswordMode::Open, "diary.qvx");
    QStringList tried;
    dialog.SetVerify([&](const QString& Password) {
      tried << Password;
      // Only the composed string fits.
      return Password == Composed;
    });
    dialog.show();
    // Without accents this is another password, and it is refused.
    dialog.edPassword->insert("Cafe creme");
    dialog.btnOK->click();
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.lbWrong->isVisible());
    // The failed try must have emptied the field: tried shows only the normalized new text, not
    // the old text joined to it.
    dialog.edPassword->insert(Decomposed);
    dialog.btnOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // What is checked and what is given back are in composed form.
    QCOMPARE(tried, QStringList({"Cafe creme", Composed}));
    // The same composed string verify received is what Password() gives back.
    QCOMPARE(dialog.Password(), Composed);
  }

  // Six rows: two language codes, each with the three modes.
  void everyFieldHidesWhatIsTypedAndHasAName_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("language");
    for (const char* language : {"ENG", "DEU"})
      for (TQVPasswordMode mode :
           {TQVPasswordMode::Open, TQVPasswordMode::Set, TQVPasswordMode::Change})
        QTest::addRow("%s %d", language, int(mode)) << int(mode) << QString(language);
  }
  void everyFieldHidesWhatIsTypedAndHasAName() {
    QFETCH(int, mode);
    QFETCH(QString, language);
    // The row's language code is passed to TGuiTestGlobals before the dialog is built.
    TGuiTestGlobals globals(language.toLatin1().constData());
    TQVPasswordDialog dialog(TQVPasswordMode(mode), "diary.qvx");
    QVERIFY(!dialog.windowTitle().isEmpty());
    QVERIFY(!dialog.lbPrompt->text().isEmpty());
    QVERIFY(!dialog.lbPrompt->text().contains("%1"));
    int shown = 0;
    // Every line edit, hidden or not, must use Password echo; only those visible in this mode are
    // counted and need an accessible name.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
      QCOMPARE(edit->echoMode(), QLineEdit::Password);
      if (!edit->isVisibleTo(&dialog)) continue;
      ++shown;
      QVERIFY(!edit->accessibleName().isEmpty());
      // A name ending in ':' would read like a label such as "Current password:"; that colon is
      // refused.
      QVERIFY2(!edit->accessibleName().endsWith(':'), qPrintable(edit->accessibleName()));
    }
    // Open shows one field, Set shows new and repeat, Change shows all three.
    QCOMPARE(shown, mode == int(TQVPasswordMode::Open)  ? 1
                    : mode == int(TQVPasswordMode::Set) ? 2
                                                        : 3);
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
      if (button->isVisibleTo(&dialog)) QVERIFY(!button->text().isEmpty());
    // The German row also checks one known translation.
    if (language == "DEU") QCOMPARE(dialog.btnCancel->text(), QString("Abbruch"));
  }

  // Typing, Tab and Return alone protect a document.
  void theKeyboardAloneWillDo() {
    TGuiTestGlobals globals;
    TQVPasswordDialog dialog(TQVPasswordMode::Change, "diary.qvx");
    dialog.SetVerify([](const QString& Password) { return Password == "old"; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Focus starts in the current password field.
    QCOMPARE(QApplication::focusWidget(), dialog.edPassword);
    QTest::keyClicks(QApplication::focusWidget(), "old");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab stops on the change choice between the current and the new fields.
    QCOMPARE(QApplication::focusWidget(), dialog.rbChange);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.edNew);
    QTest::keyClicks(QApplication::focusWidget(), "k7#Rm2vQ");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.edRepeat);
    QTest::keyClicks(QApplication::focusWidget(), "k7#Rm2vQ");
    // Return in the repeat field accepts at once, since "old" passes the check and both new
    // entries match.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Password(), QString("k7#Rm2vQ"));
  }

  void theStrengthHintFollowsWhatIsTyped_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("strength");
    // The test uses each value as an index into a three-entry array of texts, so the three must be
    // 0, 1 and 2 in the order weak, fair, strong.
    const int weak = int(TQVPasswordStrength::Weak), fair = int(TQVPasswordStrength::Fair),
              strong = int(TQVPasswordStrength::Strong);
    QTest::newRow("one letter") << "a" << weak;
    // Seven characters of four kinds are still weak; "eight mixed", the same with one more letter,
    // is fair.
    QTest::newRow("short but mixed") << "k7#Rm2v" << weak;
    QTest::newRow("common") << "password" << weak;
    QTest::newRow("common, German") << "Passwort" << weak;
    QTest::newRow("common in digits and symbols") << "P@ssw0rd!" << weak;
    QTest::newRow("common with a year") << "Sommer2024" << weak;
    // Length, a year and symbols do not lift a common word above weak.
    QTest::newRow("common with a year, long") << "Passwort2024!!!!" << weak;
    QTest::newRow("digits only") << "19840312" << weak;
    QTest::newRow("one key held") << "aaaaaaaaaaaaaaaaaaaa" << weak;
    QTest::newRow("the alphabet") << "abcdefghijklmnop" << weak;
    QTest::newRow("a keyboard row") << "qwertzuiop123456" << weak;
    QTest::newRow("keyboard columns") << "1qaz2wsx3edc" << weak;
    QTest::newRow("eight mixed") << "k7#Rm2vQ" << fair;
    QTest::newRow("a name, capitalised") << "Zugspitze" << weak;
    QTest::newRow("eleven mixed") << "Tr0ub4dor&3" << fair;
    QTest::newRow("two words, lower case") << "sunflowerkitchen" << fair;
    QTest::newRow("sixteen mixed") << "xK9!mQ2#vL7$pR4@" << strong;
    QTest::newRow("four words") << "correct horse battery staple" << strong;
    // Letters outside ASCII, such as umlauts, and commas count in a long password.
    QTest::newRow("umlauts in a long one") << "Grüße aus Köln, 17 Äpfel!" << strong;
  }
  void theStrengthHintFollowsWhatIsTyped() {
    QFETCH(QString, password);
    QFETCH(int, strength);
    // The strength function is checked on its own first, then through the dialog's label.
    QCOMPARE(int(PasswordStrength(password)), strength);
    TGuiTestGlobals globals;
    TQVPasswordDialog dialog(TQVPasswordMode::Set, "diary.qvx");
    const QString forgotten = "A forgotten password cannot be recovered: without it, nothing of "
                              "the document can be read.";
    // Before anything is typed, the label holds only the warning.
    QCOMPARE(dialog.lbStrength->text(), forgotten);
    dialog.edNew->insert(password);
    const char* words[] = {"Strength: weak, easy to guess.", "Strength: fair.",
                           "Strength: strong."};
    // After input the strength words come first, then a space and the same warning.
    QCOMPARE(dialog.lbStrength->text(), QString(words[strength]) + " " + forgotten);
  }

  void theIdleWatchAsksForTheLockAfterTheMinutesWithoutInput() {
    TGuiTestGlobals globals;
    // The fake clock starts at 1000 hours, well away from zero.
    std::chrono::milliseconds now = 1000h;
    TQVIdleLock watch;
    // Given this lambda as its clock, the watch sees time move whenever the test changes now,
    // without any waiting.
    watch.SetClock([&now] { return now; });
    QSignalSpy locks(&watch, &TQVIdleLock::LockRequested);
    QWidget window;
    window.show();
    // No timer runs before minutes are set.
    QVERIFY(!watch.Timer().isActive());

    watch.SetMinutes(10);
    QVERIFY(watch.Timer().isActive());
    QCOMPARE(watch.Timer().intervalAsDuration(), 10min);
    now += 9min;
    watch.Check();
    QCOMPARE(locks.count(), 0);
    // The timer waits for the minute left.
    QCOMPARE(watch.Timer().intervalAsDuration(), 1min);
    // Input starts the ten minutes again.
    now += 30s;
    // A key at 9 min 30 s starts a new stretch: 9 min 59 s later there is no lock, and one second
    // more makes exactly ten minutes, which already locks.
    QTest::keyClick(&window, Qt::Key_A);
    now += 9min + 59s;
    watch.Check();
    QCOMPARE(locks.count(), 0);
    now += 1s;
    watch.Check();
    QCOMPARE(locks.count(), 1);
    // Once the lock is asked for, the timer stops.
    QVERIFY(!watch.Timer().isActive());
    // Once for each stretch without input.
    now += 30min;
    // Thirty more idle minutes in the same stretch do not ask a second time.
    watch.Check();
    QCOMPARE(locks.count(), 1);
    // The mouse and the wheel are input as well as the keys.
    QTest::mouseMove(&window, QPoint(5, 5));
    // The mouse move starts the timer again, and ten minutes after it the second lock follows.
    QVERIFY(watch.Timer().isActive());
    now += 10min;
    watch.Check();
    QCOMPARE(locks.count(), 2);
    QTest::mouseClick(&window, Qt::LeftButton);
    now += 5min;
    // Click at T, wheel at T + 5 min, check at T + 14 min: had the wheel not counted, the click
    // alone would already give a lock here.
    QWheelEvent wheel(QPointF(5, 5), window.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window, &wheel);
    now += 9min;
    watch.Check();
    QCOMPARE(locks.count(), 2);
    now += 1min;
    watch.Check();
    QCOMPARE(locks.count(), 3);

    // Never: no timer, and no lock however long.
    QTest::keyClick(&window, Qt::Key_A);
    // Zero minutes stops the timer, and Check then never locks.
    watch.SetMinutes(0);
    QVERIFY(!watch.Timer().isActive());
    now += 1000min;
    watch.Check();
    QCOMPARE(locks.count(), 3);
    // Set again, the time counts from the last input.
    now -= 1000min;
    now += 3min;
    watch.SetMinutes(5);
    QCOMPARE(watch.Timer().intervalAsDuration(), 2min);
  }

  void theScreenSaverComingOnAsksForTheLock() {
    TGuiTestGlobals globals;
    TQVIdleLock watch;
    // Without a bus nothing is heard, and nothing fails.
    QVERIFY(!watch.ListenToScreenSaver(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none")));
    // The named connection is removed, so the name is not left registered.
    QDBusConnection::disconnectFromBus("none");
    TPrivateBus bus;
    if (bus.Address.isEmpty()) QSKIP("dbus-daemon is not installed");
    QVERIFY(watch.ListenToScreenSaver(QDBusConnection::connectToBus(bus.Address, "watch")));
    QSignalSpy locks(&watch, &TQVIdleLock::LockRequested);
    // A second connection plays the screen saver, so the signals come from another sender than the
    // watch.
    QDBusConnection saver = QDBusConnection::connectToBus(bus.Address, "saver");
    QVERIFY(saver.isConnected());
    // Builds an ActiveChanged signal with one bool argument on the given path and interface; a
    // failed send fails the test, though QVERIFY returns only from the lambda.
    const auto send = [&saver](const char* Path, const char* Interface, bool Active) {
      QDBusMessage signal = QDBusMessage::createSignal(Path, Interface, "ActiveChanged");
      signal << Active;
      QVERIFY(saver.send(signal));
    };
    // One sender's signals arrive in order: what comes before the last one has been heard
    // when it is.
    send("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", false);
    send("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", false);
    // A true on a path other than the two known ones must not lock; with the two false signals
    // before it, only the true on the freedesktop path can account for the single lock counted
    // after the wait.
    send("/org/other/ScreenSaver", "org.freedesktop.ScreenSaver", true);
    send("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", true);
    QVERIFY(locks.wait(30000));
    QCOMPARE(locks.count(), 1);
    // GNOME's path and interface lock as well, giving a second.
    send("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", true);
    QVERIFY(locks.wait(30000));
    QCOMPARE(locks.count(), 2);
  }
};

// Provides main, which creates the application object and runs every private slot of
// TestPasswordDialog in order.
QTEST_MAIN(TestPasswordDialog)
#include "tst_password_dialog.moc"
