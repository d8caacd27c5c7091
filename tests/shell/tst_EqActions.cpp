// The main window's equaliser side: band edits completed on the link group, the graph's
// crossover handles, the bypass-all state, reset, bypass and the graphic/parametric
// switch with their questions, channel selection marks and the link reset.
#include <QApplication>
#include <QRadioButton>
#include <QtTest>

#include <memory>

#include "app/MXQ736.h"
#include "app/StatusHold.h"
#include "channels/CCFStatic.h"
#include "channels/CH_GainPhaseForm.h"
#include "channels/CH_OutRoute.h"
#include "channels/HLP_Dlg.h"
#include "channels/OutEQControls.h"
#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "delay/DelayDlg.h"
#include "delay/SetDelayLinkForm.h"
#include "tests/eqpanels/PanelFixture.h"
#include "tests/shell/ShellFixture.h"

namespace {

// The questions are compared as whole strings, so the punctuation counts: this one ends with a
// full-width question mark, the next two with an ASCII one.
const QString kReset = QString::fromUtf8("确定重置所有均衡？");
const QString kBypass = QString::fromUtf8("确定直通所有均衡?");
const QString kRestore = QString::fromUtf8("确定恢复所有均衡?");
const QString kToGraphic = QString::fromUtf8("确定参量均衡转为图示均衡？\n（所有设置将会丢失）");
const QString kToParametric = QString::fromUtf8("确定图示均衡转为参量均衡？\n（所有设置将会丢失）");

template <typename T>
T* Find(const MXQ736& window, const char* name)
{
    // Gives null when no child has that name. The callers use the result unchecked, so the object
    // names must match those in the window.
    return window.findChild<T*>(QLatin1String(name));
}

QList<OutEQControls*> Rows(const MXQ736& window)
{
    // Only direct children are taken, in the order in which they were added to the parent. The
    // tests use the position in this list as the band number, so rows[7] is band 7.
    return Find<QWidget>(window, "QMainEQ_Child")->findChildren<OutEQControls*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<CH_OutRoute*> Strips(const MXQ736& window)
{
    // As with the rows, the position in the list serves as the channel number.
    return Find<QWidget>(window, "QCH_TypeRoute_Widget")->findChildren<CH_OutRoute*>(QString(), Qt::FindDirectChildrenOnly);
}

NumSpin* Spin(QWidget* w, const char* name) { return w->findChild<NumSpin*>(QLatin1String(name)); }

// The mark has no flag of its own to query, so it is read from the bold face in the caption's
// style sheet.
bool StripMarked(CH_OutRoute* strip) { return strip->Caption()->styleSheet().contains(QLatin1String("bold")); }

bool RowMarked(OutEQControls* row)
{
    // A marked row is known by the colour of its number alone.
    return row->findChild<NumLabel*>(QStringLiteral("QLabel_EQ_Number"))->TextColor() == QLatin1String("#399efc");
}

QList<int> Channels(const QString& list)
{
    // Keeps the written order, "3,1,5" giving 3, 1, 5, because Link takes the first entry as the
    // number of the group.
    QList<int> out;
    for (const QString& c : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.append(c.toInt());
    return out;
}

void Link(const QList<int>& channels)
{
    // Members share the number of the first one: for 3, 1, 5 the entries 3, 1 and 5 all become 3.
    // Channels not listed keep their group.
    for (int ch : channels)
        g_LinkGroup[ch] = channels.first();
}

// Every band of the channel away from its factory value, gains included.
void DetuneChannel(int ch, int seed)
{
    for (int band = 0; band < kOutputBandCount; ++band) {
        // The added 1 keeps the frequency off the factory value even with seed 0.
        SetBandField(g_LiveProgram, ch, band, kBandFreq, BandField(g_DefaultProgram, ch, band, kBandFreq) + 1 + seed);
        // Gains cycle through 560 to 620 in steps of 10: seed 2 gives 580 in band 0 and 620 in
        // band 4, then 560 in band 5. Tests pass the channel as seed, so that channels differ from
        // each other.
        SetBandField(g_LiveProgram, ch, band, kBandGain, 560 + (band + seed) % 7 * 10);
        SetBandField(g_LiveProgram, ch, band, kBandWidth, 10 + (band + seed) % 50);
    }
}

// The channel's bands as the factory has them (frequency, gain, bandwidth).
bool ChannelIsFactory(int ch)
{
    for (int band = 0; band < kOutputBandCount; ++band) {
        // The mode byte is not compared, so a channel that has just been switched to graphic can
        // still count as factory. The switch test relies on this.
        for (int offset : {int(kBandFreq), int(kBandGain), int(kBandWidth)}) {
            if (BandField(g_LiveProgram, ch, band, offset) != BandField(g_DefaultProgram, ch, band, offset))
                return false;
        }
    }
    return true;
}

QByteArray ChannelImage(const ProgramBlock& p, int ch)
{
    // Copies the bytes, so the image stays as it was when the live program changes later.
    return QByteArray(reinterpret_cast<const char*>(p.outputs[ch].bytes), int(sizeof p.outputs[ch].bytes));
}

// A fake clock for the status hold.
struct HoldClock {
    // Time stands still unless heldAfter moves it, which makes the limits exact to the
    // millisecond.
    qint64 now = 10000;
    // The clock function refers to this object, so it must not stay installed longer than the
    // object lives.
    HoldClock() { StatusHold::Instance().SetClock([this] { return now; }); }
    // Runs also when a failed check leaves the test early, so neither the hold nor the clock is
    // carried into the next test.
    ~HoldClock()
    {
        StatusHold::Instance().Clear();
        StatusHold::Instance().SetClock(nullptr);
    }
    bool heldAfter(qint64 ms)
    {
        // Steps add up: heldAfter(999) followed by heldAfter(1) looks at 1000 ms. Expiry is
        // checked by hand, as moving the fake time sets off no timer.
        now += ms;
        StatusHold::Instance().CheckExpired();
        return g_StatusUpdateHold;
    }
};

} // namespace

// Tests the equaliser actions through a real main window working on the global model. A test
// usually prepares the live program and the link groups, builds the window, and then calls a slot
// or clicks a button. It compares the model bytes, the widgets and the questions that the
// fixture's presenter recorded and answered. The fixture is shared by all tests, while the model,
// the status hold and the recorded messages are handled anew before each one. Snapshots of the
// whole model serve to prove that a refused or empty action wrote nothing.
class tst_EqActions : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> fixture;

private slots:
    void initTestCase()
    {
        PanelModel();
        fixture = std::make_unique<ShellFixture>();
    }
    // Runs before every data row, not just once per test function. A hold left from an earlier row
    // is dropped and the presenter is cleared, so that messages[0] is the first question of the
    // current row.
    void init()
    {
        PanelModel();
        StatusHold::Instance().Clear();
        fixture->presenter.clear();
    }
    void cleanupTestCase() { fixture.reset(); }

    void linkCopy_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("band");
        QTest::addColumn<bool>("fromRow");
        // Three groups, two bands and two sources give 12 rows. Band 30 is the last one before
        // points 31 and 32, which are the crossover handles. Channel 3 leads every group because
        // the test selects it.
        for (const char* group : {"3", "3,1", "3,1,5"})
            for (int band : {0, 30})
                for (bool fromRow : {true, false})
                    QTest::addRow("group %s, band %d, %s", group, band, fromRow ? "row" : "graph")
                        << QString::fromLatin1(group) << band << fromRow;
    }

