/*
 * Prepares the program before its main window, ending with the splash. RunStartupSteps runs the
 * steps in an order that matters, because they pass results on through globals: InitUiScale sets
 * g_UiScale, which the splash reads, and the theme is loaded before the icon and splash picture
 * paths are taken from g_ThemeFolders. The scale functions compute from their arguments, and
 * InitUiScale feeds them the primary screen. Timings are looked up in the settings on each call,
 * with defaults and limits from one table.
 */
#include "app/Startup.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QSplashScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/DefaultDeviceBackend.h"
#include "app/MsgBoxPresenter.h"
#include "app/SetLanguage.h"
#include "app/ThemeLoader.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SettingsNumber.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"
#include "resources/Language/LanguageResources.h"
#include "resources/SkinResources.h"
#include "resources/SoundData/SoundDataResource.h"

const QString g_SettingsKeySplashMs = QStringLiteral("SplashMs");
const QString g_SettingsKeyAutoConnectMs = QStringLiteral("AutoConnectMs");
const QString g_SettingsKeyUpgradeOpenMs = QStringLiteral("UpgradeOpenMs");
const QString g_SettingsKeyLinkDrainMs = QStringLiteral("LinkDrainMs");
const QString g_SettingsKeyCloseFadeMs = QStringLiteral("CloseFadeMs");
const QString g_SettingsKeyFactoryLoadMs = QStringLiteral("FactoryLoadMs");

namespace {
struct TimingSetting {
    const QString& key;
    int defaultMs;
    int maxMs;
};

// Rows in the order of Timing.
enum Timing { Splash, AutoConnect, CloseFade, UpgradeOpen, FactoryLoad, LinkDrain, TimingCount };
// Indexed by Timing, so a row moved without its enumerator would give another timing's key and
// limits.
const TimingSetting kTimings[] = {
    {g_SettingsKeySplashMs, 3000, 10000},
    {g_SettingsKeyAutoConnectMs, 1000, 10000},
    {g_SettingsKeyCloseFadeMs, 1000, 10000},
    {g_SettingsKeyUpgradeOpenMs, 1000, 10000},
    {g_SettingsKeyFactoryLoadMs, 300, 10000},
    {g_SettingsKeyLinkDrainMs, 1000, 10000},
};
// Catches a missing or extra row, not rows in the wrong order.
static_assert(sizeof(kTimings) / sizeof(kTimings[0]) == TimingCount, "a row for every timing");

int ReadTiming(Timing timing)
{
    const TimingSetting& entry = kTimings[timing];
    const QSettings settings(g_SettingsOrganisation, g_SettingsAppSetting);
    return ReadIntSetting(settings, entry.key, entry.defaultMs, 0, entry.maxMs);
}
} // namespace

void InitAppResources()
{
    InitSkinResources();
    InitLanguageResources();
    InitSoundDataResource();
}

float UiScaleForDpi(double logicalDpi)
{
    // Screens report values such as 143.74; only whole numbers reach the exact 1.25.
    const float d = float(std::lround(logicalDpi)) / 96.0f;
    // A reported 143.74 rounds to 144, and 144 / 96 = 1.5 gives 1.25. The result is not monotonic:
    // 120 gives 1.15, but 121 only about 1.01.
    if (d > 1.25f)
        return d - 0.25f;
    if (d == 1.25f)
        return 1.15f;
    return 1.0f;
}

const QSize g_MainWindowDesignSize(1280, 730);

namespace {
bool FitsAtScale(float scale, const QSize& available)
{
    // A fraction of a pixel is dropped: at 1.25 the design height of 730 becomes 912.5 and fits an
    // area 912 high.
    const auto scaled = [scale](int n) { return int(std::trunc(double(n) * double(scale))); };
    return scaled(g_MainWindowDesignSize.width()) <= available.width()
           && scaled(g_MainWindowDesignSize.height()) <= available.height();
}

// The largest scale below 1.0, in hundredths, at which the design size fits the area.
float ShrunkScale(const QSize& available)
{
    const double ratio = std::min(double(available.width()) / g_MainWindowDesignSize.width(),
                                  double(available.height()) / g_MainWindowDesignSize.height());
    // For 1280 x 720 the ratio is 720 / 730, about 0.986, so the search starts at 98, and 0.98
    // fits with 1254 x 715. Each candidate is checked again after its conversion to float.
    for (int hundredths = int(std::floor(ratio * 100.0)); hundredths > 0; --hundredths) {
        const float candidate = float(hundredths) / 100.0f;
        if (FitsAtScale(candidate, available))
            return candidate;
    }
    // An area under one hundredth of the design size, such as one 10 pixels wide, leaves no
    // candidate.
    return 1.0f;
}
} // namespace

