/*
 * Renders the equalizer rows, the crossover and the main gain panel to pictures in three languages
 * at two scales. Each data row sets the skin scale and the language first, then fills the model,
 * builds each panel in a dark holder, shows it and saves it. SaveScreenshot returns a list of
 * complaints, and a non-empty one fails the row with its text. One suffix of language and scale
 * keeps the pictures of different rows apart.
 */
#include <QtTest>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "PanelFixture.h"
#include "app/SetLanguage.h"
#include "channels/HLP_Dlg.h"
#include "channels/MainGain_Dlg.h"
#include "channels/OutEQControls.h"
#include "model/UiScale.h"
#include "tests/lang/LangTestSupport.h"
#include "tests/support/FakeOutputHost.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/Screenshots.h"

namespace {

// The panels as the main page holds them, on the page's dark background.
QWidget* Holder(const char* name, int w, int h)
{
    auto* holder = new QWidget;
    holder->setObjectName(QLatin1String(name));
    holder->setAttribute(Qt::WA_StyledBackground);
    // The #name selector matches the holder only, so the panels inside keep their own backgrounds.
    holder->setStyleSheet(QStringLiteral("#%1{background:#15191d;}").arg(QLatin1String(name)));
    holder->resize(ScaleTrunc(w), ScaleTrunc(h));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    return holder;
}

QString Suffix(const QString& lang, float scale)
{
    // QString::number(1.0) gives "1", so that scale is spelled out to match "1.5": the results are
    // zh_1.0 and en_1.5.
    return QStringLiteral("%1_%2").arg(lang).arg(scale == 1.0f ? QStringLiteral("1.0") : QString::number(double(scale)));
}

} // namespace

class TestPanelScreenshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PanelModel(); }
    void init() { PanelModel(); }
    // Leaves the language at 2, the id of the zh rows, instead of at whatever the last row chose.
    void cleanupTestCase() { SetLanguage::GetInstance()->ChangeLanguage(2); }

    void panels_data();
    void panels();

private:
    ScriptedPresenter m_presenter;
    FakeOutputHost m_host;
};

void TestPanelScreenshots::panels_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<float>("scale");
    // Two scales times three languages make six rows.
    for (float scale : {1.0f, 1.5f}) {
        QTest::newRow(qPrintable(Suffix("zh", scale))) << 2 << "zh" << scale;
        QTest::newRow(qPrintable(Suffix("en", scale))) << 1 << "en" << scale;
        QTest::newRow(qPrintable(Suffix("ja", scale))) << 3 << "ja" << scale;
    }
}

void TestPanelScreenshots::panels()
{
    QFETCH(int, language);
    QFETCH(QString, name);
    QFETCH(float, scale);
    UseSkinAtScale(scale);
    g_Language = language;
    SetLanguage::GetInstance()->ChangeLanguage(language);
    const QString suffix = Suffix(name, scale);

    // Band rows: parametric on channel 0, graphic on channel 1, with one row highlighted.
    for (int b = 0; b < kOutputBandCount; ++b)
        SetBandField(g_LiveProgram, 0, b, kBandGain, 600 + ((b * 37) % 241) - 120);
    OutputBytes(g_LiveProgram, 1)[kOutEqMode] = 1;
    for (bool graphic : {false, true}) {
        std::unique_ptr<QWidget> page(Holder("QMainEQ_Child", 1120, 134));
        auto* rowLayout = new QHBoxLayout;
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        // layout() returns a plain QLayout, which has no addLayout(). The cast holds because
        // Holder() always installs a QVBoxLayout.
        static_cast<QVBoxLayout*>(page->layout())->addLayout(rowLayout);
        std::vector<OutEQControls*> rows;
        for (int b = 0; b < kOutputBandCount; ++b) {
            auto* row = new OutEQControls(page.get());
            row->SetBandIndex(b);
            row->channel = graphic ? 1 : 0;
            row->RefreshData();
            // Frequency and width are editable in parametric mode only, so the graphic picture
            // shows them disabled.
            row->SetFreqBWEnabled(!graphic);
            rowLayout->addWidget(row);
            rows.push_back(row);
        }
        page->show();
        // Waits until the window is really on screen. On a timeout the test returns here, and the
        // unique_ptr still frees the page with its rows.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // Highlights one row after the refresh and the show, so the picture holds the marked look
        // next to the normal one.
        rows[7]->ChangeBGCol();
        rows[7]->SetSelected(true);
        const QStringList bad = SaveScreenshot(page.get(), QStringLiteral("channels"),
                                               QStringLiteral("band_rows_%1_%2").arg(graphic ? "graphic" : "parametric", suffix));
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
    }

    // Crossover: the high-pass side at 6 dB/Oct shows no type.
    SetCrossover(g_LiveProgram, 0, 80, 0, 0, 12000, 1, 3);
    {
        std::unique_ptr<QWidget> page(Holder("QCH_HLP_Widget", 578, 170));
        auto* panel = new HLP_Dlg(page.get());
        page->layout()->addWidget(panel);
        panel->RememberFreqs(-1);
        panel->Retranslate();
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        const QStringList bad = SaveScreenshot(page.get(), QStringLiteral("channels"), QStringLiteral("crossover_") + suffix);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
    }

    // 24 lies inside the shown range and the on byte is set, so the picture has the slider part
    // way and the output on.
    WriteS16(g_SystemRecords + kSysMainVolume, 24);
    g_SystemRecords[kSysMainOn] = 1;
    {
        std::unique_ptr<QWidget> page(Holder("QMainGainWidget", 300, 40));
        auto* panel = new MainGain_Dlg(page.get());
        page->layout()->addWidget(panel);
        panel->Retranslate();
        panel->RefreshData();
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        const QStringList bad = SaveScreenshot(page.get(), QStringLiteral("channels"), QStringLiteral("master_gain_") + suffix);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
    }
}

QTEST_MAIN(TestPanelScreenshots)
#include "tst_PanelScreenshots.moc"
