// Screenshots of the graph and the channel line selector for people to look at, in the
// three languages and at two scales, and a check that the selector's texts fit.
#include <QVBoxLayout>
#include <QtTest>

#include "GraphTestSupport.h"
#include "app/SetLanguage.h"
#include "channels/Channel_LineDlg.h"
#include "controls/FormScaling.h"
#include "controls/LineButton.h"
#include "model/UiScale.h"
#include "tests/lang/LangTestSupport.h"
#include "tests/support/Screenshots.h"

namespace {

// Indexed by the language number passed to ChangeLanguage(); the tests use 1 to 3, and the text
// goes into row and picture names.
const char* const kLanguages[] = {"", "en", "zh", "ja"};

// Six shaped outputs, all shown; channel 0 is the current one.
void SixCurves()
{
    InitParameterModel();
    for (int ch = 0; ch < kOutputCount; ++ch) {
        for (int band = 0; band < kOutputBandCount; ++band) {
            // The remainder runs from 0 to 12, so gains stay within 540 to 660 in steps of 10.
            // Band 17 of channel 0 gives 85 % 13 = 7, then 7 - 6 = 1, so 610. The channel term
            // shifts the pattern so that the curves do not coincide.
            const int gain = 600 + ((band * 5 + ch * 11) % 13 - 6) * 10;
            WriteS16(BandBytes(g_LiveProgram, ch, band) + kBandGain, gain);
        }
        uint8_t* o = OutputBytes(g_LiveProgram, ch);
        // Both corner frequencies depend on the channel, high-pass rising by 20 and low-pass
        // falling by 1500 per channel, which keeps the filter edges apart in the picture.
        WriteS16(o + kOutHpFreq, 30 + 20 * ch);
        o[kOutHpSlope] = 3;
        WriteS16(o + kOutLpFreq, 18000 - 1500 * ch);
        o[kOutLpSlope] = 2;
        g_ChannelLineShown[ch] = 1;
    }
    g_DataLocked = 0;
    g_CurrentChannel = 0;
}

// The graph on the main window's ground.
struct Page {
    QWidget ground;
    CCFStatic* graph;
    Page(int w, int h)
    {
        ground.setStyleSheet(QStringLiteral("background: #12171b;"));
        ground.resize(w, h);
        graph = new CCFStatic(&ground);
        graph->setStyleSheet(QStringLiteral("background: transparent;"));
        graph->setGeometry(0, 0, w, h);
        graph->Setup(graph->rect(), EQFilter::kOutputKind, 0);
        graph->SetGraphicMode(false, false);
        ground.show();
    }
};

} // namespace

// Each data row fixes a language and a scale, rebuilds the same model through SixCurves(), creates
// the widget and saves pictures of it. Skin, language and model are process-wide state, so they
// are set before the widget is built, and each test sets them anew instead of relying on the row
// before. SaveScreenshot() returns a list that must be empty for the row to pass.
class GraphScreenshotTest : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase()
    {
        // Language and skin scale outlive the test rows, so both are put back to fixed values at
        // the end.
        SetLanguage::GetInstance()->ChangeLanguage(2);
        UseSkinAtScale(1.0f);
    }

    void graph_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<float>("scale");
        for (int language : {2, 1, 3})
            for (float scale : {1.0f, 1.5f})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(kLanguages[language]).arg(scale)))
                    << language << scale;
    }
    void graph()
    {
        QFETCH(int, language);
        QFETCH(float, scale);
        UseSkinAtScale(scale);
        SetLanguage::GetInstance()->ChangeLanguage(language);
        SixCurves();
        const QString suffix = QStringLiteral("_%1_%2").arg(kLanguages[language]).arg(scale == 1.0f ? "1x" : "1.5x");
        // The page is sized by hand, 700 x 300 times 1.5 being 1050 x 450, since nothing here
        // scales the widgets afterwards.
        const int w = scale == 1.0f ? 700 : 1050;
        const int h = scale == 1.0f ? 300 : 450;

        Page page(w, h);
        page.graph->UpdateCurve(17);
        QVERIFY(SaveScreenshot(&page.ground, QStringLiteral("channels"), QStringLiteral("graph_band") + suffix).isEmpty());

        // The low-pass side switched off: its text is the translated off text.
        OutputBytes(g_LiveProgram, 0)[kOutLpSlope] = 8;
        // The model was changed directly, so the graph has to be told to update before the next
        // picture is taken.
        page.graph->UpdateCurve(32);
        QVERIFY(SaveScreenshot(&page.ground, QStringLiteral("channels"), QStringLiteral("graph_off") + suffix).isEmpty());

        g_DataLocked = 1;
        page.graph->UpdateCurve(17);
        QVERIFY(SaveScreenshot(&page.ground, QStringLiteral("channels"), QStringLiteral("graph_locked") + suffix).isEmpty());
        // A failed check above returns before this line; the next row still starts unlocked
        // because SixCurves() clears the flag as well.
        g_DataLocked = 0;
    }

    void selector_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<float>("scale");
        for (int language : {2, 1, 3})
            for (float scale : {1.0f, 1.15f, 1.25f, 1.5f})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(kLanguages[language]).arg(double(scale))))
                    << language << scale;
    }
    void selector()
    {
        QFETCH(int, language);
        QFETCH(float, scale);
        UseSkinAtScale(scale);
        SetLanguage::GetInstance()->ChangeLanguage(language);
        SixCurves();
        // This has to follow SixCurves(), which shows all channels and selects channel 0. The
        // picture then holds shown and hidden channels, with a current one other than the first.
        g_ChannelLineShown[1] = g_ChannelLineShown[4] = 0;
        g_CurrentChannel = 3;
        QWidget ground;
        ground.setStyleSheet(QStringLiteral("background: #12171b;"));
        ground.resize(993, 31);
        // Owned by ground through the parent link, so it needs no delete.
        auto* dlg = new Channel_LineDlg(&ground);
        dlg->setGeometry(0, 0, 993, 31);
        dlg->Retranslate();
        // The buttons do not get their state from the model in this test, so the flags are copied
        // over by hand.
        for (int i = 0; i < kOutputCount; ++i)
            dlg->Button(i)->SetChecked(g_ChannelLineShown[i]);
        // As the main window scales its panels: fixed sizes stay.
        ScaleDescendants(&ground);
        // The ground is the root handed to ScaleDescendants(), not one of its descendants, so it
        // is resized separately to match the scaled dialog.
        ground.resize(ScaleTrunc(993), ScaleTrunc(31));
        ground.show();
        // Lets pending show and layout events run, so that the picture is of the settled widget.
        QCoreApplication::processEvents();
        const QString name = QStringLiteral("selector_%1_%2x").arg(kLanguages[language]).arg(double(scale));
        const QStringList clipped = SaveScreenshot(&ground, QStringLiteral("channels"), name);
        // On failure the message lists the returned entries, one per line.
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(GraphScreenshotTest)
#include "tst_GraphScreenshots.moc"
