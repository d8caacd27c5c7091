/*
 * Puts the band rows, the crossover and the main gain panel under one parent and proves that
 * refreshing them only reads. Page attaches a signal spy to the panels and to their spins, sliders
 * and combos, then refreshes them in one go. The test compares the model before and after and
 * expects no signal, host call or message. It ends by checking two controls against the program
 * that should be shown, since a refresh that did nothing would pass the rest.
 */
#include <QtTest>

#include <QComboBox>

#include <memory>
#include <vector>

#include "PanelFixture.h"
#include "channels/HLP_Dlg.h"
#include "channels/MainGain_Dlg.h"
#include "channels/OutEQControls.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "tests/lang/LangTestSupport.h"
#include "tests/support/FakeOutputHost.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Every band, crossover and volume in range but away from the factory values, so that
// each refresh moves every control.
void InRangeModel(int ch)
{
    for (int b = 0; b < kOutputBandCount; ++b) {
        // Frequencies rise in the live program and fall in the factory one. For band 30 they are
        // 25 + 18000 = 18025 against 20000 - 18000 = 2000, and the gains are 690 against 570.
        SetBandField(g_LiveProgram, ch, b, kBandFreq, 25 + 600 * b);
        SetBandField(g_LiveProgram, ch, b, kBandGain, 480 + 7 * b);
        SetBandField(g_LiveProgram, ch, b, kBandWidth, 9 * b);
        SetBandField(g_DefaultProgram, ch, b, kBandFreq, 20000 - 600 * b);
        SetBandField(g_DefaultProgram, ch, b, kBandGain, 720 - 5 * b);
        SetBandField(g_DefaultProgram, ch, b, kBandWidth, 295 - 9 * b);
    }
    // Both programs use slopes other than 0, so the type combos show a stored type instead of the
    // empty text.
    SetCrossover(g_LiveProgram, ch, 120, 2, 4, 6000, 1, 6);
    SetCrossover(g_DefaultProgram, ch, 60, 1, 2, 9000, 2, 7);
    WriteS16(g_SystemRecords + kSysMainVolume, 23);
    g_SystemRecords[kSysMainOn] = 1;
}

// root owns the rows and both dialogs as child widgets, so the pointers here are not to be
// deleted. The spies are declared last and so go first, before the objects they watch.
struct Page {
    QWidget root;
    std::vector<OutEQControls*> rows;
    HLP_Dlg* crossover;
    MainGain_Dlg* gain;
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;

    Page()
    {
        for (int b = 0; b < kOutputBandCount; ++b) {
            rows.push_back(new OutEQControls(&root));
            rows.back()->SetBandIndex(b);
        }
        crossover = new HLP_Dlg(&root);
        gain = new MainGain_Dlg(&root);
        for (OutEQControls* row : rows) {
            Spy(row, SIGNAL(eqChanged(int)));
            Spy(row, SIGNAL(submit_DB_Changed()));
            Spy(row, SIGNAL(clearLastBGCol()));
        }
        Spy(crossover, SIGNAL(hlpChanged(int)));
        // findChildren searches the whole tree, so it must run after every panel is built;
        // controls added later would go unwatched.
        for (NumSpin* spin : root.findChildren<NumSpin*>())
            Spy(spin, SIGNAL(spinValue_Changed(int,int)));
        for (PixmapSlider* slider : root.findChildren<PixmapSlider*>())
            Spy(slider, SIGNAL(valueChanged(int)));
        for (QComboBox* combo : root.findChildren<QComboBox*>())
            Spy(combo, SIGNAL(currentIndexChanged(int)));
    }
    void Spy(QObject* sender, const char* signal)
    {
        // SIGNAL() puts a code digit before the signature, and signal + 1 skips it for the label.
        // The spy itself needs the full string. unique_ptr is used because a QSignalSpy cannot be
        // moved when the vector grows.
        spies.emplace_back(sender->objectName() + QLatin1Char(' ') + QLatin1String(signal + 1),
                           std::make_unique<QSignalSpy>(sender, signal));
    }

    void Refresh(bool full)
    {
        for (OutEQControls* row : rows) {
            // The channel has to be set first, as the row's refresh takes no argument. Only the
            // crossover distinguishes a full refresh from a channel refresh.
            row->channel = g_CurrentChannel;
            row->RefreshData();
            row->SetFreqBWEnabled(true);
        }
        crossover->RefreshData(full);
        gain->RefreshData();
    }

    // Returns names rather than a count, so a failed comparison tells which control sent what.
    QStringList Emitted() const
    {
        QStringList out;
        for (const auto& spy : spies) {
            if (!spy.second->isEmpty())
                out << spy.first;
        }
        return out;
    }
};

} // namespace

class TestPanelRefresh : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PanelModel();
        UseSkinAtScale(1.0f);
    }
    void init() { PanelModel(); }

    void refreshWritesAndEmitsNothing_data();
    void refreshWritesAndEmitsNothing();

private:
    ScriptedPresenter m_presenter;
};

void TestPanelRefresh::refreshWritesAndEmitsNothing_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("full");
    QTest::newRow("full refresh") << false << true;
    QTest::newRow("channel refresh") << false << false;
    QTest::newRow("full refresh under the lock") << true << true;
}

void TestPanelRefresh::refreshWritesAndEmitsNothing()
{
    QFETCH(bool, locked);
    QFETCH(bool, full);
    g_CurrentChannel = 3;
    LinkChannels({3, 4});
    InRangeModel(3);
    FakeOutputHost host;
    Page page;
    // Set after the page is built and before the image is taken, so the lock itself cannot count
    // as a change.
    g_DataLocked = locked;
    const QByteArray before = ModelImage();
    page.Refresh(full);
    page.gain->Retranslate();
    page.crossover->Retranslate();
    QVERIFY(ModelImage() == before);
    QCOMPARE(page.Emitted(), QStringList());
    QCOMPARE(host.calls, QStringList());
    QCOMPARE(m_presenter.messages.size(), 0);
    // The refresh did reach the controls.
    const ProgramBlock& shown = locked ? g_DefaultProgram : g_LiveProgram;
    NumSpin* gain30 = page.rows[30]->findChild<NumSpin*>(QStringLiteral("QSpin_EQDB"));
    // A band takes 8 bytes, so band 30 starts at 240. The gain is 690 from the live program and
    // 570 under the lock, which tells the two sources apart.
    QCOMPARE(gain30->value(), int(ReadS16(shown.outputs[3].bytes + 8 * 30 + kBandGain)));
    QCOMPARE(page.crossover->findChild<QComboBox*>(QStringLiteral("QCOM_LoOct"))->currentIndex(),
             int(shown.outputs[3].bytes[kOutLpSlope]));
}

QTEST_MAIN(TestPanelRefresh)
#include "tst_PanelRefresh.moc"
