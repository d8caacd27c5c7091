// The input-source bar and the input source dialog it opens.
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "InputTestSupport.h"
#include "controls/myPushButton.h"
#include "input/AudioSetDlg.h"
#include "input/InputSourceDlg.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Checks the input source bar, which shows the main and mixer source bytes of g_SystemRecords, and
// the AudioSetDlg opened from its main button. Bar tests write the bytes, call RefreshData or one
// of the Show methods, and read the captions and styles back. In the dialog a click sets only a
// pending choice; OK stores it and updates the bar, while cancel and close drop it. FakeInputHost
// records the holds and mixer refreshes that OK causes, and init() resets the shared bytes before
// each test and data row.
const QString kNormalMixer = QStringLiteral(
    "QPushButton#QBtn_MixerSource{background:#222d37;border:1px solid #435a6a;color:#d1d8df;border-radius:3px;} "
    "QPushButton#QBtn_MixerSource:hover{color:#3aa3f5;border:1px solid #2d6486;}");
// Both sheets are compared as whole strings, so even a change of spacing or property order in the
// bar's style fails the test. This one differs from the normal sheet in its text colour and in
// where that property stands.
const QString kRedMixer = QStringLiteral(
    "QPushButton#QBtn_MixerSource{color:#f00;background:#222d37;border:1px solid #435a6a;border-radius:3px;} "
    "QPushButton#QBtn_MixerSource:hover{color:#3aa3f5;border:1px solid #2d6486;}");

QPushButton* MainButton(InputSourceDlg& bar) { return Child<QPushButton>(&bar, "QBtn_InputSource"); }
QPushButton* MixerButton(InputSourceDlg& bar) { return Child<QPushButton>(&bar, "QBtn_MixerSource"); }
myPushButton* LinkButton(InputSourceDlg& bar) { return Child<myPushButton>(&bar, "QBtn_LinkUSB"); }

// Which of high level, low level and Bluetooth is checked ("-" none), with the captions'
// enabled states: the chosen caption is disabled.
QString ShownChoice(AudioSetDlg* dlg)
{
    QString shown;
    // The index is the digit reported, not the stored code: 0, 1 and 2 here stand for codes 1, 3
    // and 2. Both arrays must keep the same order, because a button is checked against the caption
    // at its own index.
    const char* buttons[] = {"QB_Hilevel", "QB_AUX", "QB_BLE"};
    const char* captions[] = {"AudioMix_hilevel_text", "AudioMix_aux_text", "AudioMix_ble_text"};
    for (int i = 0; i < 3; ++i) {
        const bool checked = Child<myPushButton>(dlg, buttons[i])->IsChecked();
        const bool enabled = Child<QLabel>(dlg, captions[i])->isEnabled();
        // A button and its caption must be in opposite states, so equal flags mean either a
        // checked button with an enabled caption or an unchecked one with a disabled caption.
        if (checked == enabled)
            return QStringLiteral("caption %1 out of step").arg(i);
        // Digits are appended, so two checked buttons would give a text such as "02", which
        // matches no expected value.
        if (checked)
            shown += QString::number(i);
    }
    return shown.isEmpty() ? QStringLiteral("-") : shown;
}

// Clicks the real button, so the bar creates or reuses the dialog itself. The bar keeps ownership;
// callers must not delete the result, and those that outlive a close hold it in a QPointer.
AudioSetDlg* OpenSourceDialog(InputSourceDlg& bar)
{
    QTest::mouseClick(MainButton(bar), Qt::LeftButton);
    return bar.AudioSet();
}

} // namespace

class SourceBarTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseSkinAtScale(1.0f); }
    void init() { ResetInputModel(); }

    void mainSourceTexts_data();
    void mainSourceTexts();
    void mixerSourceTexts_data();
    void mixerSourceTexts();
    void textsFollowTheLanguage();
    void mixerWarnsInRedExactlyWhenEqual_data();
    void mixerWarnsInRedExactlyWhenEqual();
    void linkButtonAsksForTheOppositeOfItsOwnState();
    void oneSourceDialogAtMost();
    void closedDialogIsForgotten();
    void destroyingTheBarDestroysTheDialog();
    void mixerButtonOnlySignals();

    void dialogShowsTheStoredSource_data();
    void dialogShowsTheStoredSource();
    void choiceAndOkStoreAfterTheHold_data();
    void choiceAndOkStoreAfterTheHold();
    void cancelAndCloseStoreNothing_data();
    void cancelAndCloseStoreNothing();
    void statusChangeDiscardsAnUnconfirmedClick();
    void returnAndEnterConfirm_data();
    void returnAndEnterConfirm();
    void dragStartsOnlyInTheTopStrip_data();
    void dragStartsOnlyInTheTopStrip();
};