    // Frequency and bandwidth of the current channel's band reach its link group; gains
    // and every channel outside the group stay as they were.
    void linkCopy()
    {
        QFETCH(QString, group);
        QFETCH(int, band);
        QFETCH(bool, fromRow);
        const QList<int> members = Channels(group);
        Link(members);
        MXQ736 window;
        window.SelectOutputChannel(3);
        for (int ch = 0; ch < kOutputCount; ++ch) {
            // Each channel gets its own values, so a copy from the wrong channel or to the wrong
            // one cannot go unnoticed.
            SetBandField(g_LiveProgram, ch, band, kBandFreq, 100 + ch);
            SetBandField(g_LiveProgram, ch, band, kBandWidth, 20 + ch);
            SetBandField(g_LiveProgram, ch, band, kBandGain, 580 + ch);
        }
        // The new values are written to the current channel only, as a finished edit would leave
        // them. Copying them to the partners is up to the slot called below.
        SetBandField(g_LiveProgram, 3, band, kBandFreq, 1234);
        SetBandField(g_LiveProgram, 3, band, kBandWidth, 77);
        // Starts on another band, so that the checks see the selection move to the edited one.
        g_SelectedEqBand = 12;
        window.SLOT_UpdateEQData(band, fromRow);
        for (int ch = 0; ch < kOutputCount; ++ch) {
            const bool linked = members.contains(ch);
            // With group "3,1", channels 3 and 1 must hold 1234, while channel 5 keeps 105.
            QCOMPARE(BandField(g_LiveProgram, ch, band, kBandFreq), linked ? 1234 : 100 + ch);
            QCOMPARE(BandField(g_LiveProgram, ch, band, kBandWidth), linked ? 77 : 20 + ch);
            // Gains are not part of the copy: channel 1 keeps 581 even when it is linked to
            // channel 3.
            QCOMPARE(BandField(g_LiveProgram, ch, band, kBandGain), 580 + ch);
        }
        const QList<OutEQControls*> rows = Rows(window);
        QCOMPARE(g_SelectedEqBand, band);
        QVERIFY(RowMarked(rows[band]));
        QVERIFY(!RowMarked(rows[12]));
        // From the graph the row shows the new values; from a row the row had them already.
        if (!fromRow) {
            QCOMPARE(Spin(rows[band], "QSpin_Freq")->value(), 1234);
            QCOMPARE(Spin(rows[band], "QSpin_EQBW")->value(), 77);
        }
    }

