// Every dialog the program makes, with the main window as the application's filter: the
// buttons that throw work away (copy over, replace, reset, recall over the live program,
// flash) take a click and no key, and where the confirm itself throws work away no key
// answers the dialog at all. The others keep their keys. The table is held against the
// dialogs the sources make, so a dialog added later needs its row.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "channels/Msg_LinkCH_Dlg.h"
#include "controls/ClickOnly.h"
#include "device/hid/DeviceGlobals.h"
#include "input/MixInputDlg.h"
#include "model/SpeakerRules.h"
#include "model/TextHelpers.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/SaveDlg.h"
#include "tests/keys/DialogSites.h"
#include "tests/keys/KeysCase.h"
#include "upgrade/UpgradeDlg.h"

namespace {

// All the buttons of the dialog.
const QStringList kAllButtons = {QStringLiteral("*")};

// One dialog of the program and what its keys may do.
struct DialogCase {
    // Has to be unique in the table: the data functions hand on only this text, and CaseNamed
    // returns the first row that carries it.
    const char* name;
    const char* dialog;  // the class, or "Qt's QFileDialog"
    const char* file;    // where the sources make it
    const char* verdict; // what its buttons do
    // The buttons that throw work away; kAllButtons: no key answers the dialog at all;
    // empty: it keeps its keys.
    QStringList clickOnly;
    // Built in the state in which those buttons throw work away; null when there is
    // nothing to try here (see the verdict).
    std::function<QDialog*()> make = nullptr;
    // For one that keeps its keys: the keys typed into it and then Return; what is wrong
    // afterwards, empty when nothing.
    std::function<QString(QDialog*)> keyed = nullptr;
};

// Places count from 1 and the array from 0, so PutName(2, "Bass") writes g_UserPrograms[1]. The
// name goes through the GBK conversion and is bounded by kNameFieldSize.
void PutName(int place, const char* name)
{
    StringToGbkBuffer(g_UserPrograms[place - 1].name, kNameFieldSize, QLatin1String(name));
}

// Types into the focused box, then Return.
void TypeThenReturn(const QString& typed)
{
    // The text goes to whatever holds the focus, not to a box looked up by name. The dialog must
    // therefore be active and have put the focus into its own box, which is part of what the row
    // tries.
    QTest::keyClicks(QApplication::focusWidget(), typed);
    PressKey(Qt::Key_Return);
}

// The table is built once, on the first call, and the same list is returned from then on. So a
// pointer from CaseNamed stays valid, and begin() and end() taken from two separate calls belong
// together. The dialogs themselves are built only when a test calls make.
const QList<DialogCase>& Dialogs()
{
    static const QList<DialogCase> cases = {
        {"link", "Msg_LinkCH_Dlg", "channels/Msg_LinkCH_Dlg.h",
         "its OK copies the EQ and gains of one side of each pair over the other", kAllButtons,
         [] { return new Msg_LinkCH_Dlg; }},
        {"name over a stored program", "SaveDlg", "presets/SaveDlg.h",
         "its OK stores the live program over the program the place holds", kAllButtons,
         [] {
             // This row and the next use the same class and the same calls; only the name in the
             // place differs. It is stored before SetSlot, so the dialog is told its place when
             // the place is already in the state to try.
             PutName(2, "Bass");
             auto* d = new SaveDlg;
             d->SetSlot(2);
             return d;
         }},
        {"name of an empty place", "SaveDlg", "presets/SaveDlg.h",
         "its OK stores into a place that holds nothing: Return and Enter store", {},
         [] {
             PutName(3, "");
             auto* d = new SaveDlg;
             d->SetSlot(3);
             return d;
         },
         [](QDialog* d) {
             TypeThenReturn(QStringLiteral("Mid"));
             return d->result() == QDialog::Accepted ? QString() : QStringLiteral("Return did not store");
         }},
        {"data lock, locked", "EncryPwd_Dlg", "presets/EncryPwd_Dlg.h",
         "\"Clear data\" resets every output; its OK unlocks with the password and keeps Return",
         {QStringLiteral("QB_skip")},
         [] {
             // Password and lock flag are set before the constructor runs, so the dialog is built
             // in the locked state. The copy is exactly six bytes, with no terminator.
             std::memcpy(g_DataPassword, "abc123", 6);
             g_DataLocked = 1;
             return new EncryPwd_Dlg;
         }},
        {"data lock, unlocked", "EncryPwd_Dlg", "presets/EncryPwd_Dlg.h",
         "its OK locks with the password typed: Return locks", {}, [] { return new EncryPwd_Dlg; },
         [](QDialog*) {
             TypeThenReturn(QStringLiteral("abc123"));
             // The flag is read before the lines below clear it and the marks, so the outcome is
             // kept while the lock does not stay on for the next row.
             const bool locked = g_DataLocked != 0;
             SetDataLockMarks(false);
             g_DataLocked = 0;
             return locked ? QString() : QStringLiteral("Return did not lock");
         }},
        {"stored programs", "MCUPreset_Load_Save_Dlg", "presets/MCUPreset_Load_Save_Dlg.h",
         "a place's button recalls it over the live program (or asks the name to store under)",
         {QStringLiteral("QB_UserID1"), QStringLiteral("QB_UserID2"), QStringLiteral("QB_UserID3"),
          QStringLiteral("QB_UserID4"), QStringLiteral("QB_UserID5"), QStringLiteral("QB_UserID6")},
         [] {
             // init() has just set the link down, so the row raises it for itself; cleanup() drops
             // it again and clears what was requested meanwhile.
             g_UsbLinked = true;
             auto* d = new MCUPreset_Load_Save_Dlg;
             // True is the mode in which a place's button recalls; with false the same click asks
             // for a name to store under.
             d->SetMode(true);
             return d;
         }},
        {"mix matrix", "MixInputDlg", "input/MixInputDlg.h",
         "the other mixer type puts every mix level back to its default; the boxes keep their keys",
         {QStringLiteral("QBtn_MixerType"), QStringLiteral("QBtn_MixerType_2")},
         [] { return new MixInputDlg(nullptr); }},
        {"firmware upgrade", "UpgradeDlg", "upgrade/UpgradeDlg.h", "its OK writes new firmware into the unit",
         {QStringLiteral("QButton_Upgrade")}, [] { return new UpgradeDlg(nullptr); }},
        {"questions", "QMsgBox", "app/QMsgBox.h",
         "a question that throws work away is asked by click only (the table of questions)", {}},
        {"main window", "MXQ736", "app/MXQ736.h",
         "the window itself: what its buttons throw away is asked first (the table of questions)", {}},
        {"about", "AboutDlg", "app/AboutDlg.h", "shows the version; changes nothing", {}},
        {"wait", "LoadDisplayDlg", "app/LoadDisplayDlg.h", "shows a wait; no button", {}},
        {"time alignment", "DelayDlg", "delay/DelayDlg.h",
         "each delay is a setting of its own; a link mode groups channels and copies nothing", {}},
        {"mixer source", "AudioMix", "input/AudioMix.h", "its OK sets the source chosen in it", {}},
        {"input source", "AudioSetDlg", "input/AudioSetDlg.h", "its OK sets the source chosen in it", {}},
        {"advanced", "AdvDlg", "input/AdvDlg.h", "each switch is a setting of its own", {}},
        {"power-off delay", "DelayOFFDlg", "input/DelayOFFDlg.h", "one setting, no OK", {}},
        {"start-up source", "DefaultSourceDlg", "input/DefaultSourceDlg.h", "one setting, no OK", {}},
        {"upgrade progress", "UpgradeProcessDlg", "upgrade/UpgradeProcessDlg.h", "shows the progress; no OK", {}},
        {"file chooser", "Qt's QFileDialog", "app/MsgBoxPresenter.cpp",
         "Qt's own keys choose a file; it asks nothing about a file that is there: the program asks "
         "whether to replace it, by click only (the table of questions)",
         {}},
        {"start-up failure", "Qt's QMessageBox", "app/main.cpp", "one OK to a start that failed", {}},
    };
    return cases;
}

// Returns a pointer into the static table, or null for a name no row has; the tests check it
// together with make before they build the dialog.
const DialogCase* CaseNamed(const QString& name)
{
    for (const DialogCase& c : Dialogs()) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

// Turns a row's names into buttons. Call it only once the dialog is shown, because isVisible() is
// false for every child of a dialog that is not. A name that is absent, hidden or disabled goes
// into missing and not into the result, so a renamed button fails the test and does not drop out
// of it unnoticed.
QList<QAbstractButton*> ClickOnlyButtons(QDialog* dialog, const QStringList& names, QString* missing)
{
    // With kAllButtons the child buttons are taken at any depth, hidden and disabled ones
    // included, and missing stays as it was.
    if (names == kAllButtons)
        return dialog->findChildren<QAbstractButton*>();
    QList<QAbstractButton*> buttons;
    for (const QString& name : names) {
        auto* b = dialog->findChild<QAbstractButton*>(name);
        // A hidden or disabled button takes no key whatever its settings are, so a pass on one
        // would show nothing.
        if (!b || !b->isVisible() || !b->isEnabled())
            *missing += name + QLatin1Char(' ');
        else
            buttons.append(b);
    }
    return buttons;
}

// The keys pressed one after the other.
using Keys = QList<QPair<int, int>>;

} // namespace

// One test holds the table against the sources; two others run its rows, one for the buttons that
// must ignore keys and one for the dialogs that must still answer them. A row with neither
// clickOnly nor keyed is only checked for being there. Private inheritance from KeysCase gives the
// set-up that each row starts from and ends with.
class tst_KeysDialogAnswers : public QObject, private KeysCase {
    Q_OBJECT

private slots:
    void initTestCase() { StartCase(); }

