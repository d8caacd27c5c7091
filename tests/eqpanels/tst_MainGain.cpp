/*
 * Checks that the main gain panel's slider, spin and mute button stay in step with the volume and
 * the on byte in the system records. Each test writes those records, refreshes a new panel, works
 * one control, then compares the model, the other controls and the calls logged by a fake host.
 * User edits are expected to ask the host for one status hold each, while a refresh or an
 * unchanged value asks for none.
 */
#include <QtTest>

#include "PanelFixture.h"
#include "channels/MainGain_Dlg.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "controls/myPushButton.h"
#include "tests/lang/LangTestSupport.h"
#include "tests/support/FakeOutputHost.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// The volume is a signed 16-bit value, so it has to go through ReadS16 and WriteS16, whereas the
// on flag is a single byte that the tests index directly.
int Volume() { return ReadS16(g_SystemRecords + kSysMainVolume); }
void SetVolume(int v) { WriteS16(g_SystemRecords + kSysMainVolume, v); }

struct Panel {
    MainGain_Dlg dlg;
    NumSpin* spin() { return dlg.findChild<NumSpin*>(QStringLiteral("QSP_Gain")); }
    PixmapSlider* slider() { return dlg.findChild<PixmapSlider*>(QStringLiteral("QSlider_Gain")); }
    myPushButton* mute() { return dlg.findChild<myPushButton*>(QStringLiteral("QButton_GainMute")); }
};

} // namespace

class TestMainGain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PanelModel();
        UseSkinAtScale(1.0f);
    }
    void init() { PanelModel(); }

    void sliderStepsSwitchTheOutputOn();
    void spinAtTheStoredValueHoldsNothing();
    void spinStepMovesTheSliderQuietly();
    void muteClickTogglesTheByteOnly_data();
    void muteClickTogglesTheByteOnly();
    void refreshShowsTheModelQuietly_data();
    void refreshShowsTheModelQuietly();

private:
    ScriptedPresenter m_presenter;
};

void TestMainGain::sliderStepsSwitchTheOutputOn()
{
    SetVolume(10);
    g_SystemRecords[kSysMainOn] = 0;
    // Declared before the panel, so it is destroyed after it.
    FakeOutputHost host;
    Panel p;
    p.dlg.RefreshData();
    QVERIFY(!p.mute()->IsChecked());

    // Moving the slider while muted also sets the on byte. The second step finds the output
    // already on and must leave it at 1 rather than toggle it.
    p.slider()->StepUp();
    QCOMPARE(Volume(), 11);
    QCOMPARE(int(g_SystemRecords[kSysMainOn]), 1);
    QVERIFY(p.mute()->IsChecked());
    p.slider()->StepUp();
    QCOMPARE(Volume(), 12);
    QCOMPARE(int(g_SystemRecords[kSysMainOn]), 1);
    QCOMPARE(p.spin()->value(), 12);
    QCOMPARE(host.calls, (QStringList{"HoldStatusUpdate(800)", "HoldStatusUpdate(800)"}));
}

void TestMainGain::spinAtTheStoredValueHoldsNothing()
{
    SetVolume(20);
    FakeOutputHost host;
    Panel p;
    p.dlg.RefreshData();
    const QByteArray before = ModelImage();
    // Committing the value already stored is no edit: nothing is written and the host gets no
    // call.
    TypeInto(p.spin(), QStringLiteral("20"));
    QVERIFY(ModelImage() == before);
    QCOMPARE(host.calls, QStringList());
}

void TestMainGain::spinStepMovesTheSliderQuietly()
{
    SetVolume(35);
    g_SystemRecords[kSysMainOn] = 1;
    FakeOutputHost host;
    Panel p;
    p.dlg.RefreshData();
    QSignalSpy moved(p.slider(), &PixmapSlider::valueChanged);
    p.spin()->StepDown();
    QCOMPARE(Volume(), 34);
    QCOMPARE(p.slider()->Value(), 34);
    // The slider follows the spin without valueChanged. If it signalled, the one step could come
    // back as a second edit and a second hold.
    QCOMPARE(moved.count(), 0);
    QCOMPARE(host.Count(QStringLiteral("HoldStatusUpdate")), 1);
}

void TestMainGain::muteClickTogglesTheByteOnly_data()
{
    QTest::addColumn<int>("onByte");
    QTest::addColumn<int>("after");
    QTest::newRow("on to muted") << 1 << 0;
    QTest::newRow("muted to on") << 0 << 1;
    // The click tests for non-zero instead of flipping a bit: 7 counts as on and becomes 0, while
    // 0 becomes exactly 1.
    QTest::newRow("any non-zero byte counts as on") << 7 << 0;
}

void TestMainGain::muteClickTogglesTheByteOnly()
{
    QFETCH(int, onByte);
    QFETCH(int, after);
    SetVolume(17);
    g_SystemRecords[kSysMainOn] = uint8_t(onByte);
    FakeOutputHost host;
    Panel p;
    p.dlg.RefreshData();
    p.mute()->click();
    QCOMPARE(int(g_SystemRecords[kSysMainOn]), after);
    QCOMPARE(p.mute()->IsChecked(), after != 0);
    // Muting leaves the volume alone, so switching back on needs no remembered value.
    QCOMPARE(Volume(), 17);
    QCOMPARE(host.calls, QStringList{"HoldStatusUpdate(800)"});
}

void TestMainGain::refreshShowsTheModelQuietly_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("onByte");
    QTest::addColumn<int>("shown");
    QTest::newRow("muted") << 5 << 0 << 5;
    QTest::newRow("on") << 30 << 1 << 30;
    QTest::newRow("odd on byte") << 0 << 2 << 0;
    // Only the display is limited: 50 shows as 35 in both controls, while the unchanged image
    // proves that the model still holds 50.
    QTest::newRow("volume above the range shows clamped") << 50 << 1 << 35;
}

void TestMainGain::refreshShowsTheModelQuietly()
{
    QFETCH(int, volume);
    QFETCH(int, onByte);
    QFETCH(int, shown);
    FakeOutputHost host;
    Panel p;
    // The model is set after the panel is built, so the values can reach the controls only through
    // RefreshData().
    SetVolume(volume);
    g_SystemRecords[kSysMainOn] = uint8_t(onByte);
    const QByteArray before = ModelImage();
    QSignalSpy moved(p.slider(), &PixmapSlider::valueChanged);
    QSignalSpy stepped(p.spin(), &NumSpin::spinValue_Changed);
    p.dlg.RefreshData();
    QCOMPARE(p.slider()->Value(), shown);
    QCOMPARE(p.spin()->value(), shown);
    QCOMPARE(p.mute()->IsChecked(), onByte != 0);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(stepped.count(), 0);
    QCOMPARE(host.calls, QStringList());
    QVERIFY(ModelImage() == before);
}

QTEST_MAIN(TestMainGain)
#include "tst_MainGain.moc"