// Codes without a source of their own (0, 4 and 255) read as high level, the same as code 1.
void SourceBarTest::mainSourceTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "高电平";
    QTest::newRow("1") << 1 << "高电平";
    QTest::newRow("2") << 2 << "蓝牙";
    QTest::newRow("3") << 3 << "低电平";
    QTest::newRow("4") << 4 << "高电平";
    QTest::newRow("255") << 255 << "高电平";
}

void SourceBarTest::mainSourceTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    InputSourceDlg bar;
    g_SystemRecords[kSysMainSource] = uint8_t(code);
    bar.RefreshData();
    QCOMPARE(MainButton(bar)->text(), text);
    // Puts the caption back to high level between the two paths. For code 2 the button must then
    // turn to Bluetooth through ShowMainSource alone, not keep the text left by RefreshData.
    g_SystemRecords[kSysMainSource] = 1;
    bar.RefreshData();
    g_SystemRecords[kSysMainSource] = uint8_t(code);
    bar.ShowMainSource(code);
    QCOMPARE(MainButton(bar)->text(), text);
}

// Unlike the main source, unknown mixer codes read as off: 4 gives high level on the main button
// but off here.
void SourceBarTest::mixerSourceTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "关闭";
    QTest::newRow("1") << 1 << "高电平";
    QTest::newRow("2") << 2 << "蓝牙";
    QTest::newRow("3") << 3 << "低电平";
    QTest::newRow("4") << 4 << "关闭";
    QTest::newRow("254") << 254 << "关闭";
    QTest::newRow("255") << 255 << "关闭";
}

void SourceBarTest::mixerSourceTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    InputSourceDlg bar;
    g_SystemRecords[kSysMixerSource] = uint8_t(code);
    bar.RefreshData();
    QCOMPARE(MixerButton(bar)->text(), text);
    // Moves the caption to Bluetooth first, so that ShowMixerSource has to change it for every
    // code but 2.
    g_SystemRecords[kSysMixerSource] = 2;
    bar.RefreshData();
    g_SystemRecords[kSysMixerSource] = uint8_t(code);
    bar.ShowMixerSource(code);
    QCOMPARE(MixerButton(bar)->text(), text);
}

void SourceBarTest::textsFollowTheLanguage()
{
    InputSourceDlg bar;
    g_SystemRecords[kSysMainSource] = 3;
    g_SystemRecords[kSysMixerSource] = 255;
    {
        // The bar was built in the default language, so Retranslate must replace captions already
        // set. The scope's end restores the language, which the second Retranslate relies on.
        LanguageScope english(1);
        bar.Retranslate();
        QCOMPARE(MainButton(bar)->text(), QStringLiteral("Low level"));
        QCOMPARE(MixerButton(bar)->text(), QStringLiteral("OFF"));
        QCOMPARE(Child<QLabel>(&bar, "MixerSourcelabel")->text(), QStringLiteral("Aux source"));
    }
    bar.Retranslate();
    QCOMPARE(MainButton(bar)->text(), QStringLiteral("低电平"));
    QCOMPARE(Child<QLabel>(&bar, "MGainlabelTitle")->text(), QStringLiteral("主音源"));
}

// The raw bytes decide, not the captions. With 255 twice the main button reads high level and the
// mixer button off, yet the warning is due because the bytes are equal.
void SourceBarTest::mixerWarnsInRedExactlyWhenEqual_data()
{
    QTest::addColumn<int>("main");
    QTest::addColumn<int>("mixer");
    QTest::addColumn<bool>("red");
    QTest::newRow("high and high") << 1 << 1 << true;
    QTest::newRow("bluetooth twice") << 2 << 2 << true;
    QTest::newRow("unknown equal codes") << 7 << 7 << true;
    QTest::newRow("255 twice") << 255 << 255 << true;
    QTest::newRow("high and off") << 1 << 255 << false;
    QTest::newRow("high and bluetooth") << 1 << 2 << false;
    QTest::newRow("low and high") << 3 << 1 << false;
}