    void graphGainEditFocusesTheRow()
    {
        MXQ736 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Keyboard focus is given only inside an active window, so showing it is not enough for
        // the focus check.
        window.activateWindow();
        SetBandField(g_LiveProgram, 0, 7, kBandGain, 650);
        // The gain is changed in the model alone. The false argument says that the edit came from
        // the graph, so the row has to be refreshed and focused.
        window.SLOT_UpdateEQData(7, false);
        OutEQControls* row = Rows(window)[7];
        QCOMPARE(Spin(row, "QSpin_EQDB")->value(), 650);
        // Activation arrives with later events, hence the retry. The focus may also sit on an
        // editor inside the spin box, so an inner focus widget is accepted.
        QTRY_VERIFY(Spin(row, "QSpin_EQDB")->hasFocus() || Spin(row, "QSpin_EQDB")->isAncestorOf(qApp->focusWidget()));
    }

    void crossoverHandles_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("focused");
        QTest::newRow("31: high-pass") << 31 << "QSP_HiFreq";
        QTest::newRow("32: low-pass") << 32 << "QSP_LoFreq";
    }

    // A crossover handle focuses and refreshes the crossover panel only: no band is
    // selected, copied or marked.
    void crossoverHandles()
    {
        QFETCH(int, point);
        QFETCH(QString, focused);
        // The selected channel 0 has a partner, so that an unwanted copy would show up in the
        // model comparison.
        LinkChannels({0, 2});
        MXQ736 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        SetCrossover(g_LiveProgram, 0, 150, 1, 2, 9000, 1, 2);
        g_SelectedEqBand = 6;
        // Selects and marks band 6 by the normal way. The snapshot is taken only after this call,
        // so that it covers the crossover handle alone.
        window.SLOT_UpdateEQData(6, true);
        const QByteArray before = ModelImage();
        window.SLOT_UpdateEQData(point, false);
        HLP_Dlg* crossover = window.findChild<HLP_Dlg*>();
        NumSpin* spin = Spin(crossover, qPrintable(focused));
        // Point 31 must show the 150 set for the high-pass, and point 32 the 9000 set for the
        // low-pass.
        QCOMPARE(spin->value(), point == 31 ? 150 : 9000);
        QTRY_VERIFY(spin->hasFocus() || spin->isAncestorOf(qApp->focusWidget()));
        // Had the handle been treated as a band, the selection would now be 31 or 32.
        QCOMPARE(g_SelectedEqBand, 6);
        QVERIFY(RowMarked(Rows(window)[6]));
        QCOMPARE(ModelImage(), before);
    }

    void bypassState_data()
    {
        QTest::addColumn<bool>("gainModified");
        QTest::addColumn<bool>("backupModified");
        QTest::newRow("flat, empty backup") << false << false;
        QTest::newRow("a gain modified") << true << false;
        QTest::newRow("flat, a gain in the backup") << false << true;
        QTest::newRow("both") << true << true;
    }

    // The button shows whether the equaliser is modified; with nothing to bypass or to
    // restore a click asks nothing and changes nothing.
    void bypassState()
    {
        QFETCH(bool, gainModified);
        QFETCH(bool, backupModified);
        if (gainModified)
            SetBandField(g_LiveProgram, 0, 5, kBandGain, 640);
        if (backupModified)
            SetBandField(g_EqBypassBackup, 0, 9, kBandGain, 570);
        // Another channel's state does not count.
        SetBandField(g_LiveProgram, 1, 5, kBandGain, 700);
        MXQ736 window;
        auto* button = Find<myPushButton>(window, "QBtn_EQ_Bypass");
        // The button follows the live gains of the current channel only. A gain kept in the backup
        // leaves it unchecked, and the graph's flag is the opposite of the button.
        QCOMPARE(button->IsChecked(), gainModified);
        QCOMPARE(window.findChild<CCFStatic*>()->BypassFlag(), !gainModified);
        const QByteArray before = ModelImage();
        // Every question is answered with no, so the model must stay unchanged in all four rows,
        // whether a question appears or not.
        fixture->presenter.defaultAnswer = 0;
        button->click();
        if (!gainModified && !backupModified) {
            QVERIFY(fixture->presenter.messages.isEmpty());
        } else {
            // A modified gain takes precedence over the backup: with both present, the question is
            // about bypassing, not restoring.
            QCOMPARE(fixture->presenter.messageTexts(), QStringList{gainModified ? kBypass : kRestore});
            QCOMPARE(fixture->presenter.messages[0].kind, 2);
            QCOMPARE(fixture->presenter.messages[0].mode, 1);
        }
        QCOMPARE(ModelImage(), before);
        QVERIFY(!g_StatusUpdateHold);
    }

    void reset_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << 1;
        QTest::newRow("no") << 0;
    }

    // Yes: the current channel and its link group return to the factory bands, the rows
    // and the bypass button follow, and status replies are held off for 1000 ms.
    void reset()
    {
        QFETCH(int, answer);
        Link({2, 4});
        // Channel 5 is detuned but not linked, so it shows whether the reset stays within the
        // group.
        for (int ch : {2, 4, 5})
            DetuneChannel(ch, ch);
        MXQ736 window;
        window.SelectOutputChannel(2);
        // Installed before the click, so that the hold starts at the fake time and can be
        // measured. Being declared after the window, it is also removed before the window goes.
        HoldClock clock;
        const QByteArray before = ModelImage();
        const QByteArray other = ChannelImage(g_LiveProgram, 5);
        // One answer is queued for the one question expected.
        fixture->presenter.messageAnswers = {answer};
        Find<myPushButton>(window, "QBtn_EQ_Reset")->click();
        QCOMPARE(fixture->presenter.messageTexts(), QStringList{kReset});
        QCOMPARE(fixture->presenter.messages[0].kind, 2);
        QCOMPARE(fixture->presenter.messages[0].mode, 1);
        QVERIFY(fixture->presenter.messages[0].byClick);
        if (!answer) {
            QCOMPARE(ModelImage(), before);
            QVERIFY(!g_StatusUpdateHold);
            return;
        }
        QVERIFY(ChannelIsFactory(2));
        QVERIFY(ChannelIsFactory(4));
        // The whole channel is compared here, so any byte changed outside the group would show.
        QCOMPARE(ChannelImage(g_LiveProgram, 5), other);
        const QList<OutEQControls*> rows = Rows(window);
        // The first, a middle and the last row stand for the redraw of the whole panel.
        for (int band : {0, 17, 30}) {
            QCOMPARE(Spin(rows[band], "QSpin_EQDB")->value(), BandField(g_DefaultProgram, 2, band, kBandGain));
            QCOMPARE(Spin(rows[band], "QSpin_Freq")->value(), BandField(g_DefaultProgram, 2, band, kBandFreq));
        }
        // With the gains back at factory there is nothing left to bypass, so the button must have
        // gone off.
        QVERIFY(!Find<myPushButton>(window, "QBtn_EQ_Bypass")->IsChecked());
        // The hold still stands at 999 ms and has ended at exactly 1000 ms.
        QVERIFY(clock.heldAfter(999));
        QVERIFY(!clock.heldAfter(1));
    }

    void bypass_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << 1;
        QTest::newRow("no") << 0;
    }

    // Bypass saves the gains of the channel and its group and flattens them; restore puts
    // them back. Each asks; "no" changes nothing.
    void bypass()
    {
        QFETCH(int, answer);
        Link({1, 3});
        // Channel 0 is detuned as well but belongs to no group here, so it must come through
        // unchanged.
        for (int ch : {1, 3, 0})
            DetuneChannel(ch, ch);
        MXQ736 window;
        window.SelectOutputChannel(1);
        // Full images of both members are kept, because the restore at the end must bring back
        // every byte.
        const QByteArray detuned1 = ChannelImage(g_LiveProgram, 1);
        const QByteArray detuned3 = ChannelImage(g_LiveProgram, 3);
        const QByteArray other = ChannelImage(g_LiveProgram, 0);
        auto* button = Find<myPushButton>(window, "QBtn_EQ_Bypass");
        // The rest depends on this: a button that is off would lead to the restore question or to
        // none.
        QVERIFY(button->IsChecked());
        HoldClock clock;
        const QByteArray before = ModelImage();
        fixture->presenter.messageAnswers = {answer};
        button->click();
        QCOMPARE(fixture->presenter.messageTexts(), QStringList{kBypass});
        // The bypass question is recorded with byClick false, whereas the restore question further
        // down has it true.
        QVERIFY(!fixture->presenter.messages[0].byClick);
        if (!answer) {
            QCOMPARE(ModelImage(), before);
            QVERIFY(button->IsChecked());
            QVERIFY(!g_StatusUpdateHold);
            return;
        }
        // Only the gains are checked for the factory value. That frequencies and bandwidths are
        // left alone is proved later, when the restored channels equal their first images.
        for (int ch : {1, 3}) {
            for (int band = 0; band < kOutputBandCount; ++band)
                QCOMPARE(BandField(g_LiveProgram, ch, band, kBandGain), BandField(g_DefaultProgram, ch, band, kBandGain));
        }
        QCOMPARE(ChannelImage(g_LiveProgram, 0), other);
        QVERIFY(!button->IsChecked());
        // Band 4 of channel 1 was detuned to 560 + (4 + 1) % 7 * 10 = 610, so the row shows the
        // factory gain only if it was redrawn.
        QCOMPARE(Spin(Rows(window)[4], "QSpin_EQDB")->value(), BandField(g_DefaultProgram, 1, 4, kBandGain));
        QVERIFY(clock.heldAfter(999));
        QVERIFY(!clock.heldAfter(1));

        // Restore: asked with the other question, the saved gains come back.
        fixture->presenter.messageAnswers = {1};
        // The same button now restores, because the live gains are flat and the backup holds the
        // saved ones.
        button->click();
        QCOMPARE(fixture->presenter.messageTexts(), (QStringList{kBypass, kRestore}));
        QVERIFY(fixture->presenter.messages[1].byClick);
        // Byte equality shows both that the gains came back and that nothing else in the channel
        // was touched in between.
        QCOMPARE(ChannelImage(g_LiveProgram, 1), detuned1);
        QCOMPARE(ChannelImage(g_LiveProgram, 3), detuned3);
        QVERIFY(button->IsChecked());
        QCOMPARE(Spin(Rows(window)[4], "QSpin_EQDB")->value(), BandField(g_LiveProgram, 1, 4, kBandGain));
        // The first hold had already expired above, so this one was started by the restore.
        QVERIFY(g_StatusUpdateHold);
    }

    void switchMode_data()
    {
        QTest::addColumn<bool>("toGraphic");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("answer");
        // Two directions, two groups and two answers give 8 rows. Channel 4 leads both groups
        // because the test selects it.
        for (bool toGraphic : {true, false})
            for (const char* group : {"4", "4,0,2"})
                for (int answer : {1, 0})
                    QTest::addRow("to %s, group %s, %s", toGraphic ? "graphic" : "parametric", group,
                                  answer ? "yes" : "no")
                        << toGraphic << QString::fromLatin1(group) << answer;
    }

    // Yes: the mode byte of the channel and its group changes, their bands return to the
    // factory values and their band backups to 0 dB; the rows follow the mode. No: the
    // old mode and its button stay and nothing changes. While the question is open the
    // buttons show the mode in force.
    void switchMode()
    {
        QFETCH(bool, toGraphic);
        QFETCH(QString, group);
        QFETCH(int, answer);
        const QList<int> members = Channels(group);
        Link(members);
        for (int ch = 0; ch < kOutputCount; ++ch) {
            // All channels start in the opposite mode, 1 being graphic and 0 parametric, so that a
            // switch reaching outside the group can be told from one that does not.
            OutputBytes(g_LiveProgram, ch)[kOutEqMode] = toGraphic ? 0 : 1;
            DetuneChannel(ch, ch);
            // Backup gains start away from 600, which is 0 dB: channel 4 gets 624. Otherwise their
            // reset could not be seen.
            for (int band = 0; band < kOutputBandCount; ++band)
                SetBandField(g_BandBypassBackup, ch, band, kBandGain, 620 + ch);
        }
        MXQ736 window;
        window.SelectOutputChannel(4);
        QCOMPARE(window.GraphicMode(), !toGraphic);
        auto* geq = Find<QRadioButton>(window, "QRB_GEQ");
        auto* peq = Find<QRadioButton>(window, "QRB_PEQ");
        QCOMPARE(geq->isChecked(), !toGraphic);
        const QByteArray before = ModelImage();
        QList<bool> marksAsked; // GEQ, PEQ while the question is open
        // Called while the question is open, the only moment at which the buttons can be caught in
        // that state.
        fixture->presenter.answerFor = [&](const QString&, int, int) {
            marksAsked = {geq->isChecked(), peq->isChecked()};
            return answer;
        };
        (toGraphic ? geq : peq)->click();
        // The function refers to local variables while the presenter lives on, so it is removed
        // before the first check that could end the test.
        fixture->presenter.answerFor = nullptr;
        QCOMPARE(fixture->presenter.messageTexts(), QStringList{toGraphic ? kToGraphic : kToParametric});
        QCOMPARE(fixture->presenter.messages[0].kind, 2);
        QCOMPARE(fixture->presenter.messages[0].mode, 1);
        QVERIFY(fixture->presenter.messages[0].byClick);
        // The click itself moves the mark to the new mode, so the window must have set it back
        // before asking. When switching to graphic, GEQ is off and PEQ is on at this moment.
        QCOMPARE(marksAsked, (QList<bool>{!toGraphic, toGraphic}));
        const QList<OutEQControls*> rows = Rows(window);
        if (!answer) {
            QCOMPARE(ModelImage(), before);
            QCOMPARE(window.GraphicMode(), !toGraphic);
            QCOMPARE(geq->isChecked(), !toGraphic);
            QCOMPARE(peq->isChecked(), toGraphic);
            // The frequency box can be edited in parametric mode only. After a refused switch to
            // graphic, the mode is still parametric and the box stays enabled.
            QCOMPARE(Spin(rows[3], "QSpin_Freq")->isEnabled(), toGraphic);
            QCOMPARE(window.FocusListParametric(), toGraphic);
            return;
        }
        QCOMPARE(window.GraphicMode(), toGraphic);
        QCOMPARE(geq->isChecked(), toGraphic);
        // The keyboard order holds the frequency and bandwidth boxes in parametric mode only.
        QCOMPARE(window.FocusListParametric(), !toGraphic);
        // The graph keeps a mode of its own, which must change along with that of the window.
        QCOMPARE(window.findChild<CCFStatic*>()->GraphicMode(), toGraphic);
        for (int ch = 0; ch < kOutputCount; ++ch) {
            const bool switched = members.contains(ch);
            // Members take the new mode and the others keep the old one. To graphic, a member has
            // 1 and the rest 0; to parametric, a member has 0 and the rest 1.
            QCOMPARE(int(OutputBytes(g_LiveProgram, ch)[kOutEqMode]), switched == toGraphic ? 1 : 0);
            // Works in both directions: the channels outside the group must still be detuned.
            QCOMPARE(ChannelIsFactory(ch), switched);
            // Channel 3 is in neither group and keeps 623, while each member is reset to 600.
            for (int band : {0, 15, 30})
                QCOMPARE(BandField(g_BandBypassBackup, ch, band, kBandGain), switched ? 600 : 620 + ch);
        }
        for (int band : {0, 30}) {
            QCOMPARE(Spin(rows[band], "QSpin_Freq")->isEnabled(), !toGraphic);
            QCOMPARE(Spin(rows[band], "QSpin_EQBW")->isEnabled(), !toGraphic);
            // The rows show channel 4, so its factory frequencies prove that they were redrawn
            // after the reset.
            QCOMPARE(Spin(rows[band], "QSpin_Freq")->value(), BandField(g_DefaultProgram, 4, band, kBandFreq));
        }
        // A click on the mode already in force asks nothing.
        (toGraphic ? geq : peq)->click();
        // The count is still that of the first click, so the second one asked nothing.
        QCOMPARE(fixture->presenter.messages.size(), 1);
    }

    void refreshFollowsTheModeByte_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("graphic") << 1;
        QTest::newRow("parametric") << 0;
    }

    void refreshFollowsTheModeByte()
    {
        QFETCH(int, mode);
        OutputBytes(g_LiveProgram, 2)[kOutEqMode] = uint8_t(mode);
        // The window starts on channel 0, which gets the other mode, so the state below can only
        // come from selecting channel 2.
        OutputBytes(g_LiveProgram, 0)[kOutEqMode] = uint8_t(1 - mode);
        MXQ736 window;
        window.SelectOutputChannel(2);
        QCOMPARE(window.GraphicMode(), mode == 1);
        QCOMPARE(Find<QRadioButton>(window, "QRB_GEQ")->isChecked(), mode == 1);
        QCOMPARE(Find<QRadioButton>(window, "QRB_PEQ")->isChecked(), mode == 0);
        QCOMPARE(window.findChild<CCFStatic*>()->GraphicMode(), mode == 1);
        QCOMPARE(Spin(Rows(window)[10], "QSpin_EQBW")->isEnabled(), mode == 0);
    }

    // The selected strip and the other strips of its link group are marked, in the window
    // and in the delay dialog; the previous group loses its marks.
    void selectionMarksTheLinkGroup()
    {
        Link({0, 3});
        Link({1, 4, 5});
        MXQ736 window;
        // The dialog is open during the selections, since it has to follow each change made in the
        // main window.
        window.SLOT_ShowDelayDlg(0);
        // The guarded pointer turns null if the dialog is destroyed, so it does not dangle.
        QPointer<DelayDlg> dialog = g_DelayDlg;
        QVERIFY(dialog);
        const QList<CH_OutRoute*> strips = Strips(window);
        // A failed QCOMPARE returns from this lambda only: the failure is recorded, but the test
        // goes on with its next step.
        auto expectMarked = [&](const QList<int>& marked) {
            for (int ch = 0; ch < kOutputCount; ++ch) {
                QCOMPARE(StripMarked(strips[ch]), marked.contains(ch));
                QCOMPARE(dialog->GainPhaseForms[ch]->SwitchButton()->IsChecked(), marked.contains(ch));
            }
        };
        expectMarked({0, 3});
        window.SelectOutputChannel(4);
        // Channel 4 is not the first of its group, yet all three members must be marked, and 0 and
        // 3 must have lost their marks.
        expectMarked({1, 4, 5});
        QCOMPARE(dialog->CurRoute, 4);
        window.SelectOutputChannel(2);
        // Channel 2 is linked to no other, so it is the only one marked.
        expectMarked({2});
        // The same channel again still redraws its panels.
        SetBandField(g_LiveProgram, 2, 8, kBandGain, 655);
        window.SelectOutputChannel(2);
        QCOMPARE(Spin(Rows(window)[8], "QSpin_EQDB")->value(), 655);
        expectMarked({2});
        dialog->close();
    }

    // Dropping the links: delay link mode 3, groups and locks reset, the partners' marks
    // gone (the current strip keeps its own), and an open delay dialog re-selected with its
    // mode buttons showing mode 3.
    void resetLinksReachesTheDelayDialog()
    {
        Link({2, 5});
        MXQ736 window;
        // The lock is set through the window, so that its release can be seen both in the global
        // and on the button.
        window.SetConfigLock(true);
        // Opening the dialog for channel 2 also makes it the current channel of the window:
        // nothing else selects it here, and strip 2 is the one expected to stay marked.
        window.SLOT_ShowDelayDlg(2);
        QPointer<DelayDlg> dialog = g_DelayDlg;
        QVERIFY(dialog);
        // Starts from mode 0, so that the change to 3 is visible. Writing the global does not
        // redraw the buttons, hence the refresh by hand.
        g_DelayLinkMode = 0;
        dialog->LinkForm->RefreshButtons();
        QVERIFY(dialog->LinkForm->ModeButtons[0]->IsChecked());
        // Moved away from the window's channel on purpose: a value of 2 after the reset proves
        // that the dialog was selected again.
        dialog->CurRoute = 0;
        Find<myPushButton>(window, "QBtn_RL_Link")->SetChecked(true);

        window.ResetLinks();
        QCOMPARE(g_DelayLinkMode, 3);
        // Comparing each channel with those before it covers every pair once. Group numbers only
        // have to differ, whatever they are.
        for (int ch = 0; ch < kOutputCount; ++ch) {
            for (int other = 0; other < ch; ++other)
                QVERIFY(g_LinkGroup[ch] != g_LinkGroup[other]);
            QCOMPARE(StripMarked(Strips(window)[ch]), ch == 2);
            QCOMPARE(dialog->GainPhaseForms[ch]->SwitchButton()->IsChecked(), ch == 2);
        }
        // Going through all the buttons also shows that the one for mode 0, which was on before,
        // has been switched off.
        for (int mode = 0; mode < dialog->LinkForm->ModeButtons.size(); ++mode)
            QCOMPARE(dialog->LinkForm->ModeButtons[mode]->IsChecked(), mode == 3);
        QCOMPARE(dialog->CurRoute, 2);
        QCOMPARE(int(g_OutputConfigLocked), 0);
        QVERIFY(!Find<myPushButton>(window, "QBtn_CHLock")->IsChecked());
        QVERIFY(!Find<myPushButton>(window, "QBtn_RL_Link")->IsChecked());
        dialog->close();
    }
};

QTEST_MAIN(tst_EqActions)
#include "tst_EqActions.moc"
