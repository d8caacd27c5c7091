// Every label and button text of every window the program opens, in every language and at
// the scales of 96 to 192 dpi: drawn inside its widget and the widgets around it, and off
// the window's edges and its frame by the margin of the text-fit helper.
#include <QtTest>

#include <memory>

#include "tests/shell/MainWindowCase.h"
#include "tests/shell/ProgramWindows.h"
#include "tests/shell/TextFitFaults.h"
#include "tests/support/Screenshots.h"

namespace {

// 96, 120, 144 and 192 dpi.
const float kScales[] = {1.0f, 1.15f, 1.25f, 1.75f};
using namespace programwindows;

const QString kMainWindow = QStringLiteral("main window");
const QString kMainEnlarged = QStringLiteral("main window enlarged");

} // namespace

class tst_TextFits : public QObject, private ScaledWindowCase {
    Q_OBJECT

private slots:
    void initTestCase() { StartCase(); }
    void init() { StartRow(); }
    void cleanupTestCase() { EndScaledCase(); }

    void textsFit_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("name");
        QStringList names{kMainWindow, kMainEnlarged};
        for (const auto& dialog : Dialogs())
            names.append(dialog.first);
        for (const auto& window : MoreWindows())
            names.append(window.first);
        for (float scale : kScales)
            for (int lang : kLanguages)
                for (const QString& name : names)
                    QTest::addRow("%.2f %s %s", double(scale), LanguageName(lang), qPrintable(name))
                        << scale << lang << name;
    }

    void textsFit()
    {
        QFETCH(float, scale);
        QFETCH(int, lang);
        QFETCH(QString, name);
        MXQ736& main = WindowAt(scale, lang);
        // Enlarged as a maximise on a screen of that scale would.
        const QSize size = name == kMainEnlarged ? main.minimumSize() * 4 / 3 : main.minimumSize();
        if (main.size() != size)
            main.resize(size);
        QWidget* shown = &main;
        std::unique_ptr<QWidget> dialog;
        if (Dialogs().count(name))
            dialog.reset(Dialogs().at(name)());
        else if (MoreWindows().count(name))
            dialog.reset(MoreWindows().at(name)());
        if (dialog) {
            shown = dialog.get();
            shown->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QVERIFY(QTest::qWaitFor([&] { return main.size() == size; }, 20000));
        // The graph and the band titles are set up again once the window has its size.
        QTest::qWait(MXQ736::kGraphSetupDelayMs * 2);
        const QStringList faults = textfit::TextFitFaults(shown);
        if (!faults.isEmpty())
            SaveScreenshot(shown, QStringLiteral("textfits"), QStringLiteral("%1_%2_%3").arg(name).arg(double(scale)).arg(LanguageName(lang)));
        VERIFY_NONE(faults);
    }
};

QTEST_MAIN(tst_TextFits)
#include "tst_TextFits.moc"
