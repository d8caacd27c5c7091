/*
 * Drives a CHGainSpin in a small window and checks the number it shows, the value it keeps, the
 * signals it sends and the ring it paints. init() builds and activates a new window before each
 * test function and data row, and cleanup() destroys it, so no widget state passes between cases.
 * The gain box starts with the channel settings, and tests of the other scale call SetSubwoofer()
 * first. A plain line edit beside it takes the focus away, because a typed number is applied when
 * the gain box loses focus.
 */
#include <QtTest>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

// The line edit inside a spin box.
static QLineEdit* Edit(const QWidget& box) { return box.findChild<QLineEdit*>(); }

#include "controls/CHGainSpin.h"

// The gain box as the gain form sets it up, and a second widget to take the focus.
class Window : public QWidget {
public:
    Window()
    {
        auto* layout = new QVBoxLayout(this);
        gain = new CHGainSpin(this);
        other = new QLineEdit(this);
        layout->addWidget(gain);
        layout->addWidget(other);
        // RingPixel() and the size check of the grabbed image rely on these 50 pixels.
        gain->setFixedSize(50, 50);
        gain->setObjectName("QSP_CH_Gain");
        gain->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // As the skin styles it: the number floats on the gauge.
        gain->setStyleSheet("QSpinBox{border:none;background:transparent;color:white;}"
                            "QLineEdit{background:transparent;}");
        SetChannel();
        resize(120, 120);
    }
    // Ten value units make one dB and 600 is 0 dB. The text is the value divided by the step, less
    // the offset: 540 / 10 - 60 = -6.
    void SetChannel()
    {
        gain->NoOffset = false;
        gain->SetRange(0, 660);
        gain->SetStep(10);
        gain->SetOffset(60);
    }
    void SetSubwoofer()
    {
        // With this flag set the offset of 60 from SetChannel() must not show in the number: 360 /
        // 40 = 9 and 600 / 40 = 15.
        gain->NoOffset = true;
        gain->SetRange(0, 600);
        gain->SetStep(40);
    }
    // Both widgets are children of the window, so these pointers are valid until cleanup() resets
    // it.
    CHGainSpin* gain;
    QLineEdit* other;
};

class TestCHGainSpin : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Window> window;

    // Waits in the event loop until the focus has arrived. A failure returns from this helper
    // alone, so the calling test runs on although it is already marked as failed.
    void Focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(w->hasFocus());
    }

    QColor RingPixel(const QImage& image, double degrees)
    {
        // Middle of the 3-pixel ring of a 50 x 50 box, Qt angle (counter-clockwise from 3 o'clock).
        const double r = 25.0 - 1.5;
        // The image's y axis points down, hence the minus for y below. At 45 degrees both offsets
        // are 23.5 * 0.7071 = 16.6, which gives the pixel (41, 8).
        const double a = qDegreesToRadians(degrees);
        const int x = int(std::floor(25.0 + r * std::cos(a)));
        const int y = int(std::floor(25.0 - r * std::sin(a)));
        return image.pixelColor(qBound(0, x, 49), qBound(0, y, 49));
    }

