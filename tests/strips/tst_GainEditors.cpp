// The two gain and phase editors: the delay window's strip and the main page's form.
#include <QtTest>

#include <QLabel>
#include <QVBoxLayout>

#include <memory>

#include "StripTestSupport.h"
#include "channels/CH_GainPhaseForm.h"
#include "channels/PhaseGainForm.h"
#include "controls/CHGainSpin.h"
#include "model/TextHelpers.h"
#include "controls/FormScaling.h"
#include "controls/NumSpin.h"
#include "controls/RangeWarnings.h"
#include "controls/myPushButton.h"
#include "../support/FakeOutputHost.h"
#include "../support/ScriptedPresenter.h"

using Ints = QList<int>;
// Test table columns pass their values through Qt's meta type system, so the list type is declared
// to it. The macro specializes a Qt template and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Ints)

namespace {


// One editor of the gain of output `channel`, built the way its window builds it: a
// strip of the time-alignment window, or the main page's form with `channel` current.
struct Editor {
    // Any kind other than "strip" builds the form. The model must be filled before this runs,
    // because the refresh at the end loads the box from it.
    explicit Editor(const QString& kind, int channel)
    {
        if (kind == QLatin1String("strip")) {
            strip.reset(new CH_GainPhaseForm);
            strip->SetChannel(channel);
        } else {
            // The form has no channel of its own and follows g_CurrentChannel, so the global is
            // set before the form is built. This overwrites whatever the test put there.
            g_CurrentChannel = channel;
            form.reset(new PhaseGainForm);
        }
        refresh();
    }
    EntrySpin* box() const
    {
        // The cast gives both branches of the conditional one pointer type; the form's box is
        // found by its object name.
        return strip ? static_cast<EntrySpin*>(strip->GainBox()) : Child<CHGainSpin>(form.get(), "QSP_CH_Gain");
    }
    myPushButton* phase() const { return strip ? strip->PhaseButton() : Child<myPushButton>(form.get(), "QBtn_Phase"); }
    void refresh() { strip ? strip->RefreshData() : form->RefreshData(); }
    QString shown() const { return box()->text(); }

    // Just one of the two pointers is set. Tests use form as the flag for checks that apply to the
    // form alone.
    std::unique_ptr<CH_GainPhaseForm> strip;
    std::unique_ptr<PhaseGainForm> form;
};

// Reads the gains of the whole live program, so that comparing the list also catches a change to
// an output that should have stayed put.
Ints Gains()
{
    Ints out;
    for (int i = 0; i < kOutputCount; ++i)
        out << LiveGain(i);
    return out;
}

// The on byte of each output, where 0 means muted; used like Gains() to catch an output switched
// on by mistake.
Ints OnBytes()
{
    Ints out;
    for (int i = 0; i < kOutputCount; ++i)
        out << LiveOut(i)[kOutOn];
    return out;
}

} // namespace

// Tests both editors against the live program and against the host calls that keep the other
// windows in step. Gains are raw values: for a full-range type 600 is 0 dB and 10 units are 1 dB,
// with limits 0 and 660; subwoofer types 22 to 24 show levels instead and stop at 600.
class TestGainEditors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        UseSkinAtScale(1.0f);
        FillSpeakerTypeNames();
    }
    // Runs before each test and each table row, so no row sees the gains, links or channel left by
    // the one before it.
    void init()
    {
        ResetModel();
        // Six different group values mean that no output is linked; tests that need a link set
        // their own groups.
        SetLinkGroups({0, 1, 2, 3, 4, 5});
        g_CurrentChannel = 0;
        // Clears out warnings queued by an earlier row, since one test counts the pending ones.
        RangeWarnings::Flush();
    }

    void gainLink_data();
    void gainLink();
    void phaseIsNeverLinked_data();
    void phaseIsNeverLinked();
    void subwooferShowsLevels_data();
    void subwooferShowsLevels();
    void formFollowsTheLanguage_data();
    void formFollowsTheLanguage();
    void formStepButtonsStepTheGain();
    void formShowsTheLiveProgramUnderTheLock();
    void formStepButtonsStayVisibleWhenScaled_data();
    void formStepButtonsStayVisibleWhenScaled();
    void stripSelectsItsOutput();
    void stripOutOfRangeGainShowsClampedWithOneWarning();
    void stripOnTheCurrentChannelRefreshesTheForm();
};

