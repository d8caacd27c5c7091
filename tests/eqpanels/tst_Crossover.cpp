/*
 * Drives the crossover panel through its own controls and checks the bytes left in the live
 * program, the values shown and the hlpChanged signals sent. Most edits are rows of a table: a row
 * fills the model, a new panel remembers the frequencies and refreshes, then the row acts and
 * checks. That order matters, because the on/off switches return to frequencies remembered before
 * the edit. Separate tests cover stored bytes without a combo item, the data lock, which channels
 * a remember call reaches, and the switch size.
 */
#include <QtTest>

#include <functional>
#include <vector>

#include "PanelFixture.h"
#include "channels/HLP_Dlg.h"
#include "controls/ComBoxBtn.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "tests/lang/LangTestSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Ties one dialog to a log of its signals. The connected lambda captures this, so a Panel must
// stay where it was built; its QObject member already rules out copying.
struct Panel {
    HLP_Dlg dlg;
    QList<int> changes; // hlpChanged arguments in order
    Panel()
    {
        // Connected before any refresh, so an exact match on the list also proves that remembering
        // and refreshing sent nothing.
        QObject::connect(&dlg, &HLP_Dlg::hlpChanged, [this](int side) { changes << side; });
    }
    // findChild returns null when no child has that object name, and the cases use the result
    // unchecked, so these names must match the dialog's.
    NumSpin* spin(const char* name) { return dlg.findChild<NumSpin*>(QLatin1String(name)); }
    ComBoxBtn* combo(const char* name) { return dlg.findChild<ComBoxBtn*>(QLatin1String(name)); }
    myPushButton* button(const char* name) { return dlg.findChild<myPushButton*>(QLatin1String(name)); }
    void type(const char* name, const QString& text)
    {
        TypeInto(spin(name), text);
    }
};

uint8_t Byte(int ch, int offset) { return OutputBytes(g_LiveProgram, ch)[offset]; }

// setup runs before the panel exists, and check runs only if act raised no failure. act may hold
// checks of its own for states that are gone by the end, such as the frequency while a switch is
// off.
struct CrossoverCase {
    const char* name;
    std::function<void()> setup;           // model before the refresh that remembers
    std::function<void(Panel&)> act;       // what the user does
    std::function<void(Panel&)> check;     // QCOMPARE on model and panel
};

const QString kNone = QStringLiteral("空");

