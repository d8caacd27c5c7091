/*
 * Defines the program's fixed texts and, at the end, the globals that are filled or changed at run
 * time. They are built during static initialisation from top to bottom. Static objects in other
 * source files must not read them while they are being built, as the language sets no order
 * between files.
 */
#include "model/GlobalConstants.h"

const QString g_MakerAbbrev = QStringLiteral("KV");
const QString g_MakerWebAddress = QStringLiteral("zrv-k720m.invalid");
const QString g_ModelName = QStringLiteral("ZRV-K720M");
// Joined from two constants above, which therefore have to stay ahead of it.
const QString g_SettingsOrganisation = g_MakerAbbrev + QLatin1Char(' ') + g_ModelName;
const QString g_McuVersionTag = QStringLiteral("MPKV-FV2.00");
const QString g_PcVersionTag = QStringLiteral("PPKV-FV2.03");
const QString g_ClientBrandId = QString::number(2);
const QString g_CustomName = QStringLiteral("Custom");

// Each suffix is followed by its chooser filter, so the positions matter: 0 and 1 belong to .jssh,
// 2 and 3 to .jsah.
const QStringList g_PresetFileStrings = {
    QStringLiteral(".jssh"), QStringLiteral("Config Files (*.jssh)"),
    QStringLiteral(".jsah"), QStringLiteral("Config Files (*.jsah)")};

const QString g_SettingsAppSetting = QStringLiteral("Setting");
const QString g_SettingsAppUsb = QStringLiteral("USB");
const QString g_SettingsAppPcFile = QStringLiteral("PC_File");
const QString g_SettingsKeyLang = QStringLiteral("Lang");
const QString g_SettingsKeyName = QStringLiteral("Name");
const QString g_SettingsKeyPath = QStringLiteral("Path");
const QString g_SettingsKeyHexName = QStringLiteral("Hex_Name");
const QString g_SettingsKeyHexPath = QStringLiteral("Hex_Path");
const QString g_SettingsKeyPresetPath = QStringLiteral("Preset_Path");

const QStringList g_ChannelColors = {
    QStringLiteral("#1782b9"), QStringLiteral("#0066ff"), QStringLiteral("#32b7e1"),
    QStringLiteral("#41e5d4"), QStringLiteral("#0091ff"), QStringLiteral("#1c22ff")};
const QStringList g_EqControlColors = {
    QStringLiteral("#374a5e"), QStringLiteral("#374a5e"), QStringLiteral("#576878"),
    QStringLiteral("#399efc"), QStringLiteral("#576878")};

QString g_DeviceVersion;
QString g_DevicePath;
QString g_FirmwareFileName;
QString g_FirmwareDir;
// Starts with 32 empty names, so indexes 0 to 31 are valid even before the translated names are
// filled in.
QStringList g_SpeakerTypeNames = [] {
    QStringList names;
    for (int i = 0; i < 32; ++i)
        names << QString();
    return names;
}();

// One entry for each ThemeFolder value, in the same order, so that ThemeButton (4) is a valid
// index before a skin is loaded.
QStringList g_ThemeFolders = {QStringLiteral(":/Theme/"), QString(), QString(), QString(), QString()};
bool g_ReturnKeyEnabled = true;