    void init()
    {
        // Requests and link are put into a known state before the row begins, since some rows
        // raise the link while they build their dialog.
        ClearPendingRequests();
        g_UsbLinked = false;
        QVERIFY(BeginRow());
    }

    void cleanup()
    {
        // Runs after a failed row too, so a QVERIFY that returned early does not leave the link up
        // or requests waiting for the next one.
        g_UsbLinked = false;
        ClearPendingRequests();
        EndRow();
    }

    void cleanupTestCase() { EndCase(); }

    // Every dialog the sources make has its row; every row is a dialog they make.
    void everyDialogHasItsRow()
    {
        // ZRV_SOURCE_ROOT has to be defined as a string literal by the build, as QStringLiteral
        // takes nothing else.
        const QList<DialogSite> sites = DialogSites::Find(QStringLiteral(ZRV_SOURCE_ROOT));
        QStringList wrong;
        QSet<QString> made;
        for (const DialogSite& site : sites) {
            // Class and file must both match: the same Qt dialog made in a second file needs a row
            // of its own. Several rows may share one site, as the two for SaveDlg do, and the
            // first of them is enough here.
            const auto row = std::find_if(Dialogs().begin(), Dialogs().end(), [&](const DialogCase& c) {
                return site.name == QLatin1String(c.dialog) && site.file == QLatin1String(c.file);
            });
            if (row == Dialogs().end())
                wrong << QStringLiteral("%1:%2 makes %3, which has no row")
                             .arg(site.file)
                             .arg(site.line)
                             .arg(site.name);
            // The key is "class|file", for example "SaveDlg|presets/SaveDlg.h", so a dialog made
            // twice in one file counts once for the check of the rows below.
            made << site.name + QLatin1Char('|') + site.file;
        }
        // The other direction: a row left behind after its dialog was moved, renamed or removed is
        // reported as well.
        for (const DialogCase& c : Dialogs()) {
            if (!made.contains(QLatin1String(c.dialog) + QLatin1Char('|') + QLatin1String(c.file)))
                wrong << QStringLiteral("row \"%1\": %2 makes no %3").arg(c.name, c.file, c.dialog);
            // A row that names buttons or keys needs a way to build its dialog. Saying so here
            // gives the name of the row, where the later tests would only report a failed
            // condition.
            if ((!c.clickOnly.isEmpty() || c.keyed) && !c.make)
                wrong << QStringLiteral("row \"%1\" has nothing to try").arg(c.name);
        }
        // The mismatches are collected and shown together, so one run lists every row to add or
        // take out.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        // A floor under the scan: if finder and table shrank together they would still agree with
        // each other, and the check above would pass.
        QVERIFY(sites.size() >= 15);
    }