// Built once, so edits_data() and edits() index the same vector. In SetCrossover the numbers after
// the channel are the high-pass frequency, type and slope, then the same three for the low-pass.
const std::vector<CrossoverCase>& Cases()
{
    static const std::vector<CrossoverCase> cases = {
        {"high-pass typed above the spin's maximum meets the low-pass",
         [] { SetCrossover(g_LiveProgram, 0, 80, 0, 3, 20000, 0, 3); },
         [](Panel& p) { p.type("QSP_HiFreq", QStringLiteral("25000")); },
         [](Panel& p) {
             // 25000 is cut to 20000, which equals the low-pass: the high-pass may meet the
             // low-pass but not pass it.
             QCOMPARE(HpOf(0), 20000);
             QCOMPARE(p.changes, QList<int>{31});
             QCOMPARE(p.dlg.RememberedHighPass(0), 20000);
         }},
        {"low-pass typed below the high-pass is set back",
         [] { SetCrossover(g_LiveProgram, 0, 20000, 0, 3, 20000, 0, 3); },
         [](Panel& p) { p.type("QSP_LoFreq", QStringLiteral("500")); },
         [](Panel& p) {
             QCOMPARE(LpOf(0), 20000);
             QCOMPARE(p.spin("QSP_LoFreq")->value(), 20000);
         }},
        {"high-pass above the low-pass is lowered to it",
         [] { SetCrossover(g_LiveProgram, 0, 80, 0, 3, 1000, 0, 3); },
         [](Panel& p) { p.type("QSP_HiFreq", QStringLiteral("2000")); },
         [](Panel& p) {
             QCOMPARE(HpOf(0), 1000);
             // The spin has to be corrected along with the model, or it would go on showing the
             // typed 2000.
             QCOMPARE(p.spin("QSP_HiFreq")->value(), 1000);
         }},
        {"linked high-pass shift stops at the partner's low-pass",
         [] {
             LinkChannels({0, 1});
             SetCrossover(g_LiveProgram, 0, 80, 0, 3, 20000, 0, 3);
             SetCrossover(g_LiveProgram, 1, 100, 0, 3, 110, 0, 3);
         },
         [](Panel& p) { p.type("QSP_HiFreq", QStringLiteral("100")); },
         [](Panel& p) {
             // A linked channel moves by the same difference, not to the same value. 80 to 100 is
             // +20, so channel 1 would go from 100 to 120, but its own low-pass stops it at 110.
             QCOMPARE(HpOf(0), 100);
             QCOMPARE(HpOf(1), 110);
             QCOMPARE(p.dlg.RememberedHighPass(1), 110);
         }},
        {"linked high-pass shift stops at 20 Hz",
         [] {
             LinkChannels({0, 1});
             SetCrossover(g_LiveProgram, 0, 100, 0, 3, 20000, 0, 3);
             SetCrossover(g_LiveProgram, 1, 30, 0, 3, 20000, 0, 3);
         },
         [](Panel& p) { p.type("QSP_HiFreq", QStringLiteral("50")); },
         [](Panel&) {
             QCOMPARE(HpOf(0), 50);
             // The shift is -50, and 30 - 50 = -20 lies below the range, so channel 1 stops at 20.
             QCOMPARE(HpOf(1), 20);
         }},
        {"linked low-pass shift stops at 20000 Hz",
         [] {
             LinkChannels({0, 1});
             SetCrossover(g_LiveProgram, 0, 20, 0, 3, 10000, 0, 3);
             SetCrossover(g_LiveProgram, 1, 20, 0, 3, 19000, 0, 3);
         },
         [](Panel& p) { p.type("QSP_LoFreq", QStringLiteral("12000")); },
         [](Panel& p) {
             QCOMPARE(LpOf(0), 12000);
             // 19000 + 2000 = 21000 is over the range. The remembered value follows the limited
             // result, not the sum.
             QCOMPARE(LpOf(1), 20000);
             QCOMPARE(p.dlg.RememberedLowPass(1), 20000);
         }},
        {"linked low-pass shift stops at the partner's high-pass",
         [] {
             LinkChannels({0, 1});
             SetCrossover(g_LiveProgram, 0, 20, 0, 3, 1000, 0, 3);
             SetCrossover(g_LiveProgram, 1, 300, 0, 3, 500, 0, 3);
         },
         [](Panel& p) { p.type("QSP_LoFreq", QStringLiteral("200")); },
         [](Panel& p) {
             QCOMPARE(LpOf(0), 200);
             // The shift of -800 would give 500 - 800 = -300; channel 1's own high-pass at 300 is
             // reached first.
             QCOMPARE(LpOf(1), 300);
             // One signal per edit, however many linked channels moved: 31 for the high-pass side,
             // 32 for the low-pass side.
             QCOMPARE(p.changes, QList<int>{32});
         }},
        {"high-pass off and on returns to the remembered frequency, on both linked channels",
         [] {
             LinkChannels({0, 1});
             SetCrossover(g_LiveProgram, 0, 500, 0, 3, 20000, 0, 3);
             SetCrossover(g_LiveProgram, 1, 300, 0, 3, 20000, 0, 3);
         },
         [](Panel& p) {
             // Off is stored as the end of the range, 20 Hz here and 20000 Hz for the low-pass,
             // and the button is checked while the filter is off.
             p.button("QB_HiFreq_switch")->click();
             QCOMPARE(HpOf(0), 20);
             QCOMPARE(HpOf(1), 20);
             QVERIFY(p.button("QB_HiFreq_switch")->IsChecked());
             p.button("QB_HiFreq_switch")->click();
         },
         [](Panel& p) {
             QCOMPARE(HpOf(0), 500);
             // Unlike a typed edit, switching on gives the partner the current channel's
             // remembered 500, not its own earlier 300.
             QCOMPARE(HpOf(1), 500);
             QVERIFY(!p.button("QB_HiFreq_switch")->IsChecked());
             QCOMPARE(p.spin("QSP_HiFreq")->value(), 500);
             QCOMPARE(p.changes, (QList<int>{31, 31}));
         }},
        {"high-pass back on is lowered to the current low-pass",
         [] { SetCrossover(g_LiveProgram, 0, 500, 0, 3, 20000, 0, 3); },
         [](Panel& p) {
             p.button("QB_HiFreq_switch")->click();
             // Changes the low-pass without telling the panel, so the second click has to compare
             // with the model's present value.
             WriteS16(OutputBytes(g_LiveProgram, 0) + kOutLpFreq, 400);
             p.button("QB_HiFreq_switch")->click();
         },
         [](Panel& p) {
             QCOMPARE(HpOf(0), 400);
             // Only the applied value is limited, to min(500, 400) = 400; the remembered one stays
             // whole for a later switch.
             QCOMPARE(p.dlg.RememberedHighPass(0), 500);
         }},
        {"high-pass remembered off: the switch does nothing",
         [] { SetCrossover(g_LiveProgram, 0, 20, 0, 3, 20000, 0, 3); },
         [](Panel& p) { p.button("QB_HiFreq_switch")->click(); },
         [](Panel& p) {
             // The remembered frequency is itself the off position, so a click has nothing to
             // return to and sends no signal.
             QCOMPARE(HpOf(0), 20);
             QVERIFY(p.button("QB_HiFreq_switch")->IsChecked());
             QCOMPARE(p.changes, QList<int>{});
         }},
        {"low-pass off and on",
         [] { SetCrossover(g_LiveProgram, 0, 20, 0, 3, 5000, 0, 3); },
         [](Panel& p) {
             p.button("QB_LoFreq_switch")->click();
             QCOMPARE(LpOf(0), 20000);
             QVERIFY(p.button("QB_LoFreq_switch")->IsChecked());
             p.button("QB_LoFreq_switch")->click();
         },
         [](Panel& p) {
             QCOMPARE(LpOf(0), 5000);
             QCOMPARE(p.changes, (QList<int>{32, 32}));
         }},
        {"low-pass remembered off: the switch does nothing",
         [] { SetCrossover(g_LiveProgram, 0, 20, 0, 3, 20000, 0, 3); },
         [](Panel& p) { p.button("QB_LoFreq_switch")->click(); },
         [](Panel& p) {
             QCOMPARE(LpOf(0), 20000);
             QVERIFY(p.button("QB_LoFreq_switch")->IsChecked());
             QCOMPARE(p.changes, QList<int>{});
         }},
        {"6 dB/Oct shows no type; 12 dB/Oct shows the stored type again",
         [] { SetCrossover(g_LiveProgram, 0, 80, 1, 3, 20000, 0, 3); },
         [](Panel& p) {
             // Slope index 0 blanks and disables the type combo, but the stored type byte must
             // survive, or the next slope choice could not bring type 1 back.
             p.combo("QCOM_HiOct")->setCurrentIndex(0);
             QCOMPARE(p.combo("QCOM_HiType")->currentText(), kNone);
             QVERIFY(!p.combo("QCOM_HiType")->isEnabled());
             QCOMPARE(Byte(0, kOutHpSlope), uint8_t(0));
             p.combo("QCOM_HiOct")->setCurrentIndex(1);
         },
         [](Panel& p) {
             QCOMPARE(Byte(0, kOutHpSlope), uint8_t(1));
             QCOMPARE(Byte(0, kOutHpType), uint8_t(1));
             QVERIFY(p.combo("QCOM_HiType")->isEnabled());
             QCOMPARE(p.combo("QCOM_HiType")->currentIndex(), 1);
             QCOMPARE(p.combo("QCOM_HiType")->currentText(), QStringLiteral("巴特沃斯"));
             QCOMPARE(p.changes, (QList<int>{31, 31}));
         }},
        {"slope and type are copied to linked channels",
         [] {
             LinkChannels({0, 2});
             SetCrossover(g_LiveProgram, 0, 80, 0, 3, 20000, 0, 3);
             // Channel 1 starts with the same bytes as channel 2 but is not linked, so it shows
             // whether a copy goes too far.
             SetCrossover(g_LiveProgram, 1, 90, 1, 1, 20000, 1, 1);
             SetCrossover(g_LiveProgram, 2, 90, 1, 1, 20000, 1, 1);
         },
         [](Panel& p) {
             p.combo("QCOM_HiType")->setCurrentIndex(2);
             p.combo("QCOM_LoOct")->setCurrentIndex(5);
         },
         [](Panel& p) {
             QCOMPARE(Byte(2, kOutHpType), uint8_t(2));
             QCOMPARE(Byte(2, kOutLpSlope), uint8_t(5));
             QCOMPARE(Byte(1, kOutHpType), uint8_t(1));
             QCOMPARE(Byte(1, kOutLpSlope), uint8_t(1));
             QCOMPARE(p.changes, (QList<int>{31, 32}));
         }},
        {"a choice right after retranslation is stored",
         [] { SetCrossover(g_LiveProgram, 0, 80, 0, 3, 20000, 0, 3); },
         [](Panel& p) {
             // No refresh follows, so Retranslate() itself has to leave the combos ready to store
             // the next choice.
             p.dlg.Retranslate();
             p.combo("QCOM_HiOct")->setCurrentIndex(4);
             p.combo("QCOM_LoType")->setCurrentIndex(2);
         },
         [](Panel& p) {
             QCOMPARE(Byte(0, kOutHpSlope), uint8_t(4));
             QCOMPARE(Byte(0, kOutLpType), uint8_t(2));
             QCOMPARE(p.changes, (QList<int>{31, 32}));
         }},
    };
    return cases;
}

} // namespace

