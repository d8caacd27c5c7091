/*
 * Checks the time-alignment pages against the model globals they share: how outputs are bound to
 * pictures and delay boxes by speaker type, how an edit spreads to linked outputs, and how the
 * pages react to clicks and to changes of unit, language and scale. A test sets the model first
 * and then builds the pages, and a FakeDelayHost passes selections and dialog edits between them.
 * init puts the globals back before a test, and cleanup deletes a dialog left open. Several
 * actions run on timers, so some waits are part of what is tested.
 */
#include <QtTest>

#include <cstring>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidgetAction>

#include "DelayTestSupport.h"
#include "channels/CH_GainPhaseForm.h"
#include "controls/ComBoxBtn.h"
#include "controls/MuteButton.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "controls/RangeWarnings.h"
#include "controls/myPushButton.h"
#include "delay/DelayArrowWidget.h"
#include "delay/DelayButton.h"
#include "delay/DelayGlobals.h"
#include "delay/DelayLinkButton.h"
#include "delay/SetDelayLinkForm.h"
#include "delay/Ui_DelayDlg.h"
#include "tests/support/ScriptedPresenter.h"

using namespace delaytest;

namespace {

// Speaker types of outputs 0 to 5, in the numbering of the type name table: front left and right
// full range, rear left and right full range, left and right subwoofer. No type occurs twice, so
// no output needs a B widget.
const QList<int> kFactoryTypes{6, 12, 15, 18, 22, 23};

// Sends the event straight to the widget, without a window hit test, and returns when it has been
// handled. The global position is worked out from where the widget is now, which matters once a
// drag has moved it.
void Mouse(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void Press(QWidget* w) { Mouse(w, QEvent::MouseButtonPress, w->rect().center(), Qt::LeftButton, Qt::LeftButton); }
void Release(QWidget* w) { Mouse(w, QEvent::MouseButtonRelease, w->rect().center(), Qt::LeftButton, Qt::NoButton); }
void Click(QWidget* w)
{
    Press(w);
    Release(w);
}
// Follows the order in which Qt delivers a double click: press, release, double-click event,
// release. The first pair alone looks like a single click, so a widget that tells the two apart
// has to wait before it acts.
void DoubleClick(QWidget* w)
{
    Click(w);
    Mouse(w, QEvent::MouseButtonDblClick, w->rect().center(), Qt::LeftButton, Qt::LeftButton);
    Release(w);
}

// Text typed into a box, not yet applied.
void TypeInto(NumSpin* box, const QString& text) { box->findChild<QLineEdit*>()->setText(text); }

// Outputs delay-linked together, e.g. "0-2 1-3 4-5".
QString LinkedSets()
{
    // An output already named in a set is skipped, so a set is listed once, under its lowest
    // output. Groups 7, 9, 7, 9, 4, 4 give "0-2 1-3 4-5"; an output alone in its group is left
    // out.
    QStringList sets;
    QVector<bool> seen(kOutputCount, false);
    for (int i = 0; i < kOutputCount; ++i) {
        if (seen[i])
            continue;
        QStringList members{QString::number(i)};
        for (int j = i + 1; j < kOutputCount; ++j) {
            if (g_DelayLinkGroup[j] == g_DelayLinkGroup[i]) {
                members << QString::number(j);
                seen[j] = true;
            }
        }
        if (members.size() > 1)
            sets << members.join(QLatin1Char('-'));
    }
    return sets.join(QLatin1Char(' '));
}

// Outputs whose shown pictures look selected, ascending.
QList<int> SelectedOutputs(const QList<MuteButton*>& buttons)
{
    QList<int> out;
    for (MuteButton* b : buttons) {
        // Hidden pictures do not count, and an output shown on two pictures is listed once.
        if (!b->isHidden() && b->IsSelected() && !out.contains(b->ChannelIndex))
            out << b->ChannelIndex;
    }
    std::sort(out.begin(), out.end());
    return out;
}

QList<MuteButton*> AllOf(const QList<MuteButton*>& a, const QList<MuteButton*>& b) { return a + b; }

// Returns null for an output without a shown box, such as one of type 0; linkRule relies on that
// to skip it.
NumSpin* ShownBoxOf(DelayDlg* dlg, int channel)
{
    for (NumSpin* box : dlg->DelayBoxes)
        if (!box->isHidden() && box->RouteIndex == channel)
            return box;
    return nullptr;
}

MuteButton* ShownPictureOf(const QList<MuteButton*>& buttons, int channel)
{
    for (MuteButton* b : buttons)
        if (!b->isHidden() && b->ChannelIndex == channel)
            return b;
    return nullptr;
}

QList<int> AllDelays()
{
    QList<int> out;
    for (int i = 0; i < kOutputCount; ++i)
        out << Delay(i);
    return out;
}

// Copies the live program and the system records when it is created; unchanged() compares the copy
// byte by byte with the present ones. The delay link groups and the unit are not part of it, so a
// test can change those and still show that no delay or speaker type was written.
struct ModelImage {
    ProgramBlock live = g_LiveProgram;
    QByteArray system{reinterpret_cast<const char*>(g_SystemRecords), kSystemRecordSize};
    bool unchanged() const
    {
        return std::memcmp(&live, &g_LiveProgram, sizeof live) == 0
            && system == QByteArray(reinterpret_cast<const char*>(g_SystemRecords), kSystemRecordSize);
    }
};

// The box creation order of the dialog's form.
const char* const kBoxOrder[] = {
    "QSP_Delay_7", "QSP_DelayB_18", "QSP_Delay_23", "QSP_Delay_22", "QSP_Delay_21", "QSP_Delay_29",
    "QSP_Delay_6", "QSP_DelayB_11", "QSP_Delay_17", "QSP_Delay_28", "QSP_Delay_30", "QSP_DelayB_1",
    "QSP_Delay_26", "QSP_DelayB_13", "QSP_DelayB_14", "QSP_Delay_27", "QSP_Delay_25", "QSP_DelayB_16",
    "QSP_DelayB_19", "QSP_DelayB_20", "QSP_Delay_15", "QSP_Delay_19", "QSP_Delay_20", "QSP_Delay_14",
    "QSP_DelayB_31", "QSP_DelayB_26", "QSP_Delay_31", "QSP_DelayB_27", "QSP_Delay_13", "QSP_Delay_11",
    "QSP_DelayB_10", "QSP_Delay_2", "QSP_Delay_18", "QSP_DelayB_9", "QSP_DelayB_2", "QSP_Delay_16",
    "QSP_DelayB_22", "QSP_DelayB_8", "QSP_DelayB_4", "QSP_DelayB_17", "QSP_DelayB_6", "QSP_Delay_5",
    "QSP_DelayB_30", "QSP_Delay_8", "QSP_DelayB_23", "QSP_Delay_1", "QSP_DelayB_25", "QSP_Delay_10",
    "QSP_DelayB_15", "QSP_Delay_12", "QSP_Delay_3", "QSP_DelayB_28", "QSP_DelayB_3", "QSP_DelayB_24",
    "QSP_DelayB_5", "QSP_DelayB_7", "QSP_Delay_9", "QSP_DelayB_21", "QSP_DelayB_29", "QSP_Delay_4",
    "QSP_Delay_24", "QSP_DelayB_12",
};

// The delay form's widgets, found by name.
struct FormWidgets {
    explicit FormWidgets(DelayForm& form)
        : QSpin_MS_Delay(form.findChild<NumSpin*>("QSpin_MS_Delay")),
          QSlider_CH_Delay(form.findChild<PixmapSlider*>("QSlider_CH_Delay")),
          label_MS_Delay(form.findChild<QLabel*>("label_MS_Delay")),
          label_CM_Delay(form.findChild<QLabel*>("label_CM_Delay")),
          label_INCH_Delay(form.findChild<QLabel*>("label_INCH_Delay")),
          label_DelayTitle(form.findChild<QLabel*>("label_DelayTitle")),
          label_cm_Text(form.findChild<QLabel*>("label_cm_Text"))
    {
    }
    NumSpin* QSpin_MS_Delay;
    PixmapSlider* QSlider_CH_Delay;
    QLabel* label_MS_Delay;
    QLabel* label_CM_Delay;
    QLabel* label_INCH_Delay;
    QLabel* label_DelayTitle;
    QLabel* label_cm_Text;
};

} // namespace

class TestDelayPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void binding_data();
    void binding();
    void stepAfterATypeChangeReachesTheShownBox();
    void noTypeHidesTheArrowAndTakesTheFocus();
    void stripsFollowTheModel();

