// Typing into a box the program put the focus in: the number the box selected is
// replaced by what is typed, also when the installer clicks into the box first; a second
// click places the caret. One table over every kind of numeric box of the program.
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

#include "controls/CHGainSpin.h"
#include "delay/DelayUnits.h"
#include "input/AudioMix.h"
#include "input/DelayOFFDlg.h"
#include "input/MixControl.h"
#include "input/MixInputDlg.h"
#include "input/MixRouteWidget.h"
#include "tests/keys/KeysCase.h"

namespace {

constexpr int kWaitMs = 10000;

int Read(const uint8_t* at) { return ReadS16(at); }
uint8_t* Band(int ch, int band, int field) { return BandBytes(g_LiveProgram, ch, band - 1) + field; }
uint8_t* Item(int ch, int offset) { return OutputBytes(g_LiveProgram, ch) + offset; }

QLineEdit* EditOf(QAbstractSpinBox* box) { return box ? box->findChild<QLineEdit*>() : nullptr; }

void ClickInto(QAbstractSpinBox* box)
{
    QLineEdit* edit = EditOf(box);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
}

// The box the program focused, its number selected: a click into it, the typed text,
// then the confirming key. Returns what the box showed before the key, or why not.
QString ClickTypeConfirm(QAbstractSpinBox* box, const QString& typed, int confirm)
{
    if (!box || !box->hasFocus())
        return QStringLiteral("the box did not take the focus");
    QLineEdit* edit = EditOf(box);
    if (!QTest::qWaitFor([edit] { return edit->hasSelectedText(); }, kWaitMs))
        return QStringLiteral("the box's number was not selected");
    const QString shown = edit->text();
    ClickInto(box);
    QTest::keyClicks(QApplication::focusWidget(), typed);
    const QString result = QStringLiteral("\"%1\" typed into \"%2\" showed \"%3\"").arg(typed, shown, edit->text());
    PressKey(confirm);
    return result;
}

} // namespace

// Where a row types: it sets the model up, brings its box into reach the way the program
// does (the box focused, its number selected) and hands the box to the typing.
using Typing = std::function<void(QAbstractSpinBox*)>;
using Reach = std::function<void(const Typing&)>;
// The model value the box writes.
using Model = std::function<int()>;
Q_DECLARE_METATYPE(Reach)
Q_DECLARE_METATYPE(Model)

class tst_KeysTyping : public QObject, private KeysCase {
    Q_OBJECT

    void UseParametric()
    {
        SetMode(g_CurrentChannel, kParametric);
        window()->RefreshFromModel(false);
    }

    // A box of the main window reached with Return from the box before it.
    void ReturnFrom(QWidget* before)
    {
        QVERIFY(before);
        QVERIFY(Focus(before));
        PressKey(Qt::Key_Return);
    }

    // The main page's boxes, "from" and "to" as KeysCase::Spin names them: Return on the
    // first reaches the second.
    Reach MainPage(const QString& from, const QString& to)
    {
        return [this, from, to](const Typing& type) {
            WriteS16(Band(0, 6, kBandFreq), 63);
            WriteS16(Item(0, kOutHpFreq), 63);
            WriteS16(Item(0, kOutLpFreq), 8000);
            WriteS16(g_SystemRecords + kSysMainVolume, 20);
            UseParametric();
            ReturnFrom(Spin(from));
            type(Spin(to));
        };
    }

    Reach GainRing()
    {
        return [this](const Typing& type) {
            WriteS16(Item(0, kOutGain), 550);
            window()->RefreshFromModel(false);
            auto* ring = window()->findChild<CHGainSpin*>();
            QVERIFY(ring);
            ring->setFocus(Qt::OtherFocusReason);
            type(ring);
        };
    }

    // The time-alignment box of output ch in the unit, chosen by choosing the channel; with
    // pair, output 4 shares the type of output 1 and has the second box of that type.
    Reach DelayBox(int ch, int unit, bool pair)
    {
        return [this, ch, unit, pair](const Typing& type) {
            WriteS16(Item(ch, kOutDelay), 300);
            g_DelayUnit = unit;
            if (pair)
                g_SystemRecords[kSysSpeakerTypes + 4] = g_SystemRecords[kSysSpeakerTypes + 1];
            window()->RefreshFromModel(false);
            DelayDlg* dlg = OpenDelayDlg();
            QVERIFY(dlg);
            dlg->SelectChannel(ch);
            auto* spin = qobject_cast<NumSpin*>(QApplication::focusWidget());
            QVERIFY(spin && spin->RouteIndex == ch);
            QCOMPARE(dlg->DelayBoxesB.contains(spin), pair);
            type(spin);
        };
    }