class TestCrossover : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PanelModel();
        UseSkinAtScale(1.0f);
    }
    // QtTest calls init() before each data row too, and the tests rely on PanelModel() to undo the
    // lock, links and current channel of the row before.
    void init() { PanelModel(); }

    void edits_data();
    void edits();
    void storedBytesWithoutItemsRefreshQuietly_data();
    void storedBytesWithoutItemsRefreshQuietly();
    void lockShowsFactoryCrossoverAndWritesNothing();
    void rememberFreqs();
    void switchesTakeTheirPictureSize();

private:
    ScriptedPresenter m_presenter;
};

void TestCrossover::edits_data()
{
    // A row carries only an index, since a QtTest column needs a meta type and the struct of
    // std::function members has none.
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < Cases().size(); ++i)
        QTest::newRow(Cases()[i].name) << int(i);
}

void TestCrossover::edits()
{
    QFETCH(int, index);
    const CrossoverCase& c = Cases()[size_t(index)];
    c.setup();
    Panel p;
    p.dlg.RememberFreqs(-1);
    p.dlg.RefreshData(true);
    c.act(p);
    // A failed QCOMPARE inside act() returns from that lambda only. Without this test, check()
    // would run on a state already known to be wrong.
    if (QTest::currentTestFailed())
        return;
    c.check(p);
}

