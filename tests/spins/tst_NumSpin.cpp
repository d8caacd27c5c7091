/*
 * Checks NumSpin, a spin box that holds a raw integer and whose kind decides how it is shown, read
 * back and stepped. Tables of Config rows cover the conversions both ways; focus changes, keys,
 * wheel events and the context menu then show when typed text becomes a value and how often the
 * signals fire. init builds a new presenter and window for each test row, and cleanup takes them
 * down in a fixed order. Out-of-range values are gathered by RangeWarnings and reach the presenter
 * later from the event loop, or at once through Flush.
 */
#include <QtTest>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QWheelEvent>

// The line edit inside a spin box.
static QLineEdit* Edit(const QWidget& box) { return box.findChild<QLineEdit*>(); }

#include "tests/support/ScriptedPresenter.h"
#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "controls/RangeWarnings.h"
#include "delay/DelayUnits.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"

namespace {

// Setup of one box. Minimum and maximum are raw values, not shown numbers: a gain box runs from
// 480 to 720 and shows -12.0 to 12.0.
struct Config {
    int kind;
    int minimum;
    int maximum;
    double step;
    int offset;
};

// SetKind gets false here, which leaves the old text standing, so a test that reads the text has
// to set a value afterwards.
void Configure(NumSpin& box, const Config& c)
{
    box.SetKind(c.kind, false);
    box.SetRange(c.minimum, c.maximum);
    box.SetStep(c.step);
    box.SetOffset(c.offset);
}

const Config kQ{KindQ, 0, 295, 1, 0};
const Config kEqFreq{KindEqFreq, 20, 20000, 1, 0};
// Raw tenths around a zero point of 600: 485 shows (485 - 600) / 10 = -11.5.
const Config kEqGain{KindEqGain, 480, 720, 10, 600};
// Also tenths, but the offset counts in whole dB: 595 shows 595 / 10 - 60 = -0.5dB.
const Config kChannelVolume{KindChannelVolume, 0, 660, 10, 60};
const Config kDelayMs{KindDelayMs, 0, 353, 1, 0};
const Config kDelayCm{KindDelayCm, 0, 353, 1, 0};
const Config kDelayInch{KindDelayInch, 0, 353, 1, 0};
const Config kFilterFreq{KindFilterFreq, 20, 20000, 1, 0};
const Config kMainVolume{KindMainVolume, 0, 35, 1, 0};
// Shows 100 minus the raw value, so the shown number rises while the raw one falls.
const Config kKeepLevel{KindInverted, 0, 100, 1, 100};
const Config kDbOffset{KindDbOffset, 0, 100, 1, 60};
const Config kMix{KindMix, 0, 100, 1, 0};
const Config kPlain{KindPlain, 0, 99, 1, 0};
// The text is twice the raw value: 90 shows as 180°.
const Config kBassPhase{KindBassPhase, -90, 90, 1, 0};
const Config kNoiseGate{KindDbu, 0, 80, 1, 120};
const Config kStartLevel{KindDbuScaled, 0, 120, 1, 120};
// The offset of 1 does not enter the text: raw 30 shows as 30.
const Config kSeconds{KindSeconds, 2, 30, 1, 1};
// Forty raw units make one shown unit, so 360 is 9 and one step of 40 moves the text by 1.
const Config kSubLevel{KindSubLevel, 0, 600, 40, 60};
// A kind number without a conversion: its text is "null", and "5" typed into it reads as 0.
const Config kUnknown{18, 0, 99, 1, 0};

} // namespace

// Lets a Config travel in a QVariant, which addColumn and QFETCH need. The macro specialises a Qt
// template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(Config)

// Two boxes in an active window, so that focus can move between them.
class Window : public QWidget {
public:
    Window()
    {
        auto* layout = new QVBoxLayout(this);
        first = new NumSpin(this);
        second = new NumSpin(this);
        layout->addWidget(first);
        layout->addWidget(second);
        resize(120, 80);
    }
    // Both boxes are children of the window and are deleted with it, so these pointers must not be
    // used after the window is reset.
    NumSpin* first;
    NumSpin* second;
};