    // The finder sees the dialogs a file makes and nothing else.
    void dialogSitesFound_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("found"); // "line name" joined by |
        QTest::newRow("a dialog class") << "\nclass A : public QDialog {" << "2 A";
        // B is found through A, whose base is QDialog; C has a plain widget as its base and is
        // left out.
        QTest::newRow("a class on a class of its own")
            << "class A : public QDialog {};\nclass B final : public A {};\nclass C : public QWidget {};"
            << "1 A|2 B";
        QTest::newRow("Qt's chooser built")
            << "void f() {\n    QFileDialog dialog(p, t);\n    QFileDialog::Options o;\n}"
            << "2 Qt's QFileDialog";
        QTest::newRow("Qt's message box") << "QMessageBox::critical(nullptr, t, m);" << "1 Qt's QMessageBox";
        QTest::newRow("a plain dialog") << "auto* d = new QDialog(this);" << "1 Qt's QDialog";
        // A base initialiser and a call to the base's handler name QDialog with a parenthesis or a
        // scope after it, much as the sites above do, yet make none.
        QTest::newRow("a base called") << "A::A(QWidget* p) : QDialog(p) {}\nQDialog::keyPressEvent(e);" << "";
        QTest::newRow("a pointer, a cast, a name")
            << "void f(QFileDialog* d) { qobject_cast<QMessageBox*>(w); inherits(\"QMessageBox\"); }" << "";
        QTest::newRow("a comment") << "// QMessageBox::warning(this, t, m);\n/* class X : public QDialog */" << "";
    }