void SourceBarTest::mixerWarnsInRedExactlyWhenEqual()
{
    QFETCH(int, main);
    QFETCH(int, mixer);
    QFETCH(bool, red);
    InputSourceDlg bar;
    g_SystemRecords[kSysMainSource] = uint8_t(main);
    g_SystemRecords[kSysMixerSource] = uint8_t(mixer);
    bar.RefreshData();
    QCOMPARE(MixerButton(bar)->styleSheet(), red ? kRedMixer : kNormalMixer);
    // Each display call re-applies the style from both bytes.
    g_SystemRecords[kSysMixerSource] = uint8_t(red ? mixer ^ 1 : main);
    // The mixer byte has just been changed to reverse the case: 2 and 2 became 2 and 3, which ends
    // the red, while 3 and 1 became 3 and 3, which starts it.
    bar.ShowMixerSource(g_SystemRecords[kSysMixerSource]);
    QCOMPARE(MixerButton(bar)->styleSheet(), red ? kNormalMixer : kRedMixer);
    // Flipping one bit gives a main byte that is sure to differ from the mixer byte: a mixer of 3
    // gives a main of 1. The normal style must therefore return in every row.
    g_SystemRecords[kSysMainSource] = g_SystemRecords[kSysMixerSource] ^ 2;
    bar.ShowMainSource(g_SystemRecords[kSysMainSource]);
    QCOMPARE(MixerButton(bar)->styleSheet(), kNormalMixer);
}

void SourceBarTest::linkButtonAsksForTheOppositeOfItsOwnState()
{
    InputSourceDlg bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy clicks(&bar, &InputSourceDlg::usbClick);
    myPushButton* link = LinkButton(bar);
    // Kept as the reference picture, so that the later checks cover what is painted as well as the
    // checked flag.
    const QImage unlinked = link->grab().toImage();
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    // While unlinked, the button asks for a link. takeFirst also empties the spy, so the next
    // click's signal is again the first entry.
    QCOMPARE(clicks.takeFirst().at(0).toBool(), true);
    // The click only sends the request. The button changes when SetUsbLinked reports the result,
    // so a link that fails leaves it as it was.
    QVERIFY(!link->IsChecked());
    QCOMPARE(link->grab().toImage(), unlinked);

    bar.SetUsbLinked(true);
    QVERIFY(link->IsChecked());
    QVERIFY(link->grab().toImage() != unlinked);
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(clicks.takeFirst().at(0).toBool(), false);
    QVERIFY(link->IsChecked());

    bar.SetUsbLinked(false);
    QCOMPARE(link->grab().toImage(), unlinked);
}

void SourceBarTest::oneSourceDialogAtMost()
{
    InputSourceDlg bar;
    AudioSetDlg* first = OpenSourceDialog(bar);
    QVERIFY(first);
    QVERIFY(first->isVisible());
    // Without a parent, Qt does not delete the dialog along with the bar; the bar has to do that
    // itself.
    QVERIFY(!first->parent());
    // Hiding is not closing: the bar still holds the dialog, so the next click must show the same
    // object again and not build a second one.
    first->hide();
    QTest::mouseClick(MainButton(bar), Qt::LeftButton);
    QCOMPARE(bar.AudioSet(), first);
    QVERIFY(first->isVisible());
    QCOMPARE(TopLevelCount<AudioSetDlg>(), 1);
}

void SourceBarTest::closedDialogIsForgotten()
{
    InputSourceDlg bar;
    QPointer<AudioSetDlg> first = OpenSourceDialog(bar);
    QTest::mouseClick(Child<QPushButton>(first, "QB_cancel"), Qt::LeftButton);
    // The bar lets go of the dialog at once, but the object itself may be deleted later from the
    // event loop, hence the waiting check that follows.
    QVERIFY(!bar.AudioSet());
    QTRY_VERIFY(first.isNull());
    AudioSetDlg* second = OpenSourceDialog(bar);
    QVERIFY(second);
    QCOMPARE(TopLevelCount<AudioSetDlg>(), 1);
}

void SourceBarTest::destroyingTheBarDestroysTheDialog()
{
    // Created on the heap so that the test decides when the bar is destroyed.
    auto* bar = new InputSourceDlg;
    QPointer<AudioSetDlg> dlg = OpenSourceDialog(*bar);
    QVERIFY(dlg);
    delete bar;
    // No event loop runs between the delete and this check, so the dialog must be gone by the time
    // the bar's destructor has finished; a deferred delete would be too late.
    QVERIFY(dlg.isNull());
}

