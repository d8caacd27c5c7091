/*
 * Maps a name to a factory that builds the window of that name, so a caller can go through the
 * windows without knowing their classes. Dialogs() holds them as their constructors leave them;
 * MoreWindows() holds some of the same classes again, opened with another message kind or put into
 * a certain state before they are handed out. No window exists until its factory is called, which
 * needs a QApplication, and each call gives a new one that the caller has to delete.
 */
#pragma once
// The program's windows the shell tests open, by name: every dialog as the program builds
// it, and the variants whose title depends on how they are opened.
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

#include "app/AboutDlg.h"
#include "app/LoadDisplayDlg.h"
#include "app/QMsgBox.h"
#include "channels/Msg_LinkCH_Dlg.h"
#include "delay/DelayDlg.h"
#include "input/AdvDlg.h"
#include "input/AudioMix.h"
#include "input/AudioSetDlg.h"
#include "input/InputSourceDlg.h"
#include "input/DefaultSourceDlg.h"
#include "input/DelayOFFDlg.h"
#include "input/MixInputDlg.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/SaveDlg.h"
#include "upgrade/UpgradeDlg.h"
#include "upgrade/UpgradeProcessDlg.h"

namespace programwindows {

const int kLanguages[] = {2, 1, 3};

// Any value other than 2 and 1 is named "ja", so a language added to kLanguages needs its own case
// here.
inline const char* LanguageName(int lang) { return lang == 2 ? "zh" : lang == 1 ? "en" : "ja"; }

using Factory = std::function<QWidget*()>;

inline const std::map<QString, Factory>& Dialogs()
{
    // Built once, at the first call. Iteration follows the sorted names, not the order written
    // here: "advanced effects" comes second. Of two equal names only the first would be kept.
    static const std::map<QString, Factory> dialogs = {
        {"about box", [] { return new AboutDlg; }},
        {"message", [] { return new QMsgBox(nullptr, QStringLiteral("?"), MsgInfo, 1, 0); }},
        {"wait dialog", [] { return new LoadDisplayDlg; }},
        {"time alignment", [] { return new DelayDlg; }},
        {"link dialog", [] { return new Msg_LinkCH_Dlg; }},
        {"advanced effects", [] { return new AdvDlg; }},
        {"mixer", [] { return new AudioMix; }},
        {"mix matrix", [] { return new AudioSetDlg; }},
        {"start-up source", [] { return new DefaultSourceDlg; }},
        {"power-off delay", [] { return new DelayOFFDlg; }},
        {"mixer input", [] { return new MixInputDlg; }},
        {"data lock", [] { return new EncryPwd_Dlg; }},
        {"stored programs", [] { return new MCUPreset_Load_Save_Dlg; }},
        {"preset name", [] { return new SaveDlg; }},
        {"firmware", [] { return new UpgradeDlg; }},
        {"firmware progress", [] { return new UpgradeProcessDlg; }},
    };
    return dialogs;
}

// Windows whose title or texts depend on how they are opened or what they show.
inline const std::map<QString, Factory>& MoreWindows()
{
    // No name here repeats one from Dialogs(), so the two maps can be joined without losing an
    // entry; a new name should keep to that.
    static const std::map<QString, Factory> windows = {
        {"message warning", [] { return new QMsgBox(nullptr, QStringLiteral("?"), MsgWarning, 1, 0); }},
        {"message error", [] { return new QMsgBox(nullptr, QStringLiteral("?"), MsgError, 1, 0); }},
        {"message upgrade failed", [] { return new QMsgBox(nullptr, QStringLiteral("?"), MsgUpgradeFailed, 1, 0); }},
        {"message upgrade done", [] { return new QMsgBox(nullptr, QStringLiteral("?"), MsgUpgradeDone, 1, 0); }},
        {"message unplugged", [] { return new QMsgBox(nullptr, QStringLiteral("?"), MsgUsbClosed, 1, 0); }},
        {"stored programs recall",
         [] {
             // The mode is set before the window is returned, so the caller gets it ready to show.
             // True is the recall variant, false the store variant below.
             auto* dialog = new MCUPreset_Load_Save_Dlg;
             dialog->SetMode(true);
             return dialog;
         }},
        {"stored programs store",
         [] {
             auto* dialog = new MCUPreset_Load_Save_Dlg;
             dialog->SetMode(false);
             return dialog;
         }},
        {"firmware progress counting",
         [] {
             auto* dialog = new UpgradeProcessDlg;
             // A full count gives the longest text of a percentage with two decimals: seven
             // characters, against six for 99.99%.
             dialog->SetHexProcess(QStringLiteral("100.00%"));
             return dialog;
         }},
        {"preset name slot 6",
         [] {
             auto* dialog = new SaveDlg;
             // The number passed here is the one in the entry's name; change both together.
             dialog->SetSlot(6);
             return dialog;
         }},
    };
    return windows;
}

} // namespace programwindows
