// Screenshots of the firmware dialog (empty, with a path, with the unit menu) and the
// progress dialog (busy, a percentage, erasing) in the three languages at two scales,
// into screenshots/upgrade/, for people to look at; every text must fit.
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/SetLanguage.h"
#include "device/hid/DeviceBackend.h"
#include "device/hid/DeviceGlobals.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/virtual/VirtualBackend.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/lang/LangTestSupport.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/upgrade/UpgradeTestSupport.h"
#include "upgrade/UpgradeDlg.h"
#include "upgrade/UpgradeProcessDlg.h"

namespace {

// A value other than 1 and 3 gives "zh", so language 2 does; the code goes into row names and file
// names.
const char* LanguageCode(int language) { return language == 1 ? "en" : language == 3 ? "ja" : "zh"; }

QStringList Shoot(QWidget* w, const QString& name)
{
    return SaveScreenshot(w, QStringLiteral("upgrade"), name);
}

// The dialog with its open menu drawn where it pops up.
void SaveWithMenu(QWidget* dialog, QMenu* menu, const QString& name)
{
    // Both are top-level windows with screen positions, so the difference is the menu's place
    // relative to the dialog; it is negative when the menu opens further left or higher.
    const QPoint at = menu->pos() - dialog->pos();
    // The union covers both windows: a 400x200 dialog with a 100x80 menu at (350,180) needs
    // 450x260.
    const QRect all = QRect(QPoint(0, 0), dialog->size()).united(QRect(at, menu->size()));
    QPixmap canvas(all.size());
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    // Taking off the union's top left keeps a menu with a negative offset on the canvas.
    painter.drawPixmap(-all.topLeft(), dialog->grab());
    painter.drawPixmap(at - all.topLeft(), menu->grab());
    painter.end();
    // QPixmap::save does not create folders, and this picture does not go through SaveScreenshot.
    QDir().mkpath(QStringLiteral(ZRV_SCREENSHOT_ROOT "/upgrade"));
    canvas.save(QStringLiteral(ZRV_SCREENSHOT_ROOT "/upgrade/") + name + QStringLiteral(".png"));
}

} // namespace

class tst_UpgradeScreens : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString firmware;

private slots:
    void initTestCase()
    {
        UseTestSettings(dir);
        firmware = WriteFile(dir.filePath(QStringLiteral("ZRV-K720M_V2.00_firmware.bin")), fw::SmallFile(40, 30));
    }

    void shots_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<float>("scale");
        for (int language : {2, 1, 3})
            for (float scale : {1.0f, 1.15f, 1.25f})
                QTest::addRow("%s %.2f", LanguageCode(language), double(scale)) << language << scale;
    }

    void shots()
    {
        QFETCH(int, language);
        QFETCH(float, scale);
        UseSkinAtScale(scale);
        SetLanguage::GetInstance()->ChangeLanguage(language);
        g_Language = language;
        // Language 3 at scale 1.15 gives "_ja_1.15", so the nine rows write separate files.
        const QString suffix = QStringLiteral("_%1_%2").arg(LanguageCode(language)).arg(double(scale), 0, 'f', 2);
        // Globals outlive a row, so the name is cleared before the dialog that is shot as empty is
        // built.
        g_FirmwareFileName.clear();
        ScriptedPresenter presenter;
        FakeUpgradeHost host;

        {
            UpgradeDlg dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            VERIFY_NONE(Shoot(&dlg, "upgrade_empty" + suffix));
            Child<QLineEdit>(&dlg, "m_EHexFile")->setText(firmware);
            VERIFY_NONE(Shoot(&dlg, "upgrade_path" + suffix));

            // Two units: the unit menu under the upgrade button.
            VirtualBackend backend(2);
            SetDeviceBackend(&backend);
            QStringList menuClipped;
            // Stands in for the user at the menu: popup() returns at once, where exec() would
            // block, and the null result picks no unit.
            presenter.onMenu = [&](QMenu* menu) -> QAction* {
                menu->popup(presenter.menuPositions.last());
                if (QTest::qWaitForWindowExposed(menu)) {
                    SaveWithMenu(&dlg, menu, "upgrade_menu" + suffix);
                    // Measured while the menu is up but compared after the click, because QCOMPARE
                    // returns without a value and this lambda must return a QAction*.
                    menuClipped = TextsThatDoNotFit(menu);
                }
                menu->hide();
                return nullptr;
            };
            QTest::mouseClick(Child<QPushButton>(&dlg, "QButton_Upgrade"), Qt::LeftButton);
            // value(0) yields an empty list when no menu came up, so the comparison fails instead
            // of indexing out of range.
            QCOMPARE(presenter.menuTexts.value(0), (QStringList{"USB1", "USB2"}));
            QVERIFY(QFile::exists(QStringLiteral(ZRV_SCREENSHOT_ROOT "/upgrade/upgrade_menu") + suffix + ".png"));
            QCOMPARE(menuClipped, QStringList());
            // The lambda refers to the dialog and to locals of this block, which end before the
            // presenter does.
            presenter.onMenu = nullptr;
            // The backend is a local of this block, so the global pointer is cleared before it
            // goes.
            SetDeviceBackend(nullptr);
        }

        // With 26 frames in all, the loop up to 13 stops half way and the later call with 26
        // reaches the end.
        g_UpgradeSession.frameTotal = 26;
        UpgradeProcessDlg progress;
        progress.show();
        QVERIFY(QTest::qWaitForWindowExposed(&progress));
        VERIFY_NONE(Shoot(&progress, "progress_busy" + suffix));
        for (int n = 1; n <= 13; ++n)
            progress.SetHexPersent(n);
        VERIFY_NONE(Shoot(&progress, "progress_percent" + suffix));
        progress.SetHexProcess(QCoreApplication::translate("DataCommunication", "擦除中..."));
        VERIFY_NONE(Shoot(&progress, "progress_erasing" + suffix));
        progress.SetHexPersent(26);
        VERIFY_NONE(Shoot(&progress, "progress_full" + suffix));
        progress.Finish();

        // The language is global state, so it goes back to 2 at the end of a row.
        SetLanguage::GetInstance()->ChangeLanguage(2);
        g_Language = 2;
    }
};

QTEST_MAIN(tst_UpgradeScreens)
#include "tst_UpgradeScreens.moc"