    void linkModes_data();
    void linkModes();
    void linkResetSelectsNone();

    void linkRule_data();
    void linkRule();
    void repeatedValueWritesNothing();

    void pictureClickTogglesMute();
    void pageClickOpensTheDialog();
    void boxClickSelectsOnce();
    void unitChangeRedrawsTheBoxes();
    void unitChoiceDuringTheLanguageGuardIsUndone();
    void dragOnlyInsideTheStrip_data();
    void dragOnlyInsideTheStrip();
    void formNamesAndOrder();
    void scaledGeometry();
    void arrowRows_data();
    void arrowRows();
    void arrowOutsideTheRecords();
    void captionFontSize();
    void formShowsTheDelay_data();
    void formShowsTheDelay();
    void formOutOfRangeDelay();
    void lockedForm();
    void closeThenReopen();
    void destroyedPagesClearTheirGlobals();

    void delayButton();
    void delayLinkButtonClicks();
    void delayLinkButtonEntries_data();
    void delayLinkButtonEntries();

private:
    QTemporaryDir m_Dir;
    ScriptedPresenter* m_Presenter = nullptr;
};

void TestDelayPages::initTestCase()
{
    UseTestSettings(m_Dir);
    UseSkinAtScale(1.0f);
    UseLanguage(2);
    m_Presenter = new ScriptedPresenter;
}

// Puts back what a test may have changed, the scale and the language among it. Flush comes before
// clear() because flushing can show a message through the presenter, which would then be counted
// in the coming test.
void TestDelayPages::init()
{
    g_UiScale = 1.0f;
    ResetDelayModel();
    UseLanguage(2);
    RangeWarnings::Flush();
    m_Presenter->clear();
}

