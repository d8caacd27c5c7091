// The firmware upgrade dialog (file choice, upgrade click, unit menu) and the progress
// dialog (bar, percentage, status texts, closing only when the upgrade ends).
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "device/hid/DeviceBackend.h"
#include "device/hid/DeviceGlobals.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/virtual/VirtualBackend.h"
#include "model/GlobalConstants.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/lang/LangTestSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/upgrade/UpgradeTestSupport.h"
#include "upgrade/UpgradeDlg.h"
#include "upgrade/UpgradeHost.h"
#include "upgrade/RadiusProgressBar.h"
#include "upgrade/UpgradeProcessDlg.h"

namespace {

// Delivers the event synchronously, so the widget has handled it on return. buttons is the state
// after the event: still left during a move, none on release. pos is local to w and mapped to the
// screen at the moment of the call, so the same pos gives another global point once the window has
// moved.
void SendMouse(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Drags by 30 px from a press at y and returns how far the window moved.
QPoint DragFrom(QWidget* w, int y)
{
    // Taken before the press, so the result is relative and a second drag can start wherever the
    // first one left the window.
    const QPoint before = w->pos();
    SendMouse(w, QEvent::MouseButtonPress, QPoint(10, y), Qt::LeftButton);
    // From (10, y) to (40, y + 30) is 30 px on both axes, so a window that follows the drag yields
    // (30, 30) and one that ignores it (0, 0).
    SendMouse(w, QEvent::MouseMove, QPoint(40, y + 30), Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, QPoint(40, y + 30), Qt::NoButton);
    return w->pos() - before;
}

} // namespace

// The dialogs work on process-wide state: the g_ variables, the settings, the device backend, the
// presenter and the upgrade host. Each test therefore sets its own backend and fakes as locals,
// declared before the dialog that uses them so that they outlive it.
class UpgradeDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the data functions too, which is why their rows can use the paths made
    // here. A failed QVERIFY here keeps the tests from running at all.
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        UseTestSettings(m_Dir);
        QVERIFY(m_Home.isValid());
        // Moved away from the user's home so that the documents folder the browse tests expect is
        // the one inside m_Home. The folder itself has to exist, hence the mkpath below.
        qputenv("HOME", QFile::encodeName(m_Home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Home.filePath(QStringLiteral(".config"))));
        QVERIFY(QDir(m_Home.path()).mkpath(QStringLiteral("Documents")));
        UseSkinAtScale(1.0f);
        m_Good = WriteFile(m_Dir.filePath(QStringLiteral("good.bin")), fw::SmallFile(40, 30));
        // Fifty bytes of 'x' stand for a file that exists and can be read but is refused as
        // firmware.
        m_Bad = WriteFile(m_Dir.filePath(QStringLiteral("bad.bin")), QByteArray(50, 'x'));
        // The path has non-ASCII characters in the folder names, not in the file name, so a wrong
        // conversion anywhere along the path shows up as a file that cannot be opened.
        QVERIFY(QDir(m_Dir.path()).mkpath(QStringLiteral("固件/ü")));
        m_NonAscii = WriteFile(m_Dir.filePath(QStringLiteral("固件/ü/fw.bin")), fw::SmallFile(40, 30));
    }
    // Runs before each data row as well as each plain test, so no row sees the file name, flag,
    // unit index or settings of the row before. An index of -1 means no unit was picked.
    void init()
    {
        g_FirmwareFileName.clear();
        g_FirmwareDir.clear();
        g_UpgradeInProgress = 0;
        g_UpgradeDeviceIndex = -1;
        g_UpgradeDevicePaths.clear();
        // browse() and the typed path test check that a key is absent, which only holds if nothing
        // is left from an earlier row.
        QSettings(g_SettingsOrganisation, g_SettingsAppPcFile).clear();
    }
    // Runs even when a check failed and left the test early. The backends are locals of the tests
    // and are gone by now, so the global pointer must not be carried into the next test.
    void cleanup() { SetDeviceBackend(nullptr); }

    void upgradeClick_data()
    {
        QTest::addColumn<QString>("file");  // "good", "bad", "missing", "folder", ""
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("menuChoice");  // "" cancels the unit menu
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("linkEnds");
        QTest::addColumn<int>("emits");
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("menu");

        const QStringList none;
        const QStringList two{QStringLiteral("USB1"), QStringLiteral("USB2")};
        QTest::newRow("empty text") << "" << 1 << "" << "未选择固件文件" << 2 << 0 << 0 << 0 << -1 << none;
        QTest::newRow("missing file") << "missing" << 1 << "" << "没有固件文件打开" << 2 << 0 << 0 << 0 << -1 << none;
        QTest::newRow("a folder") << "folder" << 1 << "" << "没有固件文件打开" << 2 << 0 << 0 << 0 << -1 << none;
        // The link ends here although nothing is sent: with no unit connected the click gets past
        // the file check, ends the normal link and only then reports. The flag must be back at 0.
        QTest::newRow("no unit") << "good" << 0 << "" << "未连接设备" << 2 << 1 << 0 << 0 << -1 << none;
        QTest::newRow("one unit") << "good" << 1 << "" << "" << 0 << 1 << 1 << 1 << 0 << none;
        // A file that is not firmware is refused before the normal link ends.
        QTest::newRow("bad file") << "bad" << 1 << "" << "固件文件错误" << 3 << 0 << 0 << 0 << -1 << none;
        QTest::newRow("two units, USB2") << "good" << 2 << "USB2" << "" << 0 << 1 << 1 << 1 << 1 << two;
        QTest::newRow("two units, USB1") << "good" << 2 << "USB1" << "" << 0 << 1 << 1 << 1 << 0 << two;
        // Both entries were offered, but the empty choice cancels: the link has ended, yet nothing
        // is emitted and the index stays at -1.
        QTest::newRow("two units, menu closed") << "good" << 2 << "" << "" << 0 << 1 << 0 << 0 << -1 << two;
        // The queued USB2 is not used: the file is refused first, so no menu is recorded and the
        // link stays up.
        QTest::newRow("two units, bad file") << "bad" << 2 << "USB2" << "固件文件错误" << 3 << 0 << 0 << 0 << -1 << none;
    }
    void upgradeClick()
    {
        QFETCH(QString, file);
        QFETCH(int, units);
        QFETCH(QString, menuChoice);
        QFETCH(QString, message);
        QFETCH(int, kind);
        QFETCH(int, linkEnds);
        QFETCH(int, emits);
        QFETCH(int, flag);
        QFETCH(int, index);
        QFETCH(QStringList, menu);

        VirtualBackend backend(units);
        SetDeviceBackend(&backend);
        ScriptedPresenter presenter;
        // Queued in every row, also where no menu is expected; it then simply stays in the list.
        // An empty string is taken as a choice that matches no action, which cancels the menu.
        presenter.menuChoices << menuChoice;
        // Neither 0 nor 1, so a host that was not called cannot be mistaken for one that saw a
        // flag.
        int flagAtLinkEnd = -1;
        // Samples the flag at the moment the dialog asks for the link end, which the checks after
        // the click can no longer see. The base constructor registers it as the host; seen has to
        // be set before the click, as it has no initial value.
        struct RecordingHost : FakeUpgradeHost {
            int* seen;
            bool EndNormalLink() override
            {
                // The override replaces the counting of the base class, so it has to count itself.
                ++linkEnds;
                *seen = g_UpgradeInProgress;
                return true;
            }
        } recording;
        recording.seen = &flagAtLinkEnd;

        UpgradeDlg dlg;
        QString path;
        if (file == QLatin1String("good"))
            path = m_Good;
        else if (file == QLatin1String("bad"))
            path = m_Bad;
        else if (file == QLatin1String("missing"))
            path = m_Dir.filePath(QStringLiteral("gone.bin"));
        else if (file == QLatin1String("folder"))
            path = m_Dir.path();
        Child<QLineEdit>(&dlg, "m_EHexFile")->setText(path);
        // Nothing but the spy listens to the signal, so no hand-over takes place and the flag
        // stays as the dialog left it.
        QSignalSpy opened(&dlg, &UpgradeDlg::openProcess);

        QTest::mouseClick(Child<QPushButton>(&dlg, "QButton_Upgrade"), Qt::LeftButton);

        QCOMPARE(recording.linkEnds, linkEnds);
        if (linkEnds)
            QCOMPARE(flagAtLinkEnd, 1);  // set before the link ends
        if (message.isEmpty()) {
            QVERIFY(presenter.messages.isEmpty());
        } else {
            QCOMPARE(presenter.messages.size(), 1);
            QCOMPARE(presenter.messages[0].text, message);
            QCOMPARE(presenter.messages[0].kind, kind);
            // Mode and closing time are the same for every refusal; only the text and the kind
            // differ between rows.
            QCOMPARE(presenter.messages[0].mode, 7);
            QCOMPARE(presenter.messages[0].autoCloseMs, 2200);
        }
        QCOMPARE(opened.size(), emits);
        QCOMPARE(g_UpgradeInProgress, flag);
        QCOMPARE(g_UpgradeDeviceIndex, index);
        // Guards the index: in most rows no menu pops up and menuTexts has no first element.
        QCOMPARE(presenter.menuTexts.isEmpty() ? QStringList() : presenter.menuTexts[0], menu);
        if (linkEnds)
            QCOMPARE(g_UpgradeDevicePaths.size(), units);
        if (emits)
            QVERIFY(g_UpgradeSession.frameTotal > 0);
    }

    // Two attempts in a row on one dialog: every path that does not hand over, and a
    // hand-over the main window declines, leave the hot-plug flag clear, each time and
    // when the dialog closes; only a file that will be sent ends the normal link.
    void attemptsTwiceInARow_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const char* const paths[] = {"declined hand-over", "bad file", "no unit", "menu dismissed",
                                     "empty text"};
        // Pairs each path with each, itself included: 5 x 5 = 25 rows, such as "bad file, then no
        // unit".
        for (const char* a : paths)
            for (const char* b : paths)
                QTest::addRow("%s, then %s", a, b) << QString::fromLatin1(a) << QString::fromLatin1(b);
    }
    void attemptsTwiceInARow()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        VirtualBackend none(0);
        VirtualBackend one(1);
        VirtualBackend two(2);
        FakeUpgradeHost host;
        ScriptedPresenter presenter;
        UpgradeDlg dlg;
        // The main window's hand-over, answered "no" at the question about an unconfirmed
        // unit, clears the flag itself.
        int handOvers = 0;
        // Signal and receiver are in one thread, so this runs inside the click and the flag is
        // already cleared when mouseClick returns, as the check after it needs.
        connect(&dlg, &UpgradeDlg::openProcess, &dlg, [&handOvers] {
            ++handOvers;
            g_UpgradeInProgress = 0;
        });
        dlg.show();
        for (const QString& path : {first, second}) {
            QString file = m_Good;
            VirtualBackend* backend = &one;
            presenter.menuChoices.clear();
            if (path == QLatin1String("bad file"))
                file = m_Bad;
            else if (path == QLatin1String("no unit"))
                backend = &none;
            else if (path == QLatin1String("menu dismissed")) {
                // The menu only appears when there is more than one unit to pick from, so this
                // path needs the backend with two.
                backend = &two;
                presenter.menuChoices << QString();
            }
            else if (path == QLatin1String("empty text"))
                file.clear();
            SetDeviceBackend(backend);
            // Host and counter live through both attempts, so each attempt is checked by its
            // difference and not by the total.
            const int linkEnds = host.linkEnds;
            const int started = handOvers;
            Child<QLineEdit>(&dlg, "m_EHexFile")->setText(file);
            QTest::mouseClick(Child<QPushButton>(&dlg, "QButton_Upgrade"), Qt::LeftButton);
            QCOMPARE(g_UpgradeInProgress, 0);
            const bool sent = path == QLatin1String("declined hand-over");
            QCOMPARE(handOvers - started, sent ? 1 : 0);
            // "no unit" and "menu dismissed" count as well: both have a good file, and the link
            // ends before the units are looked at. Only the two paths stopped at the file leave it
            // alone.
            const bool linkEnded = path != QLatin1String("bad file") && path != QLatin1String("empty text");
            QCOMPARE(host.linkEnds - linkEnds, linkEnded ? 1 : 0);
        }
        dlg.close();
        QCOMPARE(g_UpgradeInProgress, 0);
    }

    // After openProcess() the hand-over owns the flag; before it, closing clears it.
    void closingClearsTheFlagOnlyBeforeTheStart()
    {
        VirtualBackend backend(1);
        SetDeviceBackend(&backend);
        FakeUpgradeHost host;
        ScriptedPresenter presenter;
        {
            UpgradeDlg dlg;
            Child<QLineEdit>(&dlg, "m_EHexFile")->setText(m_Good);
            dlg.show();
            QTest::mouseClick(Child<QPushButton>(&dlg, "QButton_Upgrade"), Qt::LeftButton);
            // No one is connected to openProcess, so nothing but the dialog itself could clear the
            // flag from here on.
            QCOMPARE(g_UpgradeInProgress, 1);
            dlg.close();
        }
        // Checked after the scope, so neither close() nor the destructor may have cleared the
        // flag.
        QCOMPARE(g_UpgradeInProgress, 1);

        g_UpgradeInProgress = 1;  // as if a link end had been left pending
        // This dialog has not started an upgrade, so cancelling it must clear the flag even though
        // it did not set it.
        UpgradeDlg idle;
        idle.show();
        QTest::mouseClick(Child<QPushButton>(&idle, "QButton_Cancle"), Qt::LeftButton);
        QCOMPARE(g_UpgradeInProgress, 0);
    }

    void browse_data()
    {
        QTest::addColumn<QString>("startDir");  // "" or a path; "gone" names a vanished folder
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expectedDir");  // the folder the chooser opened at
        QTest::newRow("chosen") << m_Dir.path() << m_Good << m_Dir.path();
        const QString documents = m_Home.filePath(QStringLiteral("Documents"));
        // browse() turns "gone" into a path below m_Dir that does not exist; the chooser must then
        // open at the documents folder, as it does when no folder is known.
        QTest::newRow("vanished folder") << "gone" << m_Good << documents;
        QTest::newRow("empty folder") << "" << m_Good << documents;
        QTest::newRow("non-ASCII folder") << m_Dir.path() << m_NonAscii << m_Dir.path();
        QTest::newRow("cancelled") << m_Dir.path() << "" << m_Dir.path();
    }
    void browse()
    {
        QFETCH(QString, startDir);
        QFETCH(QString, answer);
        QFETCH(QString, expectedDir);
        g_FirmwareDir = startDir == QLatin1String("gone") ? m_Dir.filePath(QStringLiteral("gone")) : startDir;
        // Set before the dialog is built, since its edit field shows this name. Being non-empty,
        // it also lets the cancelled row prove that the old name was kept.
        g_FirmwareFileName = QStringLiteral("/earlier.bin");
        ScriptedPresenter presenter;
        presenter.fileAnswers << answer;
        UpgradeDlg dlg;
        QTest::mouseClick(Child<QPushButton>(&dlg, "m_bBrowse"), Qt::LeftButton);

        QCOMPARE(presenter.fileRequests.size(), 1);
        // A recorded request is {"open" or "save", caption, dir, filter}, so 2 is the folder and 3
        // the filter.
        QCOMPARE(presenter.fileRequests[0][2], expectedDir);
        QCOMPARE(presenter.fileRequests[0][3], QStringLiteral("files(*.bin);;All files (*.*)"));
        QSettings settings(g_SettingsOrganisation, g_SettingsAppPcFile);
        if (answer.isEmpty()) {
            QCOMPARE(g_FirmwareFileName, QStringLiteral("/earlier.bin"));
            QCOMPARE(Child<QLineEdit>(&dlg, "m_EHexFile")->text(), QStringLiteral("/earlier.bin"));
            QVERIFY(!settings.contains(g_SettingsKeyHexName));
            return;
        }
        // The folder remembered is that of the chosen file, not the one the chooser opened at; the
        // non-ASCII row tells them apart, starting in m_Dir and ending two folders deeper.
        const QString folder = QFileInfo(answer).absolutePath();
        QCOMPARE(g_FirmwareFileName, answer);
        QCOMPARE(g_FirmwareDir, folder);
        QCOMPARE(Child<QLineEdit>(&dlg, "m_EHexFile")->text(), answer);
        QCOMPARE(settings.value(g_SettingsKeyHexName).toString(), answer);
        QCOMPARE(settings.value(g_SettingsKeyHexPath).toString(), folder);
        QVERIFY(dlg.ParseFirmware());
    }

    void typedPathIsUsedNotRemembered()
    {
        VirtualBackend backend(1);
        SetDeviceBackend(&backend);
        FakeUpgradeHost host;
        ScriptedPresenter presenter;
        UpgradeDlg dlg;
        Child<QLineEdit>(&dlg, "m_EHexFile")->setText(m_NonAscii);
        QSignalSpy opened(&dlg, &UpgradeDlg::openProcess);
        QTest::mouseClick(Child<QPushButton>(&dlg, "QButton_Upgrade"), Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        // The upgrade started with the typed path, yet neither the global name nor the settings
        // took it over; only the file chooser does that.
        QVERIFY(g_FirmwareFileName.isEmpty());
        QVERIFY(!QSettings(g_SettingsOrganisation, g_SettingsAppPcFile).contains(g_SettingsKeyHexName));
    }

    void upgradeDialogDragsFromTheTopStrip()
    {
        UpgradeDlg dlg;
        dlg.move(100, 100);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The strip is rows 0 to 24: a press at 24 moves the window, one at 25 does not.
        QCOMPARE(DragFrom(&dlg, 24), QPoint(30, 30));
        QCOMPARE(DragFrom(&dlg, 25), QPoint(0, 0));
    }

    void captionInTitleStrip_data()
    {
        QTest::addColumn<bool>("progress");
        QTest::newRow("firmware dialog") << false;
        QTest::newRow("progress dialog") << true;
    }

    // Both firmware windows are frameless over a background with a title strip: their
    // caption stands in it.
    void captionInTitleStrip()
    {
        QFETCH(bool, progress);
        std::unique_ptr<QDialog> dlg;
        if (progress)
            dlg = std::make_unique<UpgradeProcessDlg>();
        else
            dlg = std::make_unique<UpgradeDlg>();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        // findChild and not Child(), which would end the whole run with qFatal; a missing caption
        // fails just this row.
        const auto* caption = dlg->findChild<QLabel*>(QStringLiteral("QWidget_Title_Label"));
        QVERIFY2(caption && caption->isVisible(), "no caption");
        QCOMPARE(caption->text(), dlg->windowTitle());
        // bottom() is the last row inside the label, so below 25 means the caption lies fully
        // within rows 0 to 24.
        QVERIFY(caption->geometry().bottom() < 25);
    }

    void progress()
    {
        // The percentages below are shares of this total, for example 1 / 26 = 3.846, shown as
        // 3.85%.
        g_UpgradeSession.frameTotal = 26;
        UpgradeProcessDlg dlg;
        dlg.show();
        auto* bar = Child<QProgressBar>(&dlg, "QUpgrade_Bar");
        auto* label = Child<QLabel>(&dlg, "Qlabel_Upgrade_Text");
        const auto shown = [](const QString& text) { return QStringLiteral("固件升级中，当前进度：%1").arg(text); };
        struct Step {
            int report;
            int maximum;  // 0: busy
            int value;    // checked once counting
            const char* text;
        };
        // The bar stays busy for reports 1 and 2 and counts from 3 on, while the label gives the
        // percentage from the start. Report 27 is beyond the total and is held at 26 and 100.00%.
        const Step steps[] = {
            {1, 0, -1, "3.85%"}, {2, 0, -1, "7.69%"}, {3, 26, 3, "11.54%"},
            {25, 26, 25, "96.15%"}, {26, 26, 26, "100.00%"}, {27, 26, 26, "100.00%"},
        };
        for (const Step& s : steps) {
            dlg.SetHexPersent(s.report);
            // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead
            // of a share.
            QCOMPARE(bar->maximum(), s.maximum);
            if (s.maximum)
                QCOMPARE(bar->value(), s.value);
            QCOMPARE(label->text(), shown(QString::fromUtf8(s.text)));
            QVERIFY2(dlg.isVisible(), "only the end of the upgrade closes the dialog");
        }
        dlg.SetHexProcess(QStringLiteral("擦除中..."));
        QCOMPARE(label->text(), shown(QStringLiteral("擦除中...")));
    }

    void progressIgnoresCloseRequestsUntilTheEnd()
    {
        g_UpgradeSession.frameTotal = 26;
        UpgradeProcessDlg dlg;
        QSignalSpy closeUsb(&dlg, &UpgradeProcessDlg::closeUSB);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.close();
        QVERIFY(dlg.isVisible());
        // Escape reaches a QDialog through reject() and not through close(), so it is a second way
        // out that has to be blocked.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
        dlg.Finish();
        QVERIFY(!dlg.isVisible());
        // Neither the refused requests nor the regular end may emit closeUSB.
        QCOMPARE(closeUsb.size(), 0);
    }

    void progressDragsAbove150()
    {
        g_UpgradeSession.frameTotal = 26;
        UpgradeProcessDlg dlg;
        dlg.move(100, 100);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The limit is exclusive: a press at 149 still drags, one at 150 does not.
        QCOMPARE(DragFrom(&dlg, 149), QPoint(30, 30));
        QCOMPARE(DragFrom(&dlg, 150), QPoint(0, 0));
        dlg.Finish();
    }

    // The unplaced round gauge: percentage out through showCurPos, the front picture's
    // left part as wide as the share done, never more than the widget, nothing for a
    // maximum of 0.
    void radiusGauge_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("front");  // of 291 pixels
        QTest::newRow("empty") << 100 << 0 << "0.00%" << 0;
        // 291 * 50 / 100 = 145.5, cut to 145 and not rounded up. In the next row 291 * 3 / 26 =
        // 33.58 becomes 33.
        QTest::newRow("half") << 100 << 50 << "50.00%" << 145;
        QTest::newRow("3 of 26") << 26 << 3 << "11.54%" << 33;
        QTest::newRow("full") << 26 << 26 << "100.00%" << 291;
        // Only the drawn width is limited to 0 to 291; the text gives the share as it is, here
        // 150.00% and in the next row -5.00%.
        QTest::newRow("above the maximum") << 100 << 150 << "150.00%" << 291;
        QTest::newRow("below 0") << 100 << -5 << "-5.00%" << 0;
        QTest::newRow("maximum 0") << 0 << 5 << "0.00%" << 0;
    }
    void radiusGauge()
    {
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(QString, text);
        QFETCH(int, front);
        RadiusProgressBar gauge;
        // The size of the background picture, checked further down, so pixels can be compared one
        // to one without scaling.
        gauge.setFixedSize(291, 20);
        QSignalSpy shown(&gauge, &RadiusProgressBar::showCurPos);
        gauge.SetMaxValue(maximum);
        QCOMPARE(gauge.maximum(), std::max(0, maximum));
        gauge.SetCurValue(value);
        QCOMPARE(gauge.FrontWidth(gauge.width()), front);
        // grab() paints the gauge although it is never shown, so the test needs no visible window.
        const QImage image = gauge.grab().toImage();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.last().at(0).toString(), text);
        const QString root = g_ThemeFolders.value(ThemeRoot);
        const QImage back = QPixmap(root + QStringLiteral("Processbar/radius_back")).toImage();
        const QImage frontPicture = QPixmap(root + QStringLiteral("Processbar/radius_front")).toImage();
        QVERIFY(!back.isNull() && !frontPicture.isNull());
        QCOMPARE(back.size(), QSize(291, 20));
        // If both pictures looked alike, the comparison by column would pass whatever the gauge
        // drew.
        QVERIFY(back.pixel(145, 10) != frontPicture.pixel(145, 10));
        // Column by column: front picture up to the share done, back picture after it
        // (where the pictures are opaque, so the ground does not show through).
        int compared = 0;
        // For the half row columns 0 to 144 must come from the front picture and 145 to 290 from
        // the back. Row 10 is the middle of the 20 px height.
        for (int x = 0; x < 291; ++x) {
            const QImage& from = x < front ? frontPicture : back;
            if (qAlpha(from.pixel(x, 10)) < 255)
                continue;
            QVERIFY2(image.pixel(x, 10) == from.pixel(x, 10), qPrintable(QString::number(x)));
            ++compared;
        }
        // Keeps the loop from passing because it skipped nearly everything: of the 291 columns at
        // most 40 may be left out as not opaque.
        QVERIFY(compared > 250);
    }

private:
    // Holds the firmware files and serves as the test settings folder; it is deleted with the test
    // object, after the last test.
    QTemporaryDir m_Dir;
    QTemporaryDir m_Home; // HOME, with a documents folder
    QString m_Good;
    QString m_Bad;
    QString m_NonAscii;
};

QTEST_MAIN(UpgradeDialogsTest)
#include "tst_UpgradeDialogs.moc"