// Each row: outputs 0..2 as given (types, link groups, gains, on bytes), output `edited`
// changed by `action` ("up", "down" or a typed text), `current` the current channel.
void TestGainEditors::gainLink_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<Ints>("types");
    QTest::addColumn<Ints>("groups");
    QTest::addColumn<Ints>("gains");
    QTest::addColumn<Ints>("on");
    QTest::addColumn<int>("edited");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("action");
    QTest::addColumn<Ints>("gainsAfter");
    QTest::addColumn<Ints>("onAfter");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("delayOpen");

    // Types 6 and 12 are the front left and front right full-range speakers, so outputs 0 and 1
    // have the 660 limit unless a row sets other types.
    const Ints types{6, 12, 1, 7, 0, 0};
    // Equal values link outputs: pair ties 0 to 1, three ties 0, 1 and 2 together.
    const Ints pair{0, 0, 2, 3, 4, 5};
    const Ints three{0, 0, 0, 3, 4, 5};
    const Ints on{1, 1, 1, 1, 1, 1};
    // Gains of outputs 3 to 5, appended to the three values of a row to make the six that
    // gainLink() reads by index.
    const Ints rest{600, 600, 600};

    // A linked edit hands on the shift, not the value: 600 to 610 is +10, so 640 becomes 650,
    // while 655 would be 665 and is cut to 660. The first RefreshGainForm() is there because the
    // edited output is the current channel; each partner then adds its own pair of calls.
    QTest::newRow("strip: partners at 655 and 640 stop at 660")
        << "strip" << types << three << Ints{600, 655, 640} + rest << on << 0 << 0 << "up"
        << Ints{610, 660, 650} + rest << on
        << QStringList{"RefreshGainForm()", "RefreshGainForm()", "DelayRefreshGainPhaseForm(1)",
                       "RefreshGainForm()", "DelayRefreshGainPhaseForm(2)"} << true;
    // Typed -4 dB is 600 - 40 = 560, a shift of +60, so the partner's 640 would reach 700 and
    // stops at 660.
    QTest::newRow("strip: 500 raised to 560 takes the partner from 640 to 660")
        << "strip" << types << pair << Ints{500, 640, 600} + rest << on << 0 << 0 << "-4"
        << Ints{560, 660, 600} + rest << on
        << QStringList{"RefreshGainForm()", "RefreshGainForm()", "DelayRefreshGainPhaseForm(1)"} << true;
    // Output 1 is the edited one here: -60 dB takes it from 50 to 0, and the shift of -50 takes
    // output 0 from 100 to 50. The current channel is the partner, so there is no extra
    // RefreshGainForm() for the edited output itself.
    QTest::newRow("strip: 100 to 0 takes the partner from 50 to 0")
        << "strip" << types << pair << Ints{100, 50, 600} + rest << on << 1 << 0 << "-60"
        << Ints{50, 0, 600} + rest << on
        << QStringList{"RefreshGainForm()", "DelayRefreshGainPhaseForm(0)"} << true;
    // One step of a subwoofer at 560 is a whole level of 40 units, to 600. The partner's 580 + 40
    // = 620 is cut to the subwoofer limit of 600.
    QTest::newRow("strip: a subwoofer pair stops at 600")
        << "strip" << Ints{22, 23, 1, 7, 0, 0} << pair << Ints{560, 580, 600} + rest << on << 0 << 0 << "up"
        << Ints{600, 600, 600} + rest << on
        << QStringList{"RefreshGainForm()", "RefreshGainForm()", "DelayRefreshGainPhaseForm(1)"} << true;
    // Each output is held to the limit of its own type: the type 6 output passes 600 freely, while
    // its partner's 595 + 10 = 605 is cut to 600. Channel 3 is current, so only the partner causes
    // calls.
    QTest::newRow("strip: a type 6 shifts its subwoofer partner up to 600")
        << "strip" << Ints{6, 22, 1, 7, 0, 0} << pair << Ints{600, 595, 600} + rest << on << 0 << 3 << "up"
        << Ints{610, 600, 600} + rest << on << QStringList{"RefreshGainForm()", "DelayRefreshGainPhaseForm(1)"} << true;
    // The reverse case: the subwoofer moves by a level of 40 units, and the partner's 640 + 40 =
    // 680 is cut to its own limit of 660.
    QTest::newRow("strip: a subwoofer shifts its type 6 partner up to 660")
        << "strip" << Ints{22, 6, 1, 7, 0, 0} << pair << Ints{560, 640, 600} + rest << on << 0 << 3 << "up"
        << Ints{600, 660, 600} + rest << on << QStringList{"RefreshGainForm()", "DelayRefreshGainPhaseForm(1)"} << true;
    // The strip unmutes just the output it edits. Partner 1 takes the new gain but keeps its on
    // byte at 0, which differs from the form's rule further down.
    QTest::newRow("strip: only its own muted output is switched on")
        << "strip" << types << pair << Ints{600, 600, 600} + rest << Ints{0, 0, 1, 1, 1, 1} << 0 << 3 << "up"
        << Ints{610, 610, 600} + rest << Ints{1, 0, 1, 1, 1, 1}
        << QStringList{"RefreshStrip(0)", "SpeakerRefreshMuteState()", "DelayRebuildSpeakerButtons()",
                       "RefreshGainForm()", "DelayRefreshGainPhaseForm(1)"} << true;
    // Typed 0 dB is 600, the gain already held. Without a change of gain there is no unmuting and
    // no host call, so merely leaving the box cannot switch an output on.
    QTest::newRow("strip: the value it holds changes nothing")
        << "strip" << types << pair << Ints{600, 600, 600} + rest << Ints{0, 0, 1, 1, 1, 1} << 0 << 0 << "0"
        << Ints{600, 600, 600} + rest << Ints{0, 0, 1, 1, 1, 1} << QStringList{} << true;
    // At the lower limit the shift is zero, so the partner at 300 must not move either.
    QTest::newRow("strip: step down at 0 changes nothing")
        << "strip" << types << pair << Ints{0, 300, 600} + rest << on << 0 << 0 << "down"
        << Ints{0, 300, 600} + rest << on << QStringList{} << true;

    // The form edits the current channel (the `current` column is not used).
    QTest::newRow("form: partners at 655 and 640 stop at 660")
        << "form" << types << three << Ints{600, 655, 640} + rest << on << 0 << 0 << "up"
        << Ints{610, 660, 650} + rest << on
        << QStringList{"DelayRefreshGainPhaseForm(0)", "DelayRefreshGainPhaseForm(1)",
                       "DelayRefreshGainPhaseForm(2)"} << true;
    QTest::newRow("form: 500 raised to 560 takes the partner from 640 to 660")
        << "form" << types << pair << Ints{500, 640, 600} + rest << on << 0 << 0 << "-4"
        << Ints{560, 660, 600} + rest << on
        << QStringList{"DelayRefreshGainPhaseForm(0)", "DelayRefreshGainPhaseForm(1)"} << true;
    // The shift is -100 here, so the partner's 50 would fall to -50 and is held at 0.
    QTest::newRow("form: 100 to 0 takes the partner from 50 to 0")
        << "form" << types << pair << Ints{100, 50, 600} + rest << on << 0 << 0 << "-60"
        << Ints{0, 0, 600} + rest << on
        << QStringList{"DelayRefreshGainPhaseForm(0)", "DelayRefreshGainPhaseForm(1)"} << true;
    QTest::newRow("form: a subwoofer pair stops at 600")
        << "form" << Ints{22, 23, 1, 7, 0, 0} << pair << Ints{560, 580, 600} + rest << on << 0 << 0 << "up"
        << Ints{600, 600, 600} + rest << on
        << QStringList{"DelayRefreshGainPhaseForm(0)", "DelayRefreshGainPhaseForm(1)"} << true;
    QTest::newRow("form: a type 6 shifts its subwoofer partner up to 600")
        << "form" << Ints{6, 22, 1, 7, 0, 0} << pair << Ints{600, 595, 600} + rest << on << 0 << 0 << "up"
        << Ints{610, 600, 600} + rest << on
        << QStringList{"DelayRefreshGainPhaseForm(0)", "DelayRefreshGainPhaseForm(1)"} << true;
    QTest::newRow("form: a subwoofer shifts its type 6 partner up to 660")
        << "form" << Ints{22, 6, 1, 7, 0, 0} << pair << Ints{560, 640, 600} + rest << on << 0 << 0 << "up"
        << Ints{600, 660, 600} + rest << on
        << QStringList{"DelayRefreshGainPhaseForm(0)", "DelayRefreshGainPhaseForm(1)"} << true;
    // Output 2 is already at the limit, so its gain cannot move, yet it is switched on with the
    // group. Output 3 is muted too but not linked, and stays at 0. The mute calls follow each
    // output's own gain refresh, one output at a time.
    QTest::newRow("form: every muted linked output is switched on, also one already at 660")
        << "form" << types << three << Ints{600, 600, 660} + rest << Ints{0, 0, 0, 0, 1, 1} << 0 << 0 << "up"
        << Ints{610, 610, 660} + rest << Ints{1, 1, 1, 0, 1, 1}
        << QStringList{"DelayRefreshGainPhaseForm(0)", "RefreshStrip(0)", "SpeakerRefreshMuteState()",
                       "DelayRefreshMuteState()", "DelayRefreshGainPhaseForm(1)", "RefreshStrip(1)",
                       "SpeakerRefreshMuteState()", "DelayRefreshMuteState()", "DelayRefreshGainPhaseForm(2)",
                       "RefreshStrip(2)", "SpeakerRefreshMuteState()", "DelayRefreshMuteState()"} << true;
    // With the delay window shut the calls to it are left out, those starting with Delay. The
    // strip and the speaker layout are still told, and just for output 0, the one that was muted.
    QTest::newRow("form, window shut: the speaker layout still shows the mute change")
        << "form" << types << pair << Ints{600, 600, 600} + rest << Ints{0, 1, 1, 1, 1, 1} << 0 << 0 << "down"
        << Ints{590, 590, 600} + rest << on << QStringList{"RefreshStrip(0)", "SpeakerRefreshMuteState()"}
        << false;
    QTest::newRow("form: the value it holds changes nothing")
        << "form" << types << pair << Ints{600, 600, 600} + rest << Ints{0, 0, 1, 1, 1, 1} << 0 << 0 << "0"
        << Ints{600, 600, 600} + rest << Ints{0, 0, 1, 1, 1, 1} << QStringList{} << true;
    // 660 is the upper limit, so the step gives no shift and the partner stays at 300.
    QTest::newRow("form: step up at 660 changes nothing")
        << "form" << types << pair << Ints{660, 300, 600} + rest << on << 0 << 0 << "up"
        << Ints{660, 300, 600} + rest << on << QStringList{} << true;
}