    void dialogSitesFound()
    {
        QFETCH(QString, code);
        QFETCH(QString, found);
        QStringList seen;
        // The file name is made up, since the text is passed in directly. Where nothing is found
        // the joined list is an empty string, which is what the last rows expect.
        for (const DialogSite& s : DialogSites::Dialogs(DialogSites::FindInText(QStringLiteral("x.cpp"), code)))
            seen << QStringLiteral("%1 %2").arg(s.line).arg(s.name);
        QCOMPARE(seen.join(QLatin1Char('|')), found);
    }

    void buttonsThatThrowWorkAwayTakeNoKeys_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<Keys>("keys");
        // Return and Enter are different key codes, and the keypad's Enter carries a modifier as
        // well, so each is tried. Escape is the key with which a QDialog rejects by default. The
        // pairs beginning with Tab move the focus first, so that the second key lands on another
        // widget.
        const QList<QPair<const char*, Keys>> keys = {
            {"Return", {{Qt::Key_Return, Qt::NoModifier}}},
            {"keypad Enter", {{Qt::Key_Enter, Qt::KeypadModifier}}},
            {"Enter", {{Qt::Key_Enter, Qt::NoModifier}}},
            {"Space", {{Qt::Key_Space, Qt::NoModifier}}},
            {"Escape", {{Qt::Key_Escape, Qt::NoModifier}}},
            {"Tab, Space", {{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier}}},
            {"Tab, Return", {{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}}},
        };
        for (const DialogCase& c : Dialogs()) {
            if (c.clickOnly.isEmpty())
                continue;
            // Each of the six rows with click-only buttons meets each of the seven key sequences,
            // which gives 42 data rows with names such as "link, Tab, Space".
            for (const auto& k : keys)
                QTest::addRow("%s, %s", c.name, k.first) << QString::fromLatin1(c.name) << k.second;
        }
    }

    // No key presses a button that throws work away; where the confirm does, the dialog
    // stays open through every key. A click still presses the button.
    void buttonsThatThrowWorkAwayTakeNoKeys()
    {
        QFETCH(QString, dialog);
        QFETCH(Keys, keys);
        const DialogCase* c = CaseNamed(dialog);
        QVERIFY(c && c->make);
        std::unique_ptr<QDialog> d(c->make());
        // If the dialog were not active the keys would go elsewhere, and the checks that nothing
        // was pressed would pass without having tried anything.
        QVERIFY(KeysWindow::Activate(d.get()));
        QString missing;
        const QList<QAbstractButton*> buttons = ClickOnlyButtons(d.get(), c->clickOnly, &missing);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no button to press: ") + missing));
        // With an empty list the loops below would run over nothing and the test would pass.
        QVERIFY(!buttons.isEmpty());
        QStringList pressedBy;
        // The pressed signal comes as the button goes down, before clicked, so a key that only
        // pushes the button down is caught too.
        for (QAbstractButton* b : buttons)
            connect(b, &QAbstractButton::pressed, d.get(), [&pressedBy, b] { pressedBy << b->objectName(); });

        for (const auto& k : keys) {
            // Where only some buttons are click-only, a key may rightly close the dialog. The rest
            // of the sequence is then dropped, so that it does not reach another window.
            if (d->isVisible())
                PressKey(k.first, Qt::KeyboardModifiers(k.second));
        }
        QCoreApplication::processEvents();
        QVERIFY2(pressedBy.isEmpty(),
                 qPrintable(QStringLiteral("the key pressed ") + pressedBy.join(QLatin1Char(' '))));
        // Rejected is also the result of a dialog that has not been answered, so the result alone
        // would not show that Escape closed it; the visibility does.
        if (c->clickOnly == kAllButtons) {
            QVERIFY2(d->isVisible(), "the key closed the dialog");
            QCOMPARE(d->result(), int(QDialog::Rejected));
        }
        // Nor could another state of the focus let a key press them.
        QStringList taking;
        for (QAbstractButton* b : buttons) {
            if (!IsClickOnly(b))
                taking << b->objectName();
        }
        QVERIFY2(taking.isEmpty(), qPrintable(QStringLiteral("take keys: ") + taking.join(QLatin1Char(' '))));
        // A click presses it.
        if (d->isVisible()) {
            QAbstractButton* first = buttons.first();
            // The order of the children says nothing about which button confirms, so for a dialog
            // that is click-only as a whole the button is picked by name.
            if (c->clickOnly == kAllButtons)
                first = d->findChild<QAbstractButton*>(QStringLiteral("QB_next"));
            QVERIFY(first);
            QTest::mouseClick(first, Qt::LeftButton);
            // The list was empty until here, so one entry means that the click pressed this button
            // once and no other.
            QCOMPARE(pressedBy, QStringList{first->objectName()});
        }
        d->hide();
    }

    void dialogsThatKeepTheirKeys_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const DialogCase& c : Dialogs()) {
            // Two rows have a keyed function: the name of an empty place and the unlocked data
            // lock. They use the same classes as click-only rows, so these tests show that the
            // keys are withheld by state and not by class.
            if (c.keyed)
                QTest::newRow(c.name) << QString::fromLatin1(c.name);
        }
    }

    void dialogsThatKeepTheirKeys()
    {
        QFETCH(QString, dialog);
        const DialogCase* c = CaseNamed(dialog);
        QVERIFY(c && c->make);
        std::unique_ptr<QDialog> d(c->make());
        QVERIFY(KeysWindow::Activate(d.get()));
        // keyed makes its own checks and undoes what it changed where needed; the text it returns
        // becomes the failure message.
        const QString wrong = c->keyed(d.get());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        d->hide();
    }
};

QTEST_MAIN(tst_KeysDialogAnswers)
#include "tst_KeysDialogAnswers.moc"
