// The mix matrix dialog: levels per output and input, mixer type defaults and the keys.
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "InputTestSupport.h"
#include "controls/CustomButton.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "input/MixControl.h"
#include "input/MixInputDlg.h"
#include "input/MixRouteWidget.h"

namespace {

using Levels = QVector<int>;

// Points at the first of an output's 16 mix level bytes in the live program. Writing through it
// changes the model behind the dialog's back, so an open dialog keeps showing the old level until
// it reloads.
uint8_t* Mix(int output) { return OutputBytes(g_LiveProgram, output) + kOutMix; }

// Reads all 16 bytes by default, although the dialog shows eight. The comparisons thus also cover
// the levels that no cell displays.
Levels StoredLevels(int output, int count = 16)
{
    Levels v;
    for (int i = 0; i < count; ++i)
        v << Mix(output)[i];
    return v;
}

// Gives all 16 bytes one value, so that any byte a later action writes or leaves alone can be told
// apart.
void FillMix(int output, int value)
{
    for (int i = 0; i < 16; ++i)
        Mix(output)[i] = uint8_t(value);
}

MixControl* Cell(MixInputDlg& dlg, int output, int input) { return dlg.Strip(output)->Cell(input); }

// Passes the key straight to the dialog's handler instead of sending it through Qt's event
// delivery. The result tells whether the dialog consumed the key.
bool Press(MixInputDlg& dlg, Qt::Key key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    return dlg.HandleSpinKey(&event);
}

// Keyboard focus needs an active window, so tests that set or read the focus call this first.
// QVERIFY leaves only this helper: the test is marked as failed, but its caller goes on.
void ShowActive(MixInputDlg& dlg)
{
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
}

// Gives the position of the focused box in the dialog's key order, or -1 when the focus is
// elsewhere, because the cast then yields null and null is not in the list.
int FocusedIndex(MixInputDlg& dlg)
{
    return dlg.SpinBoxes().indexOf(qobject_cast<NumSpin*>(QApplication::focusWidget()));
}

// Mixer type 0 is the passive button and 1 the active one, so 1 - type names the other button of
// the pair.
QPushButton* TypeButton(MixInputDlg& dlg, int type)
{
    return Child<QPushButton>(&dlg, type == 0 ? "QBtn_MixerType" : "QBtn_MixerType_2");
}

} // namespace