// Bytes the combos have no item for (slope 8, the engine's "off"; a type above 2), from
// the unit or a file: the refresh shows an empty combo and writes nothing; the user's
// later choice is stored.
void TestCrossover::storedBytesWithoutItemsRefreshQuietly_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("side");
    QTest::newRow("high-pass slope 8") << int(kOutHpSlope) << 8 << "QCOM_HiOct" << 31;
    QTest::newRow("low-pass slope 8") << int(kOutLpSlope) << 8 << "QCOM_LoOct" << 32;
    QTest::newRow("high-pass type 3") << int(kOutHpType) << 3 << "QCOM_HiType" << 31;
    QTest::newRow("low-pass type 255") << int(kOutLpType) << 255 << "QCOM_LoType" << 32;
}

void TestCrossover::storedBytesWithoutItemsRefreshQuietly()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(QString, combo);
    QFETCH(int, side);
    LinkChannels({0, 1});
    // Type 1 and slope 3 both have items, so the first refresh gives every combo a valid
    // selection. The later one must then move a combo to -1, an index change that must not be
    // taken for a user's choice.
    SetCrossover(g_LiveProgram, 0, 80, 1, 3, 5000, 1, 3);
    SetCrossover(g_LiveProgram, 1, 80, 1, 3, 5000, 1, 3);
    Panel p;
    p.dlg.RefreshData(true);
    // Only channel 0 gets the odd byte; a refresh that copied values to linked channel 1 would
    // show up in the image.
    OutputBytes(g_LiveProgram, 0)[offset] = uint8_t(value);
    const QByteArray before = ModelImage();
    p.dlg.RefreshData(true);
    p.dlg.Retranslate();
    p.dlg.RefreshData(false);
    QVERIFY(ModelImage() == before);
    QCOMPARE(p.changes, QList<int>{});
    ComBoxBtn* box = p.combo(qPrintable(combo));
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->currentText(), QString());

    // Going from -1 to 2 is a real change, so it is stored, copied to the linked channel and
    // reported once.
    box->setCurrentIndex(2);
    QCOMPARE(int(Byte(0, offset)), 2);
    QCOMPARE(int(Byte(1, offset)), 2);
    QCOMPARE(p.changes, QList<int>{side});
}