    // The time-alignment window's gain box of output 4, reached with Return from output 3's.
    Reach StripGain()
    {
        return [this](const Typing& type) {
            WriteS16(Item(3, kOutGain), 550);
            window()->RefreshFromModel(false);
            DelayDlg* dlg = OpenDelayDlg();
            QVERIFY(dlg);
            ReturnFrom(dlg->StripBoxes.value(2));
            type(dlg->StripBoxes.value(3));
        };
    }

    Reach MixerLevel()
    {
        return [this](const Typing& type) {
            g_SystemRecords[kSysKeepLevel] = 40;
            window()->SLOT_OpenMixerDlg();
            AudioMix* mix = window()->MixerSourceDialog();
            QVERIFY(mix && KeysWindow::Activate(mix));
            mix->AttenuationBox()->setFocus(Qt::OtherFocusReason);
            type(mix->AttenuationBox());
        };
    }

    // Input 2's level in output 1, reached with Right from the box before it.
    Reach MixMatrixCell()
    {
        return [this](const Typing& type) {
            Item(0, kOutMix)[1] = 55;
            bool ran = false;
            shell->presenter.onDialog = [&](QDialog* dialog) {
                ran = true;
                [&] {
                    auto* matrix = qobject_cast<MixInputDlg*>(dialog);
                    QVERIFY(matrix && KeysWindow::Activate(matrix));
                    MixControl* cell = matrix->Strip(0) ? matrix->Strip(0)->Cell(1) : nullptr;
                    QVERIFY(cell);
                    const QList<NumSpin*> boxes = matrix->SpinBoxes();
                    const int at = boxes.indexOf(cell->Box());
                    QVERIFY(at > 0);
                    boxes[at - 1]->setFocus(Qt::OtherFocusReason);
                    PressKey(Qt::Key_Right);
                    type(cell->Box());
                }();
                dialog->hide();
                return int(QDialog::Rejected);
            };
            window()->SLOT_Show_MixIput_Dlg();
            QVERIFY(ran);
        };
    }

    Reach PowerOffDelay()
    {
        return [](const Typing& type) {
            g_SystemRecords[kSysPowerOffDelay] = 25;
            DelayOFFDlg dlg;
            QVERIFY(KeysWindow::Activate(&dlg));
            QSpinBox* spin = dlg.DelayBox();
            if (!spin->hasFocus())
                spin->setFocus(Qt::OtherFocusReason);
            type(spin);
            dlg.hide();
        };
    }

    static Model S16(const uint8_t* at)
    {
        return [at] { return Read(at); };
    }
    static Model Byte(const uint8_t* at)
    {
        return [at] { return int(*at); };
    }

private slots:
    void initTestCase() { StartCase(); }

    void init()
    {
        g_DelayUnit = kDelayUnitMs;
        QVERIFY(BeginRow());
    }

    void cleanup()
    {
        EndRow();
        g_DelayUnit = kDelayUnitMs;
    }

    void cleanupTestCase() { EndCase(); }