void TestDelayPages::cleanup()
{
    // Many tests create the dialog with new and leave it open. If it is already gone this deletes
    // null, since the dialog clears g_DelayDlg when it is destroyed. The next line carries out
    // pending deleteLater() calls now and not during another test.
    delete g_DelayDlg;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestDelayPages::binding_data()
{
    // The number of a widget is the speaker type. Two outputs of one type take the A and the B
    // widget in turn: type 9 on outputs 1 and 4 gives A9:1 and B9:4. Of three outputs of type 24
    // the last two are shown, 2 on A and 4 on B, and output 0 gets nothing. Type 0 and types above
    // 31 have no widget.
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("factory") << kFactoryTypes
                             << QStringList{"A12:1", "A15:2", "A18:3", "A22:4", "A23:5", "A6:0"};
    QTest::newRow("outputs 1 and 4 of type 9") << QList<int>{6, 9, 15, 18, 9, 23}
                                               << QStringList{"A15:2", "A18:3", "A23:5", "A6:0", "A9:1", "B9:4"};
    QTest::newRow("three of type 24") << QList<int>{24, 12, 24, 18, 24, 23}
                                      << QStringList{"A12:1", "A18:3", "A23:5", "A24:2", "B24:4"};
    QTest::newRow("types 0 and 32 up") << QList<int>{0, 12, 32, 255, 22, 23}
                                       << QStringList{"A12:1", "A22:4", "A23:5"};
}

void TestDelayPages::binding()
{
    QFETCH(QList<int>, types);
    QFETCH(QStringList, expected);
    SetTypes(types);
    // The delays 5, 15, 25 and so on identify the output: a check below turns 45 back into (45 -
    // 5) / 10 = 4, so a box must show the delay of the very output it is bound to.
    for (int i = 0; i < kOutputCount; ++i)
        SetDelay(i, 10 * i + 5);

    SpeakerForm page;
    page.RebuildSpeakerButtons();
    QCOMPARE(Bindings(page.SpeakerBtnsA, page.SpeakerBtnsB, [](MuteButton* b) { return b->ChannelIndex; }), expected);

    // The dialog is checked straight after construction, with no rebuild call, so its constructor
    // has to bind the widgets itself.
    auto* dlg = new DelayDlg;
    QCOMPARE(Bindings(dlg->SpeakerBtnsA, dlg->SpeakerBtnsB, [](MuteButton* b) { return b->ChannelIndex; }), expected);
    QCOMPARE(Bindings(dlg->DelayBoxesA, dlg->DelayBoxesB, [](NumSpin* b) { return b->RouteIndex; }), expected);
    QCOMPARE(Bindings(dlg->DelayBoxesA, dlg->DelayBoxesB, [](NumSpin* b) { return (b->value() - 5) / 10; }), expected);
    // g_ShownDelayButtons holds positions in DelayBoxes, one for each shown box.
    QCOMPARE(g_ShownDelayButtons.size(), expected.size());
    for (int index : g_ShownDelayButtons)
        QVERIFY(!dlg->DelayBoxes[index]->isHidden());
    // -1 stands for no output. A hidden box that kept its old number would still claim an output
    // it no longer shows.
    for (NumSpin* box : dlg->DelayBoxes)
        if (box->isHidden())
            QCOMPARE(box->RouteIndex, -1);
}

void TestDelayPages::stepAfterATypeChangeReachesTheShownBox()
{
    SetTypes({6, 12, 15, 18, 22, 23});
    SetDelay(0, 40);
    FakeDelayHost host;
    DelayForm form;
    host.form = &form;
    host.ShowDelayDlg(0);
    DelayDlg* dlg = host.dialog;

    // Output 0 changes from type 6 to type 1, so the rebuild has to hide box 6, release it with -1
    // and bind box 1. The step from 40 to 41 must then show up in box 1.
    g_SystemRecords[kSysSpeakerTypes] = 1;
    dlg->RebuildSpeakerButtons();
    form.RefreshData(true);
    FormWidgets(form).QSlider_CH_Delay->StepUp();

    QCOMPARE(Delay(0), 41);
    NumSpin* box1 = dlg->findChild<NumSpin*>("QSP_Delay_1");
    NumSpin* box6 = dlg->findChild<NumSpin*>("QSP_Delay_6");
    QVERIFY(!box1->isHidden());
    QCOMPARE(box1->value(), 41);
    QVERIFY(box6->isHidden());
    QCOMPARE(box6->RouteIndex, -1);
}

void TestDelayPages::noTypeHidesTheArrowAndTakesTheFocus()
{
    SetTypes({6, 0, 15, 18, 22, 23});
    FakeDelayHost host;
    host.ShowDelayDlg(0);
    DelayDlg* dlg = host.dialog;
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    QVERIFY(!dlg->ArrowWidget->isHidden());
    // Outlasts the 200 ms for which a selection made by a focus change is pending, so that nothing
    // left over from opening the window selects an output after the next line.
    QTest::qWait(250);
    // Output 1 has type 0 and so neither box nor picture: the arrow is hidden, and the focus goes
    // to lineEdit_KILLFOCUS and does not stay in the box of another output.
    host.SelectOutputChannel(1);
    QVERIFY(dlg->ArrowWidget->isHidden());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->Ui->lineEdit_KILLFOCUS));
    QCOMPARE(SelectedOutputs(dlg->SpeakerBtns), QList<int>{});
}

void TestDelayPages::stripsFollowTheModel()
{
    g_CurrentChannel = 2;
    // Puts output 4 in the link group of the current channel 2, so both strips must be checked.
    // Model and scale are set before the dialog is built, because its constructor already uses
    // them.
    g_LinkGroup[4] = g_LinkGroup[2];
    WriteS16(OutputBytes(g_LiveProgram, 3) + kOutGain, 500);
    g_UiScale = 1.25f;
    auto* dlg = new DelayDlg;
    QCOMPARE(dlg->StripBoxes.size(), 6);
    for (int j = 0; j < kOutputCount; ++j) {
        CH_GainPhaseForm* strip = dlg->GainPhaseForms[j];
        QCOMPARE(strip->Channel(), j);
        QCOMPARE(strip->SwitchButton()->IsChecked(), j == 2 || j == 4);
        // The sum is scaled and then cut: for strip 1, (180 + 93) * 1.25 = 341.25 gives 341. The
        // 750 is already in scaled pixels.
        QCOMPARE(strip->pos(), QPoint(ScaleTrunc(180 + 93 * j), 750));
        QCOMPARE(dlg->StripBoxes[j], strip->GainBox());
    }
    QCOMPARE(dlg->StripBoxes[3]->value(), 500);
    WriteS16(OutputBytes(g_LiveProgram, 3) + kOutGain, 420);
    dlg->RefreshGainPhaseForm(3);
    QCOMPARE(dlg->StripBoxes[3]->value(), 420);
    WriteS16(OutputBytes(g_LiveProgram, 1) + kOutGain, 300);
    // The rebuild also refreshes the gain strips, so the new gain of output 1 shows without a call
    // for that strip.
    dlg->RebuildSpeakerButtons();
    QCOMPARE(dlg->StripBoxes[1]->value(), 300);
}

void TestDelayPages::linkModes_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("linked");
    // The five texts are the linked sets for modes 0 to 4. With the factory types, mode 2 pairs
    // front with rear on either side and the two subwoofers, and mode 4 just the subwoofers. Types
    // 1 and 3, both front left, are linked in modes 0 and 2. Modes 1 and 3 link nothing in these
    // sets, and outputs of type 0 stay apart although their types are equal.
    const QStringList factory{"", "", "0-2 1-3 4-5", "", "4-5"};
    const QStringList frontPair{"0-1", "", "0-1", "", ""};
    const QStringList subs{"", "", "0-1", "", ""};
    const struct {
        const char* name;
        QList<int> types;
        QStringList linked;
    } sets[] = {
        {"factory", kFactoryTypes, factory},
        {"types 1 and 3", {1, 3, 0, 0, 0, 0}, frontPair},
        {"24 with 22", {24, 22, 0, 0, 0, 0}, subs},
        {"surround 27 and 28", {27, 28, 27, 28, 0, 0}, {"", "", "", "", ""}},
    };
    for (const auto& s : sets)
        for (int mode = 0; mode < 5; ++mode)
            QTest::newRow(qPrintable(QStringLiteral("%1, mode %2").arg(QLatin1String(s.name)).arg(mode)))
                << s.types << mode << s.linked[mode];
}