// Tests the matrix dialog against the live program it edits. Most tests store levels first, build
// the dialog, act on a cell, a type button or the key handler, and then compare the stored bytes
// with what box and slider show. Building the dialog or calling InitMixData loads the cells from
// the model, while edits write back to it. The skin is loaded once, but the model is reset before
// each test because it is global.
class MixMatrixTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseSkinAtScale(1.0f); }
    void init() { ResetInputModel(); }

    void cellsShowTheStoredLevels()
    {
        // Each cell gets its own number, up to 5 * 10 + 7 = 57, so swapped outputs and inputs
        // would be noticed. All of them lie below the limit of 100.
        for (int ch = 0; ch < kOutputCount; ++ch)
            for (int i = 0; i < 8; ++i)
                Mix(ch)[i] = uint8_t(ch * 10 + i);
        // These two lie above the range of 0 to 100 and must both appear as 100.
        Mix(4)[3] = 150;
        Mix(5)[7] = 255;
        MixInputDlg dlg;
        for (int ch = 0; ch < kOutputCount; ++ch)
            for (int i = 0; i < 8; ++i) {
                const int shown = std::min<int>(Mix(ch)[i], 100);
                QCOMPARE(Cell(dlg, ch, i)->Box()->value(), shown);
                QCOMPARE(Cell(dlg, ch, i)->Slider()->Value(), shown);
            }
        // Shown clamped, stored as it was.
        QCOMPARE(int(Mix(4)[3]), 150);
        QCOMPARE(int(Mix(5)[7]), 255);
        // A change elsewhere shows only after the main window's refresh.
        Mix(2)[2] = 33;
        // The cell still holds 2 * 10 + 2 = 22 from construction. InitMixData then reads the 33.
        QCOMPARE(Cell(dlg, 2, 2)->Box()->value(), 22);
        dlg.InitMixData();
        QCOMPARE(Cell(dlg, 2, 2)->Box()->value(), 33);
    }

    void toolTipsNameTheInputs()
    {
        MixInputDlg dlg;
        const QStringList expected = {"高电平1", "高电平2", "高电平3", "高电平4", "低电平左", "低电平右", "蓝牙左", "蓝牙右"};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(Cell(dlg, 3, i)->toolTip(), expected[i]);
        // The tool tips are compared on a second dialog, built after the language has changed.
        LanguageScope english(1);
        MixInputDlg translated;
        QCOMPARE(Cell(translated, 0, 1)->toolTip(), QStringLiteral("High level 2"));
    }

    void typeButtonsLoadTheDefaults_data()
    {
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<Levels>("passive");
        QTest::addColumn<Levels>("active");
        // A row lists speaker types that share the same defaults, then the eight levels for the
        // passive and the active mixer. Here passive opens inputs 0, 4 and 6, and active adds
        // input 2. Together the rows cover the types 1 to 31, each once.
        QTest::newRow("front left") << QList<int>{1, 2, 3, 4, 5, 6} << Levels{100, 0, 0, 0, 100, 0, 100, 0}
                                    << Levels{100, 0, 100, 0, 100, 0, 100, 0};
        QTest::newRow("front right") << QList<int>{7, 8, 9, 10, 11, 12} << Levels{0, 100, 0, 0, 0, 100, 0, 100}
                                     << Levels{0, 100, 0, 100, 0, 100, 0, 100};
        QTest::newRow("rear left") << QList<int>{13, 14, 15, 25, 27, 30} << Levels{0, 0, 100, 0, 100, 0, 100, 0}
                                   << Levels{100, 0, 100, 0, 100, 0, 100, 0};
        QTest::newRow("rear right") << QList<int>{16, 17, 18, 26, 28, 31} << Levels{0, 0, 0, 100, 0, 100, 0, 100}
                                    << Levels{0, 100, 0, 100, 0, 100, 0, 100};
        QTest::newRow("centre and subwoofers") << QList<int>{19, 20, 22, 23, 24}
                                               << Levels{100, 100, 0, 0, 100, 100, 100, 100} << Levels(8, 100);
        QTest::newRow("rear centre") << QList<int>{21, 29} << Levels{0, 0, 100, 100, 100, 100, 100, 100}
                                     << Levels(8, 100);
    }
    // Outputs 0..3 take types of the group, output 4 none and output 5 a type beyond the
    // table; each type button in turn reloads the levels of its mixer type.
    void typeButtonsLoadTheDefaults()
    {
        QFETCH(QList<int>, types);
        QFETCH(Levels, passive);
        QFETCH(Levels, active);
        // Four outputs take types at a time, and the index wraps round at the end of the list.
        // With six types the second pass uses positions 4, 5, 0 and 1, so every type gets its
        // turn.
        for (int first = 0; first < types.size(); first += 4) {
            ResetInputModel();
            for (int ch = 0; ch < kOutputCount; ++ch) {
                g_SystemRecords[kSysSpeakerTypes + ch] = uint8_t(ch < 4 ? types[(first + ch) % types.size()] : 0);
                // 77 occurs in no default table, so a byte that still holds it was not reloaded.
                FillMix(ch, 77);
            }
            // Set after the loop, which has just given this output type 0.
            g_SystemRecords[kSysSpeakerTypes + 5] = 40;
            // Starts on the active type so that the first click, on passive, is a real change. A
            // click on the type already checked would load nothing.
            g_SystemRecords[kSysMixerType] = 1;
            MixInputDlg dlg;
            QVERIFY(TypeButton(dlg, 1)->isChecked());
            for (int mixerType : {0, 1}) {
                QTest::mouseClick(TypeButton(dlg, mixerType), Qt::LeftButton);
                QCOMPARE(int(g_SystemRecords[kSysMixerType]), mixerType);
                QVERIFY(TypeButton(dlg, mixerType)->isChecked());
                QVERIFY(!TypeButton(dlg, 1 - mixerType)->isChecked());
                // The defaults fill inputs 0 to 7, and the reload must clear the remaining eight
                // bytes, which were 77.
                const Levels expected = (mixerType == 0 ? passive : active) + Levels(8, 0);
                for (int ch = 0; ch < 4; ++ch) {
                    QCOMPARE(StoredLevels(ch), expected);
                    for (int i = 0; i < 8; ++i) {
                        QCOMPARE(Cell(dlg, ch, i)->Box()->value(), expected[i]);
                        QCOMPARE(Cell(dlg, ch, i)->Slider()->Value(), expected[i]);
                    }
                }
                // The two special outputs behave differently: type 0 has all 16 levels cleared,
                // while type 40 keeps its levels untouched.
                QCOMPARE(StoredLevels(4), Levels(16, 0));
                QCOMPARE(StoredLevels(5), Levels(16, 77));
            }
        }
    }

    void clickingTheCheckedTypeChangesNothing_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("button");
        QTest::newRow("passive") << 0 << 0;
        QTest::newRow("active 1") << 1 << 1;
        // A stored value other than 0 or 1 checks the active button, and the click must not
        // rewrite the 5 as a 1.
        QTest::newRow("active as 5") << 5 << 1;
    }
    void clickingTheCheckedTypeChangesNothing()
    {
        QFETCH(int, stored);
        QFETCH(int, button);
        // Speaker type 1 has defaults of 100 and 0, so a reload would visibly replace the 42
        // stored below.
        g_SystemRecords[kSysSpeakerTypes] = 1;
        g_SystemRecords[kSysMixerType] = uint8_t(stored);
        FillMix(0, 42);
        MixInputDlg dlg;
        QTest::mouseClick(TypeButton(dlg, button), Qt::LeftButton);
        QVERIFY(TypeButton(dlg, button)->isChecked());
        QVERIFY(!TypeButton(dlg, 1 - button)->isChecked());
        QCOMPARE(int(g_SystemRecords[kSysMixerType]), stored);
        QCOMPARE(StoredLevels(0), Levels(16, 42));
    }

    void boxSliderAndButtonsAgree_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("expected");
        // The columns are the action, the level before it and the level expected after it. The
        // rows at 0 and 100 make sure that a step past the end stays there.
        QTest::newRow("box up") << "box up" << 50 << 51;
        QTest::newRow("box down at 0") << "box down" << 0 << 0;
        QTest::newRow("box up at 100") << "box up" << 100 << 100;
        QTest::newRow("slider") << "slider" << 50 << 64;
        QTest::newRow("plus") << "plus" << 50 << 51;
        QTest::newRow("plus at 100") << "plus" << 100 << 100;
        QTest::newRow("minus") << "minus" << 50 << 49;
        QTest::newRow("minus at 0") << "minus" << 0 << 0;
    }
    void boxSliderAndButtonsAgree()
    {
        QFETCH(QString, action);
        QFETCH(int, start);
        QFETCH(int, expected);
        Mix(3)[5] = uint8_t(start);
        // The snapshot is taken after the start level is in place and serves as the reference for
        // the byte comparison at the end.
        g_SentProgram = g_LiveProgram;
        MixInputDlg dlg;
        MixControl* cell = Cell(dlg, 3, 5);
        // Box and slider are called directly, and the plus and minus buttons are triggered by
        // emitting their signal, so no window has to be shown.
        if (action == "box up")
            cell->Box()->StepUp();
        else if (action == "box down")
            cell->Box()->StepDown();
        else if (action == "slider")
            cell->Slider()->SetValue(64, true);
        else if (action == "plus")
            emit cell->findChild<CustomButton*>(QStringLiteral("QBtn_Add"))->mouseClicked();
        else if (action == "minus")
            emit cell->findChild<CustomButton*>(QStringLiteral("QBtn_Redu"))->mouseClicked();
        QCOMPARE(int(Mix(3)[5]), expected);
        QCOMPARE(cell->Box()->value(), expected);
        QCOMPARE(cell->Slider()->Value(), expected);
        // No other byte moved.
        Mix(3)[5] = uint8_t(start);
        // The edited byte has been put back to its start value, so any difference left in the
        // whole program comes from a write to some other byte.
        QVERIFY(std::memcmp(g_LiveProgram.bytes(), g_SentProgram.bytes(), kProgramSize) == 0);
    }

    void typedLevelsAreLimited_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        // Typed numbers are brought into 0 to 100 when they are committed, so 150 becomes 100 and
        // -5 becomes 0.
        QTest::newRow("150") << "150" << 100;
        QTest::newRow("-5") << "-5" << 0;
        QTest::newRow("37") << "37" << 37;
    }
    void typedLevelsAreLimited()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        Mix(0)[0] = 60;
        MixInputDlg dlg;
        ShowActive(dlg);
        NumSpin* box = Cell(dlg, 0, 0)->Box();
        box->setFocus(Qt::MouseFocusReason);
        // A cell counts as selected while its box has the focus. The checks at the end rely on
        // this to see the selection move.
        QVERIFY(Cell(dlg, 0, 0)->IsSelected());
        box->selectAll();
        QTest::keyClicks(box, typed);
        // Typing alone stores nothing. The old 60 must stand until Return commits the text.
        QCOMPARE(int(Mix(0)[0]), 60);
        // Return does two things at once: it stores the limited value, which the slider follows,
        // and it moves the focus and the selection on to the next input.
        QVERIFY(Press(dlg, Qt::Key_Return));
        QCOMPARE(int(Mix(0)[0]), stored);
        QCOMPARE(Cell(dlg, 0, 0)->Slider()->Value(), stored);
        QVERIFY(!Cell(dlg, 0, 0)->IsSelected());
        QVERIFY(Cell(dlg, 0, 1)->IsSelected());
    }

    void passingTheFocusStoresNothing()
    {
        // The box shows this level as 100. If merely leaving the box stored its value, the 150
        // would be overwritten.
        Mix(0)[1] = 150;
        MixInputDlg dlg;
        ShowActive(dlg);
        dlg.SpinBoxes().at(0)->setFocus(Qt::MouseFocusReason);
        // Right enters the box with the odd level and Return leaves it, so both ways of moving on
        // are covered without any typing.
        QVERIFY(Press(dlg, Qt::Key_Right));
        QCOMPARE(FocusedIndex(dlg), 1);
        QVERIFY(Press(dlg, Qt::Key_Return));
        QCOMPARE(FocusedIndex(dlg), 2);
        QCOMPARE(int(Mix(0)[1]), 150);
    }

    void stepsAtTheEndsAreConsumed_data()
    {
        QTest::addColumn<int>("stored");
        // The keys travel as int and are turned back into Qt::Key when pressed.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("after");
        QTest::newRow("up at 100") << 100 << int(Qt::Key_Up) << 100;
        QTest::newRow("down at 0") << 0 << int(Qt::Key_Down) << 0;
        QTest::newRow("up") << 20 << int(Qt::Key_Up) << 21;
        QTest::newRow("down") << 20 << int(Qt::Key_Down) << 19;
    }
    void stepsAtTheEndsAreConsumed()
    {
        QFETCH(int, stored);
        QFETCH(int, key);
        QFETCH(int, after);
        Mix(2)[6] = uint8_t(stored);
        MixInputDlg dlg;
        ShowActive(dlg);
        Cell(dlg, 2, 6)->Box()->setFocus(Qt::MouseFocusReason);
        // The key counts as consumed even when the level cannot move, for instance Up at 100.
        QVERIFY(Press(dlg, Qt::Key(key)));
        QCOMPARE(int(Mix(2)[6]), after);
        QCOMPARE(Cell(dlg, 2, 6)->Slider()->Value(), after);
    }

    void keysWalkTheBoxesInOrder()
    {
        MixInputDlg dlg;
        const QList<NumSpin*>& boxes = dlg.SpinBoxes();
        // Six outputs with eight inputs each. Box k belongs to output k / 8 and input k % 8, so
        // box 13 is output 1, input 5.
        QCOMPARE(boxes.size(), 48);
        for (int k = 0; k < boxes.size(); ++k) {
            auto* cell = qobject_cast<MixControl*>(boxes[k]->parentWidget());
            QVERIFY(cell);
            QCOMPARE(cell->RouteIndex(), k / 8);
            QCOMPARE(cell->InputIndex(), k % 8);
        }
        ShowActive(dlg);
        // No box focused: nothing is consumed.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Up, Qt::Key_Left})
            QVERIFY(!Press(dlg, key));
        // Starting at box 47 shows the wrap in both directions: Return goes on to 0 and Left goes
        // back to 47. Enter on the keypad acts like Return.
        boxes.last()->setFocus(Qt::MouseFocusReason);
        QVERIFY(Press(dlg, Qt::Key_Return));
        QCOMPARE(FocusedIndex(dlg), 0);
        QVERIFY(Press(dlg, Qt::Key_Left));
        QCOMPARE(FocusedIndex(dlg), 47);
        QVERIFY(Press(dlg, Qt::Key_Enter));
        QCOMPARE(FocusedIndex(dlg), 0);
        // Nine steps are enough to pass from the last input of output 0, box 7, to the first of
        // output 1, box 8.
        for (int k = 1; k <= 9; ++k) {
            QVERIFY(Press(dlg, Qt::Key_Right));
            QCOMPARE(FocusedIndex(dlg), k);
        }
        // Keys the dialog does not handle are reported as not consumed and leave the focus where
        // it is.
        QVERIFY(!Press(dlg, Qt::Key_Tab));
        QVERIFY(!Press(dlg, Qt::Key_A));
        QCOMPARE(FocusedIndex(dlg), 9);
    }

    void closeButtonEndsTheDialog()
    {
        MixInputDlg dlg;
        ShowActive(dlg);
        QTest::mouseClick(Child<QPushButton>(&dlg, "btnMenu_Close"), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
    }
};

QTEST_MAIN(MixMatrixTest)
#include "tst_MixMatrix.moc"
