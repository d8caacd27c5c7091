#include <QtTest>

#include <QVBoxLayout>

#include "DelayTestSupport.h"
#include "controls/FormScaling.h"
#include "delay/SetDelayLinkForm.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/Screenshots.h"

using namespace delaytest;

namespace {

const char* LanguageName(int language)
{
    switch (language) {
    case 1: return "en";
    case 3: return "ja";
    default: return "zh";
    }
}

} // namespace

// Pictures of the pages and the dialog for people to look at; every text must fit.
class TestDelayScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void screens_data();
    void screens();

private:
    QTemporaryDir m_Dir;
    ScriptedPresenter m_Presenter;
};

void TestDelayScreens::initTestCase() { UseTestSettings(m_Dir); }

void TestDelayScreens::screens_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<float>("scale");
    for (int language : {2, 1, 3})
        for (float scale : {1.0f, 1.25f})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(LanguageName(language)).arg(double(scale))))
                << language << scale;
}

void TestDelayScreens::screens()
{
    QFETCH(int, language);
    QFETCH(float, scale);
    ResetDelayModel();
    UseSkinAtScale(scale);
    UseLanguage(language);
    const QString suffix = QStringLiteral("_%1_%2").arg(LanguageName(language)).arg(scale > 1.0f ? "125" : "100");
    for (int i = 0; i < kOutputCount; ++i)
        SetDelay(i, 40 * i + 12);
    OutputBytes(g_LiveProgram, 3)[kOutOn] = 0;
    FakeDelayHost host;

    // The main window's speaker panel and delay panel, scaled as the window scales them.
    QWidget panel;
    panel.setObjectName(QStringLiteral("QCH_Speaker_Widget"));
    auto* page = new SpeakerForm(&panel);
    QWidget delayPanel;
    delayPanel.setObjectName(QStringLiteral("QDelayFrom_Widget"));
    auto* layout = new QVBoxLayout(&delayPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new DelayForm(&delayPanel);
    layout->addWidget(form);
    host.form = form;
    page->RebuildSpeakerButtons();
    ScaleDescendants(&panel);
    ScaleDescendants(&delayPanel);
    panel.resize(page->size());
    delayPanel.resize(ScaleTrunc(241), ScaleTrunc(165));
    host.SelectOutputChannel(1);
    form->Retranslate();
    panel.show();
    delayPanel.show();
    QCOMPARE(SaveScreenshot(&panel, "delay", "page" + suffix), QStringList());
    QCOMPARE(SaveScreenshot(&delayPanel, "delay", "form" + suffix), QStringList());

    host.ShowDelayDlg(1);
    host.dialog->Retranslate();
    QCOMPARE(SaveScreenshot(host.dialog, "delay", "dialog_factory" + suffix), QStringList());

    SetTypes({1, 7, 1, 7, 24, 24});
    RebuildDelayLinkGroups(2);
    g_DelayLinkMode = 2;
    host.dialog->LinkForm->RefreshButtons();
    g_DelayUnit = 5;
    host.dialog->close();
    QTRY_VERIFY(host.dialog.isNull());
    page->RebuildSpeakerButtons();
    host.ShowDelayDlg(0);
    QCOMPARE(SaveScreenshot(host.dialog, "delay", "dialog_paired" + suffix), QStringList());
    QCOMPARE(SaveScreenshot(&panel, "delay", "page_paired" + suffix), QStringList());
    host.dialog->close();
    QTRY_VERIFY(host.dialog.isNull());
}

QTEST_MAIN(TestDelayScreens)
#include "tst_DelayScreens.moc"