void TestDelayPages::linkModes()
{
    QFETCH(QList<int>, types);
    QFETCH(int, mode);
    QFETCH(QString, linked);
    SetTypes(types);
    FakeDelayHost host;
    SpeakerForm page;
    page.RebuildSpeakerButtons();
    host.ShowDelayDlg(0);
    DelayDlg* dlg = host.dialog;
    QCOMPARE(dlg->LinkForm->ModeButtons.size(), 5);
    QVERIFY(dlg->LinkForm->ModeButtons[3]->IsChecked());

    // Choosing a mode regroups the outputs but must not write a delay, even where outputs with
    // different delays become linked.
    const ModelImage before;
    Click(dlg->LinkForm->ModeButtons[mode]);

    QCOMPARE(g_DelayLinkMode, mode);
    QCOMPARE(LinkedSets(), linked);
    QVERIFY(before.unchanged());
    for (int i = 0; i < 5; ++i)
        QCOMPARE(dlg->LinkForm->ModeButtons[i]->IsChecked(), i == mode);
    // Both views mark the outputs that move with output 0.
    QList<int> withZero;
    // Output 0 is in its own group and so in the list. Outputs of a type without a widget are left
    // out, since nothing on screen could mark them.
    for (int i = 0; i < kOutputCount; ++i)
        if (g_DelayLinkGroup[i] == g_DelayLinkGroup[0] && SpeakerType(i) >= 1 && SpeakerType(i) <= 31)
            withZero << i;
    QCOMPARE(SelectedOutputs(AllOf(page.SpeakerBtnsA, page.SpeakerBtnsB)), withZero);
    QCOMPARE(SelectedOutputs(dlg->SpeakerBtns), withZero);
}

void TestDelayPages::linkResetSelectsNone()
{
    FakeDelayHost host;
    host.ShowDelayDlg(0);
    SetDelayLinkForm* panel = host.dialog->LinkForm;
    Click(panel->ModeButtons[2]);
    QVERIFY(panel->ModeButtons[2]->IsChecked());
    // What the main window's link reset does.
    g_DelayLinkMode = 3;
    ResetLinkGroups();
    // RefreshButtons takes up the mode again, so button 3 is checked in place of button 2; a panel
    // created afterwards starts the same way.
    panel->RefreshButtons();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(panel->ModeButtons[i]->IsChecked(), i == 3);
    QCOMPARE(LinkedSets(), QString());
    QVERIFY(SetDelayLinkForm(nullptr).ModeButtons[3]->IsChecked());
}

void TestDelayPages::linkRule_data()
{
    QTest::addColumn<bool>("fromDialog");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QList<int>>("group");
    QTest::addColumn<QList<int>>("start");
    QTest::addColumn<QList<int>>("edits");
    QTest::addColumn<QList<QList<int>>>("after");
    // A partner moves by the same difference as the edited output and is held within 0 to 353. In
    // the first row 100 to 120 is +20, and 340 + 20 = 360 is held at 353. The way back to 100 is
    // -20 and gives 333, not 340, so the old distance is lost. Equal group numbers mean linked;
    // the numbers from 100 up occur once in a row. A partner without a box moves too.
    const struct {
        const char* name;
        QList<int> types;
        QList<int> group;
        QList<int> start;
        QList<int> edits;
        QList<QList<int>> after;
    } rows[] = {
        {"held at 353, then 20 below", kFactoryTypes, {7, 7, 102, 103, 104, 105}, {100, 340, 0, 0, 0, 0},
         {120, 100}, {{120, 353, 0, 0, 0, 0}, {100, 333, 0, 0, 0, 0}}},
        {"held at 0", kFactoryTypes, {7, 7, 102, 103, 104, 105}, {100, 20, 0, 0, 0, 0}, {60},
         {{60, 0, 0, 0, 0, 0}}},
        {"partner without a box", {6, 0, 15, 18, 22, 23}, {7, 7, 102, 103, 104, 105}, {100, 50, 0, 0, 0, 0},
         {110}, {{110, 60, 0, 0, 0, 0}}},
        {"three linked move once", kFactoryTypes, {7, 7, 7, 103, 104, 105}, {100, 200, 300, 9, 9, 9}, {110, 95},
         {{110, 210, 310, 9, 9, 9}, {95, 195, 295, 9, 9, 9}}},
        {"own group", kFactoryTypes, {100, 101, 102, 103, 104, 105}, {100, 200, 0, 0, 0, 0}, {150},
         {{150, 200, 0, 0, 0, 0}}},
    };
    // The rows run once through the slider of the delay form and once through a box of the dialog,
    // as both must follow one rule.
    for (bool fromDialog : {false, true})
        for (const auto& r : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(fromDialog ? "dialog" : "form", r.name)))
                << fromDialog << r.types << r.group << r.start << r.edits << r.after;
}

void TestDelayPages::linkRule()
{
    QFETCH(bool, fromDialog);
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, group);
    QFETCH(QList<int>, start);
    QFETCH(QList<int>, edits);
    QFETCH(QList<QList<int>>, after);
    SetTypes(types);
    for (int i = 0; i < kOutputCount; ++i) {
        SetDelay(i, start[i]);
        g_DelayLinkGroup[i] = group[i];
    }
    FakeDelayHost host;
    DelayForm form;
    host.form = &form;
    host.ShowDelayDlg(0);
    DelayDlg* dlg = host.dialog;

    for (int k = 0; k < edits.size(); ++k) {
        const int updatesBefore = host.updates;
        if (fromDialog) {
            NumSpin* box = ShownBoxOf(dlg, 0);
            // 48 steps are one millisecond, and three decimals are enough to get the step back: 95
            // is typed as 1.979, which is 94.992 steps and has to be rounded to 95, not cut to 94.
            TypeInto(box, QString::number(edits[k] / 48.0, 'f', 3));
            box->ApplyText();
            // One typed edit raises UpdateDelay once, however many linked outputs move with it.
            QCOMPARE(host.updates, updatesBefore + 1);
        } else {
            FormWidgets(form).QSlider_CH_Delay->SetValue(edits[k], true);
        }
        QCOMPARE(AllDelays(), after[k]);
        for (int i = 0; i < kOutputCount; ++i)
            if (NumSpin* box = ShownBoxOf(dlg, i))
                QCOMPARE(box->value(), after[k][i]);
        QCOMPARE(FormWidgets(form).QSpin_MS_Delay->value(), after[k][0]);
    }
}

