// Starts the main window as the program does, on the platform and display it is given
// (-display counts), in the language of its first argument, and walks it through window
// states and language switches. After each step it prints one line, "<step>: ok" or
// "<step>: <fault>; <fault>", for what is wrong with the band captions, and one line of the
// same form for each other kind of layout fault, "<step> / <kind>: ...".
#include <QAbstractButton>
#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <functional>

#include "app/MXQ736.h"
#include "app/SetLanguage.h"
#include "app/Startup.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "tests/shell/BandCaptionFaults.h"
#include "tests/shell/LayoutFaults.h"
#include "tests/shell/ProbeStartup.h"

namespace {

void Report(const QString& step, const QStringList& faults)
{
    std::printf("%s: %s\n", qPrintable(step), faults.isEmpty() ? "ok" : qPrintable(faults.join(QStringLiteral("; "))));
    std::fflush(stdout);
}

// The window manager's own maximise, as a person gives it with wmctrl.
void WindowManagerMaximise(const QWidget& window, bool on)
{
    QProcess::execute(QStringLiteral("wmctrl"),
                      {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(window.winId()), QStringLiteral("-b"),
                       QStringLiteral("%1,maximized_vert,maximized_horz").arg(on ? "add" : "remove")});
}

// Waits for the window to reach the state, then for the captions to be right; reports
// what is still wrong when they are not.
void Step(const QString& name, MXQ736& window, const std::function<void()>& action, bool maximised)
{
    action();
    const QRect screen = window.screen()->availableGeometry();
    const bool reached = QTest::qWaitFor([&] {
        const bool large = window.width() >= screen.width() - 2;
        return window.isMaximized() == maximised && large == maximised;
    }, 20000);
    // Layouts and the graph set-up that follow a resize.
    QTest::qWait(MXQ736::kGraphSetupDelayMs * 4);
    // A fault that stays is reported after the wait.
    (void)QTest::qWaitFor([&] { return BandCaptionFaults(window).isEmpty(); }, 5000);
    QStringList faults = BandCaptionFaults(window);
    if (!reached)
        faults.prepend(QStringLiteral("window not %1 (%2x%3)").arg(maximised ? "maximised" : "restored").arg(window.width()).arg(window.height()));
    Report(name, faults);
    for (const auto& kind : layoutfaults::MainWindowFaults(window))
        Report(name + QStringLiteral(" / ") + kind.first, kind.second);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    InitParameterModel();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int lang = args.size() > 1 ? args.at(1).toInt() : 2;
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    {
        QSettings settings(g_SettingsOrganisation, g_SettingsAppSetting);
        for (const QString& key : {g_SettingsKeySplashMs, g_SettingsKeyAutoConnectMs, g_SettingsKeyCloseFadeMs})
            settings.setValue(key, 0);
        settings.setValue(QStringLiteral("Lang"), lang);
    }
    QSplashScreen* splash = RunStartupSteps();
    MXQ736 window;
    ShowAfterSplash(window, splash);
    if (!QTest::qWaitForWindowExposed(&window, 20000)) {
        Report(QStringLiteral("shown"), {QStringLiteral("window not exposed")});
        return 1;
    }
    auto* maximise = window.findChild<QAbstractButton*>(QStringLiteral("btnMenu_Max"));
    const int other = lang == 1 ? 2 : 1;
    const auto switchTo = [](int to) { return [to] { g_Language = to; SetLanguage::GetInstance()->ChangeLanguage(to); }; };
    Step(QStringLiteral("shown"), window, [] {}, false);
    Step(QStringLiteral("maximised by its button"), window, [maximise] { maximise->click(); }, true);
    Step(QStringLiteral("restored by its button"), window, [maximise] { maximise->click(); }, false);
    Step(QStringLiteral("maximised by the window manager"), window, [&window] { WindowManagerMaximise(window, true); }, true);
    Step(QStringLiteral("language switched while maximised"), window, switchTo(other), true);
    Step(QStringLiteral("restored by the window manager"), window, [&window] { WindowManagerMaximise(window, false); }, false);
    Step(QStringLiteral("language switched back while restored"), window, switchTo(lang), false);
    window.ShutDown();
    return 0;
}