// Order matters here: model first, then the editor that loads from it, then the host, then the
// edit.
void TestGainEditors::gainLink()
{
    QFETCH(QString, editor);
    QFETCH(Ints, types);
    QFETCH(Ints, groups);
    QFETCH(Ints, gains);
    QFETCH(Ints, on);
    QFETCH(int, edited);
    QFETCH(int, current);
    QFETCH(QString, action);
    QFETCH(bool, delayOpen);
    SetSpeakerTypes(types);
    SetLinkGroups(groups);
    for (int i = 0; i < kOutputCount; ++i) {
        SetLiveGain(i, gains.at(i));
        LiveOut(i)[kOutOn] = uint8_t(on.at(i));
    }
    g_CurrentChannel = current;
    Editor e(editor, edited);
    // Built after the editor, so that its list of calls holds only what the edit causes and
    // nothing from the editor's first refresh.
    FakeOutputHost host;
    host.delayOpen = delayOpen;
    // A copy of the whole program, compared with the live one after the edit.
    const ProgramBlock before = g_LiveProgram;

    if (action == QLatin1String("up"))
        e.box()->StepUp();
    else if (action == QLatin1String("down"))
        e.box()->StepDown();
    else
        TypeInto(e.box(), action);

    QTEST(Gains(), "gainsAfter");
    QTEST(OnBytes(), "onAfter");
    QTEST(host.calls, "calls");
    // Nothing but gains and on bytes moved.
    ProgramBlock expected = before;
    // Gains and on bytes were checked against the row above, so they are copied into the expected
    // block; a difference that remains lies in some other byte.
    for (int i = 0; i < kOutputCount; ++i) {
        WriteS16(expected.outputs[i].bytes + kOutGain, LiveGain(i));
        expected.outputs[i].bytes[kOutOn] = LiveOut(i)[kOutOn];
    }
    QVERIFY(std::memcmp(&expected, &g_LiveProgram, sizeof expected) == 0);
}

