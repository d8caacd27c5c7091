// Screenshots of the bar and the five dialogs a person can open, in the three languages at
// the two common scales, and the check that their texts fit.
#include <QLabel>
#include <QRegularExpression>

#include "InputTestSupport.h"
#include "input/AdvDlg.h"
#include "input/AudioMix.h"
#include "input/AudioSetDlg.h"
#include "input/DelayOFFDlg.h"
#include "input/InputSourceDlg.h"
#include "input/MixInputDlg.h"
#include "input/MixRouteWidget.h"
#include "model/UiScale.h"
#include "tests/support/Screenshots.h"

// Renders the input bar and its dialogs once for each pairing of language and scale. Skin,
// language and model values are set before any widget is built, then each widget is shown and
// saved as a picture. Texts reported by SaveScreenshot and captions that run under the cells are
// gathered in one list. That list is checked last, so a single run names every problem found and
// still takes the remaining pictures.
class InputScreensTest : public QObject {
    Q_OBJECT
private slots:
    void screens_data()
    {
        QTest::addColumn<int>("lang");
        QTest::addColumn<float>("scale");
        // Three languages times two scales give six rows, named after both values, such as "2
        // 1.25".
        for (int lang : {2, 1, 3})
            for (float scale : {1.0f, 1.25f})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(lang).arg(double(scale)))) << lang << scale;
    }
    void screens()
    {
        QFETCH(int, lang);
        QFETCH(float, scale);
        UseSkinAtScale(scale);
        LanguageScope language(lang);
        ResetInputModel();
        // Both sources are 2, the case in which the mixer source dialog paints its caption red. A
        // stored level of 70 appears there as 30%.
        g_SystemRecords[kSysMainSource] = 2;
        g_SystemRecords[kSysMixerSource] = 2;
        g_SystemRecords[kSysKeepLevel] = 70;
        g_SystemRecords[kSysPowerOffDelay] = 30;
        g_SystemRecords[kSysEffects] = 1;
        // Language 2 falls through to "zh". Language 1 at scale 1.25 gives "_en_1.25", which keeps
        // the pictures of different rows apart.
        const QString suffix = QStringLiteral("_%1_%2").arg(lang == 1 ? "en" : lang == 3 ? "ja" : "zh").arg(double(scale));

        QStringList bad;
        // QVERIFY returns from the lambda only. If a window is not exposed, the row is marked as
        // failed but the next widgets are still shown.
        auto shoot = [&](QWidget* w, const QString& name) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            for (const QString& text : SaveScreenshot(w, QStringLiteral("input"), name + suffix))
                bad << name + suffix + QStringLiteral(": ") + text;
        };
        InputSourceDlg bar;
        bar.resize(ScaleTrunc(641), ScaleTrunc(56));
        bar.SetUsbLinked(true);
        shoot(&bar, QStringLiteral("bar"));
        AudioSetDlg source;
        shoot(&source, QStringLiteral("source"));
        AudioMix mixer;
        shoot(&mixer, QStringLiteral("mixer_source"));
        DelayOFFDlg delay;
        shoot(&delay, QStringLiteral("power_off_delay"));
        MixInputDlg matrix;
        shoot(&matrix, QStringLiteral("mix_matrix"));
        // The input captions end left of the first column of cells, which would cover them.
        for (QLabel* caption : matrix.findChildren<QLabel*>(QRegularExpression(QStringLiteral("^label_Mixer_"))))
            if (caption->isVisible() && caption->geometry().right() >= matrix.Strip(0)->x())
                bad << caption->objectName() + QStringLiteral(" reaches under the cells");
        AdvDlg effects;
        shoot(&effects, QStringLiteral("advanced"));
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(InputScreensTest)
#include "tst_InputScreens.moc"
