// The mixer source dialog: mixer source choice, caption colours and the attenuation box.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "InputTestSupport.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "input/AudioMix.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Tests the dialog that picks the mixer source and sets the attenuation, two settings with
// different rules. A clicked source is only pending until OK stores it, and cancel, close or a
// refresh drops it. The attenuation is written to its record as soon as it is edited. Helpers
// condense the radio buttons and caption colours into short strings, so each expected state is one
// comparison, and fake host and presenter objects record status holds and messages.
const char* const kButtons[] = {"QRadio_Hilevel", "QRadio_AUX", "QRadio_BLE", "QRadio_OFF"};
// Same order as kButtons, so one index means one choice. The records store these choices as 1, 3,
// 2 and 255.
const char* const kCaptions[] = {"AudioMix_hilevel_text", "AudioMix_aux_text", "AudioMix_ble_text",
                                 "AudioMix_Off_text"};

// Checked buttons as indexes ("-" none).
QString Checked(AudioMix& dlg)
{
    // Collects every checked button instead of stopping at the first, so two buttons checked at
    // once would give "01" and fail the comparison.
    QString s;
    for (int i = 0; i < 4; ++i)
        if (Child<myPushButton>(&dlg, kButtons[i])->IsChecked())
            s += QString::number(i);
    return s.isEmpty() ? QStringLiteral("-") : s;
}

// Caption colours as letters: g grey, b blue, r red, ? anything else.
QString Colours(AudioMix& dlg)
{
    QString s;
    for (const char* name : kCaptions) {
        // The style sheet must match to the letter, including the semicolon. Any other text counts
        // as an unknown colour.
        const QString sheet = Child<QLabel>(&dlg, name)->styleSheet();
        s += sheet == QLatin1String("color:#999faa;") ? 'g'
           : sheet == QLatin1String("color:#3aa3f5;") ? 'b'
           : sheet == QLatin1String("color:#f00;")    ? 'r' : '?';
    }
    return s;
}

NumSpin* Box(AudioMix& dlg) { return Child<NumSpin>(&dlg, "QSp_GainWeeken"); }

void Click(AudioMix& dlg, const char* name) { QTest::mouseClick(Child<QPushButton>(&dlg, name), Qt::LeftButton); }

// Types into the box as a user would and leaves it.
void TypeAndLeave(AudioMix& dlg, const QString& text)
{
    // The box can only take the keyboard focus in an active window. A failed QVERIFY here ends the
    // helper but not the test that called it.
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    NumSpin* box = Box(dlg);
    box->setFocus(Qt::MouseFocusReason);
    QVERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, text);
    // Losing the focus ends the edit, and this is the moment at which the typed value is stored.
    box->clearFocus();
}

} // namespace

class MixerSourceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseSkinAtScale(1.0f); }
    void init() { ResetInputModel(); }

    void captionColours_data()
    {
        QTest::addColumn<int>("mainSource");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("colours");
        // The chosen caption is red when the choice equals the main source and blue when it
        // differs, and the rest stay grey. Main source 1 with high level (1) gives "rggg", and
        // main source 2 gives "bggg".
        QTest::newRow("high over high") << 1 << "QRadio_Hilevel" << "0" << "rggg";
        QTest::newRow("high over bluetooth") << 2 << "QRadio_Hilevel" << "0" << "bggg";
        QTest::newRow("low over low") << 3 << "QRadio_AUX" << "1" << "grgg";
        QTest::newRow("low over high") << 1 << "QRadio_AUX" << "1" << "gbgg";
        QTest::newRow("bluetooth over bluetooth") << 2 << "QRadio_BLE" << "2" << "ggrg";
        QTest::newRow("bluetooth over low") << 3 << "QRadio_BLE" << "2" << "ggbg";
        QTest::newRow("off") << 1 << "QRadio_OFF" << "3" << "gggb";
        // Off is stored as 255, the same number as this main source, yet it must stay blue and not
        // count as an equal source.
        QTest::newRow("off over an unknown 255 main source") << 255 << "QRadio_OFF" << "3" << "gggb";
    }
    void captionColours()
    {
        QFETCH(int, mainSource);
        QFETCH(QString, click);
        QFETCH(QString, checked);
        QFETCH(QString, colours);
        g_SystemRecords[kSysMainSource] = uint8_t(mainSource);
        // The stored choice is off, so the refresh further down has to return to button 3 whatever
        // was clicked.
        g_SystemRecords[kSysMixerSource] = 255;
        AudioMix dlg;
        Click(dlg, qPrintable(click));
        QCOMPARE(Checked(dlg), checked);
        QCOMPARE(Colours(dlg), colours);
        // A refresh shows the stored choice again, dropping the click.
        dlg.RefreshData();
        QCOMPARE(Checked(dlg), QStringLiteral("3"));
        QCOMPARE(Colours(dlg), QStringLiteral("gggb"));
        // Neither the click nor the refresh may write the record.
        QCOMPARE(int(g_SystemRecords[kSysMixerSource]), 255);
    }

    void storedSourceShowsAtConstruction_data()
    {
        QTest::addColumn<int>("mainSource");
        QTest::addColumn<int>("mixerSource");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("colours");
        QTest::newRow("equal high") << 1 << 1 << "0" << "rggg";
        QTest::newRow("low beside bluetooth") << 2 << 3 << "1" << "gbgg";
        QTest::newRow("off") << 1 << 255 << "3" << "gggb";
        QTest::newRow("unknown 0") << 1 << 0 << "-" << "gggg";
        // The two values are equal but name no known source, so no button is checked and no
        // caption turns red.
        QTest::newRow("unknown 7") << 7 << 7 << "-" << "gggg";
    }
    void storedSourceShowsAtConstruction()
    {
        QFETCH(int, mainSource);
        QFETCH(int, mixerSource);
        QFETCH(QString, checked);
        QFETCH(QString, colours);
        FakeInputHost host;
        g_SystemRecords[kSysMainSource] = uint8_t(mainSource);
        g_SystemRecords[kSysMixerSource] = uint8_t(mixerSource);
        AudioMix dlg;
        QCOMPARE(Checked(dlg), checked);
        QCOMPARE(Colours(dlg), colours);
        // The pending choice is the stored value itself, even an unknown 0 or 7. That is why OK
        // without a click sees no change.
        QCOMPARE(dlg.PendingChoice(), mixerSource);
        // OK without a click: nothing stored, no hold, no mixChanged, but closeDlg.
        QSignalSpy changed(&dlg, &AudioMix::mixChanged);
        QSignalSpy closed(&dlg, &AudioMix::closeDlg);
        Click(dlg, "QB_next");
        QCOMPARE(int(g_SystemRecords[kSysMixerSource]), mixerSource);
        QVERIFY(host.holds.isEmpty());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(closed.count(), 1);
    }

    void okStoresAChangedSourceAfterTheHold()
    {
        FakeInputHost host;
        g_SystemRecords[kSysMainSource] = 1;
        g_SystemRecords[kSysMixerSource] = 255;
        AudioMix dlg;
        dlg.show();
        QSignalSpy changed(&dlg, &AudioMix::mixChanged);
        QSignalSpy closed(&dlg, &AudioMix::closeDlg);
        Click(dlg, "QRadio_BLE");
        // Clicking the radio button leaves the record alone. Only OK writes it.
        QCOMPARE(int(g_SystemRecords[kSysMixerSource]), 255);
        Click(dlg, "QB_next");
        QCOMPARE(int(g_SystemRecords[kSysMixerSource]), 2);
        QCOMPARE(host.holds, QList<int>{800});
        // The fake host noted the sources when the hold was requested. The mixer source was still
        // 255 then, which proves that the hold comes before the write.
        QCOMPARE(host.sourcesAtHold.first().second, 255);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!dlg.isVisible());
    }

    void cancelAndCloseDropTheChoice_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "QB_cancel";
        QTest::newRow("close") << "QB_CloseDlg";
    }
    // The stored source is 3 and the click asks for off, so there is a real change to drop.
    // closeDlg is still emitted once, but mixChanged is not.
    void cancelAndCloseDropTheChoice()
    {
        QFETCH(QString, button);
        FakeInputHost host;
        g_SystemRecords[kSysMixerSource] = 3;
        AudioMix dlg;
        dlg.show();
        QSignalSpy changed(&dlg, &AudioMix::mixChanged);
        QSignalSpy closed(&dlg, &AudioMix::closeDlg);
        Click(dlg, "QRadio_OFF");
        Click(dlg, qPrintable(button));
        QCOMPARE(int(g_SystemRecords[kSysMixerSource]), 3);
        QVERIFY(host.holds.isEmpty());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!dlg.isVisible());
    }

    void attenuationShowsInvertedPercent_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("text");
        // The text is 100 minus the stored level, so 70 reads as 30%.
        QTest::newRow("100") << 100 << "0%";
        QTest::newRow("70") << 70 << "30%";
        QTest::newRow("0") << 0 << "100%";
    }
    void attenuationShowsInvertedPercent()
    {
        QFETCH(int, stored);
        QFETCH(QString, text);
        ScriptedPresenter presenter;
        g_SystemRecords[kSysKeepLevel] = uint8_t(stored);
        AudioMix dlg;
        QCOMPARE(Box(dlg)->text(), text);
        // The range warning arrives through the event loop, so pending events are processed before
        // the test concludes that there is none.
        QCoreApplication::processEvents();
        QVERIFY(presenter.messages.isEmpty());
    }

    void typedAttenuationIsStoredInverted()
    {
        AudioMix dlg;
        TypeAndLeave(dlg, QStringLiteral("30"));
        // The typed 30 becomes 100 - 30 = 70 in the record, and the percent sign returns once the
        // edit is over. The mixer source must not change with it.
        QCOMPARE(int(g_SystemRecords[kSysKeepLevel]), 70);
        QCOMPARE(Box(dlg)->text(), QStringLiteral("30%"));
        QCOMPARE(int(g_SystemRecords[kSysMixerSource]), 255);
    }

    void stepThenCancelKeepsTheAttenuation()
    {
        FakeInputHost host;
        AudioMix dlg;
        dlg.show();
        Box(dlg)->StepUp();
        // A step is stored at once, and the cancel below does not take it back, unlike a pending
        // source.
        QCOMPARE(int(g_SystemRecords[kSysKeepLevel]), 99);
        QCOMPARE(Box(dlg)->text(), QStringLiteral("1%"));
        Click(dlg, "QB_cancel");
        QCOMPARE(int(g_SystemRecords[kSysKeepLevel]), 99);
        // The attenuation sets no status hold.
        QVERIFY(host.holds.isEmpty());
        // The first step goes from 1% to 0%, level 100. The second has nowhere to go and must not
        // push the level past 100.
        Box(dlg)->StepDown();
        Box(dlg)->StepDown();
        QCOMPARE(int(g_SystemRecords[kSysKeepLevel]), 100);
    }

    void attenuationAboveTheRangeWarnsOnceAndWritesNothing()
    {
        ScriptedPresenter presenter;
        // 100 - 120 would be -20%, which the box shows as 0%. The record must keep the 120.
        g_SystemRecords[kSysKeepLevel] = 120;
        // A copy of all system records, so that the last check notices a write to any of them and
        // not only to the level.
        const QByteArray before(reinterpret_cast<const char*>(g_SystemRecords), kSystemRecordSize);
        AudioMix dlg;
        QCOMPARE(Box(dlg)->text(), QStringLiteral("0%"));
        QCOMPARE(int(g_SystemRecords[kSysKeepLevel]), 120);
        // The notice comes after the constructor has returned, so the check retries while events
        // run.
        QTRY_COMPARE(presenter.messages.size(), 1);
        QVERIFY(presenter.messages.first().text.endsWith(QStringLiteral("120")));
        QCOMPARE(presenter.messages.first().kind, 1);
        // One notice a refresh.
        dlg.RefreshData();
        QTRY_COMPARE(presenter.messages.size(), 2);
        // Leaves some time for a surplus message, which the retrying check above would not wait
        // for.
        QTest::qWait(20);
        QCOMPARE(presenter.messages.size(), 2);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(g_SystemRecords), kSystemRecordSize), before);
    }

    void retranslateKeepsTheStates()
    {
        g_SystemRecords[kSysMainSource] = 1;
        g_SystemRecords[kSysMixerSource] = 255;
        AudioMix dlg;
        // The click is left pending: the record stays at 255 while high level is chosen.
        Click(dlg, "QRadio_Hilevel");
        LanguageScope japanese(3);
        dlg.Retranslate();
        QCOMPARE(Child<QLabel>(&dlg, "AudioMix_hilevel_text")->text(), QStringLiteral("ハイレベル"));
        QCOMPARE(Child<QLabel>(&dlg, "QLabel_MainGainWeeken")->text(), QStringLiteral("メインソース減衰量"));
        QCOMPARE(Child<QPushButton>(&dlg, "QB_cancel")->text(), QStringLiteral("ｷｬﾝｾﾙ"));
        QCOMPARE(Checked(dlg), QStringLiteral("0"));
        QCOMPARE(Colours(dlg), QStringLiteral("rggg"));
        // Retranslating changes the texts only. The pending 1 survives, whereas RefreshData would
        // have gone back to the stored 255.
        QCOMPARE(dlg.PendingChoice(), 1);
    }
};

QTEST_MAIN(MixerSourceTest)
#include "tst_MixerSource.moc"