// The strip tells the form only when its output is the current channel; the form tells the delay
// window only when that is open.
void TestGainEditors::phaseIsNeverLinked_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("delayOpen");
    QTest::newRow("strip of the current channel") << "strip" << 2 << QStringList{"RefreshGainForm()"} << true;
    QTest::newRow("strip of another channel") << "strip" << 0 << QStringList{} << true;
    QTest::newRow("form, window open") << "form" << 2 << QStringList{"DelayRefreshGainPhaseForm(2)"} << true;
    QTest::newRow("form, window shut") << "form" << 2 << QStringList{} << false;
}

void TestGainEditors::phaseIsNeverLinked()
{
    QFETCH(QString, editor);
    QFETCH(int, current);
    QFETCH(bool, delayOpen);
    // Outputs 2 and 3 share a group, so a phase change that followed the link would show up in
    // output 3.
    SetLinkGroups({0, 1, 2, 2, 4, 5});
    g_CurrentChannel = current;
    Editor e(editor, 2);
    FakeOutputHost host;
    host.delayOpen = delayOpen;
    const ProgramBlock before = g_LiveProgram;

    QTest::mouseClick(e.phase(), Qt::LeftButton);
    QCOMPARE(int(LiveOut(2)[kOutPhase]), 1);
    QVERIFY(e.phase()->IsChecked());
    QTEST(host.calls, "calls");
    ProgramBlock expected = before;
    // The one byte allowed to differ. If the phase byte of output 3 had moved too, the comparison
    // would fail.
    expected.outputs[2].bytes[kOutPhase] = 1;
    QVERIFY(std::memcmp(&expected, &g_LiveProgram, sizeof expected) == 0);
    if (e.form) {
        // The form also shows the phase as a picture, which has to change along with the button
        // and the byte.
        const QImage shown = Child<QLabel>(e.form.get(), "QPhase_Pix")->pixmap(Qt::ReturnByValue).toImage();
        QCOMPARE(shown, ScaledPixmap(g_ThemeFolders.at(ThemeOutput) + "BG_Phase_Sel").toImage());
    }

    // The second click must undo the first in the byte, the button and the picture.
    QTest::mouseClick(e.phase(), Qt::LeftButton);
    QCOMPARE(int(LiveOut(2)[kOutPhase]), 0);
    QVERIFY(!e.phase()->IsChecked());
    if (e.form) {
        const QImage shown = Child<QLabel>(e.form.get(), "QPhase_Pix")->pixmap(Qt::ReturnByValue).toImage();
        QCOMPARE(shown, ScaledPixmap(g_ThemeFolders.at(ThemeOutput) + "BG_Phase_Normal").toImage());
    }
}

