// Edits made in the input dialogs reach the virtual unit's records.
#include <QPushButton>

#include "InputTestSupport.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "controls/myPushButton.h"
#include "input/AdvDlg.h"
#include "input/AudioMix.h"
#include "input/AudioSetDlg.h"
#include "input/DelayOFFDlg.h"
#include "input/InputSourceDlg.h"
#include "input/MixControl.h"
#include "input/MixInputDlg.h"
#include "input/MixRouteWidget.h"
#include "tests/protocol/LinkFixture.h"

// Drives the input dialogs against a link to a virtual unit and checks what arrives at the far
// end. The fixture connects and goes idle, so later traffic stems from the edits. Each dialog's
// widgets then change the shared model, g_SystemRecords for sources, delay and effects and
// g_LiveProgram for mix levels. After a second wait for idle, the unit's own copies are compared
// with the expected values and finally with the whole model.
class InputEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    // The skin's pictures without its style sheet: the sheet's large border pictures are
    // converted on Qt's thread pool while widgets polish, a hand-over ThreadSanitizer
    // cannot see.
    void initTestCase()
    {
        InitAppResources();
        const QString root = QStringLiteral(":/Theme/Default/");
        g_ThemeFolders = QStringList{root, root + QStringLiteral("Public/"), root + QStringLiteral("Output/"),
                                     root + QStringLiteral("InputMusic/"), root + QStringLiteral("Button/")};
    }

    void dialogEditsReachTheUnit()
    {
        LinkFixture f;
        QVERIFY(f.connectUnit());
        QVERIFY(f.waitIdle());
        // Declared before the dialogs, so it is destroyed after them.
        FakeInputHost host;

        // Nothing is shown: the link runs in a thread of its own, and the edits go through
        // the dialogs' buttons and boxes.
        InputSourceDlg bar;
        AudioSetDlg source;
        source.SetSourceBar(&bar);
        // The click only picks a source, and QB_next confirms it. The unit must end up with main
        // source 2 for this button.
        QTest::mouseClick(source.findChild<myPushButton*>(QStringLiteral("QB_BLE")), Qt::LeftButton);
        QTest::mouseClick(source.findChild<QPushButton*>(QStringLiteral("QB_next")), Qt::LeftButton);

        {
            AudioMix mixer;
            QTest::mouseClick(mixer.findChild<myPushButton*>(QStringLiteral("QRadio_AUX")), Qt::LeftButton);
            // The box shows attenuation while the record keeps the level, 100 minus the shown
            // percent. Two steps up from 0% therefore leave 98, which is checked below.
            mixer.AttenuationBox()->StepUp();
            mixer.AttenuationBox()->StepUp();
            QTest::mouseClick(mixer.findChild<QPushButton*>(QStringLiteral("QB_next")), Qt::LeftButton);
        }
        {
            MixInputDlg matrix;
            // Strips are outputs and cells are inputs, both counted from 0, so this edit lands in
            // byte kOutMix + 3 of outputs[2].
            matrix.Strip(2)->Cell(3)->Slider()->SetValue(64, true);
            matrix.Strip(5)->Cell(7)->Box()->StepDown();
        }
        {
            DelayOFFDlg delay;
            delay.StepUp();
            delay.StepUp();
            delay.StepUp();
        }
        // The button toggles the noise gate, so the expected value depends on the state before the
        // click and has to be read first.
        const bool noiseWasOn = g_SystemRecords[kSysNoiseGate] != 0;
        {
            AdvDlg effects;
            QTest::mouseClick(effects.findChild<myPushButton*>(QStringLiteral("QBtn_3DSwitch")), Qt::LeftButton);
            QTest::mouseClick(effects.findChild<myPushButton*>(QStringLiteral("QBtn_DysncSwitch")), Qt::LeftButton);
            QTest::mouseClick(effects.findChild<myPushButton*>(QStringLiteral("QBtn_NoiseSwitch")), Qt::LeftButton);
        }
        // The step starts from whatever level the program held, so the expected value is taken
        // from the model after the edit instead of being a fixed number.
        const uint8_t lastLevel = g_LiveProgram.outputs[5].bytes[kOutMix + 7];

        QVERIFY(f.waitIdle());
        QCOMPARE(f.closed, 0);
        const QByteArray sys = f.unit->systemRecords();
        QCOMPARE(int(uint8_t(sys[kSysMainSource])), 2);
        QCOMPARE(int(uint8_t(sys[kSysMixerSource])), 3);
        QCOMPARE(int(uint8_t(sys[kSysKeepLevel])), 98);
        QCOMPARE(int(uint8_t(sys[kSysPowerOffDelay])), 3);
        // Both switches share one record. The mask keeps its two low bits and leaves the other
        // bits out of this check.
        QCOMPARE(int(uint8_t(sys[kSysEffects]) & 3), 3);
        QCOMPARE(int(uint8_t(sys[kSysNoiseGate])), noiseWasOn ? 0 : 1);
        const ProgramBlock live = f.unit->liveProgram();
        QCOMPARE(int(live.outputs[2].bytes[kOutMix + 3]), 64);
        QCOMPARE(live.outputs[5].bytes[kOutMix + 7], lastLevel);
        QString why;
        // The checks above cover chosen bytes. This one compares the unit with the whole model, so
        // an edit that never left the program also shows up here.
        QVERIFY2(f.unitEqualsModel(&why), qPrintable(why));
    }
};

QTEST_MAIN(InputEndToEndTest)
#include "tst_InputEndToEnd.moc"