// The factory and live programs differ here, so each shown value tells which one was read:
// high-pass 20 rather than 250, low-pass slope 3 rather than 6.
void TestCrossover::lockShowsFactoryCrossoverAndWritesNothing()
{
    g_CurrentChannel = 1;
    LinkChannels({1, 2});
    SetCrossover(g_DefaultProgram, 1, 20, 0, 0, 20000, 2, 3);
    SetCrossover(g_LiveProgram, 1, 250, 1, 5, 4000, 1, 6);
    g_DataLocked = 1;
    Panel p;
    // Remembering reads the live program even under the lock, which is why 250 is expected at the
    // end while the spin shows 20.
    p.dlg.RememberFreqs(-1);
    const QByteArray before = ModelImage();
    p.dlg.RefreshData(true);
    QCOMPARE(p.spin("QSP_HiFreq")->value(), 20);
    QCOMPARE(p.spin("QSP_LoFreq")->value(), 20000);
    QCOMPARE(p.combo("QCOM_HiOct")->currentIndex(), 0);
    QCOMPARE(p.combo("QCOM_HiType")->currentText(), kNone);
    QCOMPARE(p.combo("QCOM_LoOct")->currentIndex(), 3);
    QCOMPARE(p.combo("QCOM_LoType")->currentIndex(), 2);
    QVERIFY(p.button("QB_HiFreq_switch")->IsChecked());
    QVERIFY(p.button("QB_LoFreq_switch")->IsChecked());
    QVERIFY(ModelImage() == before);

    // Tries spins, switches and combos. No refresh is called before the checks below, so the panel
    // has to put its controls back by itself.
    p.spin("QSP_HiFreq")->StepUp();
    p.type("QSP_LoFreq", QStringLiteral("1000"));
    p.button("QB_HiFreq_switch")->click();
    p.button("QB_LoFreq_switch")->click();
    p.combo("QCOM_LoOct")->setCurrentIndex(6);
    p.combo("QCOM_LoType")->setCurrentIndex(0);
    p.combo("QCOM_HiOct")->setCurrentIndex(2);
    QVERIFY(ModelImage() == before);
    QCOMPARE(p.changes, QList<int>{});
    // The panel still shows the factory values.
    QCOMPARE(p.spin("QSP_HiFreq")->value(), 20);
    QCOMPARE(p.spin("QSP_LoFreq")->value(), 20000);
    QCOMPARE(p.combo("QCOM_LoOct")->currentIndex(), 3);
    QCOMPARE(p.combo("QCOM_HiOct")->currentIndex(), 0);
    QVERIFY(p.button("QB_HiFreq_switch")->IsChecked());
    // Nothing was remembered from the factory values.
    QCOMPARE(p.dlg.RememberedHighPass(1), 250);
}

void TestCrossover::rememberFreqs()
{
    for (int ch = 0; ch < kOutputCount; ++ch)
        SetCrossover(g_LiveProgram, ch, 100 + ch, 0, 3, 9000 + ch, 0, 3);
    Panel p;
    p.dlg.RememberFreqs(-1);
    SetCrossover(g_LiveProgram, 4, 700, 0, 3, 800, 0, 3);
    SetCrossover(g_LiveProgram, 5, 600, 0, 3, 900, 0, 3);
    p.dlg.RememberFreqs(4);
    QCOMPARE(p.dlg.RememberedHighPass(4), 700);
    QCOMPARE(p.dlg.RememberedLowPass(4), 800);
    // Channel 5 already holds 600 in the model, but only channel 4 was remembered again, so the
    // first value, 100 + 5, stands.
    QCOMPARE(p.dlg.RememberedHighPass(5), 105);
    QCOMPARE(p.dlg.RememberedLowPass(3), 9003);
    // A channel refresh does not remember; a full one remembers the channel's link group.
    LinkChannels({0, 5});
    p.dlg.RefreshData(false);
    QCOMPARE(p.dlg.RememberedHighPass(5), 105);
    p.dlg.RefreshData(true);
    // Channel 5 is reached through its link to channel 0, the current channel here.
    QCOMPARE(p.dlg.RememberedHighPass(5), 600);
    QCOMPARE(p.dlg.RememberedHighPass(4), 700);
}

void TestCrossover::switchesTakeTheirPictureSize()
{
    Panel p;
    for (const char* name : {"QB_HiFreq_switch", "QB_LoFreq_switch"})
        QCOMPARE(p.button(name)->size(), QSize(41, 23));
}

// The Q_OBJECT class lives in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestCrossover)
#include "tst_Crossover.moc"