void TestGainEditors::subwooferShowsLevels_data()
{
    QTest::addColumn<QString>("editor");
    QTest::newRow("strip") << "strip";
    QTest::newRow("form") << "form";
}

void TestGainEditors::subwooferShowsLevels()
{
    QFETCH(QString, editor);
    // Type 24 is the third subwoofer type. Raw 360 reads as level 9, and the next level, 10, is
    // raw 400.
    SetSpeakerType(1, 24);
    SetLiveGain(1, 360);
    Editor e(editor, 1);
    QCOMPARE(e.shown(), QStringLiteral("9"));
    if (e.form)
        QCOMPARE(Child<QLabel>(e.form.get(), "label_Gain_Title")->text(), QStringLiteral("音量"));
    FakeOutputHost host;
    e.box()->StepUp();
    QCOMPARE(LiveGain(1), 400);
    QCOMPARE(e.shown(), QStringLiteral("10"));

    // Back to a full-range type: dB in 0.1 dB steps.
    SetSpeakerType(1, 6);
    // The type is changed directly in the model, so the editor keeps its old scale until refresh()
    // is called.
    SetLiveGain(1, 600);
    e.refresh();
    // The strip writes the unit behind the number; the form shows the bare number and has the unit
    // in its title.
    QCOMPARE(e.shown(), e.form ? QStringLiteral("0") : QStringLiteral("0dB"));
    if (e.form)
        QCOMPARE(Child<QLabel>(e.form.get(), "label_Gain_Title")->text(), QStringLiteral("音量(dB)"));
    // The same step that moved a subwoofer by 40 units now moves the gain by 10.
    e.box()->StepUp();
    QCOMPARE(LiveGain(1), 610);
}

