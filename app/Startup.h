#pragma once
// Start-up steps of the program, called by main() in this order before the main window
// is built: InitAppResources, InitUiScale, SetApplicationIdentity, ThemeLoader(g_ThemeId),
// InitLanguage, MsgBoxPresenter::Install, ShowSplash. RunStartupSteps does all of them.
#include <QLocale>
#include <QString>

class QSplashScreen;

// Timings under "Setting", in milliseconds; tests set them to 0. A value that is missing
// or out of range gives the default.
// "SplashMs": how long the splash stays (3000; 0 to 10000).
extern const QString g_SettingsKeySplashMs;
constexpr int kDefaultSplashMs = 3000;
constexpr int kMaxSplashMs = 10000;
// "AutoConnectMs": from the start of the event loop to the first silent connection
// attempt (1000; 0 to 10000).
extern const QString g_SettingsKeyAutoConnectMs;
constexpr int kDefaultAutoConnectMs = 1000;
constexpr int kMaxAutoConnectMs = 10000;
// "CloseFadeMs": the main window's fade-out after its close button (1000; 0 to 10000).
extern const QString g_SettingsKeyCloseFadeMs;
constexpr int kDefaultCloseFadeMs = 1000;
constexpr int kMaxCloseFadeMs = 10000;

// "UpgradeOpenMs": from showing the upgrade progress to opening the upgrade link
// (1000; 0 to 10000).
extern const QString g_SettingsKeyUpgradeOpenMs;
constexpr int kDefaultUpgradeOpenMs = 1000;
constexpr int kMaxUpgradeOpenMs = 10000;
// "FactoryLoadMs": from the confirmed factory restore to loading the factory data
// (300; 0 to 10000).
extern const QString g_SettingsKeyFactoryLoadMs;
constexpr int kDefaultFactoryLoadMs = 300;
constexpr int kMaxFactoryLoadMs = 10000;
// "LinkDrainMs": at shutdown, how long the link may still send changes not yet sent
// (1000; 0 to 10000).
extern const QString g_SettingsKeyLinkDrainMs;
constexpr int kDefaultLinkDrainMs = 1000;
constexpr int kMaxLinkDrainMs = 10000;

// Registers the built-in skin, translation and sound data resources.
void InitAppResources();

// UI scale for a screen's logical DPI, rounded to a whole number first:
// d = dpi / 96; above 1.25 d - 0.25, exactly 1.25 gives 1.15, below 1.0.
float UiScaleForDpi(double logicalDpi);
// g_UiScale from the primary screen.
void InitUiScale();

// Organisation name, domain and application name of the program.
void SetApplicationIdentity();

// The stored "Setting"/"Lang" value; 0 when missing, not a whole number or not 0 to 3.
int ReadStoredLanguage();
// A stored 0 follows the system: Chinese 2, Japanese 3, any other 1; others stay.
int ResolveStartupLanguage(int stored, QLocale::Language systemLanguage);
// g_Language from the settings and the system locale (not written back); installs the
// translator unless the language is Chinese.
void InitLanguage();

struct SplashTextStyle {
    QString style;
    int bottomOffset;
};
// Style and bottom offset of the splash's version label at a scale.
SplashTextStyle SplashTextStyleFor(float scale);
int SplashDurationMs();
int AutoConnectDelayMs();
int CloseFadeDurationMs();
int UpgradeOpenDelayMs();
int LinkDrainMs();
int FactoryLoadDelayMs();
// Shows the splash with its version label, keeps it up for SplashDurationMs while events
// are processed (so it paints), and returns it for the caller to finish on the main window.
QSplashScreen* ShowSplash();

// Every step above in order; returns the splash.
QSplashScreen* RunStartupSteps();