void SourceBarTest::mixerButtonOnlySignals()
{
    InputSourceDlg bar;
    QSignalSpy mixer(&bar, &InputSourceDlg::mixerSourceClick);
    // A copy of the whole record, so a change to any byte by the click is caught, not just one to
    // the mixer source.
    const QByteArray before(reinterpret_cast<const char*>(g_SystemRecords), kSystemRecordSize);
    QTest::mouseClick(MixerButton(bar), Qt::LeftButton);
    QCOMPARE(mixer.count(), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(g_SystemRecords), kSystemRecordSize), before);
}

// The expected text is the digit from ShownChoice: code 3 is low level and gives "1", while 0 and
// 255 fall back to high level and give "0".
void SourceBarTest::dialogShowsTheStoredSource_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("1") << 1 << "0";
    QTest::newRow("2") << 2 << "2";
    QTest::newRow("3") << 3 << "1";
    QTest::newRow("255") << 255 << "0";
}

void SourceBarTest::dialogShowsTheStoredSource()
{
    QFETCH(int, code);
    QFETCH(QString, shown);
    FakeInputHost host;
    g_SystemRecords[kSysMainSource] = uint8_t(code);
    InputSourceDlg bar;
    AudioSetDlg* dlg = OpenSourceDialog(bar);
    QCOMPARE(ShownChoice(dlg), shown);
    // OK without a click writes the stored byte back as it was.
    QMetaObject::invokeMethod(dlg, "on_QB_next_clicked");
    // Code 0 is shown as high level but must stay 0, not become 1; the fallback is for display
    // only.
    QCOMPARE(int(g_SystemRecords[kSysMainSource]), code);
    // OK goes through the hold even when the choice is unchanged.
    QCOMPARE(host.holds, QList<int>{800});
}

void SourceBarTest::choiceAndOkStoreAfterTheHold_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("barText");
    QTest::newRow("bluetooth") << "QB_BLE" << 2 << "蓝牙";
    QTest::newRow("low level") << "QB_AUX" << 3 << "低电平";
    QTest::newRow("high level") << "QB_Hilevel" << 1 << "高电平";
}

void SourceBarTest::choiceAndOkStoreAfterTheHold()
{
    QFETCH(QString, button);
    QFETCH(int, stored);
    QFETCH(QString, barText);
    FakeInputHost host;
    // The starting source must differ from the one chosen, or the store could not be seen:
    // choosing 1 starts from 3, the others start from 1.
    const int before = stored == 1 ? 3 : 1;
    g_SystemRecords[kSysMainSource] = uint8_t(before);
    // The mixer already has the source about to be chosen, so storing it makes the two equal and
    // must turn the mixer button red.
    g_SystemRecords[kSysMixerSource] = uint8_t(stored);
    InputSourceDlg bar;
    QPointer<AudioSetDlg> dlg = OpenSourceDialog(bar);
    QSignalSpy closed(dlg.data(), &AudioSetDlg::closeDlg);
    QTest::mouseClick(Child<myPushButton>(dlg, qPrintable(button)), Qt::LeftButton);
    QCOMPARE(dlg->PendingChoice(), stored);
    // The click has set the pending choice, but the record keeps the old code until OK.
    QCOMPARE(int(g_SystemRecords[kSysMainSource]), before);
    QTest::mouseClick(Child<QPushButton>(dlg, "QB_next"), Qt::LeftButton);
    QCOMPARE(int(g_SystemRecords[kSysMainSource]), stored);
    QCOMPARE(host.holds, QList<int>{800});
    // The host noted the main source when the hold was requested. It is still the old code, which
    // proves the order: hold first, then store.
    QCOMPARE(host.sourcesAtHold.first().first, before);
    // The bar shows it at once, now equal to the mixer source, and the mixer dialog is told.
    QCOMPARE(MainButton(bar)->text(), barText);
    QCOMPARE(MixerButton(bar)->styleSheet(), kRedMixer);
    QCOMPARE(host.audioMixRefreshes, 1);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!dlg->isVisible());
    // The dialog is hidden by the time OK returns but destroyed later, so its end is awaited.
    QTRY_VERIFY(dlg.isNull());
}

void SourceBarTest::cancelAndCloseStoreNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("cancel") << "QB_cancel";
    QTest::newRow("close") << "QB_CloseDlg";
}