void TestDelayPages::repeatedValueWritesNothing()
{
    SetDelay(1, 77);
    FakeDelayHost host;
    host.ShowDelayDlg(0);
    DelayDlg* dlg = host.dialog;
    QCOMPARE(dlg->ArrowWidget->Channel(), 0);
    NumSpin* box = ShownBoxOf(dlg, 1);
    const ModelImage before;
    // 77 steps are typed as 1.604 ms and read back as 77, the value already there. So nothing is
    // written, no update is raised and the arrow stays at output 0.
    TypeInto(box, QString::number(77 / 48.0, 'f', 3));
    box->ApplyText();
    QVERIFY(before.unchanged());
    QCOMPARE(host.updates, 0);
    QCOMPARE(dlg->ArrowWidget->Channel(), 0);

    TypeInto(box, QStringLiteral("1.000"));
    box->ApplyText();
    QCOMPARE(Delay(1), 48);
    QCOMPARE(host.updates, 0); // output 1 is not the current channel
    // The arrow goes to the edited output, although the current channel is still 0.
    QCOMPARE(dlg->ArrowWidget->Channel(), 1);
}

void TestDelayPages::pictureClickTogglesMute()
{
    FakeDelayHost host;
    host.ShowDelayDlg(0);
    DelayDlg* dlg = host.dialog;
    QSignalSpy mutes(dlg, &DelayDlg::chMuteClicked);
    MuteButton* picture = ShownPictureOf(dlg->SpeakerBtns, 2);
    QCOMPARE(OnByte(2), 1);

    // A picture waits 200 ms after a click to see whether a second one follows, and a double click
    // cancels the mute. The 300 ms wait gives a timer left running time to show itself.
    DoubleClick(picture);
    QTest::qWait(300);
    QCOMPARE(OnByte(2), 1);
    QCOMPARE(mutes.count(), 0);

    QElapsedTimer clock;
    clock.start();
    Press(picture);
    Release(picture);
    QCOMPARE(OnByte(2), 1);
    QTRY_COMPARE(OnByte(2), 0);
    QVERIFY(clock.elapsed() >= 190); // not before 200 ms (a coarse timer may fire 5 % early)
    QVERIFY(picture->IsMuted());
    QCOMPARE(mutes.count(), 1);
    QCOMPARE(mutes.first().first().toInt(), 2);

    Click(picture);
    QTRY_COMPARE(OnByte(2), 1);
    QVERIFY(!picture->IsMuted());
}

void TestDelayPages::pageClickOpensTheDialog()
{
    FakeDelayHost host;
    SpeakerForm page;
    page.RebuildSpeakerButtons();
    QSignalSpy asks(&page, &SpeakerForm::showDelayDlg);
    MuteButton* button = ShownPictureOf(page.SpeakerBtnsA, 3);
    DoubleClick(button);
    QTest::qWait(300);
    QCOMPARE(asks.count(), 0);
    QCOMPARE(host.selected, QList<int>{});
    // A single click asks for the dialog through a signal that carries the output number, 3 here;
    // opening it is left to the receiver.
    Click(button);
    QTRY_COMPARE(asks.count(), 1);
    QCOMPARE(asks.first().first().toInt(), 3);
}

void TestDelayPages::boxClickSelectsOnce()
{
    FakeDelayHost host;
    host.ShowDelayDlg(0);
    DelayDlg* dlg = host.dialog;
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    QTest::qWait(250);
    // Opening the dialog has selected output 0 and logged it; the wait above lets a pending focus
    // selection finish before the log is emptied.
    host.selected.clear();

    // Focus on a box sets SelectBusy and starts a delay before the host is asked. The focus on box
    // 4 falls into that delay and is dropped, so a single selection of output 3 follows and the
    // focus returns to box 3.
    ShownBoxOf(dlg, 3)->setFocus(Qt::MouseFocusReason);
    QCOMPARE(host.selected, QList<int>{});
    QVERIFY(dlg->SelectBusy);
    ShownBoxOf(dlg, 4)->setFocus(Qt::MouseFocusReason); // within 200 ms: dropped
    QTRY_COMPARE(host.selected, QList<int>{3});
    QTest::qWait(150);
    QCOMPARE(host.selected, QList<int>{3});
    QCOMPARE(g_CurrentChannel, 3);
    QCOMPARE(dlg->CurRoute, 3);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ShownBoxOf(dlg, 3)));
    QCOMPARE(SelectedOutputs(dlg->SpeakerBtns), QList<int>{3});

    QTRY_VERIFY(!dlg->SelectBusy);
    // A widget that already has the focus gets no new focus event, so it must lose it first or the
    // next line would test nothing.
    ShownBoxOf(dlg, 3)->clearFocus();
    ShownBoxOf(dlg, 3)->setFocus(Qt::MouseFocusReason); // the current output: nothing
    QTest::qWait(200);
    QCOMPARE(host.selected, QList<int>{3});
}

void TestDelayPages::unitChangeRedrawsTheBoxes()
{
    SetDelay(0, 120);
    FakeDelayHost host;
    host.ShowDelayDlg(0);
    DelayDlg* dlg = host.dialog;
    const ModelImage before;
    QList<int> stripKinds;
    for (NumSpin* box : dlg->StripBoxes)
        stripKinds << box->Kind();

    // The list index is the unit less 4: 0 is milliseconds, 1 centimetres, 2 inches. 120 steps are
    // 2.500 ms and show as 87 and 34 in the other two. The model is untouched, and the gain boxes,
    // also NumSpins, keep their kind.
    dlg->Ui->QCOMBOX_DelayUint->setCurrentIndex(1);
    QCOMPARE(g_DelayUnit, 5);
    for (NumSpin* box : dlg->DelayBoxes)
        QCOMPARE(box->Kind(), 5);
    QCOMPARE(ShownBoxOf(dlg, 0)->text(), QStringLiteral("87"));
    QCOMPARE(dlg->ArrowWidget->RowTexts(g_DelayUnit).first(), QStringLiteral("2.500"));
    dlg->Ui->QCOMBOX_DelayUint->setCurrentIndex(2);
    QCOMPARE(ShownBoxOf(dlg, 0)->text(), QStringLiteral("34"));
    QVERIFY(before.unchanged());
    QList<int> stripKindsAfter;
    for (NumSpin* box : dlg->StripBoxes)
        stripKindsAfter << box->Kind();
    QCOMPARE(stripKindsAfter, stripKinds);

    // A new window follows the unit.
    dlg->close();
    QTRY_VERIFY(host.dialog.isNull());
    host.ShowDelayDlg(0);
    QCOMPARE(host.dialog->Ui->QCOMBOX_DelayUint->currentIndex(), 2);
    QCOMPARE(ShownBoxOf(host.dialog, 0)->text(), QStringLiteral("34"));
}

