// The secondary dialogs the main window keeps: one of each, closed by the lock, known
// while they run; screenshots of the output configuration's dialogs.
#include "tests/shell/OutputConfigCase.h"
#include "tests/support/Screenshots.h"

// Opens the main window's secondary dialogs through its slots and checks that it reuses an open
// one, lets go of a closed one and makes a new one when asked again. Modal dialogs go to the
// presenter's onDialog handler, which acts while the dialog runs and returns its result. QPointers
// watch the dialogs; DeleteClosed() has to run before a test expects one to be null, because
// closing alone does not destroy it at once. The last test saves pictures of the locked window and
// two dialogs in three languages.
class tst_OutputDialogs : public QObject, private OutputConfigCase {
    Q_OBJECT

private slots:
    void initTestCase() { SetUpCase(); }
    void init() { ResetModel(); }
    void cleanupTestCase() { TearDownCase(); }

    void lockClosesDelayDialogAndEndsMixMatrix()
    {
        MXQ736 window;
        window.SLOT_ShowDelayDlg(0);
        QPointer<DelayDlg> delay = g_DelayDlg;
        QVERIFY(delay && delay->isVisible());
        // Both start values are the failing ones, so the checks below also catch a handler that
        // never ran for the mix dialog.
        int mixResult = -1;
        bool delayOpenAfterLock = true;
        presenter().onDialog = [&](QDialog* d) {
            if (!qobject_cast<MixInputDlg*>(d))
                return ScriptedPresenter::kNoResult;
            d->show();
            SetDataLockMarks(true);
            window.RefreshFromModel(false);
            delayOpenAfterLock = window.DelayDlgOpen();
            // Read right after the refresh, before the handler returns: nobody has pressed
            // anything, so Accepted can only come from the lock ending the dialog.
            mixResult = d->result();
            return d->result();
        };
        window.SLOT_Show_MixIput_Dlg();
        QCOMPARE(mixResult, int(QDialog::Accepted));
        QVERIFY(!delayOpenAfterLock);
        DeleteClosed();
        QVERIFY(!delay);
        QVERIFY(!g_DelayDlg);
        QVERIFY(!window.MixMatrixDialog());
        // A speaker click afterwards opens a new one.
        window.SLOT_ShowDelayDlg(1);
        QVERIFY(g_DelayDlg && g_DelayDlg->isVisible());
        QVERIFY(window.DelayDlgOpen());
        g_DelayDlg->close();
        DeleteClosed();
    }

    void delayDialogOneInstance_data()
    {
        QTest::addColumn<bool>("reportsClose");
        QTest::newRow("closed with its signal") << true;
        QTest::newRow("closed by the window manager, no signal") << false;
    }

    void delayDialogOneInstance()
    {
        QFETCH(bool, reportsClose);
        MXQ736 window;
        window.SLOT_ShowDelayDlg(0);
        QPointer<DelayDlg> first = g_DelayDlg;
        QVERIFY(first);
        // The next call asks for another channel while the dialog is minimized. It must restore
        // this same dialog and move the current channel from 0 to 2.
        first->showMinimized();
        window.SLOT_ShowDelayDlg(2);
        QCOMPARE(g_DelayDlg, first.data());
        QVERIFY(!first->isMinimized());
        QCOMPARE(g_CurrentChannel, 2);
        // Cuts every connection from the dialog to the window, so the window has to notice the
        // closing without being told by a signal.
        if (!reportsClose)
            first->disconnect(&window);
        // Sending the event only runs the dialog's close handling. Hiding is normally done by
        // close(), which is not called here, so hide() has to follow.
        QCloseEvent close;
        QCoreApplication::sendEvent(first, &close);
        first->hide();
        DeleteClosed();
        QVERIFY(!first);
        QVERIFY(!window.DelayDlgOpen());
        window.SLOT_ShowDelayDlg(1);
        QVERIFY(g_DelayDlg && g_DelayDlg->isVisible());
        QCOMPARE(g_CurrentChannel, 1);
        g_DelayDlg->close();
        DeleteClosed();
    }