private slots:
    void init()
    {
        window = std::make_unique<Window>();
        window->show();
        QApplication::setActiveWindow(window.get());
        // A widget gets the keyboard focus only in the active window, so without this wait Focus()
        // could time out.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup() { window.reset(); }

    void textOfValue_data()
    {
        QTest::addColumn<bool>("subwoofer");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0 dB") << false << 600 << "0";
        QTest::newRow("-6 dB") << false << 540 << "-6";
        QTest::newRow("max") << false << 660 << "6";
        QTest::newRow("min") << false << 0 << "-60";
        // The division cuts: 605 / 10 is 60, less 60 shows 0, while value() must still be 605.
        QTest::newRow("between steps") << false << 605 << "0";
        QTest::newRow("sub 9") << true << 360 << "9";
        QTest::newRow("sub 15") << true << 600 << "15";
        QTest::newRow("sub 0") << true << 0 << "0";
    }
    void textOfValue()
    {
        QFETCH(bool, subwoofer);
        QFETCH(int, value);
        QFETCH(QString, text);
        if (subwoofer)
            window->SetSubwoofer();
        window->gain->SetValue(value, false);
        QCOMPARE(window->gain->value(), value);
        QCOMPARE(Edit(*window->gain)->text(), text);
    }

    // The way back from text to value: (-6 + 60) * 10 = 540. 7 would give 670 and -61 would give
    // -10, so both end at the limits. Text without a number counts as 0, which is 600 for a
    // channel and 0 for the subwoofer.
    void valueOfText_data()
    {
        QTest::addColumn<bool>("subwoofer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("-6") << false << "-6" << 540;
        QTest::newRow("7 clamps") << false << "7" << 660;
        QTest::newRow("-61 clamps") << false << "-61" << 0;
        QTest::newRow("not a number") << false << "x" << 600;
        QTest::newRow("empty") << false << "" << 600;
        // Adding the offset or multiplying by the step would overflow a 32-bit int here; the
        // result must still be the nearer limit and not a wrapped number.
        QTest::newRow("huge") << false << "2147483647" << 660;
        QTest::newRow("huge negative") << false << "-2147483648" << 0;
        QTest::newRow("sub 15") << true << "15" << 600;
        QTest::newRow("sub 9") << true << "9" << 360;
        QTest::newRow("sub empty") << true << "" << 0;
    }
    void valueOfText()
    {
        QFETCH(bool, subwoofer);
        QFETCH(QString, text);
        QFETCH(int, value);
        if (subwoofer)
            window->SetSubwoofer();
        QCOMPARE(window->gain->ValueFromString(text), value);
    }

    void stepping_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("result");
        QTest::newRow("up") << 600 << true << 610;
        // 655 + 10 is over the maximum, so the step ends at 660 instead of being refused.
        QTest::newRow("up clamps") << 655 << true << 660;
        QTest::newRow("up at max") << 660 << true << 660;
        QTest::newRow("down") << 600 << false << 590;
        QTest::newRow("down clamps") << 5 << false << 0;
    }
    void stepping()
    {
        QFETCH(int, start);
        QFETCH(bool, up);
        QFETCH(int, result);
        CHGainSpin& gain = *window->gain;
        gain.SetValue(start, false);
        QSignalSpy changed(&gain, SIGNAL(spinValue_Changed()));
        up ? gain.StepUp() : gain.StepDown();
        QCOMPARE(gain.value(), result);
        // One signal is expected per step, even for "up at max", where the value stays at 660.
        QCOMPARE(changed.count(), 1);
    }

    void setValueNotifiesOnlyWhenAsked()
    {
        CHGainSpin& gain = *window->gain;
        QSignalSpy changed(&gain, SIGNAL(spinValue_Changed()));
        gain.SetValue(500, false);
        QCOMPARE(changed.count(), 0);
        gain.SetValue(510, true);
        QCOMPARE(changed.count(), 1);
        // Values set from code are limited as well: 900 ends at the maximum of 660.
        gain.SetValue(900, false);
        QCOMPARE(gain.value(), 660);
    }

    void focusRoundTripChangesNothing()
    {
        CHGainSpin& gain = *window->gain;
        Focus(window->other);
        QSignalSpy changed(&gain, SIGNAL(spinValue_Changed()));
        QSignalSpy clicked(&gain, SIGNAL(spinClicked()));
        // Four of these values lie between steps, so their text cannot restore them: 605 shows 0,
        // which reads back as 600. Losing the focus must therefore leave the value alone when
        // nothing was typed.
        for (int v : {605, 599, 1, 659, 600}) {
            gain.SetValue(v, false);
            Focus(&gain);
            Focus(window->other);
            QCOMPARE(gain.value(), v);
        }
        QCOMPARE(changed.count(), 0);
        // One spinClicked() for each of the five times the box got the focus.
        QCOMPARE(clicked.count(), 5);
    }

    void typedNumberIsAppliedOnFocusOut()
    {
        CHGainSpin& gain = *window->gain;
        gain.SetValue(600, false);
        Focus(&gain);
        Edit(gain)->selectAll();
        QTest::keyClicks(&gain, "-6");
        // Typed text is still pending here; the value changes when the focus leaves.
        QCOMPARE(gain.value(), 600);
        QSignalSpy changed(&gain, SIGNAL(spinValue_Changed()));
        Focus(window->other);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(gain.value(), 540);
    }

    // A click anywhere in the number, or Tab, selects it a moment later, so typing
    // replaces the number instead of adding to it.
    void typingAfterFocusReplaces_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        for (const char* how : {"click left", "click middle", "click right", "tab"}) {
            QTest::addRow("%s, 0 then -5", how) << how << 600 << "-5" << 550;
            // 630 shows 3, and -12 gives (-12 + 60) * 10 = 480.
            QTest::addRow("%s, 3 then -12", how) << how << 630 << "-12" << 480;
        }
    }
    void typingAfterFocusReplaces()
    {
        QFETCH(QString, how);
        QFETCH(int, value);
        QFETCH(QString, typed);
        QFETCH(int, result);
        CHGainSpin& gain = *window->gain;
        gain.SetValue(value, false);
        Focus(window->other);
        QLineEdit* edit = Edit(gain);
        // Read before the box gets the focus, as the text that must end up selected.
        const QString shown = edit->text();
        if (how == QLatin1String("tab")) {
            gain.setFocus(Qt::TabFocusReason);
        } else {
            // One pixel inside the left edge, near the right edge, or the middle of the line edit.
            const int x = how == QLatin1String("click left") ? 1
                : how == QLatin1String("click right")        ? edit->width() - 2
                                                             : edit->width() / 2;
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, edit->height() / 2));
        }
        QVERIFY(gain.hasFocus());
        // The selection comes after the focus, so this runs the event loop until the whole number
        // is selected. Keys sent earlier could join the old digits instead of replacing them.
        QTRY_COMPARE(edit->selectedText(), shown);
        QTest::keyClicks(&gain, typed);
        Focus(window->other);
        QCOMPARE(gain.value(), result);
    }

    void validatorTakesTwoDigits()
    {
        CHGainSpin& gain = *window->gain;
        Focus(&gain);
        Edit(gain)->selectAll();
        // The letter, the third digit and the point are refused one by one, while the keys around
        // them are taken.
        QTest::keyClicks(&gain, "-1a23.");
        QCOMPARE(Edit(gain)->text(), QString("-12"));
    }

    void returnAppliesOnce()
    {
        window->SetSubwoofer();
        CHGainSpin& gain = *window->gain;
        gain.SetValue(0, false);
        Focus(&gain);
        Edit(gain)->selectAll();
        QTest::keyClicks(&gain, "15");
        // Created after the typing, so it counts what Return and the later focus change send.
        QSignalSpy changed(&gain, SIGNAL(spinValue_Changed()));
        QTest::keyClick(&gain, Qt::Key_Return);
        QCOMPARE(gain.value(), 600);
        // Return has already applied 15 * 40 = 600, so losing the focus must not send a second
        // signal.
        Focus(window->other);
        QCOMPARE(changed.count(), 1);
    }

    void stepStartsFromTypedNumber_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("up") << int(Qt::Key_Up) << 550;
        QTest::newRow("down") << int(Qt::Key_Down) << 530;
        // Page up moves ten steps: 540 + 10 * 10 = 640.
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 640;
    }
    void stepStartsFromTypedNumber()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        CHGainSpin& gain = *window->gain;
        // The old value is the maximum, so a step up from it would stay at 660. A result of 550
        // shows that the typed -6, which is 540, was read before stepping.
        gain.SetValue(660, false);
        Focus(&gain);
        Edit(gain)->selectAll();
        QTest::keyClicks(&gain, "-6");
        QSignalSpy changed(&gain, SIGNAL(spinValue_Changed()));
        QTest::keyClick(&gain, Qt::Key(key));
        QCOMPARE(gain.value(), result);
        // Taking over the typed number and stepping from it count as one change.
        QCOMPARE(changed.count(), 1);
    }

    void wheelOnlyWhenFocused()
    {
        CHGainSpin& gain = *window->gain;
        gain.SetValue(600, false);
        Focus(window->other);
        const QPointF pos(25, 25);
        // An angle delta of 120 is one notch of a usual mouse wheel. The event goes straight to
        // the box, so the place of the mouse pointer does not matter.
        QWheelEvent up(pos, gain.mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&gain, &up);
        // Left unaccepted, so that a parent could use the wheel for scrolling.
        QVERIFY(!up.isAccepted());
        QCOMPARE(gain.value(), 600);
        Focus(&gain);
        QWheelEvent again(pos, gain.mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&gain, &again);
        QCOMPARE(gain.value(), 610);
    }

    // The sweep is value * 360 / 660 in whole degrees, cut down: 165 gives 90, and 1 gives 0.54,
    // so 0.
    void sweep_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("sweep");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("quarter") << 165 << 90;
        QTest::newRow("half") << 330 << 180;
        QTest::newRow("full") << 660 << 360;
        QTest::newRow("rounds down") << 1 << 0;
    }
    void sweep()
    {
        QFETCH(int, value);
        QFETCH(int, sweep);
        window->gain->SetValue(value, false);
        QCOMPARE(window->gain->Sweep(), sweep);
    }

    // The ring fills clockwise from 270 degrees. A value of 165 sweeps 90 degrees and ends at 180,
    // so 225 is filled while the pixel at 180 is not. The letters follow the order of the angles
    // array: F is filled, D is filled but disabled, and a dash is the empty ring.
    void ringIsPaintedFromSixOClock_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("enabled");
        // Filled at 9 o'clock (180), 7:30 (225), 10:30 (135), 1:30 (45), 4:30 (315).
        QTest::addColumn<QString>("pattern");
        QTest::newRow("empty") << 0 << true << "-----";
        QTest::newRow("quarter") << 165 << true << "-F---";
        QTest::newRow("half") << 330 << true << "FFF--";
        QTest::newRow("full") << 660 << true << "FFFFF";
        QTest::newRow("disabled half") << 330 << false << "DDD--";
    }
    void ringIsPaintedFromSixOClock()
    {
        QFETCH(int, value);
        QFETCH(bool, enabled);
        QFETCH(QString, pattern);
        CHGainSpin& gain = *window->gain;
        gain.SetValue(value, false);
        gain.setEnabled(enabled);
        const QImage image = gain.grab().toImage();
        // grab() works in device pixels, so this fails first where display scaling would put the
        // sampled points in the wrong place.
        QCOMPARE(image.size(), QSize(50, 50));
        const double angles[] = {180, 225, 135, 45, 315};
        for (int i = 0; i < 5; ++i) {
            const QColor c = RingPixel(image, angles[i]);
            const QColor expected = pattern[i] == 'F'   ? QColor(49, 154, 244)
                                    : pattern[i] == 'D' ? QColor("#32414c")
                                                        : QColor("#26333b");
            // The colours must match exactly, which is why the samples lie in the middle of the
            // ring, away from its blended edges.
            QVERIFY2(c == expected, qPrintable(QString("angle %1: %2").arg(angles[i]).arg(c.name())));
        }
        // The inside of the ring, away from the number.
        QCOMPARE(image.pixelColor(25, 7), QColor(26, 33, 39));
    }

    void rightButtonSignalCarriesTheGlobalPosition()
    {
        CHGainSpin& gain = *window->gain;
        QSignalSpy spy(&gain, SIGNAL(rightButtonClicked(QPoint)));
        // The position goes in relative to the box and must come out in screen coordinates, as a
        // popup menu needs it.
        gain.RightButtonMenuClicked(QPoint(3, 4));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toPoint(), gain.mapToGlobal(QPoint(3, 4)));
    }

    // A step of 0 shows the value undivided, and an empty range has a sweep of 0. The final grab()
    // runs the painting with both settings in place.
    void unsetStepDoesNotDivideByZero()
    {
        CHGainSpin box;
        box.SetStep(0);
        box.SetValue(50, false);
        QCOMPARE(Edit(box)->text(), QString("50"));
        box.SetRange(0, 0);
        QCOMPARE(box.Sweep(), 0);
        box.grab();
    }
};

// Widgets need the QApplication that this main function creates.
QTEST_MAIN(TestCHGainSpin)
#include "tst_CHGainSpin.moc"