void TestDelayPages::unitChoiceDuringTheLanguageGuardIsUndone()
{
    FakeDelayHost host;
    host.ShowDelayDlg(0);
    DelayDlg* dlg = host.dialog;
    // Retranslate sets LanguageBusy for a while. A unit picked in that time is turned back: the
    // unit stays 4 and the list returns to entry 0. When the guard has ended the same choice works
    // and gives unit 6.
    dlg->Retranslate();
    dlg->Ui->QCOMBOX_DelayUint->setCurrentIndex(2);
    QCOMPARE(g_DelayUnit, 4);
    QCOMPARE(dlg->Ui->QCOMBOX_DelayUint->currentIndex(), 0);
    for (NumSpin* box : dlg->DelayBoxes)
        QCOMPARE(box->Kind(), 4);
    QTRY_VERIFY(!dlg->LanguageBusy);
    dlg->Ui->QCOMBOX_DelayUint->setCurrentIndex(2);
    QCOMPARE(g_DelayUnit, 6);
}

void TestDelayPages::dragOnlyInsideTheStrip_data()
{
    // At scale 1.0 the strip is 25 px high, so y = 24 is in and 25 is out. At 1.15 its edge is
    // 28.75, so 28 is in and 29 is out. Cutting the edge to 28 before a less-than test would fail
    // the row at 28.
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("moves");
    QTest::newRow("1.0 inside") << 1.0f << 24 << true;
    QTest::newRow("1.0 below") << 1.0f << 25 << false;
    QTest::newRow("1.15 inside") << 1.15f << 28 << true;
    QTest::newRow("1.15 below") << 1.15f << 29 << false;
}

void TestDelayPages::dragOnlyInsideTheStrip()
{
    QFETCH(float, scale);
    QFETCH(int, y);
    QFETCH(bool, moves);
    g_UiScale = scale;
    auto* dlg = new DelayDlg;
    dlg->move(100, 100);
    dlg->show();
    const QPoint start = dlg->pos();
    Mouse(dlg, QEvent::MouseButtonPress, QPoint(400, y), Qt::LeftButton, Qt::LeftButton);
    Mouse(dlg, QEvent::MouseMove, QPoint(430, y + 20), Qt::NoButton, Qt::LeftButton);
    // If the drag took effect, the dialog has moved by now and the same local point lies another
    // 30 by 20 px further on the screen; the release must not be taken as one more move.
    Mouse(dlg, QEvent::MouseButtonRelease, QPoint(430, y + 20), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(dlg->pos(), moves ? start + QPoint(30, 20) : start);
    QVERIFY(!dlg->IsDragging());
}

void TestDelayPages::formNamesAndOrder()
{
    auto* dlg = new DelayDlg;
    QStringList order;
    for (NumSpin* box : dlg->DelayBoxes)
        order << box->objectName();
    QStringList expected;
    for (const char* name : kBoxOrder)
        expected << QString::fromLatin1(name);
    // g_ShownDelayButtons stores positions in this list, so another order of creation would change
    // which box they mean.
    QCOMPARE(order, expected);
    QCOMPARE(dlg->Ui->Boxes, dlg->DelayBoxes);
    const QList<NumSpin*> all = dlg->findChildren<NumSpin*>();
    // findChildren follows the order of the children, so the dialog's other NumSpins, such as the
    // gain boxes of the strips, have to come after the 62 delay boxes.
    QCOMPARE(all.mid(0, 62), dlg->DelayBoxes);

    QSet<QString> names;
    for (const char* prefix : {"QBtn_CHDelay_", "QBtn_CHDelayB_", "QSP_Delay_", "QSP_DelayB_"})
        for (int n = 1; n <= 31; ++n)
            names << QString::fromLatin1(prefix) + QString::number(n);
    // Four prefixes times 31 types make 124 names. Each must exist exactly once, as a lookup by
    // name with findChild returns a single match.
    QCOMPARE(names.size(), 124);
    for (const QString& name : names)
        QCOMPARE(dlg->findChildren<QWidget*>(name).size(), 1);
    QCOMPARE(dlg->SpeakerBtns.size(), 62);
    for (int n = 0; n < 31; ++n) {
        QCOMPARE(dlg->SpeakerBtnsA[n]->objectName(), QStringLiteral("QBtn_CHDelay_%1").arg(n + 1));
        QCOMPARE(dlg->DelayBoxesB[n]->objectName(), QStringLiteral("QSP_DelayB_%1").arg(n + 1));
    }
    QCOMPARE(dlg->Ui->QCOMBOX_DelayUint->count(), 3);
    QCOMPARE(dlg->Ui->QCOMBOX_DelayUint->currentIndex(), 0);
    QCOMPARE(dlg->Ui->QCOMBOX_DelayUint->itemText(1), QStringLiteral("厘米"));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("通道设置"));
}

void TestDelayPages::scaledGeometry()
{
    // The scale has to be set before the dialog is built. Lengths are cut, not rounded: a height
    // of 694 * 1.25 = 867.5 becomes 867.
    g_UiScale = 1.25f;
    auto* dlg = new DelayDlg;
    QCOMPARE(dlg->findChild<NumSpin*>("QSP_Delay_1")->geometry(), QRect(275, 150, 52, 27));
    QCOMPARE(dlg->size(), QSize(1050, 867));
    QCOMPARE(dlg->ArrowWidget->pos(), QPoint(905, 112));
    QCOMPARE(dlg->LinkForm->geometry(), QRect(47, 80, 97, 210));
}