void SourceBarTest::cancelAndCloseStoreNothing()
{
    QFETCH(QString, button);
    FakeInputHost host;
    g_SystemRecords[kSysMainSource] = 1;
    InputSourceDlg bar;
    AudioSetDlg* dlg = OpenSourceDialog(bar);
    QSignalSpy closed(dlg, &AudioSetDlg::closeDlg);
    // Makes a pending choice of Bluetooth, so that there is something for cancel or close to
    // discard.
    QTest::mouseClick(Child<myPushButton>(dlg, "QB_BLE"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(dlg, qPrintable(button)), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(int(g_SystemRecords[kSysMainSource]), 1);
    QVERIFY(host.holds.isEmpty());
    QCOMPARE(host.audioMixRefreshes, 0);
    QCOMPARE(MainButton(bar)->text(), QStringLiteral("高电平"));
}

void SourceBarTest::statusChangeDiscardsAnUnconfirmedClick()
{
    FakeInputHost host;
    g_SystemRecords[kSysMainSource] = 1;
    InputSourceDlg bar;
    AudioSetDlg* dlg = OpenSourceDialog(bar);
    QTest::mouseClick(Child<myPushButton>(dlg, "QB_BLE"), Qt::LeftButton);
    QCOMPARE(ShownChoice(dlg), QStringLiteral("2"));
    // A status reply stored low level; the main window shows it on the bar.
    g_SystemRecords[kSysMainSource] = 3;
    bar.ShowMainSource(3);
    // Updating the bar also updates the open dialog, which drops the unconfirmed Bluetooth click
    // and shows low level.
    QCOMPARE(ShownChoice(dlg), QStringLiteral("1"));
    QCOMPARE(dlg->PendingChoice(), 3);
    QTest::mouseClick(Child<QPushButton>(dlg, "QB_next"), Qt::LeftButton);
    // OK must now store 3. A pending choice left at 2 would overwrite the newer source from the
    // status reply.
    QCOMPARE(int(g_SystemRecords[kSysMainSource]), 3);
}

void SourceBarTest::returnAndEnterConfirm_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("afterLanguageChange");
    QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    // Qt marks the keypad's Enter with KeypadModifier, and shortcut matching takes modifiers into
    // account, so it needs a row of its own.
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
    // QAbstractButton::setText replaces the button's shortcut, so a new caption can remove the
    // Return key unless the shortcut is set again afterwards.
    QTest::newRow("return after a language change") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
}

void SourceBarTest::returnAndEnterConfirm()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, afterLanguageChange);
    FakeInputHost host;
    g_SystemRecords[kSysMainSource] = 1;
    InputSourceDlg bar;
    AudioSetDlg* dlg = OpenSourceDialog(bar);
    if (afterLanguageChange)
        bar.Retranslate();
    QSignalSpy closed(dlg, &AudioSetDlg::closeDlg);
    QTest::mouseClick(Child<myPushButton>(dlg, "QB_AUX"), Qt::LeftButton);
    dlg->activateWindow();
    // Shortcuts work only in the active window, so the key has to wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    QTest::keyClick(dlg, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A button's own shortcut clicks it as an animated click, released a moment later.
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(int(g_SystemRecords[kSysMainSource]), 3);
}

// The two rows sit on either side of the edge: a press at y 24 still drags, one at y 25 no longer
// does.
void SourceBarTest::dragStartsOnlyInTheTopStrip_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("moves");
    QTest::newRow("y 24") << 24 << true;
    QTest::newRow("y 25") << 25 << false;
}

void SourceBarTest::dragStartsOnlyInTheTopStrip()
{
    QFETCH(int, y);
    QFETCH(bool, moves);
    AudioSetDlg dlg;
    dlg.move(100, 100);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Read back instead of assuming (100, 100), because the window system may place the window
    // elsewhere.
    const QPoint start = dlg.pos();
    SendMouse(&dlg, QEvent::MouseButtonPress, QPoint(60, y), Qt::LeftButton, Qt::LeftButton);
    // Only the global position moves, by (30, 20), while the local one stays at the press point.
    // The button is NoButton, as in a real move event, and the held left button appears in the
    // buttons argument.
    QMouseEvent move(QEvent::MouseMove, QPoint(60, y), dlg.mapToGlobal(QPoint(60, y)) + QPoint(30, 20),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &move);
    SendMouse(&dlg, QEvent::MouseButtonRelease, QPoint(60, y), Qt::LeftButton, Qt::NoButton);
    // From (100, 100) a drag must end at (130, 120); a press below the strip must leave the window
    // where it was.
    QCOMPARE(dlg.pos(), moves ? start + QPoint(30, 20) : start);
}

QTEST_MAIN(SourceBarTest)
#include "tst_SourceBar.moc"
