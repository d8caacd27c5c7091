// The main window linked to the virtual unit: equaliser actions reach the unit; pictures
// of the linked window and of the wait overlay over it.
#include <QtTest>

#include <cstring>
#include <memory>

#include "app/LoadDisplayDlg.h"
#include "app/StatusHold.h"
#include "controls/myPushButton.h"
#include "device/virtual/VirtualBackend.h"
#include "device/virtual/VirtualUnit.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "tests/connection/LinkedWindow.h"
#include "tests/protocol/LinkTestSupport.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/Screenshots.h"

#include <QRadioButton>

namespace {

// Reads one band's raw stored gain, not a value in dB. The byte offset is kItemSize per band plus
// kBandGain within the band. Nothing checks the indices, so ch must stay below kOutputCount and
// band below kOutputBandCount.
int Gain(const ProgramBlock& p, int ch, int band)
{
    return ReadS16(p.outputs[ch].bytes + kItemSize * band + kBandGain);
}

// A unit whose outputs 2, 4 and 5 have bands away from 0 dB.
void ShapeUnit(VirtualUnit* unit)
{
    // Works on a copy of the program, so the unit sees the new gains only when setLiveProgram puts
    // the whole block back.
    ProgramBlock live = unit->liveProgram();
    for (int ch : {2, 4, 5}) {
        // The stored values cycle through 560 to 640 in steps of 10, shifted by the output number
        // so that outputs differ. Band 3 gives 610 on output 2, 630 on output 4 and 640 on output
        // 5; band 4 of output 5 wraps to 560.
        for (int band = 0; band < kOutputBandCount; ++band)
            WriteS16(live.outputs[ch].bytes + kItemSize * band + kBandGain, 560 + (band + ch) % 9 * 10);
    }
    unit->setLiveProgram(live);
}

// The short name serves as both data row name and picture name suffix; a number other than 1 or 2
// gives "ja".
const char* LanguageName(int lang) { return lang == 2 ? "zh" : lang == 1 ? "en" : "ja"; }

} // namespace

// The shell fixture is built once and shared, while each test makes its own backend and window.
// The backend is declared before the window, so the window, which was given a pointer to it, is
// destroyed first.
class tst_LinkedWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> shell;