void TestDelayPages::arrowRows_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QStringList>("rows");
    // The arrow lists the two units that are not selected, as a number followed by the unit's
    // name, and nothing at all for unit 0. 353 steps / 48 are 7.354 ms.
    QTest::newRow("ms, 48") << 4 << 48 << QStringList{"35", "厘米", "14", "英寸"};
    QTest::newRow("cm, 48") << 5 << 48 << QStringList{"1.000", "毫秒", "14", "英寸"};
    QTest::newRow("inch, 48") << 6 << 48 << QStringList{"1.000", "毫秒", "35", "厘米"};
    QTest::newRow("ms, 353") << 4 << 353 << QStringList{"254", "厘米", "100", "英寸"};
    QTest::newRow("inch, 353") << 6 << 353 << QStringList{"7.354", "毫秒", "254", "厘米"};
    QTest::newRow("other unit") << 0 << 48 << QStringList{};
}

void TestDelayPages::arrowRows()
{
    QFETCH(int, unit);
    QFETCH(int, steps);
    QFETCH(QStringList, rows);
    SetTypes({1, 12, 15, 18, 22, 23});
    SetDelay(0, steps);
    DelayArrowWidget arrow;
    arrow.SetChannel(0);
    g_DelayUnit = unit;
    QCOMPARE(arrow.RowTexts(g_DelayUnit), rows);
    QCOMPARE(arrow.Title(), QStringLiteral("前左高频"));
    arrow.grab(); // paints without reading outside the records
}

void TestDelayPages::arrowOutsideTheRecords()
{
    // Type 40 lies beyond the 32 type names and channel 9 beyond the six outputs. Both must give
    // empty text and no read past the end; the unit names stay, so the rows keep their places.
    SetTypes({40, 12, 15, 18, 22, 23});
    DelayArrowWidget arrow;
    arrow.SetChannel(0);
    QCOMPARE(arrow.Title(), QString());
    arrow.SetChannel(9);
    QCOMPARE(arrow.Title(), QString());
    QCOMPARE(arrow.RowTexts(4), (QStringList{"", "厘米", "", "英寸"}));
    arrow.grab();
    g_UiScale = 1.5f;
    DelayArrowWidget big;
    QCOMPARE(big.size(), QSize(127, 129));
}

void TestDelayPages::captionFontSize()
{
    g_UiScale = 1.15f;
    SetDelayLinkForm panel(nullptr);
    auto* caption = panel.findChild<QLabel*>("label_SetDelayLink");
    QCOMPARE(caption->styleSheet(), QStringLiteral("font-size:14px"));
    UseLanguage(3);
    // Retranslate sets the font size as well as the text: at the same scale the Japanese caption
    // gets 11 px where the Chinese one has 14.
    panel.Retranslate();
    QCOMPARE(caption->styleSheet(), QStringLiteral("font-size:11px"));
    QCOMPARE(caption->text(), QStringLiteral("ディレイ\nグループ"));
}

void TestDelayPages::formShowsTheDelay_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("ms");
    QTest::addColumn<QString>("cm");
    QTest::addColumn<QString>("inch");
    QTest::newRow("0") << 0 << "0.000" << "0" << "0";
    QTest::newRow("48") << 48 << "1.000" << "35" << "14";
    QTest::newRow("353") << 353 << "7.354" << "254" << "100";
}

void TestDelayPages::formShowsTheDelay()
{
    QFETCH(int, steps);
    QFETCH(QString, ms);
    QFETCH(QString, cm);
    QFETCH(QString, inch);
    g_CurrentChannel = 2;
    SetDelay(2, steps);
    DelayForm form;
    FormWidgets w(form);
    FormWidgets* ui = &w;
    // Until the first RefreshData the label still holds its placeholder text; building the form
    // does not fill it in.
    QCOMPARE(ui->label_CM_Delay->text(), QStringLiteral("TextLabel"));
    form.RefreshData(true);
    QCOMPARE(ui->QSpin_MS_Delay->text(), ms);
    QCOMPARE(ui->label_CM_Delay->text(), cm);
    QCOMPARE(ui->label_INCH_Delay->text(), inch);
    QCOMPARE(ui->QSlider_CH_Delay->Value(), steps);
    QVERIFY(ui->label_MS_Delay->isHidden());
    QVERIFY(!ui->QSpin_MS_Delay->isEnabled());

    const ModelImage before;
    // At either end of 0 to 353 a further step must leave the model as it is.
    if (steps == 353)
        ui->QSlider_CH_Delay->StepUp();
    if (steps == 0)
        ui->QSlider_CH_Delay->StepDown();
    QVERIFY(before.unchanged());

    if (steps == 48) { // a drag: box and labels follow, the slider is not set back
        ui->QSlider_CH_Delay->SetValue(120, true);
        QCOMPARE(ui->QSpin_MS_Delay->text(), QStringLiteral("2.500"));
        QCOMPARE(ui->label_CM_Delay->text(), QStringLiteral("87"));
        QCOMPARE(Delay(2), 120);
        UseLanguage(1);
        form.Retranslate();
        QCOMPARE(ui->label_DelayTitle->text(), QStringLiteral("Delay"));
        QCOMPARE(ui->label_cm_Text->text(), QStringLiteral("cm"));
        QCOMPARE(ui->label_CM_Delay->text(), QStringLiteral("87"));
    }
}

// 400 is above the limit of 353. Box and slider show 353, but the centimetre label is worked out
// from the stored 400, giving 288 where 353 gives 254, and the stored value is kept. One warning
// is queued until Flush shows it through the presenter.
void TestDelayPages::formOutOfRangeDelay()
{
    SetDelay(0, 400);
    DelayForm form;
    form.RefreshData(true);
    QCOMPARE(FormWidgets(form).QSpin_MS_Delay->value(), 353);
    QCOMPARE(FormWidgets(form).QSlider_CH_Delay->Value(), 353);
    QCOMPARE(FormWidgets(form).label_CM_Delay->text(), QStringLiteral("288"));
    QCOMPARE(Delay(0), 400);
    QCOMPARE(RangeWarnings::Pending().size(), 1);
    QVERIFY(RangeWarnings::Pending().first().startsWith(QStringLiteral("延时")));
    RangeWarnings::Flush();
    QCOMPARE(m_Presenter->messages.size(), 1);
}