void TestGainEditors::formFollowsTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("fontPx");
    QTest::addColumn<int>("topMargin");
    QTest::newRow("English") << 1 << 20 << -2;
    QTest::newRow("Chinese") << 2 << 12 << 0;
    QTest::newRow("Japanese") << 3 << 12 << 0;
}

void TestGainEditors::formFollowsTheLanguage()
{
    QFETCH(int, language);
    SetSpeakerType(3, 23);
    g_CurrentChannel = 3;
    // The form is built in Chinese and switched afterwards, so the values checked come from
    // Retranslate() and not from the constructor.
    g_Language = 2;
    PhaseGainForm form;
    g_Language = language;
    form.Retranslate();
    auto* phase = Child<myPushButton>(&form, "QBtn_Phase");
    QTEST(phase->FontPixelSize(), "fontPx");
    // The column holds a negative margin for English, whose font is larger: 20 pixels against 12.
    QTEST(phase->TextTopMargin(), "topMargin");
    // The refresh at the end puts the channel and subwoofer captions back.
    QCOMPARE(Child<QLabel>(&form, "Label_CurCHName")->text(), QStringLiteral("CH-4"));
    QCOMPARE(Child<QLabel>(&form, "label_Gain_Title")->text(), QStringLiteral("音量"));
    g_Language = 2;
    // Called alone this time: ApplyLanguageFont() has to bring the font and margin back without a
    // full Retranslate().
    form.ApplyLanguageFont();
    QCOMPARE(phase->FontPixelSize(), 12);
    QCOMPARE(phase->TextTopMargin(), 0);
}

void TestGainEditors::formStepButtonsStepTheGain()
{
    SetSpeakerType(0, 6);
    SetLiveGain(0, 600);
    g_CurrentChannel = 0;
    PhaseGainForm form;
    form.RefreshData();
    FakeOutputHost host;
    // Press and release are sent separately because the gain has to move while the button is held.
    // QTRY_COMPARE keeps the event loop running, so a step made by a timer is seen as well.
    QTest::mousePress(Child<QWidget>(&form, "QBtn_DelayAdd"), Qt::LeftButton);
    QTRY_COMPARE(LiveGain(0), 610);
    QTest::mouseRelease(Child<QWidget>(&form, "QBtn_DelayAdd"), Qt::LeftButton);
    QTest::mousePress(Child<QWidget>(&form, "QBtn_DelayRedu"), Qt::LeftButton);
    QTRY_COMPARE(LiveGain(0), 600);
    QTest::mouseRelease(Child<QWidget>(&form, "QBtn_DelayRedu"), Qt::LeftButton);
    // Waits on after the release to show that no further step follows once the button is up.
    QTest::qWait(300);
    QCOMPARE(LiveGain(0), 600);
}

void TestGainEditors::formShowsTheLiveProgramUnderTheLock()
{
    SetSpeakerType(2, 6);
    SetLiveGain(2, 450);
    LiveOut(2)[kOutPhase] = 1;
    // The lock must not change what the form displays; gain and phase still come from the live
    // program.
    g_DataLocked = 1;
    g_CurrentChannel = 2;
    PhaseGainForm form;
    form.RefreshData();
    QCOMPARE(Child<CHGainSpin>(&form, "QSP_CH_Gain")->value(), 450);
    QVERIFY(Child<myPushButton>(&form, "QBtn_Phase")->IsChecked());
    g_DataLocked = 0;
}

void TestGainEditors::formStepButtonsStayVisibleWhenScaled_data()
{
    QTest::addColumn<float>("scale");
    QTest::newRow("1.0") << 1.0f;
    QTest::newRow("1.15") << 1.15f;
    QTest::newRow("1.25") << 1.25f;
    QTest::newRow("1.75") << 1.75f;
}