float UiScaleForScreen(double logicalDpi, double devicePixelRatio, const QSize& available)
{
    if (available.width() <= 0 || available.height() <= 0)
        return 1.0f;
    if (!FitsAtScale(1.0f, available))
        return ShrunkScale(available);
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // With a ratio of 2, a reported 192 counts as 96, so what Qt already doubles is not enlarged
    // again.
    const long dpi = std::lround(logicalDpi / ratio);
    const float own = UiScaleForDpi(double(dpi));
    float best = 1.0f;
    // Every whole DPI is tried because the scale does not rise steadily with it. At 144 DPI with
    // 1500 x 900 free, 1.25 would need a width of 1600; the loop settles on DPI 136, about 1.167,
    // which takes 1493 x 851. The cap at the screen's own scale matters at 121 DPI, where 120
    // would offer 1.15 against its 1.01. Below 96 the loop does not run and 1.0 stays.
    for (long n = 96; n <= dpi; ++n) {
        const float candidate = UiScaleForDpi(double(n));
        if (candidate > best && candidate <= own && FitsAtScale(candidate, available))
            best = candidate;
    }
    return best;
}

void InitUiScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    g_UiScale = screen ? UiScaleForScreen(screen->logicalDotsPerInch(), screen->devicePixelRatio(),
                                          screen->availableGeometry().size())
                       : 1.0f;
}

void SetApplicationIdentity()
{
    QCoreApplication::setOrganizationName(g_MakerAbbrev);
    QCoreApplication::setOrganizationDomain(g_MakerWebAddress);
    QCoreApplication::setApplicationName(g_ModelName);
    QGuiApplication::setDesktopFileName(QStringLiteral("zrv-k720m"));
}

void SetApplicationIcon()
{
    QApplication::setWindowIcon(QIcon(g_ThemeFolders.value(ThemePublic) + QStringLiteral("app_icon")));
}

int ReadStoredLanguage()
{
    const QSettings settings(g_SettingsOrganisation, g_SettingsAppSetting);
    return ReadIntSetting(settings, g_SettingsKeyLang, 0, 0, 3);
}

int ResolveStartupLanguage(int stored, QLocale::Language systemLanguage)
{
    if (stored != 0)
        return stored;
    if (systemLanguage == QLocale::Chinese)
        return 2;
    if (systemLanguage == QLocale::Japanese)
        return 3;
    return 1;
}

void InitLanguage()
{
    g_Language = ResolveStartupLanguage(ReadStoredLanguage(), QLocale::system().language());
    SetLanguage* language = SetLanguage::GetInstance();
    // Chinese is the source language, so only Qt's texts need a catalogue. This branch leaves
    // Current() unchanged and emits no LanguageChaned().
    if (g_Language != 2)
        language->ChangeLanguage(g_Language);
    else
        language->UseQtTranslation(g_Language);
}

SplashTextStyle SplashTextStyleFor(float scale)
{
    const QString base = QStringLiteral("color:#fff;font-weight:bold;font-family:'Arial';font-size:%1px;");
    // Exact comparison works because both scales are exact in binary: 144 DPI gives 1.25 and 168
    // gives 1.5. Other scales, 1.15 included, take the 17 px style.
    if (scale == 1.25f)
        return {base.arg(22), 215};
    if (scale == 1.5f)
        return {base.arg(26), 215};
    return {base.arg(17), 214};
}

int SplashDurationMs() { return ReadTiming(Splash); }
int AutoConnectDelayMs() { return ReadTiming(AutoConnect); }
int CloseFadeDurationMs() { return ReadTiming(CloseFade); }
int UpgradeOpenDelayMs() { return ReadTiming(UpgradeOpen); }
int LinkDrainMs() { return ReadTiming(LinkDrain); }
int FactoryLoadDelayMs() { return ReadTiming(FactoryLoad); }

QSplashScreen* ShowSplash()
{
    const QPixmap picture = ScaledPixmap(g_ThemeFolders.value(ThemePublic) + QStringLiteral("Start_Pic"));
    auto* splash = new QSplashScreen(picture);
    const SplashTextStyle text = SplashTextStyleFor(g_UiScale);
    auto* label = new QLabel(splash);
    label->setObjectName(QStringLiteral("QLabel_SplashVersion"));
    const int side = ScaleTrunc(50);
    // The offsets are for scale 1.0 and count from the picture's right and bottom edges, so they
    // are scaled here.
    label->setGeometry(int(std::trunc(picture.width() - ScaleF(164))),
                       int(std::trunc(picture.height() - ScaleF(text.bottomOffset))), side, side);
    label->setText(g_PcVersionTag.right(4));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setStyleSheet(text.style);
    splash->show();
    label->show();
    // Gives the splash a chance to paint even when the duration is 0 and the wait is skipped.
    QCoreApplication::processEvents();
    const int ms = SplashDurationMs();
    if (ms > 0) {
        QEventLoop wait;
        QTimer::singleShot(ms, &wait, &QEventLoop::quit);
        wait.exec();
    }
    return splash;
}

QSplashScreen* RunStartupSteps()
{
    InitDeviceBackend();
    // Must precede InitLanguage, which loads its translation from a built-in resource.
    InitAppResources();
    InitUiScale();
    SetApplicationIdentity();
    ThemeLoader(g_ThemeId);
    SetApplicationIcon();
    InitLanguage();
    MsgBoxPresenter::Install();
    return ShowSplash();
}
