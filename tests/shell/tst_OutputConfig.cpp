// The main window's output configuration: left/right link, configuration lock and
// output-map reset; the data-lock view.
#include "tests/shell/OutputConfigCase.h"

// Clicks the main window's link, lock and reset buttons and checks that the program data, the link
// groups, the lock flag and the widgets agree afterwards. The button tests build the window, fill
// the global model and queue the scripted presenter's answer, which must happen before the click
// because the question is asked and answered inside it. They then compare the recorded messages
// with the state left behind. The remaining tests cover the label that lies over the window while
// the data is locked, the keyboard focus at that moment, and the refresh of one strip.
class tst_OutputConfig : public QObject, private OutputConfigCase {
    Q_OBJECT

private slots:
    void initTestCase() { SetUpCase(); }
    void init() { ResetModel(); }
    void cleanupTestCase() { TearDownCase(); }

    // The choice is the answer given to the reset message. With 0 the expected columns are what
    // MakeOutputsDistinct() left behind: gain 400 + 11 * output, high pass 100 + output, mix 10 *
    // output. Output 3 must therefore still read 433, 103 and 30.
    void resetChoices_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QList<int>>("gains");    // per output
        QTest::addColumn<QList<int>>("highPass"); // per output
        QTest::addColumn<QList<int>>("mix0");     // mix level of input 0 per output
        QTest::newRow("skip: nothing changes") << 0 << QList<int>{1, 7, 3, 9, 24, 0}
                                               << QList<int>{400, 411, 422, 433, 444, 455}
                                               << QList<int>{100, 101, 102, 103, 104, 105}
                                               << QList<int>{0, 10, 20, 30, 40, 50};
        QTest::newRow("clear: all empty") << 1 << QList<int>{0, 0, 0, 0, 0, 0}
                                          << QList<int>{600, 600, 600, 600, 600, 600}
                                          << QList<int>{20, 20, 20, 20, 20, 20} << QList<int>{0, 0, 0, 0, 0, 0};
        QTest::newRow("default layout") << 2 << QList<int>{6, 12, 15, 18, 22, 23}
                                        << QList<int>{600, 600, 600, 600, 360, 360}
                                        << QList<int>{20, 20, 20, 20, 21, 21}
                                        << QList<int>{100, 0, 0, 0, 100, 100};
    }

    void resetChoices()
    {
        QFETCH(int, choice);
        QFETCH(QList<int>, types);
        QFETCH(QList<int>, gains);
        QFETCH(QList<int>, highPass);
        QFETCH(QList<int>, mix0);
        MXQ736 window;
        SetTypes({1, 7, 3, 9, 24, 0});
        MakeOutputsDistinct();
        // Outputs with the same group number are linked and an unlinked output carries its own
        // index, so this links output 1 to output 0. Link and lock are set directly, not by
        // clicks, so that the reset message is the only one recorded.
        g_LinkGroup[1] = 0;
        window.SetConfigLock(true);
        LinkButton(window)->SetChecked(true);
        presenter().messageAnswers = {choice};
        Find<QPushButton>(window, "QB_Reset_map")->click();
        QCOMPARE(presenter().messages.size(), 1);
        const ScriptedPresenter::Message m = presenter().messages.first();
        QCOMPARE(m.text, kResetChoice);
        QCOMPARE(QList<int>({m.kind, m.mode, m.autoCloseMs}), QList<int>({2, 5, 0}));
        QCOMPARE(Types(), types);
        QList<int> gainNow, hpNow, mixNow;
        for (int ch = 0; ch < kOutputCount; ++ch) {
            const uint8_t* out = OutputBytes(g_LiveProgram, ch);
            gainNow << ReadS16(out + kOutGain);
            hpNow << ReadS16(out + kOutHpFreq);
            mixNow << out[kOutMix];
        }
        QCOMPARE(gainNow, gains);
        QCOMPARE(hpNow, highPass);
        QCOMPARE(mixNow, mix0);
        const bool reset = choice != 0;
        // A reset drops the links and the lock; the strips show the new types.
        QCOMPARE(g_LinkGroup[1] == g_LinkGroup[0], !reset);
        QCOMPARE(bool(g_OutputConfigLocked), !reset);
        QCOMPARE(LockButton(window)->IsChecked(), !reset);
        QCOMPARE(LinkButton(window)->IsChecked(), !reset);
        // Strips are matched by RouteID(), not by their place in findChildren(), so the check does
        // not depend on the order in which they were created.
        if (reset) {
            QVERIFY(StripsLocked(window, false));
            for (CH_OutRoute* strip : window.findChildren<CH_OutRoute*>())
                QCOMPARE(strip->TypeButton()->text(), g_SpeakerTypeNames.value(types.value(strip->RouteID())));
        }
    }

    // Return answers the default in the three-choice message.
    void resetChoiceReturnIsDefault()
    {
        // Built with the same text and numbers as the message recorded in resetChoices().
        // MsgBoxResult() turns the box's result and choice into the answer the window works with;
        // 2 is the default layout there.
        QMsgBox box(nullptr, kResetChoice, 2, 5, 0);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(MsgBoxResult(5, box.result(), box.Choice()), 2);
    }

    void linkDirections_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("left onto right") << 0;
        QTest::newRow("right onto left") << 1;
    }

    void linkDirections()
    {
        QFETCH(int, direction);
        MXQ736 window;
        // Three pairs of two different types each, so a single accepted dialog has to link 0 with
        // 1, 2 with 3 and 4 with 5.
        SetTypes({6, 12, 15, 18, 22, 23});
        MakeOutputsDistinct();
        const ProgramBlock before = g_LiveProgram;
        AnswerLinkDialog(direction, true);
        LinkButton(window)->click();
        QCOMPARE(presenter().dialogs, QStringList{"Msg_LinkCH_Dlg"});
        QVERIFY(presenter().messages.isEmpty());
        for (int left : {0, 2, 4}) {
            const int right = left + 1;
            // For the pair 2 and 3, direction 0 gives from = 2 and to = 3, direction 1 gives from
            // = 3 and to = 2.
            const int from = direction == 0 ? left : right;
            const int to = direction == 0 ? right : left;
            QVERIFY2(SameBandsGainAndCrossover(from, to), qPrintable(QString::number(left)));
            QCOMPARE(g_LinkGroup[left], g_LinkGroup[right]);
            // The source is untouched; the target keeps its mute, phase, delay and mix.
            QVERIFY(std::memcmp(OutputBytes(g_LiveProgram, from), before.outputs[from].bytes, 296) == 0);
            const uint8_t* target = OutputBytes(g_LiveProgram, to);
            const uint8_t* was = before.outputs[to].bytes;
            QCOMPARE(target[kOutOn], was[kOutOn]);
            QCOMPARE(target[kOutPhase], was[kOutPhase]);
            QCOMPARE(ReadS16(target + kOutDelay), ReadS16(was + kOutDelay));
            QVERIFY(std::memcmp(target + kOutMix, was + kOutMix, 16) == 0);
        }
        // The loop has found the groups equal within each pair, so comparing the left outputs is
        // enough to tell neighbouring pairs apart.
        QVERIFY(g_LinkGroup[0] != g_LinkGroup[2] && g_LinkGroup[2] != g_LinkGroup[4]);
        QVERIFY(LinkButton(window)->IsChecked());
        QVERIFY(LockButton(window)->IsChecked());
        QCOMPARE(int(g_OutputConfigLocked), 1);
        QVERIFY(StripsLocked(window, true));
        // The partner of the current channel shows as linked, the other strips do not.
        for (CH_OutRoute* strip : window.findChildren<CH_OutRoute*>())
            QCOMPARE(strip->Caption()->styleSheet().contains("bold"), strip->RouteID() <= 1);

        // Pressed again while linked: unlinked and unlocked, without a question.
        presenter().clear();
        LinkButton(window)->click();
        QVERIFY(presenter().dialogs.isEmpty());
        QVERIFY(presenter().messages.isEmpty());
        for (int i = 0; i < kOutputCount; ++i)
            QCOMPARE(g_LinkGroup[i], i);
        QVERIFY(!LinkButton(window)->IsChecked());
        QVERIFY(!LockButton(window)->IsChecked());
        QCOMPARE(int(g_OutputConfigLocked), 0);
        QVERIFY(StripsLocked(window, false));
    }

    // Types 1 and 3 form no pair, while 6 with 12, or type 1 on both sides, opens the dialog. The
    // first two rows stop at the notice, so their accept value never comes into play.
    void linkRefusedOrCancelled_data()
    {
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("dialogRuns");
        QTest::addColumn<bool>("locks");
        QTest::newRow("no pair: notice") << QList<int>{1, 3, 0, 0, 0, 0} << true << false << false;
        QTest::newRow("all empty: notice") << QList<int>{0, 0, 0, 0, 0, 0} << true << false << false;
        QTest::newRow("dialog cancelled") << QList<int>{6, 12, 0, 0, 0, 0} << false << true << false;
        QTest::newRow("same type twice: locks, copies nothing") << QList<int>{1, 1, 0, 0, 0, 0} << true << true
                                                                  << true;
    }

    void linkRefusedOrCancelled()
    {
        QFETCH(QList<int>, types);
        QFETCH(bool, accept);
        QFETCH(bool, dialogRuns);
        QFETCH(bool, locks);
        MXQ736 window;
        SetTypes(types);
        MakeOutputsDistinct();
        const ProgramBlock before = g_LiveProgram;
        AnswerLinkDialog(-1, accept);
        LinkButton(window)->click();
        QCOMPARE(presenter().dialogs.size(), dialogRuns ? 1 : 0);
        if (!dialogRuns) {
            QCOMPARE(presenter().messages.size(), 1);
            const ScriptedPresenter::Message m = presenter().messages.first();
            QCOMPARE(m.text, kNoPair);
            QCOMPARE(QList<int>({m.kind, m.mode, m.autoCloseMs}), QList<int>({2, 7, 2200}));
        }
        // The outputs were made different before the snapshot, so a copy from one to another would
        // show up in this comparison of the whole program.
        QVERIFY(std::memcmp(&g_LiveProgram, &before, sizeof before) == 0);
        // The groups stay apart even in the row that locks. There both buttons end up checked and
        // the flag is set, so a checked link button alone does not prove that outputs are linked.
        for (int i = 0; i < kOutputCount; ++i)
            QCOMPARE(g_LinkGroup[i], i);
        QCOMPARE(LinkButton(window)->IsChecked(), locks);
        QCOMPARE(LockButton(window)->IsChecked(), locks);
        QCOMPARE(bool(g_OutputConfigLocked), locks);
    }

    // Answer 1 is yes and 0 is no. With all outputs empty the queued yes must not lock anything,
    // because the message is then a notice, not a question.
    void lockButton_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("lockedAfter");
        const QList<int> types{6, 12, 0, 0, 0, 0};
        const QList<int> empty{0, 0, 0, 0, 0, 0};
        QTest::newRow("unlocked, yes: locks") << false << types << 1 << kAskLock << true;
        QTest::newRow("unlocked, no") << false << types << 0 << kAskLock << false;
        QTest::newRow("unlocked, all empty: notice") << false << empty << 1 << kCannotLock << false;
        QTest::newRow("locked, yes: unlocks and drops links") << true << types << 1 << kAskUnlock << false;
        QTest::newRow("locked, no") << true << types << 0 << kAskUnlock << true;
    }

    void lockButton()
    {
        QFETCH(bool, locked);
        QFETCH(QList<int>, types);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, lockedAfter);
        MXQ736 window;
        SetTypes(types);
        if (locked) {
            g_LinkGroup[1] = 0;
            window.SetConfigLock(true);
        }
        presenter().messageAnswers = {answer};
        LockButton(window)->click();
        QCOMPARE(presenter().messageTexts(), QStringList{message});
        const ScriptedPresenter::Message m = presenter().messages.first();
        if (message == kCannotLock)
            QCOMPARE(QList<int>({m.kind, m.mode, m.autoCloseMs}), QList<int>({2, 7, 2000}));
        else
            QCOMPARE(QList<int>({m.kind, m.mode, m.autoCloseMs}), QList<int>({2, 1, 0}));
        QCOMPARE(bool(g_OutputConfigLocked), lockedAfter);
        QCOMPARE(LockButton(window)->IsChecked(), lockedAfter);
        QVERIFY(StripsLocked(window, lockedAfter));
        // Declining keeps both lock and link, accepting drops both, so the link has to match
        // lockedAfter. Rows that start unlocked set up no link to check.
        if (locked)
            QCOMPARE(g_LinkGroup[1] == g_LinkGroup[0], lockedAfter);
    }

    void lockViewGeometry_data()
    {
        QTest::addColumn<float>("scale");
        QTest::newRow("1.0") << 1.0f;
        QTest::newRow("1.25") << 1.25f;
    }

    void lockViewGeometry()
    {
        QFETCH(float, scale);
        UseSkinAtScale(scale);
        MXQ736 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLabel* label = window.DataLockLabel();
        auto* encry = Find<QPushButton>(window, "QBtn_Encry");
        // A lambda, so that the window size is read again after the resize. The side margins stay
        // 3 pixels at any scale, while top and height follow the scale and are cut to whole pixels
        // last. In a window 1000 pixels high, scale 1.25 gives a top of 76 * 1.25 = 95 and a
        // height of 1000 - 98.75 = 901.25, cut to 901.
        auto expected = [&] {
            return QRect(3, int(76 * double(scale)), window.width() - 6, int(window.height() - 79 * double(scale)));
        };
        // The marks go into the model first; after the refresh the flag, the label and the button
        // caption must all follow, and again when the marks are removed.
        SetDataLockMarks(true);
        window.RefreshFromModel(false);
        QCOMPARE(int(g_DataLocked), 1);
        QVERIFY(label->isVisible());
        QCOMPARE(label->geometry(), expected());
        QCOMPARE(encry->text(), QStringLiteral("解密"));
        window.resize(window.width() + 40, window.height() + 30);
        QTest::qWait(20);
        QCOMPARE(label->geometry(), expected());
        SetDataLockMarks(false);
        window.RefreshFromModel(false);
        QVERIFY(label->isHidden());
        QCOMPARE(encry->text(), QStringLiteral("加密"));
    }

    // A covered control loses the focus; the master gain above the label keeps it.
    void lockTakesTheFocusOffCoveredControls_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("band row spin") << "QMainEQ_Child" << false;
        QTest::newRow("master gain spin") << "QMainGainWidget" << true;
    }

    void lockTakesTheFocusOffCoveredControls()
    {
        QFETCH(QString, holder);
        QFETCH(bool, keeps);
        MXQ736 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // hasFocus() is true only in the active window, so without this the master gain row could
        // not show that it keeps the focus.
        window.activateWindow();
        QWidget* place = window.findChild<QWidget*>(holder);
        QVERIFY(place);
        QWidget* spin = place->findChild<QAbstractSpinBox*>();
        QVERIFY(spin);
        spin->setFocus();
        // Confirms the starting point. Otherwise the row that expects the focus to be lost would
        // pass even if the spin box had never taken it.
        QCOMPARE(window.focusWidget(), spin);
        SetDataLockMarks(true);
        window.RefreshFromModel(false);
        QCOMPARE(spin->hasFocus(), keeps);
    }

    void updateLinkChannelGainRefreshesTheStrip()
    {
        MXQ736 window;
        CH_OutRoute* strip = nullptr;
        for (CH_OutRoute* s : window.findChildren<CH_OutRoute*>())
            if (s->RouteID() == 3)
                strip = s;
        QVERIFY(strip);
        SetTypes({0, 0, 0, 9, 0, 0});
        window.SLOT_UpdateLink_CHGain(3);
        QCOMPARE(strip->TypeButton()->text(), g_SpeakerTypeNames.value(9));
        window.SLOT_UpdateLink_CHGain(7); // no such strip: nothing
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(tst_OutputConfig)
#include "tst_OutputConfig.moc"
