#pragma once
// Start-up steps of the program, called by main() in this order before the main window
// is built: InitAppResources, InitUiScale, SetApplicationIdentity, ThemeLoader(g_ThemeId),
// SetApplicationIcon, InitLanguage, MsgBoxPresenter::Install, ShowSplash. RunStartupSteps does all of them.
#include <QLocale>
#include <QSize>
#include <QString>

class QSplashScreen;

// Timings under "Setting", in milliseconds; tests set them to 0. Each runs from 0 to its
// maximum; a value that is missing or out of range gives the default.
// key               default  maximum  what it times
// "SplashMs"           3000    10000  how long the splash stays
// "AutoConnectMs"      1000    10000  from the start of the event loop to the first silent
//                                     connection attempt
// "CloseFadeMs"        1000    10000  the main window's fade-out after its close button
// "UpgradeOpenMs"      1000    10000  from showing the upgrade progress to opening the
//                                     upgrade link
// "FactoryLoadMs"       300    10000  from the confirmed factory restore to loading the
//                                     factory data
// "LinkDrainMs"        1000    10000  at shutdown, how long the unit may stay silent before
//                                     the changes not yet sent are given up
extern const QString g_SettingsKeySplashMs;
extern const QString g_SettingsKeyAutoConnectMs;
extern const QString g_SettingsKeyCloseFadeMs;
extern const QString g_SettingsKeyUpgradeOpenMs;
extern const QString g_SettingsKeyFactoryLoadMs;
extern const QString g_SettingsKeyLinkDrainMs;

// Registers the built-in skin, translation and sound data resources.
void InitAppResources();

// UI scale for a screen's logical DPI, rounded to a whole number first:
// d = dpi / 96; above 1.25 d - 0.25, exactly 1.25 gives 1.15, below 1.0.
float UiScaleForDpi(double logicalDpi);
// The main window's form size at scale 1.0; scaled, it is the window's fixed minimum.
extern const QSize g_MainWindowDesignSize;
// The scale for a screen: the DPI is taken without the device pixel ratio Qt applies
// itself (QT_SCALE_FACTOR, its own high-DPI scaling), so nothing is scaled twice. Of the
// scales UiScaleForDpi gives for that whole DPI and every smaller one, not above the
// screen's own, the largest whose scaled design size fits the available size. When not
// even 1.0 fits (a panel, or Qt's own factor, leaves less room), the largest hundredth
// below 1.0 that fits; 1.0 when the area is empty.
float UiScaleForScreen(double logicalDpi, double devicePixelRatio, const QSize& available);
// g_UiScale from the primary screen, where the main window opens.
void InitUiScale();

// Organisation name, domain and application name of the program, and the name of its
// desktop entry.
void SetApplicationIdentity();
// The skin's icon as every window's icon; after ThemeLoader.
void SetApplicationIcon();

// The stored "Setting"/"Lang" value; 0 when missing, not a whole number or not 0 to 3.
int ReadStoredLanguage();
// A stored 0 follows the system: Chinese 2, Japanese 3, any other 1; others stay.
int ResolveStartupLanguage(int stored, QLocale::Language systemLanguage);
// g_Language from the settings and the system locale (not written back); installs the
// translator unless the language is Chinese, and Qt's own translation for it.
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
