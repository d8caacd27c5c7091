// Geometry of the main window and the program's windows at every scale and language,
// normal and enlarged: panels fill the column or row they stand in, every combo box's
// texts fit beside its arrow, and texts of fixed-width buttons keep a margin and their
// middle.
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QtTest>

#include <functional>
#include <memory>

#include "delay/DelayDlg.h"
#include "input/DefaultSourceDlg.h"
#include "tests/shell/MainWindowCase.h"
#include "tests/shell/LayoutFaults.h"
#include "tests/support/Screenshots.h"

namespace {

// Row names print these with two decimals, so a new scale has to differ from the others within two
// decimals.
const float kScales[] = {0.98f, 1.0f, 1.15f, 1.25f, 1.5f, 1.75f};
const int kLanguages[] = {2, 1, 3};
// Any number other than 2 or 1 is named "ja", so a language added to the list needs its own case
// here.
const char* LanguageName(int lang) { return lang == 2 ? "zh" : lang == 1 ? "en" : "ja"; }

} // namespace

using namespace layoutfaults;

// Each test brings the window to the row's scale, language and size with WindowAt, waits in Settle
// until the geometry is final, and then passes a list of faults to VERIFY_NONE. The checks
// themselves come from layoutfaults, and the window is the one kept by the base class.
class tst_LayoutFits : public QObject, private ScaledWindowCase {
    Q_OBJECT

    MXQ736& WindowAt(float scale, int lang, bool enlarged)
    {
        // Comes first because the size below is worked out from the window's minimum size, which
        // has to be the one for this scale and language.
        ScaledWindowCase::WindowAt(scale, lang);
        // Enlarged as a maximise on a screen of that scale would.
        const QSize size = enlarged ? window->minimumSize() * 4 / 3 : window->minimumSize();
        // A minimum of 900 by 600 enlarges to 1200 by 800. Rows that follow each other at the same
        // size skip the resize.
        if (window->size() != size)
            window->resize(size);
        return *window;
    }

    void Rows()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("lang");
        QTest::addColumn<bool>("enlarged");
        // Six scales, three languages and two sizes make 36 rows. Values are streamed in the order
        // of the columns above.
        for (float scale : kScales)
            for (int lang : kLanguages)
                for (bool enlarged : {false, true})
                    QTest::addRow("%.2f %s %s", double(scale), LanguageName(lang), enlarged ? "enlarged" : "normal")
                        << scale << lang << enlarged;
    }

    // Shown, at its size, with the graph set up again for it.
    static bool Settle(MXQ736& main, bool enlarged)
    {
        // Has to be the same calculation as in WindowAt; if the two differ, the wait below runs
        // its full 20 seconds and the row fails.
        const QSize size = enlarged ? main.minimumSize() * 4 / 3 : main.minimumSize();
        if (!QTest::qWaitForWindowExposed(&main) || !QTest::qWaitFor([&] { return main.size() == size; }, 20000))
            return false;
        // The graph is set up again after a delay, so measuring at once could see the old
        // geometry. Twice the delay leaves a margin.
        QTest::qWait(MXQ736::kGraphSetupDelayMs * 2);
        return true;
    }

private slots:
    void initTestCase() { StartCase(); }
    void cleanupTestCase() { EndScaledCase(); }

    void panelsFillTheirPlace_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("lang");
        QTest::addColumn<bool>("enlarged");
        // The language is fixed at 1 here. Panels are the innermost loop, so neighbouring rows
        // share one scale and size.
        for (float scale : kScales)
            for (bool enlarged : {false, true})
                for (const char* panel : kPanels)
                    QTest::addRow("%.2f %s %s", double(scale), enlarged ? "enlarged" : "normal", panel)
                        << QString::fromLatin1(panel) << scale << 1 << enlarged;
    }

    void panelsFillTheirPlace()
    {
        QFETCH(QString, panel);
        QFETCH(float, scale);
        QFETCH(int, lang);
        QFETCH(bool, enlarged);
        MXQ736& main = WindowAt(scale, lang, enlarged);
        QVERIFY(Settle(main, enlarged));
        VERIFY_NONE(PanelGaps(main, qPrintable(panel)));
    }

    void comboTextsBesideTheirArrow_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("lang");
        QTest::addColumn<bool>("enlarged");
        // The size is always normal, giving 3 holders by 6 scales by 3 languages, 54 rows.
        for (const char* holder : {"main window", "time alignment", "start-up source"})
            for (float scale : kScales)
                for (int lang : kLanguages)
                    QTest::addRow("%s %.2f %s", holder, double(scale), LanguageName(lang))
                        << QString::fromLatin1(holder) << scale << lang << false;
    }

    // Every combo box of the window holding it, every item text.
    void comboTextsBesideTheirArrow()
    {
        QFETCH(QString, holder);
        QFETCH(float, scale);
        QFETCH(int, lang);
        QFETCH(bool, enlarged);
        MXQ736& main = WindowAt(scale, lang, enlarged);
        QVERIFY(Settle(main, enlarged));
        // Stays null for the main window, which the base class keeps. A dialog is built only after
        // WindowAt has applied the row's scale and language, and is deleted when the row ends.
        std::unique_ptr<QWidget> dialog;
        if (holder == QLatin1String("time alignment"))
            dialog.reset(new DelayDlg);
        else if (holder == QLatin1String("start-up source"))
            dialog.reset(new DefaultSourceDlg);
        QWidget* shown = dialog ? dialog.get() : &main;
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const QList<QComboBox*> combos = shown->findChildren<QComboBox*>();
        // Without any combo box the fault list would be empty and the row would pass with nothing
        // checked.
        QVERIFY(!combos.isEmpty());
        QStringList faults;
        // Visibility is judged relative to the shown window, so boxes hidden inside it are left
        // out.
        for (const QComboBox* combo : combos)
            if (combo->isVisibleTo(shown))
                faults << ComboFaults(combo);
        VERIFY_NONE(faults);
    }

    // Runs every scale, language and size, because text width changes with the language and the
    // room for it with the scale.
    void fixedButtonTexts_data() { Rows(); }

    void fixedButtonTexts()
    {
        QFETCH(float, scale);
        QFETCH(int, lang);
        QFETCH(bool, enlarged);
        MXQ736& main = WindowAt(scale, lang, enlarged);
        QVERIFY(Settle(main, enlarged));
        VERIFY_NONE(FixedButtonFaults(main));
    }
};

QTEST_MAIN(tst_LayoutFits)
#include "tst_LayoutFits.moc"