class TestNumSpin : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Window> window;
    std::unique_ptr<ScriptedPresenter> presenter;

    // Waits, if need be, until the focus has arrived, so that the box has handled the change
    // before the test reads its state.
    void Focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(w->hasFocus());
    }

    // True when the box took the wheel step; an ignored step goes on to the parent.
    bool SendWheel(QWidget* w, int delta)
    {
        // The centre of the widget, so the event lies inside the box whatever size the layout gave
        // it.
        const QPointF pos(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent event(pos, w->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Starts as accepted, so a false result means that a handler ignored it. Window does not
        // handle the wheel and QWidget ignores it by default, so a step refused by the box stays
        // unaccepted on its way up.
        event.setAccepted(true);
        QApplication::sendEvent(w, &event);
        return event.isAccepted();
    }

private slots:
    // Runs before every test and every table row, so no value, text or message is carried over
    // from the last one.
    void init()
    {
        // The presenter comes before the boxes and goes after them, so a warning raised at any
        // time in between has somewhere to go.
        presenter = std::make_unique<ScriptedPresenter>();
        window = std::make_unique<Window>();
        window->show();
        QApplication::setActiveWindow(window.get());
        // Widgets get keyboard focus only in an active window, and most tests below depend on
        // focus-in and focus-out.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // The order matters. Deleting the window first ends any further warnings from the boxes; the
    // flush then hands what is still pending to this test's presenter. Left pending, it would turn
    // up among the next test's messages and upset the counts there.
    void cleanup()
    {
        window.reset();
        RangeWarnings::Flush();
        presenter.reset();
    }

    void textOfValue_data()
    {
        QTest::addColumn<Config>("config");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // Q comes from a falling table: raw 0 is the largest Q, 28.852, and raw 295 the smallest,
        // 0.404.
        QTest::newRow("Q first") << kQ << 0 << "28.852";
        QTest::newRow("Q 20") << kQ << 20 << "5.764";
        QTest::newRow("Q last") << kQ << 295 << "0.404";
        QTest::newRow("freq low") << kEqFreq << 20 << "20";
        QTest::newRow("freq high") << kEqFreq << 20000 << "20000";
        QTest::newRow("gain 0") << kEqGain << 600 << "0.0";
        QTest::newRow("gain -11.5") << kEqGain << 485 << "-11.5";
        QTest::newRow("gain min") << kEqGain << 480 << "-12.0";
        QTest::newRow("gain max") << kEqGain << 720 << "12.0";
        QTest::newRow("volume 0dB") << kChannelVolume << 600 << "0dB";
        QTest::newRow("volume -0.5dB") << kChannelVolume << 595 << "-0.5dB";
        QTest::newRow("volume min") << kChannelVolume << 0 << "-60dB";
        QTest::newRow("volume max") << kChannelVolume << 660 << "6dB";
        QTest::newRow("ms 0") << kDelayMs << 0 << "0.000";
        // 48 raw units are one millisecond, shown with three decimals: 1 / 48 = 0.0208 becomes
        // 0.021, and 353 / 48 = 7.3542 becomes 7.354.
        QTest::newRow("ms 1") << kDelayMs << 1 << "0.021";
        QTest::newRow("ms 48") << kDelayMs << 48 << "1.000";
        QTest::newRow("ms max") << kDelayMs << 353 << "7.354";
        // Centimetres and inches are shown as whole numbers, so neighbouring raw values can share
        // one text: 48 and 49 both show 35 cm.
        QTest::newRow("cm 48") << kDelayCm << 48 << "35";
        QTest::newRow("cm 120 half") << kDelayCm << 120 << "87";
        QTest::newRow("cm max") << kDelayCm << 353 << "254";
        QTest::newRow("inch 48") << kDelayInch << 48 << "14";
        QTest::newRow("inch max") << kDelayInch << 353 << "100";
        QTest::newRow("filter low") << kFilterFreq << 20 << "20Hz";
        QTest::newRow("filter high") << kFilterFreq << 20000 << "20000Hz";
        QTest::newRow("main volume") << kMainVolume << 35 << "35";
        QTest::newRow("inverted 0") << kKeepLevel << 100 << "0";
        QTest::newRow("inverted 100") << kKeepLevel << 0 << "100";
        QTest::newRow("inverted 70") << kKeepLevel << 30 << "70";
        QTest::newRow("db offset") << kDbOffset << 0 << "-60dB";
        QTest::newRow("mix") << kMix << 55 << "55";
        QTest::newRow("plain") << kPlain << 7 << "7";
        QTest::newRow("bass phase") << kBassPhase << 90 << QString::fromUtf8("180°");
        QTest::newRow("dBu top") << kNoiseGate << 80 << "-40dBu";
        QTest::newRow("dBu low") << kNoiseGate << 1 << "-119dBu";
        QTest::newRow("dBu scaled min") << kStartLevel << 0 << "-120";
        QTest::newRow("dBu scaled max") << kStartLevel << 120 << "0";
        QTest::newRow("seconds") << kSeconds << 30 << "30";
        QTest::newRow("sub level 9") << kSubLevel << 360 << "9";
        QTest::newRow("sub level 15") << kSubLevel << 600 << "15";
        // 399 / 40 is 9.975 and is cut, not rounded, so the text stays at 9 until raw 400.
        QTest::newRow("sub level between") << kSubLevel << 399 << "9";
        QTest::newRow("unknown kind") << kUnknown << 5 << "null";
    }
    void textOfValue()
    {
        QFETCH(Config, config);
        QFETCH(int, value);
        QFETCH(QString, text);
        NumSpin& box = *window->first;
        Configure(box, config);
        // The rows hold values inside their range, so none is clamped and value() must return
        // exactly what was set.
        box.SetValueChecked(value);
        QCOMPARE(box.value(), value);
        QCOMPARE(Edit(box)->text(), text);
    }

    void valueOfText_data()
    {
        QTest::addColumn<Config>("config");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        // Since the table falls, a Q above its top reads as the lowest raw value and a Q below its
        // end as the highest.
        QTest::newRow("Q above table") << kQ << "50" << 0;
        QTest::newRow("Q below table") << kQ << "0.1" << 295;
        QTest::newRow("Q table entry") << kQ << "5.764" << 20;
        QTest::newRow("freq clamps") << kEqFreq << "25000" << 20000;
        QTest::newRow("freq cut") << kEqFreq << "100.7" << 100;
        // Text without a digit gives no number and ends at the minimum of 20.
        QTest::newRow("freq no digits") << kEqFreq << "abc" << 20;
        // -3.3 * 10 + 600 = 567.
        QTest::newRow("gain -3.3") << kEqGain << "-3.3" << 567;
        QTest::newRow("gain 12.5 clamps") << kEqGain << "12.5" << 720;
        QTest::newRow("gain comma") << kEqGain << "1,5" << 615;
        // An empty text means a gain of 0, which is raw 600, while the off text in the next row
        // means the minimum, 480.
        QTest::newRow("gain empty") << kEqGain << "" << 600;
        QTest::newRow("gain off") << kEqGain << QString::fromUtf8("关闭") << 480;
        // Numbers far beyond the range of int must end at the nearer limit and not wrap round to
        // the other side.
        QTest::newRow("gain huge") << kEqGain << "999999999999999999999" << 720;
        QTest::newRow("gain huge negative") << kEqGain << "-999999999.999999999" << 480;
        QTest::newRow("volume -6dB") << kChannelVolume << "-6dB" << 540;
        QTest::newRow("volume 6.5 clamps") << kChannelVolume << "6.5" << 660;
        QTest::newRow("volume off") << kChannelVolume << QString::fromUtf8("关闭") << 0;
        QTest::newRow("ms 7.4") << kDelayMs << "7.4" << 353;
        QTest::newRow("ms -1") << kDelayMs << "-1" << 0;
        QTest::newRow("ms 1") << kDelayMs << "1" << 48;
        QTest::newRow("ms comma") << kDelayMs << "1,5" << 72;
        // Half a raw step is 0.5 / 48 = 0.01041666... ms. 0.0104166 * 48 is 0.499997 and rounds to
        // 0; 0.0520834 * 48 is 2.500003 and rounds to 3. All typed decimals count, although the
        // box shows three.
        QTest::newRow("ms 7 decimals below a half step") << kDelayMs << "0.0104166" << 0;
        QTest::newRow("ms 7 decimals above a half step") << kDelayMs << "0.0520834" << 3;
        // Here the ninth decimal decides: 0.052083334 * 48 lies just above 2.5 and gives 3, while
        // 0.052083333 * 48 lies just below and gives 2.
        QTest::newRow("ms 9 decimals, comma") << kDelayMs << "0,052083334" << 3;
        QTest::newRow("ms 9 decimals below, comma") << kDelayMs << "0,052083333" << 2;
        // Typed 35 reads as 49, although raw 48 shows 35 too. Reading a shown text back can
        // therefore move the value.
        QTest::newRow("cm 35") << kDelayCm << "35" << 49;
        QTest::newRow("inch 200") << kDelayInch << "200" << 353;
        QTest::newRow("filter with unit") << kFilterFreq << "1000Hz" << 1000;
        QTest::newRow("main volume") << kMainVolume << "40" << 35;
        QTest::newRow("inverted") << kKeepLevel << "30" << 70;
        // The off text gives the raw minimum, 0, which this kind shows as 100.
        QTest::newRow("inverted off") << kKeepLevel << QString::fromUtf8("关闭") << 0;
        // 100 - 150 is -50, which is clamped to 0 after the inversion.
        QTest::newRow("inverted over") << kKeepLevel << "150" << 0;
        QTest::newRow("db offset") << kDbOffset << "-6dB" << 54;
        // Junk counts as 0 dB, and that is the offset itself, raw 60.
        QTest::newRow("db offset junk") << kDbOffset << "x" << 60;
        // Half of -3 is -1.5 and is cut towards zero, giving -1.
        QTest::newRow("bass phase") << kBassPhase << "-3" << -1;
        QTest::newRow("bass phase even") << kBassPhase << "120" << 60;
        QTest::newRow("dBu") << kNoiseGate << "-100dBu" << 20;
        QTest::newRow("dBu off") << kNoiseGate << QString::fromUtf8("关闭") << 0;
        QTest::newRow("dBu scaled") << kStartLevel << "-20" << 100;
        QTest::newRow("seconds below") << kSeconds << "1" << 2;
        QTest::newRow("sub level 9.5") << kSubLevel << "9.5" << 380;
        QTest::newRow("sub level 15") << kSubLevel << "15" << 600;
        // The range starts at -5 so that the two outcomes differ: a kind that knew the off text
        // would give the minimum, -5, but this one finds no number and gives 0.
        QTest::newRow("off text only for scaled kinds") << Config{KindSeconds, -5, 30, 1, 0} << QString::fromUtf8("关闭") << 0;
        QTest::newRow("unknown kind") << kUnknown << "5" << 0;
    }
    void valueOfText()
    {
        QFETCH(Config, config);
        QFETCH(QString, text);
        QFETCH(int, value);
        NumSpin& box = *window->first;
        Configure(box, config);
        // Converts only; the result is compared directly and nothing is typed into the box.
        QCOMPARE(box.ValueFromString(text), value);
    }

    void specialValueTextShowsAndReadsTheMinimum()
    {
        NumSpin& box = *window->first;
        Configure(box, kNoiseGate);
        // Qt shows the special text in place of the number while the value is at the minimum, here
        // raw 0.
        box.setSpecialValueText(QString::fromUtf8("关闭"));
        box.SetValueChecked(0);
        QCOMPARE(Edit(box)->text(), QString::fromUtf8("关闭"));
        box.SetValueChecked(55);
        QCOMPARE(Edit(box)->text(), QString("-65dBu"));
        QCOMPARE(box.ValueFromString(QString::fromUtf8("关闭")), 0);
        // Typed in, the off text is taken like a number.
        Focus(&box);
        Edit(box)->selectAll();
        // These characters have no Qt key code, so each is sent as an unknown key that carries its
        // text.
        for (QChar ch : QString::fromUtf8("关闭"))
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QCOMPARE(Edit(box)->text(), QString::fromUtf8("关闭"));
        // Created after the typing, so it counts what Return sends. The value goes from 55 to 0
        // and must be reported once.
        QSignalSpy changed(&box, SIGNAL(spinValue_Changed(int, int)));
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.value(), 0);
        QCOMPARE(changed.count(), 1);
    }

    void suffixIsNotPartOfTheNumber()
    {
        NumSpin& box = *window->first;
        Configure(box, kKeepLevel);
        box.setSuffix("%");
        box.SetValueChecked(100);
        QCOMPARE(Edit(box)->text(), QString("0%"));
        // The suffix is taken off before the inversion: 100 - 20 = 80.
        QCOMPARE(box.ValueFromString("20%"), 80);
    }

    void stepping_data()
    {
        QTest::addColumn<Config>("config");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("result");
        // Up means that the shown number rises. Raw 50 shows 50, and raw 49 shows 51.
        QTest::newRow("inverted up lowers") << kKeepLevel << 50 << true << 49;
        QTest::newRow("inverted down raises") << kKeepLevel << 50 << false << 51;
        // Raw 0 already shows 100, the top, so up stays put while down can still go to 1.
        QTest::newRow("inverted up at raw min") << kKeepLevel << 0 << true << 0;
        QTest::newRow("inverted down at raw min") << kKeepLevel << 0 << false << 1;
        // Filter steps go along a grid. 49 and 51 are on it and 50 is not: from 50 either
        // direction leads to the nearest grid point, and down from 51 skips 50.
        QTest::newRow("filter 50 up") << kFilterFreq << 50 << true << 51;
        QTest::newRow("filter 51 up on grid") << kFilterFreq << 51 << true << 52;
        QTest::newRow("filter 51 down on grid") << kFilterFreq << 51 << false << 49;
        QTest::newRow("filter 50 down") << kFilterFreq << 50 << false << 49;
        QTest::newRow("filter top up") << kFilterFreq << 20000 << true << 20000;
        QTest::newRow("filter top down") << kFilterFreq << 20000 << false << 19585;
        // Between the last two grid points, 19585 and 20000, a step up goes to the end and not
        // past it.
        QTest::newRow("filter near top up") << kFilterFreq << 19999 << true << 20000;
        QTest::newRow("filter bottom down") << kFilterFreq << 20 << false << 20;
        QTest::newRow("filter 1000 up") << kFilterFreq << 1000 << true << 1030;
        // Volume moves by the configured step of 10. A step that would leave the range stops at
        // its end: 655 + 10 becomes 660.
        QTest::newRow("volume by step") << kChannelVolume << 600 << true << 610;
        QTest::newRow("volume clamps up") << kChannelVolume << 655 << true << 660;
        QTest::newRow("volume clamps down") << kChannelVolume << 5 << false << 0;
        QTest::newRow("sub level by step") << kSubLevel << 360 << true << 400;
        // Gain is configured with a step of 10, yet a single step moves it by 1.
        QTest::newRow("gain by one") << kEqGain << 600 << true << 601;
        QTest::newRow("Q at end") << kQ << 295 << true << 295;
        QTest::newRow("delay down at 0") << kDelayCm << 0 << false << 0;
        QTest::newRow("delay up") << kDelayCm << 10 << true << 11;
    }
    void stepping()
    {
        QFETCH(Config, config);
        QFETCH(int, start);
        QFETCH(bool, up);
        QFETCH(int, result);
        NumSpin& box = *window->first;
        Configure(box, config);
        // The route index is passed on as the second argument of the long signal form.
        box.RouteIndex = 4;
        box.SetValueChecked(start);
        // The signal is overloaded, so each spy names the exact signature it listens to. Both
        // forms must fire once per step.
        QSignalSpy spy(&box, SIGNAL(spinValue_Changed(int, int)));
        QSignalSpy shortForm(&box, SIGNAL(spinValue_Changed(int)));
        up ? box.StepUp() : box.StepDown();
        QCOMPARE(shortForm.count(), 1);
        QCOMPARE(box.value(), result);
        // LastValue keeps the value from before the step.
        QCOMPARE(box.LastValue(), start);
        QCOMPARE(box.LastStepWasUp(), up);
        // Rows at the end of a range expect this too: a step that cannot move the value is still
        // reported.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), result);
        QCOMPARE(spy.at(0).at(1).toInt(), 4);
    }

    void filterGridWalksToBothEnds()
    {
        NumSpin& box = *window->first;
        Configure(box, kFilterFreq);
        box.SetValueChecked(20);
        int steps = 0;
        // The cap ends the loop if the walk should fail to reach the end.
        while (box.value() < 20000 && steps < 1000) {
            const int before = box.value();
            box.StepUp();
            // Every step must move strictly upwards; a grid point that leads back to itself fails
            // here, and the message gives its value.
            QVERIFY2(box.value() > before, qPrintable(QString::number(before)));
            ++steps;
        }
        QCOMPARE(box.value(), 20000);
        // Bounds the steps of the upward walk to fewer than 272.
        QVERIFY(steps < 31 + 241);
        // The counter is not set back, so the cap of 2000 covers both walks together.
        while (box.value() > 20 && steps < 2000) {
            const int before = box.value();
            box.StepDown();
            QVERIFY2(box.value() < before, qPrintable(QString::number(before)));
            ++steps;
        }
        QCOMPARE(box.value(), 20);
    }

    void keysStepByTheKindAndReport_data()
    {
        QTest::addColumn<Config>("config");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("up") << kEqGain << 600 << int(Qt::Key_Up) << 601;
        // Qt turns a page key into ten steps in one call: ten times 1 for gain, and ten grid
        // points for the filter, from 1000 to 1335. Either way one signal is expected.
        QTest::newRow("page up") << kEqGain << 600 << int(Qt::Key_PageUp) << 610;
        QTest::newRow("page down") << kEqGain << 600 << int(Qt::Key_PageDown) << 590;
        QTest::newRow("inverted down at raw min") << kKeepLevel << 0 << int(Qt::Key_Down) << 1;
        // Raw 100 shows 0, so up is possible and leads to raw 99, shown as 1.
        QTest::newRow("inverted up at raw max") << kKeepLevel << 100 << int(Qt::Key_Up) << 99;
        QTest::newRow("grid page up") << kFilterFreq << 1000 << int(Qt::Key_PageUp) << 1335;
        QTest::newRow("up at max still reports") << kEqGain << 720 << int(Qt::Key_Up) << 720;
    }
    void keysStepByTheKindAndReport()
    {
        QFETCH(Config, config);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, result);
        NumSpin& box = *window->first;
        Configure(box, config);
        box.SetValueChecked(start);
        Focus(&box);
        // Created after the focus change, so it counts the key's report alone.
        QSignalSpy spy(&box, SIGNAL(spinValue_Changed(int, int)));
        QTest::keyClick(&box, Qt::Key(key));
        QCOMPARE(box.value(), result);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), result);
    }

    void contextMenuStepsLikeTheArrows()
    {
        NumSpin& box = *window->first;
        Configure(box, kKeepLevel);
        // Raw 0 shows 100. Stepping down must be possible here, although the raw value is already
        // at its minimum.
        box.SetValueChecked(0);
        QSignalSpy spy(&box, SIGNAL(spinValue_Changed(int, int)));
        bool found = false;
        // Qt runs the spin box menu in an event loop of its own, so sendEvent does not return
        // until the menu closes. The code that picks the entry must be queued before that.
        QTimer::singleShot(50, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                // Menu texts may carry an ampersand for the shortcut letter, which has to go
                // before the comparison.
                if (action->text().remove('&') == QLatin1String("Step down")) {
                    // Records whether the entry was enabled, so that a greyed-out one fails the
                    // test as well as a missing one.
                    found = action->isEnabled();
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            // Without a matching entry the menu must still be closed, or sendEvent would not
            // return.
            menu->close();
        });
        // A second way out: whatever popup is still open after two seconds is closed, so a failure
        // cannot hang the test run.
        QTimer::singleShot(2000, this, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        const QPoint pos(box.width() / 2, box.height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, box.mapToGlobal(pos));
        QApplication::sendEvent(&box, &event);
        QVERIFY(found);
        QCOMPARE(box.value(), 1);
        QCOMPARE(spy.count(), 1);
    }

    void rangeWarningGoesThroughThePresenter()
    {
        NumSpin& box = *window->first;
        Configure(box, kEqFreq);
        QSignalSpy spy(&box, SIGNAL(spinValue_Changed(int, int)));
        box.SetValueChecked(25000);
        // The value is clamped, but LastValue keeps the rejected 25000.
        QCOMPARE(box.value(), 20000);
        QCOMPARE(box.LastValue(), 25000);
        // The notice is sent from the event loop, so the test has to let it run.
        QTRY_COMPARE(presenter->messages.size(), 1);
        QCOMPARE(presenter->messages[0].text, QString::fromUtf8("EQ频率Pos数据错误：25000"));
        QCOMPARE(presenter->messages[0].kind, 1);
        // Setting a value from code sends no change signal, even when it is clamped.
        QCOMPARE(spy.count(), 0);
    }

    void warningLabels_data()
    {
        QTest::addColumn<Config>("config");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // The rows use values outside the range, and each label names the quantity. The three
        // delay kinds share theirs, so the inch row stands for all of them.
        QTest::newRow("Q") << kQ << 300 << QString::fromUtf8("Q值Pos数据错误：300");
        QTest::newRow("gain") << kEqGain << 0 << QString::fromUtf8("EQ增益Pos数据错误：0");
        QTest::newRow("volume") << kChannelVolume << -5 << QString::fromUtf8("通道音量Pos数据错误：-5");
        QTest::newRow("delay") << kDelayInch << 400 << QString::fromUtf8("延时Pos数据错误：400");
        QTest::newRow("filter") << kFilterFreq << 10 << QString::fromUtf8("高低通频率Pos数据错误：10");
        QTest::newRow("main") << kMainVolume << 36 << QString::fromUtf8("主音量Pos数据错误：36");
        QTest::newRow("mix") << kMix << 101 << QString::fromUtf8("混音Pos数据错误：101");
        QTest::newRow("phase") << kBassPhase << 91 << QString::fromUtf8("低音相位Pos数据错误：91");
        // This kind has no name for its quantity, so the text starts with the common part.
        QTest::newRow("no label") << kSeconds << 31 << QString::fromUtf8("Pos数据错误：31");
    }
    void warningLabels()
    {
        QFETCH(Config, config);
        QFETCH(int, value);
        QFETCH(QString, text);
        NumSpin& box = *window->first;
        Configure(box, config);
        box.SetValueChecked(value);
        // Hands the notice over now instead of waiting for the event loop.
        RangeWarnings::Flush();
        QCOMPARE(presenter->messages.size(), 1);
        QCOMPARE(presenter->messages[0].text, text);
    }

    void oneNoticePerRefresh()
    {
        NumSpin& a = *window->first;
        NumSpin& b = *window->second;
        Configure(a, kEqGain);
        Configure(b, kDelayMs);
        a.SetValueChecked(800);
        b.SetValueChecked(360);
        // A valid value does not take back the warning that the same box raised before; 800 must
        // still be listed.
        a.SetValueChecked(600);
        b.SetValueChecked(-2);
        // Nothing is shown until control returns to the event loop, which is what lets several
        // boxes share one notice.
        QCOMPARE(presenter->messages.size(), 0);
        QTRY_COMPARE(presenter->messages.size(), 1);
        // One line per bad value, in the order they were set, across both boxes.
        QCOMPARE(presenter->messages[0].text.split('\n'),
                 QStringList({QString::fromUtf8("EQ增益Pos数据错误：800"), QString::fromUtf8("延时Pos数据错误：360"),
                              QString::fromUtf8("延时Pos数据错误：-2")}));
        // Gives a second, unwanted notice time to appear.
        QTest::qWait(20);
        QCOMPARE(presenter->messages.size(), 1);
        // A later refresh gets its own notice.
        a.SetValueChecked(100);
        QTRY_COMPARE(presenter->messages.size(), 2);
    }

    void longNoticeListsEveryValue()
    {
        NumSpin& box = *window->first;
        Configure(box, kMix);
        // 150 different values, 200 to 349, all above the maximum of 100. None may be dropped or
        // shortened away.
        for (int i = 0; i < 150; ++i)
            box.SetValueChecked(200 + i);
        RangeWarnings::Flush();
        QCOMPARE(presenter->messages.size(), 1);
        const QStringList lines = presenter->messages[0].text.split('\n');
        QCOMPARE(lines.size(), 150);
        QCOMPARE(lines.first(), QString::fromUtf8("混音Pos数据错误：200"));
        QCOMPARE(lines.last(), QString::fromUtf8("混音Pos数据错误：349"));
    }

    // A refresh while the notice is still open finds the same values: no second notice
    // over the first. Other values get their own.
    void noNoticeOverTheSameOpenNotice()
    {
        NumSpin& box = *window->first;
        Configure(box, kMix);
        int nested = 0;
        // The presenter calls this while the first notice counts as open, so the values set inside
        // it act as a refresh behind an open notice.
        presenter->answerFor = [&](const QString&, int, int) {
            // Only the first call does the nested work. The notice for 301 comes through here as
            // well and just gets its answer.
            if (nested++ == 0) {
                box.SetValueChecked(300);
                RangeWarnings::Flush();
                box.SetValueChecked(301);
                RangeWarnings::Flush();
            }
            return 1;
        };
        box.SetValueChecked(300);
        RangeWarnings::Flush();
        // The callback refers to local variables, so it is removed before later messages could
        // call it.
        presenter->answerFor = nullptr;
        // 300 from outside and 301 from inside; the repeated 300 was held back.
        QCOMPARE(presenter->messages.size(), 2);
        QCOMPARE(presenter->messages[0].text, QString::fromUtf8("混音Pos数据错误：300"));
        QCOMPARE(presenter->messages[1].text, QString::fromUtf8("混音Pos数据错误：301"));
        // Once it is closed, a later refresh shows it again.
        box.SetValueChecked(300);
        RangeWarnings::Flush();
        QCOMPARE(presenter->messages.size(), 3);
    }

    void inRangeValuesWarnNothing()
    {
        NumSpin& box = *window->first;
        Configure(box, kEqGain);
        // Both limits belong to the range.
        box.SetValueChecked(480);
        box.SetValueChecked(720);
        // Warnings arrive from the event loop, so the empty list means something only after it has
        // run.
        QTest::qWait(10);
        QVERIFY(presenter->messages.isEmpty());
    }

    void focusInReportsAndSelectsAll()
    {
        NumSpin& box = *window->first;
        Configure(box, kEqGain);
        // The click signal carries this index, so a receiver can tell which box got the focus.
        box.RouteIndex = 3;
        box.SetValueChecked(615);
        QSignalSpy clicked(&box, SIGNAL(spinClicked(int)));
        Focus(&box);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 3);
        // The selection may be made after the focus event itself, hence the wait.
        QTRY_COMPARE(Edit(box)->selectedText(), QString("1.5"));
    }

    void focusRoundTripChangesNothing_data()
    {
        QTest::addColumn<Config>("config");
        QTest::newRow("ms") << kDelayMs;
        QTest::newRow("cm") << kDelayCm;
        QTest::newRow("inch") << kDelayInch;
        QTest::newRow("gain") << kEqGain;
        QTest::newRow("volume") << kChannelVolume;
        QTest::newRow("sub level") << kSubLevel;
        QTest::newRow("Q") << kQ;
    }
    void focusRoundTripChangesNothing()
    {
        QFETCH(Config, config);
        NumSpin& box = *window->first;
        Configure(box, config);
        QSignalSpy changed(&box, SIGNAL(spinValue_Changed(int, int)));
        QSignalSpy out(&box, SIGNAL(spinFocusOut()));
        int rounds = 0;
        // Wide ranges go in steps of 7 to keep the run short. As 7 does not divide 40, the sub
        // level also meets values between two texts: 399 shows 9, and reading that back would give
        // 360.
        for (int v = config.minimum; v <= config.maximum; v += (config.maximum > 400 ? 7 : 1)) {
            box.SetValueChecked(v);
            Focus(&box);
            Focus(window->second);
            // Leaving a box without an edit must not read its text again. In cm, 48 shows 35,
            // which reads as 49.
            QCOMPARE(box.value(), v);
            ++rounds;
        }
        QCOMPARE(changed.count(), 0);
        QCOMPARE(out.count(), rounds);
    }

    void typedTextIsAppliedOnFocusOut()
    {
        NumSpin& box = *window->first;
        Configure(box, kEqGain);
        box.SetValueChecked(600);
        Focus(&box);
        Edit(box)->selectAll();
        QTest::keyClicks(&box, "12.5");
        // Typing alone leaves the value as it was; it is applied when the focus goes or Return is
        // pressed.
        QCOMPARE(box.value(), 600);
        QSignalSpy changed(&box, SIGNAL(spinValue_Changed(int, int)));
        QSignalSpy out(&box, SIGNAL(spinFocusOut()));
        Focus(window->second);
        QCOMPARE(changed.count(), 1);
        // 12.5 reads as 725 and is clamped to 720, so the text is rewritten as 12.0.
        QCOMPARE(changed.at(0).at(0).toInt(), 720);
        // The route index was not set in this test, and -1 is what is sent then.
        QCOMPARE(changed.at(0).at(1).toInt(), -1);
        QCOMPARE(out.count(), 1);
        QCOMPARE(Edit(box)->text(), QString("12.0"));
    }

    void returnAppliesTypedText()
    {
        NumSpin& box = *window->first;
        Configure(box, kDelayCm);
        box.SetValueChecked(0);
        Focus(&box);
        Edit(box)->selectAll();
        QTest::keyClicks(&box, "35");
        QSignalSpy changed(&box, SIGNAL(spinValue_Changed(int, int)));
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(changed.count(), 1);
        // The text stays 35, since raw 49 shows the same number that was typed.
        QCOMPARE(box.value(), 49);
        QCOMPARE(Edit(box)->text(), QString("35"));
        // Applied once: leaving the box afterwards sends nothing more.
        Focus(window->second);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(box.value(), 49);
    }

    void stepStartsFromTypedText_data()
    {
        QTest::addColumn<Config>("config");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        // The typed 3 is raw 630, and one step up makes 631.
        QTest::newRow("gain up") << kEqGain << "3" << int(Qt::Key_Up) << 631;
        QTest::newRow("gain down") << kEqGain << "-3" << int(Qt::Key_Down) << 569;
        QTest::newRow("filter up") << kFilterFreq << "1000" << int(Qt::Key_Up) << 1030;
        // The typed 1 is raw 48, and a page is ten steps: 58.
        QTest::newRow("ms page up") << kDelayMs << "1" << int(Qt::Key_PageUp) << 58;
    }
    void stepStartsFromTypedText()
    {
        QFETCH(Config, config);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, result);
        NumSpin& box = *window->first;
        Configure(box, config);
        // Starts at the maximum, so a step from the old value instead of the typed one would give
        // a different result.
        box.SetValueChecked(config.maximum);
        Focus(&box);
        Edit(box)->selectAll();
        QTest::keyClicks(&box, typed);
        QSignalSpy changed(&box, SIGNAL(spinValue_Changed(int, int)));
        QTest::keyClick(&box, Qt::Key(key));
        QCOMPARE(box.value(), result);
        // Typed text and step are reported together, as one change with the final value.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), result);
        QVERIFY(!box.IsTextEdited());
    }

    void mainWindowStepUsesTypedText()
    {
        NumSpin& box = *window->first;
        Configure(box, kEqGain);
        box.SetValueChecked(480);
        Focus(&box);
        Edit(box)->selectAll();
        QTest::keyClicks(&box, "12");
        // Calls the step directly instead of sending a key. The typed 12 is 720, so the result is
        // 719; from the old 480 it could not go down at all.
        box.StepDown();
        QCOMPARE(box.value(), 719);
    }

    void strayCharactersAreRefused_data()
    {
        QTest::addColumn<Config>("config");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters") << kEqGain << "1a2b" << "12";
        QTest::newRow("comma") << kEqGain << "1,5" << "1,5";
        // The second point is refused but the digit after it is kept.
        QTest::newRow("second point") << kEqGain << "1.2.3" << "1.23";
        QTest::newRow("blank") << kDelayMs << "1 5" << "15";
        // A minus is refused once there is a digit in front of it.
        QTest::newRow("minus inside") << kDelayMs << "1-5" << "15";
    }
    void strayCharactersAreRefused()
    {
        QFETCH(Config, config);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        NumSpin& box = *window->first;
        Configure(box, config);
        box.SetValueChecked(config.minimum);
        Focus(&box);
        Edit(box)->selectAll();
        QTest::keyClicks(&box, typed);
        // Reads the text as it stands while typing, before anything is applied.
        QCOMPARE(Edit(box)->text(), shown);
    }

    void unitTextCanBeEdited()
    {
        NumSpin& box = *window->first;
        Configure(box, kFilterFreq);
        box.SetValueChecked(1000);
        Focus(&box);
        // Position 4 is between 1000 and Hz, so Backspace removes the last zero and leaves the
        // unit.
        Edit(box)->setCursorPosition(4);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(Edit(box)->text(), QString("100Hz"));
        // Applies the edit while the box keeps the focus.
        box.ApplyText();
        QCOMPARE(box.value(), 100);
    }

    void applyTextWithoutEditDoesNothing()
    {
        NumSpin& box = *window->first;
        Configure(box, kDelayCm);
        // With 48 raw units to about 35 cm, raw 2 is some 1.5 cm. The whole number in the box
        // cannot stand for it exactly, so reading the text again could change the value.
        box.SetValueChecked(2);
        QSignalSpy changed(&box, SIGNAL(spinValue_Changed(int, int)));
        box.ApplyText();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(box.value(), 2);
    }

    void wheelOnlyWhenFocused()
    {
        NumSpin& box = *window->first;
        Configure(box, kEqGain);
        box.SetValueChecked(600);
        Focus(window->second);
        QSignalSpy changed(&box, SIGNAL(spinValue_Changed(int, int)));
        // An unfocused box passes the wheel on, so scrolling over it does not change a setting.
        QVERIFY(!SendWheel(&box, 120));
        QCOMPARE(box.value(), 600);
        QCOMPARE(changed.count(), 0);
        Focus(&box);
        // A delta of 120 is one wheel notch and one step.
        QVERIFY(SendWheel(&box, 120));
        QCOMPARE(box.value(), 601);
        // Two notches in one event move the value by two, from 601 to 599, but count as one
        // change.
        QVERIFY(SendWheel(&box, -240));
        QCOMPARE(box.value(), 599);
        QCOMPARE(changed.count(), 2);
    }

    void linkedLabelFollowsFocus()
    {
        NumSpin& box = *window->first;
        NumLabel label(window.get());
        // The label takes the highlight colour while the box has the focus and its default colour
        // after that.
        box.SetLinkedLabel(&label, true);
        Focus(&box);
        QCOMPARE(label.TextColor(), QString("#F00"));
        Focus(window->second);
        QCOMPARE(label.TextColor(), QString("#666"));
    }

    void kindChangeRedrawsTheText()
    {
        NumSpin& box = *window->first;
        Configure(box, kDelayMs);
        box.SetValueChecked(48);
        QCOMPARE(Edit(box)->text(), QString("1.000"));
        box.SetKind(KindDelayCm, false);
        // With false the kind changes but the text still shows milliseconds; with true it is
        // redrawn at once.
        QCOMPARE(Edit(box)->text(), QString("1.000"));
        box.SetKind(KindDelayCm, true);
        QCOMPARE(Edit(box)->text(), QString("35"));
        box.SetKind(KindDelayInch, true);
        QCOMPARE(Edit(box)->text(), QString("14"));
        QCOMPARE(box.value(), 48);
    }

    void delayBoxesAgreeWithDelayLabels()
    {
        NumSpin& box = *window->first;
        Configure(box, kDelayMs);
        // The same number serves as the box's kind and as the delay unit, so the two numberings
        // have to agree from 4 to 6.
        for (int unit = 4; unit <= 6; ++unit) {
            box.SetKind(unit, false);
            for (int s = 0; s <= 353; ++s) {
                // DelayInUnit takes an output number and not a delay, so the value is first
                // written to that output in the live program.
                WriteS16(OutputBytes(g_LiveProgram, 1) + kOutDelay, s);
                box.SetValueChecked(s);
                QCOMPARE(Edit(box)->text(), DelayUnitText(DelayInUnit(1, unit), unit));
            }
        }
    }

    void textColour()
    {
        NumSpin& box = *window->first;
        box.SetTextColor("#0e9ee7");
        QCOMPARE(box.styleSheet(), QString("color:#0e9ee7"));
    }

    // A repeated colour is not set again; every change still reaches the shown text.
    void textColourFollowsEachChange()
    {
        NumSpin& box = *window->first;
        // The list has direct repeats as well as returns to an earlier colour, so a check against
        // anything but the last colour set would fail.
        for (const char* colour : {"#0e9ee7", "#0e9ee7", "#ffffff", "#0e9ee7", "#ffffff", "#ffffff"}) {
            box.SetTextColor(colour);
            // Makes Qt apply the style sheet now, so the palette read below is up to date.
            box.ensurePolished();
            Edit(box)->ensurePolished();
            QCOMPARE(Edit(box)->palette().color(QPalette::Text), QColor(colour));
        }
    }
};

QTEST_MAIN(TestNumSpin)
#include "tst_NumSpin.moc"