// While the data is locked the form shows zeros in place of the stored 100 and refuses edits,
// putting the slider back to 0. After unlocking, a refresh brings the 100 back from the untouched
// model.
void TestDelayPages::lockedForm()
{
    SetDelay(0, 100);
    g_DataLocked = 1;
    DelayForm form;
    FormWidgets w(form);
    FormWidgets* ui = &w;
    form.RefreshData(true);
    QCOMPARE(ui->QSpin_MS_Delay->text(), QStringLiteral("0.000"));
    QCOMPARE(ui->label_CM_Delay->text(), QStringLiteral("0"));
    QCOMPARE(ui->label_INCH_Delay->text(), QStringLiteral("0"));
    QCOMPARE(ui->QSlider_CH_Delay->Value(), 0);

    const ModelImage before;
    ui->QSlider_CH_Delay->StepUp();
    ui->QSlider_CH_Delay->SetValue(200, true);
    // The slot is called by name, past the widgets, to check that the lock holds for it as well.
    QMetaObject::invokeMethod(&form, "SLOT_DelayAdd");
    QVERIFY(before.unchanged());
    QCOMPARE(ui->QSlider_CH_Delay->Value(), 0);

    g_DataLocked = 0;
    form.RefreshData(true);
    QCOMPARE(ui->QSlider_CH_Delay->Value(), 100);
}

void TestDelayPages::closeThenReopen()
{
    FakeDelayHost host;
    SpeakerForm page;
    page.RebuildSpeakerButtons();
    QObject::connect(&page, &SpeakerForm::showDelayDlg, [&host](int ch) { host.ShowDelayDlg(ch); });
    host.ShowDelayDlg(0);
    // A QPointer turns null when its object is deleted. That happens from the event loop some time
    // after close(), hence the QTRY checks.
    QPointer<DelayDlg> first = host.dialog;
    QCOMPARE(g_DelayDlg, first.data());

    // As a window manager closes it: a close event, no button.
    first->close();
    QCOMPARE(host.closeSignals, 1);
    QTRY_VERIFY(first.isNull());
    QCOMPARE(g_DelayDlg, nullptr);
    QVERIFY(host.dialog.isNull());

    Click(ShownPictureOf(page.SpeakerBtnsA, 1));
    QTRY_COMPARE(host.opened, 2);
    QVERIFY(!host.dialog.isNull());
    QCOMPARE(g_DelayDlg, host.dialog.data());
    QCOMPARE(g_CurrentChannel, 1);

    // The close button reports once too.
    QTest::mouseClick(host.dialog->Ui->QB_CloseDlg, Qt::LeftButton);
    QCOMPARE(host.closeSignals, 2);
    QTRY_VERIFY(host.dialog.isNull());
}

// The host calls through these globals whenever they are not null, so one left pointing at a
// deleted page would be used by the next selection.
void TestDelayPages::destroyedPagesClearTheirGlobals()
{
    auto* page = new SpeakerForm;
    QCOMPARE(g_SpeakerForm, page);
    delete page;
    QCOMPARE(g_SpeakerForm, nullptr);
    auto* dlg = new DelayDlg;
    QCOMPARE(g_DelayDlg, dlg);
    delete dlg;
    QCOMPARE(g_DelayDlg, nullptr);
}

void TestDelayPages::delayButton()
{
    SetDelay(0, 353);
    DelayButton button;
    QCOMPARE(button.ValueText(), QStringLiteral("7.354"));
    QCOMPARE(button.UnitText(), QStringLiteral("ms"));
    g_DelayUnit = 6;
    button.RefreshText();
    QCOMPARE(button.ValueText(), QStringLiteral("100"));
    QCOMPARE(button.UnitText(), QStringLiteral("inch"));
    QCOMPARE(button.UnitWidth(), 20);
    // 0 is not one of the units 4 to 6, and the button then keeps the text it had.
    g_DelayUnit = 0;
    button.RefreshText();
    QCOMPARE(button.ValueText(), QStringLiteral("100"));
    button.resize(60, 20);
    button.grab();
}

void TestDelayPages::delayLinkButtonClicks()
{
    DelayLinkButton button;
    button.resize(60, 20);
    QSignalSpy doubles(&button, &DelayLinkButton::doubleClicked);
    // The double click emits doubleClicked once and must hold back the menu that a single click
    // opens after a delay.
    DoubleClick(&button);
    QTest::qWait(300);
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(m_Presenter->menuTexts.size(), 0);

    Click(&button);
    QTest::qWait(150);
    QCOMPARE(m_Presenter->menuTexts.size(), 0);
    QTRY_COMPARE(m_Presenter->menuTexts.size(), 1);
    QCOMPARE(m_Presenter->menuTexts.first(),
             (QStringList{"取消联调", "联调1", "联调2", "联调3", "联调4", "联调5", "联调6"}));
    // The menu opens 2 px to the left of the button and 2 px below its height of 20.
    QCOMPARE(m_Presenter->menuPositions.first(), button.mapToGlobal(QPoint(-2, 22)));
    QCOMPARE(button.LinkMenu()->objectName(), QStringLiteral("QMenu_LinkBtn"));
}

void TestDelayPages::delayLinkButtonEntries_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("colour");
    QTest::newRow("cancel") << 0 << "#ffffff";
    QTest::newRow("link 3") << 3 << "#3adbe7";
    QTest::newRow("link 6") << 6 << "#3eb9ff";
}

void TestDelayPages::delayLinkButtonEntries()
{
    QFETCH(int, entry);
    QFETCH(QString, colour);
    // 55 is none of the entries tested, so the check on output 0, the current channel, proves a
    // write. Output 1 must keep its own group, 101.
    g_DelayLinkGroup[0] = 55;
    DelayLinkButton button;
    QSignalSpy clicks(&button, &DelayLinkButton::mouseClicked);
    button.Actions()[entry]->trigger();
    QCOMPARE(g_DelayLinkGroup[0], entry);
    QCOMPARE(g_DelayLinkGroup[1], 101);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(button.styleSheet(),
             QStringLiteral("QPushButton#QBtn_CH_DelayBTN:checked{border:1px solid %1;color:%1;}").arg(colour));
    // After a rebuild the actions must be connected once and not twice: one trigger adds one
    // signal, which makes 2.
    button.RebuildLinkMenu();
    button.Actions()[entry]->trigger();
    QCOMPARE(clicks.count(), 2);
}

QTEST_MAIN(TestDelayPages)
#include "tst_DelayPages.moc"