    // expected: the raw model value the typed text stands for.
    void typingReplacesTheSelectedNumber_data()
    {
        QTest::addColumn<Reach>("reach");
        QTest::addColumn<Model>("model");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        QTest::newRow("band frequency, Hz") << MainPage("gain:5", "freq:6") << S16(Band(0, 6, kBandFreq)) << "70" << 70;
        // Q 2.5 lies between entries 52 (2.515) and 53 (2.471): the wider band.
        QTest::newRow("band Q") << MainPage("freq:6", "bw:6") << S16(Band(0, 6, kBandWidth)) << "2.5" << 53;
        // 600 is 0 dB, 10 a dB.
        QTest::newRow("band gain, dB") << MainPage("bw:6", "gain:6") << S16(Band(0, 6, kBandGain)) << "-3.5" << 565;
        QTest::newRow("high-pass frequency, Hz")
            << MainPage("gain:31", "xover:hi") << S16(Item(0, kOutHpFreq)) << "150" << 150;
        QTest::newRow("low-pass frequency, Hz")
            << MainPage("xover:hi", "xover:lo") << S16(Item(0, kOutLpFreq)) << "5000" << 5000;
        QTest::newRow("master volume")
            << MainPage("xover:lo", "master:0") << S16(g_SystemRecords + kSysMainVolume) << "12" << 12;
        // (-12 + 60) x 10.
        QTest::newRow("channel gain ring, dB") << GainRing() << S16(Item(0, kOutGain)) << "-12" << 480;
        // 48 samples a millisecond, to the nearest: 72.
        QTest::newRow("time alignment, ms")
            << DelayBox(2, kDelayUnitMs, false) << S16(Item(2, kOutDelay)) << "1.5" << 72;
        // 0.6 m at 346 m/s is 1.734 ms, 83.2 samples.
        QTest::newRow("time alignment, cm")
            << DelayBox(4, kDelayUnitCm, false) << S16(Item(4, kOutDelay)) << "60" << 83;
        QTest::newRow("time alignment, second box of a pair")
            << DelayBox(4, kDelayUnitMs, true) << S16(Item(4, kOutDelay)) << "2.5" << 120;
        // (-20 + 60) x 10.
        QTest::newRow("time alignment, channel gain, dB") << StripGain() << S16(Item(3, kOutGain)) << "-20" << 400;
        // The box shows 100 less the level kept.
        QTest::newRow("mixer level kept, %") << MixerLevel() << Byte(g_SystemRecords + kSysKeepLevel) << "70" << 30;
        QTest::newRow("mix matrix level") << MixMatrixCell() << Byte(Item(0, kOutMix) + 1) << "37" << 37;
        QTest::newRow("power-off delay, s")
            << PowerOffDelay() << Byte(g_SystemRecords + kSysPowerOffDelay) << "10" << 10;
    }

    void typingReplacesTheSelectedNumber()
    {
        QFETCH(Reach, reach);
        QFETCH(Model, model);
        QFETCH(QString, typed);
        QFETCH(int, expected);
        bool typedIn = false;
        reach([&](QAbstractSpinBox* box) {
            typedIn = true;
            QVERIFY2(model() != expected, "the typed value is the one the model held");
            const QString what = ClickTypeConfirm(box, typed, Qt::Key_Return);
            QVERIFY2(model() == expected, qPrintable(QStringLiteral("%1: the model holds %2, not %3")
                                                         .arg(what).arg(model()).arg(expected)));
        });
        QVERIFY2(typedIn, "the box was not reached");
    }

    // The click that keeps the number selected is the first one only; a box the installer
    // clicked into has had its first click.
    void secondClickPlacesTheCaret_data()
    {
        QTest::addColumn<bool>("powerOff");
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("band frequency, focused by Return") << false << false;
        QTest::newRow("band frequency, clicked into") << false << true;
        QTest::newRow("power-off delay, focused by the program") << true << false;
        QTest::newRow("power-off delay, clicked into") << true << true;
    }

    void secondClickPlacesTheCaret()
    {
        QFETCH(bool, powerOff);
        QFETCH(bool, byMouse);
        g_SystemRecords[kSysPowerOffDelay] = 25;
        std::unique_ptr<DelayOFFDlg> dlg;
        QAbstractSpinBox* box = nullptr;
        if (powerOff) {
            dlg = std::make_unique<DelayOFFDlg>();
            QVERIFY(KeysWindow::Activate(dlg.get()));
            box = dlg->DelayBox();
            box->clearFocus();
        } else {
            WriteS16(Band(0, 6, kBandFreq), 63);
            UseParametric();
            box = w->bandSpin(6, "QSpin_Freq");
        }
        QVERIFY(box && !box->hasFocus());
        QLineEdit* edit = EditOf(box);
        if (byMouse) {
            ClickInto(box);
        } else if (powerOff) {
            box->setFocus(Qt::OtherFocusReason);
        } else {
            ReturnFrom(w->bandSpin(5, "QSpin_EQDB"));
        }
        QVERIFY(box->hasFocus());
        QVERIFY(QTest::qWaitFor([edit] { return edit->hasSelectedText(); }, kWaitMs));
        if (!byMouse) {
            ClickInto(box);
            QVERIFY2(edit->hasSelectedText(), "the first click did not keep the number selected");
        }
        ClickInto(box);
        QVERIFY2(!edit->hasSelectedText(), "the second click did not place the caret");
        if (dlg)
            dlg->hide();
    }
};

QTEST_MAIN(tst_KeysTyping)
#include "tst_KeysTyping.moc"
