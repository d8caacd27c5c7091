// Screenshots of the strips, the type menu, the link dialog, the gain and phase form
// and the delay window's strips in the three languages at two scales, for people to
// look at. Texts that do not fit their widgets are listed in the test log.
#include <QtTest>

#include <QMenu>
#include <QVBoxLayout>

#include "StripTestSupport.h"
#include "app/SetLanguage.h"
#include "channels/CH_GainPhaseForm.h"
#include "channels/CH_Map_Button.h"
#include "channels/CH_OutRoute.h"
#include "channels/Msg_LinkCH_Dlg.h"
#include "channels/PhaseGainForm.h"
#include "controls/FormScaling.h"
#include "controls/RangeWarnings.h"
#include "model/SpeakerRules.h"
#include "../support/FakeOutputHost.h"
#include "../support/Screenshots.h"
#include "../support/ScriptedPresenter.h"

namespace {

const char* LanguageCode(int language) { return language == 1 ? "en" : language == 3 ? "ja" : "zh"; }

// A dark ground like the main window's, so the pictures show as they do there.
void DarkGround(QWidget* w)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor("#1a2128"));
    w->setPalette(p);
}

// Scales a window's descendants to g_UiScale, as the main window and the delay window do.
void ScaleLikeTheWindow(QWidget* window, const QSize& design)
{
    ScaleDescendants(window);
    window->resize(ScaleTrunc(design.width()), ScaleTrunc(design.height()));
}

void Report(const QString& name, const QStringList& clipped)
{
    for (const QString& text : clipped)
        qInfo("%s: does not fit: %s", qPrintable(name), qPrintable(text));
}

} // namespace

class TestStripScreenshots : public QObject {
    Q_OBJECT
private slots:
    void shots_data();
    void shots();
};

void TestStripScreenshots::shots_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<float>("scale");
    for (int language : {2, 1, 3})
        for (float scale : {1.0f, 1.5f})
            QTest::addRow("%s %.1f", LanguageCode(language), double(scale)) << language << scale;
}

void TestStripScreenshots::shots()
{
    QFETCH(int, language);
    QFETCH(float, scale);
    UseSkinAtScale(scale);
    SetLanguage::GetInstance()->ChangeLanguage(language);
    g_Language = language;
    FillSpeakerTypeNames();
    ResetModel();
    ScriptedPresenter presenter;
    FakeOutputHost host;
    const QString suffix = QStringLiteral("_%1_%2").arg(LanguageCode(language)).arg(scale == 1.0f ? "1.0" : "1.5");

    // Six strips with long and short type names; output 2 current, output 4 muted.
    SetSpeakerTypes({6, 12, 19, 31, 22, 23});
    LiveOut(4)[kOutOn] = 0;
    g_CurrentChannel = 2;
    QWidget column;
    DarkGround(&column);
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QList<CH_OutRoute*> strips;
    for (int i = 0; i < kOutputCount; ++i) {
        auto* strip = new CH_OutRoute(&column);
        layout->addWidget(strip);
        strip->SetRouteID(i);
        strip->RefreshData();
        strips << strip;
    }
    column.resize(250, 300);
    ScaleLikeTheWindow(&column, QSize(250, 300));
    column.show();
    QVERIFY(QTest::qWaitForWindowExposed(&column));
    Report("strips" + suffix, SaveScreenshot(&column, "channels", "strips" + suffix));

    // The type menu of output 0, open with its front submenu.
    QMenu* menu = strips[0]->TypeButton()->Menu();
    strips[0]->TypeButton()->DisableUsedTypes();
    strips[0]->TypeButton()->TypeAction(6)->setChecked(true);
    menu->popup(column.mapToGlobal(QPoint(0, 0)));
    QMenu* front = menu->actions().at(1)->menu();
    front->popup(column.mapToGlobal(QPoint(120, 0)));
    QTest::qWait(50);
    SaveScreenshot(menu, "channels", "typemenu" + suffix);
    Report("typemenu front" + suffix, SaveScreenshot(front, "channels", "typemenu_front" + suffix));
    front->hide();
    menu->hide();

    // The link dialog with the right-to-left direction chosen.
    {
        Msg_LinkCH_Dlg dialog;
        dialog.show();
        QTest::mouseClick(Child<QPushButton>(&dialog, "QRB_RightToLeft"), Qt::LeftButton);
        Report("linkdialog" + suffix, SaveScreenshot(&dialog, "channels", "linkdialog" + suffix));
    }

    // The gain and phase form: a full-range channel with inverted phase, then a subwoofer.
    for (int ch : {1, 4}) {
        g_CurrentChannel = ch;
        LiveOut(1)[kOutPhase] = 1;
        SetLiveGain(1, 540);
        QWidget holder;
        DarkGround(&holder);
        auto* form = new PhaseGainForm(&holder);
        auto* l = new QVBoxLayout(&holder);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(form);
        holder.resize(348, 171);
        form->RefreshData();
        ScaleLikeTheWindow(&holder, QSize(348, 171));
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        const QString name = (ch == 1 ? "form_normal" : "form_subwoofer") + suffix;
        Report(name, SaveScreenshot(&holder, "channels", name));
    }

    // Six strips of the delay window side by side, output 2 selected, its partner too.
    {
        QWidget row;
        DarkGround(&row);
        g_CurrentChannel = 2;
        SetLinkGroups({0, 1, 2, 2, 4, 5});
        LiveOut(3)[kOutPhase] = 1;
        for (int j = 0; j < kOutputCount; ++j) {
            auto* strip = new CH_GainPhaseForm(&row);
            strip->setGeometry(10 + 93 * j, 10, strip->sizeHint().width(), strip->sizeHint().height());
            strip->SetChannel(j);
            strip->SetSelected(g_LinkGroup[j] == g_LinkGroup[g_CurrentChannel]);
            strip->RefreshData();
        }
        ScaleLikeTheWindow(&row, QSize(580, 95));
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        Report("delaystrips" + suffix, SaveScreenshot(&row, "channels", "delaystrips" + suffix));
    }
    QVERIFY(RangeWarnings::Pending().isEmpty());
    SetLanguage::GetInstance()->ChangeLanguage(2);
    g_Language = 2;
}

QTEST_MAIN(TestStripScreenshots)
#include "tst_StripScreenshots.moc"
