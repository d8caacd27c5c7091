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

    void CheckTyped(QAbstractSpinBox* box, const QString& typed, int confirm, const std::function<int()>& model,
                    int expected)
    {
        const int before = model();
        QVERIFY2(before != expected, "the typed value is the one the model held");
        const QString what = ClickTypeConfirm(box, typed, confirm);
        QVERIFY2(model() == expected, qPrintable(QStringLiteral("%1: the model holds %2, not %3")
                                                     .arg(what).arg(model()).arg(expected)));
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

    void typingReplacesTheSelectedNumber_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("band frequency") << "band frequency" << "70";
        QTest::newRow("band bandwidth") << "band bandwidth" << "2.5";
        QTest::newRow("band gain") << "band gain" << "-3.5";
        QTest::newRow("high-pass frequency") << "high-pass" << "150";
        QTest::newRow("low-pass frequency") << "low-pass" << "5000";
        QTest::newRow("master volume") << "master volume" << "12";
        QTest::newRow("channel gain ring") << "channel gain" << "-12";
        QTest::newRow("time alignment, ms") << "delay ms" << "1.5";
        QTest::newRow("time alignment, cm") << "delay cm" << "60";
        QTest::newRow("time alignment, second box of a pair") << "delay pair" << "2.5";
        QTest::newRow("time alignment, channel gain") << "strip gain" << "-20";
        QTest::newRow("mixer level kept") << "mixer" << "70";
        QTest::newRow("mix matrix level") << "mix matrix" << "37";
        QTest::newRow("power-off delay") << "power-off" << "10";
    }

    void typingReplacesTheSelectedNumber()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);

        if (box.startsWith(QLatin1String("band")) || box.endsWith(QLatin1String("-pass"))
            || box == QLatin1String("master volume")) {
            WriteS16(Band(0, 6, kBandFreq), 63);
            WriteS16(Item(0, kOutHpFreq), 63);
            WriteS16(Item(0, kOutLpFreq), 8000);
            WriteS16(g_SystemRecords + kSysMainVolume, 20);
            UseParametric();
            NumSpin* spin = nullptr;
            int field = 0;
            uint8_t* at = nullptr;
            if (box == QLatin1String("band frequency")) {
                ReturnFrom(w->bandSpin(5, "QSpin_EQDB"));
                spin = w->bandSpin(6, "QSpin_Freq");
                at = Band(0, 6, field = kBandFreq);
            } else if (box == QLatin1String("band bandwidth")) {
                ReturnFrom(w->bandSpin(6, "QSpin_Freq"));
                spin = w->bandSpin(6, "QSpin_EQBW");
                at = Band(0, 6, kBandWidth);
            } else if (box == QLatin1String("band gain")) {
                ReturnFrom(w->bandSpin(6, "QSpin_EQBW"));
                spin = w->bandSpin(6, "QSpin_EQDB");
                at = Band(0, 6, kBandGain);
            } else if (box == QLatin1String("high-pass")) {
                ReturnFrom(w->bandSpin(31, "QSpin_EQDB"));
                spin = w->crossover("QSP_HiFreq");
                at = Item(0, kOutHpFreq);
            } else if (box == QLatin1String("low-pass")) {
                ReturnFrom(w->crossover("QSP_HiFreq"));
                spin = w->crossover("QSP_LoFreq");
                at = Item(0, kOutLpFreq);
            } else {
                ReturnFrom(w->crossover("QSP_LoFreq"));
                spin = w->masterSpins().value(0);
                at = g_SystemRecords + kSysMainVolume;
            }
            QVERIFY(spin);
            CheckTyped(spin, typed, Qt::Key_Return, [at] { return Read(at); }, spin->ValueFromString(typed));
            return;
        }

        if (box == QLatin1String("channel gain")) {
            WriteS16(Item(0, kOutGain), 550);
            window()->RefreshFromModel(false);
            auto* ring = window()->findChild<CHGainSpin*>();
            QVERIFY(ring);
            ring->setFocus(Qt::OtherFocusReason);
            CheckTyped(ring, typed, Qt::Key_Return, [] { return Read(Item(0, kOutGain)); }, ring->ValueFromString(typed));
            return;
        }

        if (box.startsWith(QLatin1String("delay")) || box == QLatin1String("strip gain")) {
            const int ch = box == QLatin1String("delay ms") ? 2 : 4;
            WriteS16(Item(ch, kOutDelay), box == QLatin1String("delay ms") ? 48 : 300);
            WriteS16(Item(3, kOutGain), 550);
            if (box == QLatin1String("delay cm"))
                g_DelayUnit = kDelayUnitCm;
            // Outputs 1 and 4 of one type: output 4 has the second box of that type.
            if (box == QLatin1String("delay pair"))
                g_SystemRecords[kSysSpeakerTypes + 4] = g_SystemRecords[kSysSpeakerTypes + 1];
            window()->RefreshFromModel(false);
            DelayDlg* dlg = OpenDelayDlg();
            QVERIFY(dlg);
            NumSpin* spin = nullptr;
            std::function<int()> model = [ch] { return Read(Item(ch, kOutDelay)); };
            if (box == QLatin1String("strip gain")) {
                ReturnFrom(dlg->StripBoxes.value(2));
                spin = dlg->StripBoxes.value(3);
                model = [] { return Read(Item(3, kOutGain)); };
            } else {
                // Choosing the channel focuses its delay box.
                dlg->SelectChannel(ch);
                spin = qobject_cast<NumSpin*>(QApplication::focusWidget());
                QVERIFY(spin && spin->RouteIndex == ch);
                QCOMPARE(dlg->DelayBoxesB.contains(spin), box == QLatin1String("delay pair"));
            }
            QVERIFY(spin);
            CheckTyped(spin, typed, Qt::Key_Return, model, spin->ValueFromString(typed));
            return;
        }

        if (box == QLatin1String("mixer")) {
            g_SystemRecords[kSysKeepLevel] = 40;
            window()->SLOT_OpenMixerDlg();
            AudioMix* mix = window()->MixerSourceDialog();
            QVERIFY(mix && KeysWindow::Activate(mix));
            NumSpin* spin = mix->AttenuationBox();
            spin->setFocus(Qt::OtherFocusReason);
            CheckTyped(spin, typed, Qt::Key_Return, [] { return int(g_SystemRecords[kSysKeepLevel]); },
                       spin->ValueFromString(typed));
            return;
        }

        if (box == QLatin1String("mix matrix")) {
            Item(0, kOutMix)[1] = 55;
            bool ran = false;
            shell->presenter.onDialog = [&](QDialog* dialog) {
                ran = true;
                [&] {
                    auto* matrix = qobject_cast<MixInputDlg*>(dialog);
                    QVERIFY(matrix && KeysWindow::Activate(matrix));
                    MixControl* cell = matrix->Strip(0) ? matrix->Strip(0)->Cell(1) : nullptr;
                    QVERIFY(cell);
                    NumSpin* spin = cell->Box();
                    const QList<NumSpin*> boxes = matrix->SpinBoxes();
                    const int at = boxes.indexOf(spin);
                    QVERIFY(at > 0);
                    // Right walks from the box before.
                    boxes[at - 1]->setFocus(Qt::OtherFocusReason);
                    PressKey(Qt::Key_Right);
                    CheckTyped(spin, typed, Qt::Key_Return, [] { return int(Item(0, kOutMix)[1]); },
                               spin->ValueFromString(typed));
                }();
                dialog->hide();
                return int(QDialog::Rejected);
            };
            window()->SLOT_Show_MixIput_Dlg();
            QVERIFY(ran);
            return;
        }

        QCOMPARE(box, QStringLiteral("power-off"));
        g_SystemRecords[kSysPowerOffDelay] = 25;
        DelayOFFDlg dlg;
        QVERIFY(KeysWindow::Activate(&dlg));
        QSpinBox* spin = dlg.DelayBox();
        if (!spin->hasFocus())
            spin->setFocus(Qt::OtherFocusReason);
        CheckTyped(spin, typed, Qt::Key_Return, [] { return int(g_SystemRecords[kSysPowerOffDelay]); }, 10);
        if (!QTest::currentTestFailed())
            QCOMPARE(spin->value(), 10);
        dlg.hide();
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