// Scaled as the main window scales its descendants, the plus and minus buttons stay
// inside the gain side.
void TestGainEditors::formStepButtonsStayVisibleWhenScaled()
{
    QFETCH(float, scale);
    g_UiScale = scale;
    QWidget holder;
    // The holder owns the form through the parent link, so it is not deleted by hand.
    auto* form = new PhaseGainForm(&holder);
    auto* layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    // The layout starts at the unscaled size. ScaleDescendants() then handles the children, and
    // the holder itself is resized separately: at 1.15, 348 x 171 becomes 400 x 196, with
    // fractions cut off.
    holder.resize(348, 171);
    ScaleDescendants(&holder);
    holder.resize(ScaleTrunc(348), ScaleTrunc(171));
    holder.show();
    // The layout gives its final geometry once the window is shown, so the rectangles are read
    // only after that.
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    const QWidget* side = Child<QWidget>(form, "widget_CHGain");
    for (const char* name : {"QBtn_DelayAdd", "QBtn_DelayRedu", "QSP_CH_Gain", "label_Gain_Title"}) {
        const QRect r = Child<QWidget>(form, name)->geometry();
        // geometry() is relative to the parent widget, so the side's own rectangle is taken from
        // 0,0 and not from its position in the form.
        QVERIFY2(QRect(QPoint(0, 0), side->size()).contains(r), name);
    }
    // The scale is global and would otherwise carry over into the tests that follow.
    g_UiScale = 1.0f;
}

void TestGainEditors::stripSelectsItsOutput()
{
    CH_GainPhaseForm strip;
    QCOMPARE(strip.objectName(), QStringLiteral("CH_GainPhaseForm"));
    strip.SetChannel(4);
    FakeOutputHost host;
    // The click only asks the host to select output 4. The strip's selected look is set separately
    // through SetSelected().
    QTest::mouseClick(strip.SwitchButton(), Qt::LeftButton);
    QCOMPARE(host.calls, QStringList{"SelectOutputChannel(4)"});
    // The caption stays in both states; only the look changes.
    strip.SetSelected(true);
    QVERIFY(strip.SwitchButton()->IsChecked());
    strip.SetSelected(false);
    QVERIFY(!strip.SwitchButton()->IsChecked());
    QCOMPARE(strip.sizeHint(), QSize(85, 73));
}

void TestGainEditors::stripOutOfRangeGainShowsClampedWithOneWarning()
{
    ScriptedPresenter presenter;
    SetSpeakerType(3, 22);
    // 640 would be valid for a full-range type but lies above the subwoofer limit of 600, which is
    // level 15.
    SetLiveGain(3, 640);
    CH_GainPhaseForm strip;
    strip.SetChannel(3);
    strip.RefreshData();
    QCOMPARE(strip.GainBox()->value(), 600);
    QCOMPARE(strip.GainBox()->text(), QStringLiteral("15"));
    // The warning is queued first and reaches the presenter only at Flush(), which is why the
    // presenter is created at the top of the test.
    QCOMPARE(RangeWarnings::Pending().size(), 1);
    RangeWarnings::Flush();
    QCOMPARE(presenter.messages.size(), 1);
    // The refresh writes nothing.
    QCOMPARE(LiveGain(3), 640);
}

void TestGainEditors::stripOnTheCurrentChannelRefreshesTheForm()
{
    SetLinkGroups({0, 1, 2, 3, 4, 5});
    g_CurrentChannel = 5;
    SetSpeakerType(5, 12);
    SetLiveGain(5, 600);
    CH_GainPhaseForm strip;
    strip.SetChannel(5);
    strip.RefreshData();
    FakeOutputHost host;
    host.delayOpen = true;
    strip.GainBox()->StepDown();
    QCOMPARE(LiveGain(5), 590);
    // The strip already shows its new value and has no partner, so even with the delay window open
    // only the form on the main page needs a refresh.
    QCOMPARE(host.calls, QStringList{"RefreshGainForm()"});
}

// Widgets need a full application object, hence QTEST_MAIN and not the guiless variant.
QTEST_MAIN(TestGainEditors)
#include "tst_GainEditors.moc"