    void mixerSourceDialogOneInstance()
    {
        MXQ736 window;
        window.SLOT_OpenMixerDlg();
        QPointer<AudioMix> first = window.MixerSourceDialog();
        QVERIFY(first && first->isVisible());
        window.SLOT_OpenMixerDlg();
        QCOMPARE(window.MixerSourceDialog(), first.data());
        // A window-manager close hides it; the next open shows it again.
        first->close();
        QVERIFY(!first->isVisible());
        window.SLOT_OpenMixerDlg();
        QVERIFY(window.MixerSourceDialog() && window.MixerSourceDialog()->isVisible());
        // Its own close button: gone, and the next open makes a new one.
        Find<QPushButton>(*window.MixerSourceDialog(), "QB_CloseDlg")->click();
        DeleteClosed();
        QVERIFY(!window.MixerSourceDialog());
        window.SLOT_OpenMixerDlg();
        QVERIFY(window.MixerSourceDialog() && window.MixerSourceDialog()->isVisible());
    }

    // Modal dialogs are known while they run, forgotten after, closed or not.
    void modalDialogsKnownWhileRunning_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("closeIt");
        for (const char* which : {"MixInputDlg", "AdvDlg", "EncryPwd_Dlg"}) {
            QTest::addRow("%s ended", which) << which << false;
            QTest::addRow("%s closed by the window manager", which) << which << true;
        }
    }

    void modalDialogsKnownWhileRunning()
    {
        QFETCH(QString, which);
        QFETCH(bool, closeIt);
        MXQ736 window;
        // The return type is spelled out so that the three accessors' pointers all convert to
        // QDialog*. It asks the window anew on each call, which lets the same lambda serve during
        // and after the run.
        auto held = [&]() -> QDialog* {
            if (which == "MixInputDlg")
                return window.MixMatrixDialog();
            if (which == "AdvDlg")
                return window.AdvancedDialog();
            return window.DataLockDialog();
        };
        auto open = [&] {
            if (which == "MixInputDlg")
                window.SLOT_Show_MixIput_Dlg();
            else if (which == "AdvDlg")
                window.OpenAdvancedDlg();
            else
                window.on_QBtn_Encry_clicked();
        };
        QList<QPointer<QDialog>> seen;
        QList<bool> heldWhileRunning;
        presenter().onDialog = [&](QDialog* d) {
            seen << d;
            heldWhileRunning << (held() == d);
            d->show();
            // Without closeIt the dialog is still visible when the handler returns, so the window
            // must let go of it in that case too.
            if (closeIt)
                d->close();
            return d->result();
        };
        // Opened twice, so that a dialog left over from the first run would show up in the second.
        open();
        open();
        QCOMPARE(presenter().dialogs, (QStringList{which, which}));
        QCOMPARE(heldWhileRunning, (QList<bool>{true, true}));
        // Checked before DeleteClosed(): the window must have forgotten the dialog as soon as the
        // run is over, not only once it is deleted.
        QVERIFY(!held());
        DeleteClosed();
        QVERIFY(!seen[0] && !seen[1]);
    }

    void screenshots_data()
    {
        QTest::addColumn<int>("lang");
        QTest::newRow("zh") << 2;
        QTest::newRow("en") << 1;
        QTest::newRow("ja") << 3;
    }

    void screenshots()
    {
        QFETCH(int, lang);
        UseLanguage(lang);
        const QString suffix = lang == 2 ? "zh" : lang == 1 ? "en" : "ja";
        {
            MXQ736 window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            SetDataLockMarks(true);
            window.RefreshFromModel(false);
            // Twice the setup delay, so that the delayed graph setup is over before the picture is
            // taken.
            QTest::qWait(MXQ736::kGraphSetupDelayMs * 2);
            const QStringList bad = SaveScreenshot(&window, "shell", "datalock_" + suffix);
            // For the main window only complaints about the lock label and its button count; the
            // two dialogs below must produce none at all.
            for (const QString& text : bad) {
                QVERIFY2(!text.startsWith("LabelEncryDlg") && !text.startsWith("QBtn_Encry"), qPrintable(text));
            }
        }
        {
            Msg_LinkCH_Dlg dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            const QStringList bad = SaveScreenshot(&dialog, "shell", "linkdialog_" + suffix);
            QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
        }
        {
            QMsgBox box(nullptr, QCoreApplication::translate("MXQ736", "请选择输出配置清空或恢复默认"), 2, 5, 0);
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            const QStringList bad = SaveScreenshot(&box, "shell", "resetchoice_" + suffix);
            QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
        }
        // Goes back to the language of the zh row, so that what runs next does not start in
        // English or Japanese.
        UseLanguage(2);
    }
};

QTEST_MAIN(tst_OutputDialogs)
#include "tst_OutputDialogs.moc"