private slots:
    void initTestCase()
    {
        ResetModel();
        shell = std::make_unique<ShellFixture>();
    }

    // Runs before each test function and each data row, so link flags, status and presenter
    // records left by one run do not leak into the next.
    void init()
    {
        ResetModel();
        g_UsbLinked = false;
        g_DeviceOpen = false;
        g_DevicePath.clear();
        StatusHold::Instance().Clear();
        shell->presenter.clear();
    }

    // A reset of output 2 with output 4 linked, then the switch to the graphic mode, end
    // up in the unit; output 5 keeps its bands there.
    void equaliserActionsReachTheUnit()
    {
        VirtualBackend backend(1);
        ShapeUnit(backend.unit(0));
        // Taken before the window connects, as the reference for what the unit held before the
        // edits.
        const ProgramBlock shaped = backend.unit(0)->liveProgram();
        LinkedWindow w(&backend);
        w.window->ConnectUSB(false);
        QVERIFY(w.waitLinkedAndRead());
        // Proves that the read brought the shaped gain, 610, into the model, so the later match
        // with the defaults is not just a leftover of ResetModel.
        QCOMPARE(Gain(g_LiveProgram, 2, 3), Gain(shaped, 2, 3));
        g_LinkGroup[4] = g_LinkGroup[2];
        w.window->SelectOutputChannel(2);
        // One prepared answer for each of the two messages that the clicks below raise; the count
        // is checked after them.
        shell->presenter.messageAnswers = {1, 1};
        w.window->findChild<myPushButton*>(QStringLiteral("QBtn_EQ_Reset"))->click();
        w.window->findChild<QRadioButton*>(QStringLiteral("QRB_GEQ"))->click();
        QCOMPARE(shell->presenter.messages.size(), 2);
        // The unit is inspected only once the window is idle, so that edits still on their way are
        // not missed.
        QVERIFY(w.waitIdle());
        const ProgramBlock unit = backend.unit(0)->liveProgram();
        for (int band = 0; band < kOutputBandCount; ++band) {
            for (int ch : {2, 4})
                QCOMPARE(Gain(unit, ch, band), Gain(g_DefaultProgram, ch, band));
            QCOMPARE(Gain(unit, 5, band), Gain(shaped, 5, band));
        }
        // The mode byte must be 1 on output 2 and its linked partner 4, and 0 on the others.
        for (int ch = 0; ch < kOutputCount; ++ch)
            QCOMPARE(int(unit.outputs[ch].bytes[kOutEqMode]), ch == 2 || ch == 4 ? 1 : 0);
        // Compares the output blocks byte for byte, which also catches differences outside the
        // gains and the mode.
        QVERIFY(std::memcmp(unit.outputs, g_LiveProgram.outputs, sizeof unit.outputs) == 0);
    }

    // A language change renames the shown program while linked; unlinked the label stays
    // empty.
    void programNameFollowsTheLanguage()
    {
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        auto* label = w.window->findChild<QLabel*>(QStringLiteral("QLabel_CurEffName"));
        {
            // The scope ends before the connection is made, so the first linked label is checked
            // in Chinese and the second in English.
            LanguageScope english(1);
            w.window->UpdateLanguage();
            QVERIFY(label->text().isEmpty());
        }
        w.window->ConnectUSB(false);
        QVERIFY(w.waitLinkedAndRead());
        // Set after the read, which fills the live program itself. With an empty name and program
        // number 0 the label shows the text for a custom preset, which depends on the language.
        std::memset(g_LiveProgram.name, 0, sizeof g_LiveProgram.name);
        g_SystemRecords[kSysProgramNumber] = 0;
        w.window->ShowCurEffName();
        QCOMPARE(label->text(), QString::fromUtf8("当前音效：自定义"));
        LanguageScope english(1);
        w.window->UpdateLanguage();
        QCOMPARE(label->text(), QStringLiteral("Current preset: Custom"));
    }

    void screenshots_data()
    {
        QTest::addColumn<int>("lang");
        for (int lang : {2, 1, 3})
            QTest::addRow("%s", LanguageName(lang)) << lang;
    }

    // The window linked to the unit, and the wait overlay over it part-way through a read.
    void screenshots()
    {
        QFETCH(int, lang);
        LanguageScope language(lang);
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.window->ConnectUSB(false);
        QVERIFY(w.waitLinkedAndRead());
        QTest::qWait(MXQ736::kGraphSetupDelayMs * 2);
        const QString name = QString::fromLatin1(LanguageName(lang));
        const QStringList linkedBad = SaveScreenshot(w.window.get(), QStringLiteral("shell"), "linked_" + name);
        // Text that does not fit is only logged as a warning; it does not fail the test.
        for (const QString& text : linkedBad)
            qWarning("linked window, text does not fit: %s", qPrintable(text));

        LoadDisplayDlg* wait = w.window->WaitDialog();
        wait->setMaxRange(19);
        wait->SetOverlayRect(w.window->geometry());
        // Step 7 of the 19 set above, so the picture shows a partly filled progress.
        wait->setPersent(7);
        QVERIFY(QTest::qWaitForWindowExposed(wait));
        QCOMPARE(wait->geometry(), w.window->geometry());
        const QStringList bad = SaveScreenshotWithOverlay(w.window.get(), wait, QStringLiteral("shell"), "wait_" + name);
        for (const QString& text : bad)
            qWarning("wait overlay, text does not fit: %s", qPrintable(text));
        // The overlay dims the window beneath it.
        const QImage overlay = wait->grab().toImage();
        // The grab holds the overlay alone, so the alpha is its own and not that of the window
        // below. The sample lies near the bottom left corner, and its alpha must exceed 40 of 255.
        QVERIFY(qAlpha(overlay.pixel(5, overlay.height() - 5)) > 40);
        wait->hide();
    }
};

QTEST_MAIN(tst_LinkedWindow)
#include "tst_LinkedWindow.moc"
