/*
 * Tests the equalizer rows, the crossover panel and the gain panel as they sit in the main window.
 * Values go in through the spin boxes, or straight into the global program followed by a refresh,
 * a channel selection or a signal. The tests then compare the spin boxes, the model and the
 * crossover panel's remembered frequencies. PanelModel runs before each test, while one
 * ShellFixture serves them all; each test builds its own window.
 */
#include <QtTest>

#include <memory>

#include "PanelFixture.h"
#include "app/MXQ736.h"
#include "channels/CCFStatic.h"
#include "channels/HLP_Dlg.h"
#include "channels/MainGain_Dlg.h"
#include "channels/OutEQControls.h"
#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "tests/shell/ShellFixture.h"

namespace {

QList<OutEQControls*> Rows(const MXQ736& window)
{
    QWidget* holder = window.findChild<QWidget*>(QStringLiteral("QMainEQ_Child"));
    // Only direct children count. Without the holder the list is empty, which the size check in
    // the first test reports.
    return holder ? holder->findChildren<OutEQControls*>(QString(), Qt::FindDirectChildrenOnly) : QList<OutEQControls*>();
}

NumSpin* Spin(QWidget* row, const char* name) { return row->findChild<NumSpin*>(QLatin1String(name)); }

} // namespace

class TestPanelsInWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // QtTest calls initTestCase before the first init, so the model has to be set up here as
        // well, ahead of the fixture.
        PanelModel();
        m_fixture = std::make_unique<ShellFixture>();
    }
    void init() { PanelModel(); }
    void cleanupTestCase() { m_fixture.reset(); }

    void panelsSitInTheirPlaces();
    void rowEditCompletesTheLinkAndSelectsTheBand();
    void refreshAndChannelSelectionReachThePanels();
    void graphCrossoverHandleRefreshesTheCrossoverPanel();

private:
    // Held by pointer so that it is built in initTestCase, after PanelModel, and not together with
    // the test object.
    std::unique_ptr<ShellFixture> m_fixture;
};

void TestPanelsInWindow::panelsSitInTheirPlaces()
{
    MXQ736 window;
    const QList<OutEQControls*> rows = Rows(window);
    QCOMPARE(rows.size(), kOutputBandCount);
    for (int b = 0; b < kOutputBandCount; ++b) {
        // The other tests rely on this order when they pick a row by index; labels count from 1,
        // so band 9 shows "10".
        QCOMPARE(rows[b]->Band(), b);
        QCOMPARE(rows[b]->findChild<NumLabel*>(QStringLiteral("QLabel_EQ_Number"))->text(), QString::number(b + 1));
    }
    QVERIFY(window.findChild<QWidget*>(QStringLiteral("QMainGainWidget"))->findChild<MainGain_Dlg*>());
    QVERIFY(window.findChild<QWidget*>(QStringLiteral("QCH_HLP_Widget"))->findChild<HLP_Dlg*>());
}

void TestPanelsInWindow::rowEditCompletesTheLinkAndSelectsTheBand()
{
    LinkChannels({0, 1});
    MXQ736 window;
    OutEQControls* row = Rows(window)[9];
    TypeInto(Spin(row, "QSpin_Freq"), QStringLiteral("1500"));
    Spin(row, "QSpin_EQBW")->StepUp();
    Spin(row, "QSpin_EQDB")->StepUp();
    for (int ch : {0, 1}) {
        QCOMPARE(BandField(g_LiveProgram, ch, 9, kBandFreq), 1500);
        // The width has no fixed expected number; the linked channel is compared with channel 0
        // instead.
        QCOMPARE(BandField(g_LiveProgram, ch, 9, kBandWidth), BandField(g_LiveProgram, 0, 9, kBandWidth));
        QCOMPARE(BandField(g_LiveProgram, ch, 9, kBandGain), 601);
    }
    // Channel 2 is outside the link, so it must keep the frequency of the default program.
    QCOMPARE(BandField(g_LiveProgram, 2, 9, kBandFreq), BandField(g_DefaultProgram, 2, 9, kBandFreq));
    QCOMPARE(g_SelectedEqBand, 9);
    QCOMPARE(row->findChild<NumLabel*>(QStringLiteral("QLabel_EQ_Number"))->TextColor(), QStringLiteral("#399efc"));
}

void TestPanelsInWindow::refreshAndChannelSelectionReachThePanels()
{
    MXQ736 window;
    SetBandField(g_LiveProgram, 0, 4, kBandGain, 650);
    SetBandField(g_LiveProgram, 2, 4, kBandGain, 530);
    SetCrossover(g_LiveProgram, 0, 90, 1, 2, 8000, 1, 2);
    SetCrossover(g_LiveProgram, 2, 200, 1, 2, 3000, 1, 2);
    WriteS16(g_SystemRecords + kSysMainVolume, 31);
    // The values above went straight into the globals, past the controls, so the panels show them
    // only after this refresh.
    window.RefreshFromModel(false);
    OutEQControls* row = Rows(window)[4];
    HLP_Dlg* crossover = window.findChild<HLP_Dlg*>();
    QCOMPARE(Spin(row, "QSpin_EQDB")->value(), 650);
    QCOMPARE(window.findChild<MainGain_Dlg*>()->findChild<NumSpin*>(QStringLiteral("QSP_Gain"))->value(), 31);
    QCOMPARE(Spin(crossover, "QSP_HiFreq")->value(), 90);
    // Channel 0 is on display, yet the refresh has also stored the high-pass frequency of channel
    // 2.
    QCOMPARE(crossover->RememberedHighPass(2), 200);

    // Selecting a channel must reload the panels by itself: the gain goes from 650 to 530 without
    // another refresh from the model.
    window.SelectOutputChannel(2);
    QCOMPARE(row->channel, 2);
    QCOMPARE(Spin(row, "QSpin_EQDB")->value(), 530);
    QCOMPARE(Spin(crossover, "QSP_LoFreq")->value(), 3000);

    // The strips reach the crossover's memory through the host.
    SetCrossover(g_LiveProgram, 5, 400, 1, 2, 900, 1, 2);
    OutputHost::instance()->RememberFreqs(5);
    QCOMPARE(crossover->RememberedHighPass(5), 400);
}

void TestPanelsInWindow::graphCrossoverHandleRefreshesTheCrossoverPanel()
{
    MXQ736 window;
    HLP_Dlg* crossover = window.findChild<HLP_Dlg*>();
    SetCrossover(g_LiveProgram, 0, 150, 1, 2, 20000, 1, 2);
    g_SelectedEqBand = 6;
    // Emits the graph's signal directly in place of a mouse drag; the model already holds the 150
    // that the panel has to pick up.
    emit window.findChild<CCFStatic*>()->eqChanged(HLP_Dlg::kHighPassSide, false);
    QCOMPARE(Spin(crossover, "QSP_HiFreq")->value(), 150);
    QCOMPARE(crossover->RememberedHighPass(0), 150);
    // A crossover handle is not a band, so the band selected before must stay selected.
    QCOMPARE(g_SelectedEqBand, 6);
}

QTEST_MAIN(TestPanelsInWindow)
#include "tst_PanelsInWindow.moc"
