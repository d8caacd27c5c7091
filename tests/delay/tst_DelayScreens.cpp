/*
 * Builds the delay panels and the delay dialog across scales and languages, saves pictures of them
 * and checks how the shown delay boxes behave inside the dialog. Both tests are data driven: a
 * _data slot supplies the rows and the slot of the same name runs once per row. The model, skin
 * and language outlive a row, so each run resets or sets them before building a widget. The two
 * helpers return the names of failing boxes, and an empty list means success.
 */
#include <QtTest>

#include <QVBoxLayout>

#include "DelayTestSupport.h"
#include "controls/FormScaling.h"
#include "controls/NumSpin.h"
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
    // Language 2 ends here, as does any other number.
    default: return "zh";
    }
}

// Every shown delay box whose area does not all take the presses: the press at a point
// goes to the widget childAt finds there. "QSP_DelayB_24: 0 of 924" names the box, the
// points where it takes the press and all its points.
QStringList BoxesNotTakingPresses(DelayDlg* dialog)
{
    QStringList bad;
    for (NumSpin* box : dialog->DelayBoxes) {
        if (!box->isVisible())
            continue;
        int reached = 0;
        // geometry() is relative to the box's parent, while childAt wants dialog coordinates, so
        // the rectangle is shifted by the parent's offset.
        const QRect area = box->geometry().translated(box->parentWidget()->mapTo(dialog, QPoint()));
        // bottom() and right() are the last points inside a QRect, so <= visits exactly width
        // times height points: 42 by 22 gives 924.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                QWidget* hit = dialog->childAt(x, y);
                // A press on a child of the box, such as its line edit, counts too. A null from
                // childAt counts as a miss.
                if (hit == box || box->isAncestorOf(hit))
                    ++reached;
            }
        const int all = area.width() * area.height();
        if (reached != all)
            bad << QStringLiteral("%1: %2 of %3").arg(box->objectName()).arg(reached).arg(all);
    }
    return bad;
}

// The top left corners of the shown delay boxes that differ from what is beneath them.
QStringList BoxCornersNotClear(DelayDlg* dialog)
{
    QStringList bad;
    for (NumSpin* box : dialog->DelayBoxes) {
        if (!box->isVisible())
            continue;
        const QRect corner(box->mapTo(dialog, QPoint()), QSize(3, 3));
        const QImage shown = dialog->grab(corner).toImage();
        // With the box hidden, the second grab of the same 3 by 3 pixels paints what lies under
        // it. The box must be shown again before the next one is examined, since later checks skip
        // hidden boxes.
        box->hide();
        const QImage beneath = dialog->grab(corner).toImage();
        box->show();
        if (shown != beneath)
            bad << box->objectName();
    }
    return bad;
}

} // namespace

// Pictures of the pages and the dialog for people to look at; every text must fit.
class TestDelayScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void screens_data();
    void screens();
    void everyShownBoxTakesPresses_data();
    void everyShownBoxTakesPresses();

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
        for (float scale : {1.0f, 1.15f, 1.25f})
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
    // Keeps the file names of the nine rows apart: language 2 at scale 1.15 gives "_zh_115".
    const QString suffix = QStringLiteral("_%1_%2").arg(LanguageName(language)).arg(qRound(scale * 100));
    // Gives each output a different delay, 12, 52, 92 and so on, so a mixed-up value stands out in
    // the pictures.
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
    // Read after scaling, so the panel takes the size the page has by then.
    panel.resize(page->size());
    delayPanel.resize(ScaleTrunc(241), ScaleTrunc(165));
    host.SelectOutputChannel(1);
    form->Retranslate();
    panel.show();
    delayPanel.show();
    VERIFY_NONE(SaveScreenshot(&panel, "delay", "page" + suffix));
    VERIFY_NONE(SaveScreenshot(&delayPanel, "delay", "form" + suffix));

    host.ShowDelayDlg(1);
    host.dialog->Retranslate();
    VERIFY_NONE(SaveScreenshot(host.dialog, "delay", "dialog_factory" + suffix));
    VERIFY_NONE(BoxesNotTakingPresses(host.dialog));
    VERIFY_NONE(BoxCornersNotClear(host.dialog));

    // One type per output: the first and third share 1, the second and fourth share 7, the last
    // two share 24. The groups are rebuilt after this because the types have changed.
    SetTypes({1, 7, 1, 7, 24, 24});
    RebuildDelayLinkGroups(2);
    g_DelayLinkMode = 2;
    host.dialog->LinkForm->RefreshButtons();
    g_DelayUnit = 5;
    host.dialog->close();
    // Processes events until the closed dialog is gone, so the next ShowDelayDlg starts without
    // the old one.
    QTRY_VERIFY(host.dialog.isNull());
    page->RebuildSpeakerButtons();
    host.ShowDelayDlg(0);
    VERIFY_NONE(SaveScreenshot(host.dialog, "delay", "dialog_paired" + suffix));
    VERIFY_NONE(BoxesNotTakingPresses(host.dialog));
    VERIFY_NONE(BoxCornersNotClear(host.dialog));
    VERIFY_NONE(SaveScreenshot(&panel, "delay", "page_paired" + suffix));
    host.dialog->close();
    QTRY_VERIFY(host.dialog.isNull());
}

void TestDelayScreens::everyShownBoxTakesPresses_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<QList<int>>("types");
    // Three types on two outputs each, so both boxes of every type show; 4 and 6, and 10
    // and 12, share a place and never come together.
    const QList<QList<int>> triples = {{1, 2, 3},    {4, 5, 7},    {6, 8, 9},    {10, 11, 13},
                                       {12, 14, 15}, {16, 17, 18}, {19, 20, 21}, {22, 23, 24},
                                       {25, 26, 27}, {28, 29, 30}, {31, 22, 19}};
    // Five scales by eleven triples make 55 rows. The triples cover types 1 to 31; the last one
    // repeats 22 and 19 to fill up. {4, 5, 7} becomes 4, 4, 5, 5, 7, 7.
    for (float scale : {1.0f, 1.15f, 1.25f, 1.5f, 1.75f})
        for (const QList<int>& t : triples)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2 %3 %4").arg(double(scale)).arg(t[0]).arg(t[1]).arg(t[2])))
                << scale << QList<int>{t[0], t[0], t[1], t[1], t[2], t[2]};
}

void TestDelayScreens::everyShownBoxTakesPresses()
{
    QFETCH(float, scale);
    QFETCH(QList<int>, types);
    ResetDelayModel();
    UseSkinAtScale(scale);
    UseLanguage(1);
    SetTypes(types);
    FakeDelayHost host;
    host.ShowDelayDlg(0);
    // Hidden boxes are found as well: two for each of the 31 types.
    QCOMPARE(host.dialog->findChildren<NumSpin*>(QRegularExpression("^QSP_Delay")).size(), 62);
    int shown = 0;
    for (NumSpin* box : host.dialog->DelayBoxes)
        shown += box->isVisible() ? 1 : 0;
    // Three types with two boxes each. The press check skips hidden boxes, so without this count
    // it would pass even if none were shown.
    QCOMPARE(shown, 6);
    VERIFY_NONE(BoxesNotTakingPresses(host.dialog));
    host.dialog->close();
    QTRY_VERIFY(host.dialog.isNull());
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included below.
QTEST_MAIN(TestDelayScreens)
#include "tst_DelayScreens.moc"
