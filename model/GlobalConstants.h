#pragma once
// Program-wide constants: names, version tags, settings keys, preset suffixes, colours.
#include <QString>
#include <QStringList>

extern const QString g_MakerAbbrev;          // "KV"
extern const QString g_MakerWebAddress;
extern const QString g_ModelName;            // "ZRV-K720M"
extern const QString g_SettingsOrganisation; // "KV ZRV-K720M"
extern const QString g_McuVersionTag;        // "MPKV-FV2.00"
extern const QString g_PcVersionTag;         // "PPKV-FV2.03"
extern const QString g_ClientBrandId;        // "2"
extern const QString g_CustomName;           // "Custom"

// ".jssh", "Config Files (*.jssh)", ".jsah", "Config Files (*.jsah)"
extern const QStringList g_PresetFileStrings;

// Settings application names and keys.
extern const QString g_SettingsAppSetting; // "Setting"
extern const QString g_SettingsAppUsb;     // "USB"
extern const QString g_SettingsAppPcFile;  // "PC_File"
extern const QString g_SettingsKeyLang;    // "Lang"
extern const QString g_SettingsKeyName;    // "Name"
extern const QString g_SettingsKeyPath;    // "Path"
extern const QString g_SettingsKeyHexName; // "Hex_Name"
extern const QString g_SettingsKeyHexPath; // "Hex_Path"
extern const QString g_SettingsKeyPresetPath; // "Preset_Path"

extern const QStringList g_ChannelColors;   // curve colour of outputs 1..6
extern const QStringList g_EqControlColors; // band row colours

// Filled at run time.
extern QString g_DeviceVersion;
extern QString g_DevicePath;
extern QString g_FirmwareFileName;
extern QString g_FirmwareDir;
extern QStringList g_SpeakerTypeNames; // 32 translated names, filled by the main window

// Picture prefixes of the skin in force: root, then its Public/, Output/, InputMusic/
// and Button/ folders, filled by the skin loader. Before a skin is loaded: ":/Theme/"
// and four empty strings.
extern QStringList g_ThemeFolders;

enum ThemeFolder { ThemeRoot = 0, ThemePublic, ThemeOutput, ThemeInputMusic, ThemeButton };

// While set (initially), the main window's application-wide key filter swallows Escape,
// Return and Enter presses that nothing else uses, so dialogs see them only through their
// shortcuts; the data-lock dialog clears and sets it.
extern bool g_ReturnKeyEnabled;
