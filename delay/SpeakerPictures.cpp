/*
 * Turns a speaker type into its six skin picture paths. The first icon group that contains the
 * type picks the folder and stem at the same index in the local table, and a suffix per button
 * state completes each path.
 */
#include "delay/SpeakerPictures.h"

#include "model/GlobalConstants.h"
#include "model/SpeakerRules.h"

namespace {

struct PictureSet {
    const char* folder;
    const char* stem;
};

// By icon group (g_SpeakerIconGroups).
const PictureSet kSets[] = {
    {"Sound/Left/", "L_Hight"},   {"Sound/Left/", "L_Gen"},    {"Sound/Right/", "R_Hight"},
    {"Sound/Right/", "R_Gen"},    {"Sound/Center/", "C_Hight"}, {"Sound/Center/", "C_Gen"},
    {"Sound/Pass/", "L_Pass"},    {"Sound/Pass/", "R_Pass"},    {"Sound/Pass/", "Pass"},
    {"Sound/Center/", "RC_Gen"},  {"Sound/Center/", "R_Hight"},
};
constexpr int kSetCount = int(sizeof kSets / sizeof kSets[0]);

} // namespace

QStringList SpeakerPicturePaths(int type)
{
    // The group list is filled elsewhere and kSets is fixed, so the shorter one ends the search.
    // Group 1 yields the theme root plus "Sound/Left/L_Gen_Normal" and so on.
    for (int k = 0; k < g_SpeakerIconGroups.size() && k < kSetCount; ++k) {
        if (!g_SpeakerIconGroups[k].contains(type))
            continue;
        const QString base = g_ThemeFolders.value(ThemeRoot) + QLatin1String(kSets[k].folder)
            + QLatin1String(kSets[k].stem);
        QStringList paths;
        for (const char* state : {"_Normal", "_Focus", "_Sel", "_Normal_Mute", "_Focus_Mute", "_Sel_Mute"})
            paths << base + QLatin1String(state);
        return paths;
    }
    return {};
}
