/*
 * Keeps the table of skin pictures and finds entries in it by path. On first use, one Builder
 * passes through the Add functions, which set a folder and append records below it; the finished
 * list then stays unchanged for the rest of the run. Skin and folder are sticky in the Builder:
 * they apply to the rows that follow until they are set again. Lookup uses a second table, also
 * built once, that maps "skin/folder/name" to a position in the list. Nothing is drawn here; a
 * record only carries the size, role, state and glyph to draw from.
 */
#include "tools/skinpainter/SkinRegistry.h"

#include <QHash>

namespace {

using R = SkinRole;
using S = SkinState;
using G = SkinGlyph;

// Appends records to a list owned by the caller, filling in the current skin and folder so that
// the tables below need not repeat them. The setters and adders return the same object, which lets
// a whole folder be written as one chained statement.
class Builder {
public:
    // Keeps a reference, not a copy, so the list must outlive the builder.
    explicit Builder(QVector<SkinPicture>& list) : m_list(list) {}

    Builder& Skin(const QString& skin) { m_skin = skin; return *this; }
    // The folder is joined to the name without a separator, so it must end in a slash or be empty.
    // Setting it leaves the skin alone, and setting the skin leaves the folder alone.
    Builder& Folder(const QString& folder) { m_folder = folder; return *this; }

    // Takes the name as it stands and adds no state suffix. The state is stored apart from the
    // name, so the two may differ: "Option_Btn_Focus" is stored with S::Sel. As the glyph defaults
    // to None, a row with the Glyph role has to name its symbol, and must then spell out the state
    // before it.
    Builder& Add(const QString& name, int w, int h, R role, S state = S::Normal, G glyph = G::None)
    {
        // The values follow the field order of SkinPicture. Skin, folder and name are all strings,
        // so swapping two of them there or here would still compile and give wrong paths.
        m_list.append({m_skin, m_folder, name, QSize(w, h), role, state, glyph});
        return *this;
    }
    // stem + "_Normal", "_Focus", ... for each listed state.
    Builder& States(const QString& stem, int w, int h, R role, std::initializer_list<S> states,
                    G glyph = G::None)
    {
        // One record per state, all with the same size, role and glyph. Stem "Phase" with kNFS
        // gives Phase_Normal, Phase_Focus and Phase_Sel, each 32 x 23. A set whose glyph changes
        // with the state, or whose names lack the underscore, has to be added row by row.
        for (S s : states)
            Add(stem + Suffix(s), w, h, role, s, glyph);
        return *this;
    }

    // The suffix becomes part of the file name and of the lookup key, so changing one here renames
    // the pictures of each States() row that uses that state.
    static QString Suffix(S s)
    {
        switch (s) {
        case S::Normal: return QStringLiteral("_Normal");
        case S::Focus: return QStringLiteral("_Focus");
        case S::Sel: return QStringLiteral("_Sel");
        case S::SelFocus: return QStringLiteral("_Sel_Focus");
        // In the two disabled names the last word tells off from on: "_Disable_Normal" is the
        // plain disabled state and "_Disable_Focus" the selected one, not a focused one.
        case S::Disabled: return QStringLiteral("_Disable_Normal");
        case S::DisabledSel: return QStringLiteral("_Disable_Focus");
        case S::NormalMute: return QStringLiteral("_Normal_Mute");
        case S::FocusMute: return QStringLiteral("_Focus_Mute");
        case S::SelMute: return QStringLiteral("_Sel_Mute");
        }
        // Reached only for a value outside the enumerators; the name would then be the bare stem.
        // Leaving out a default label lets compilers warn when a new state has no case.
        return QString();
    }

private:
    QVector<SkinPicture>& m_list;
    QString m_skin = QStringLiteral("Default");
    QString m_folder;
};

// The array behind a braced list lives as long as the list object it initialises, so these stay
// valid for the whole run although std::initializer_list itself only points at its elements.
const std::initializer_list<S> kNF = {S::Normal, S::Focus};
const std::initializer_list<S> kNFS = {S::Normal, S::Focus, S::Sel};
const std::initializer_list<S> kSpeaker = {S::Normal, S::Focus, S::Sel, S::NormalMute, S::FocusMute, S::SelMute};

void AddPublic(Builder& b)
{
    // Names are lookup keys and must match the requested path letter by letter, capitals included,
    // as in "MsgCLose".
    b.Folder(QStringLiteral("Public/"))
        .Add(QStringLiteral("Start_Pic"), 751, 452, R::Splash)
        .Add(QStringLiteral("logo"), 110, 28, R::Logo)
        .Add(QStringLiteral("app_icon"), 256, 256, R::AppIcon)
        .Add(QStringLiteral("che"), 200, 276, R::Car)
        .Add(QStringLiteral("QMenu_right_arrow"), 6, 9, R::Glyph, S::Normal, G::ArrowRight)
        .Add(QStringLiteral("scroll_left"), 6, 6, R::Glyph, S::Normal, G::ArrowLeft)
        .Add(QStringLiteral("scroll_right"), 6, 6, R::Glyph, S::Normal, G::ArrowRight)
        .Add(QStringLiteral("ComboBox_arrow"), 9, 6, R::Glyph, S::Normal, G::ArrowDown)
        .Add(QStringLiteral("Mini_Normal"), 18, 18, R::Glyph, S::Normal, G::Minimise)
        .Add(QStringLiteral("Mini_Focus"), 18, 18, R::Glyph, S::Focus, G::Minimise)
        .Add(QStringLiteral("MsgCLose"), 16, 16, R::Glyph, S::Normal, G::Close)
        .Add(QStringLiteral("MsgCLose_H"), 16, 16, R::Glyph, S::Focus, G::Close)
        .Add(QStringLiteral("USB_Link_Normal"), 36, 36, R::Glyph, S::Normal, G::Usb)
        .Add(QStringLiteral("USB_Link_Sel"), 36, 36, R::Glyph, S::Sel, G::Usb)
        .Add(QStringLiteral("Adv_BG"), 280, 202, R::DialogBackground)
        .Add(QStringLiteral("Encry_BG"), 318, 204, R::DialogBackground);
    // Adv_BG is also listed directly under "Public/". The folder is part of the key, so these are
    // two separate pictures.
    b.Folder(QStringLiteral("Public/Advanced/"))
        .Add(QStringLiteral("Adv_BG"), 280, 202, R::DialogBackground)
        .Add(QStringLiteral("MQ_ON"), 41, 23, R::Switch, S::Sel)
        .Add(QStringLiteral("MQ_OFF"), 41, 23, R::Switch, S::Normal);
    // The state list fixes which pictures exist: ResetByPass has no "_Sel", so looking up
    // "Public/EQ/ResetByPass_Sel" yields null, while ByPass also has "_Sel_Focus".
    b.Folder(QStringLiteral("Public/EQ/"))
        .States(QStringLiteral("PEQ_GEQ"), 20, 20, R::ModeRadio, kNFS)
        .States(QStringLiteral("ByPass"), 104, 24, R::ButtonFrame, {S::Normal, S::Focus, S::Sel, S::SelFocus})
        .States(QStringLiteral("ResetByPass"), 104, 24, R::ButtonFrame, kNF)
        .States(QStringLiteral("EQByPass"), 16, 16, R::BandBypass, kNFS)
        // One size for both uses, the crossover on/off switches (a 13 x 13 form size) and
        // the advanced effect switches (41 x 23): 41 x 23, a switch that reads as one. The
        // crossover button takes the picture's size, as every picture button does.
        .Add(QStringLiteral("HLPFreq_Open"), 41, 23, R::Switch, S::Sel)
        .Add(QStringLiteral("HLPFreq_Close"), 41, 23, R::Switch, S::Normal);
    // States() gives one glyph to its whole set, so the pair with the Restore glyph is added by
    // hand. Despite "Sel" in their names, these two carry the states Normal and Focus; the glyph
    // sets them apart from the Main_max pair.
    b.Folder(QStringLiteral("Public/Main/"))
        .States(QStringLiteral("Main_mini"), 20, 20, R::Glyph, kNF, G::Minimise)
        .States(QStringLiteral("Main_Close"), 20, 20, R::Glyph, kNF, G::Close)
        .States(QStringLiteral("Main_max"), 20, 20, R::Glyph, kNF, G::Maximise)
        .Add(QStringLiteral("Main_max_Sel_Normal"), 20, 20, R::Glyph, S::Normal, G::Restore)
        .Add(QStringLiteral("Main_max_Sel_Focus"), 20, 20, R::Glyph, S::Focus, G::Restore);
}

void AddOutput(Builder& b)
{
    // The MUTE names have no underscore and the selected one switches to the muted glyph, so
    // States() cannot produce them. The two MainVol_Back grooves share one size and differ in
    // state only, Sel being the lit track.
    b.Folder(QStringLiteral("Output/"))
        .Add(QStringLiteral("OutCH_BK_Normal"), 245, 49, R::StripBackground)
        .Add(QStringLiteral("CH_ico"), 20, 20, R::Glyph, S::Normal, G::Channel)
        .Add(QStringLiteral("MUTENormal"), 24, 24, R::Glyph, S::Normal, G::SpeakerOn)
        .Add(QStringLiteral("MUTEFocus"), 24, 24, R::Glyph, S::Focus, G::SpeakerOn)
        .Add(QStringLiteral("MUTESel"), 24, 24, R::Glyph, S::Sel, G::SpeakerMuted)
        .Add(QStringLiteral("MainVol_Back"), 150, 16, R::SliderGroove, S::Normal)
        .Add(QStringLiteral("MainVol_Back2"), 150, 16, R::SliderGroove, S::Sel)
        .Add(QStringLiteral("Out_Gain_Thumb"), 10, 10, R::SliderHandle)
        .States(QStringLiteral("Phase"), 32, 23, R::ButtonFrame, kNFS)
        .Add(QStringLiteral("BG_Phase_Normal"), 150, 140, R::PhaseArt, S::Normal)
        .Add(QStringLiteral("BG_Phase_Sel"), 150, 140, R::PhaseArt, S::Sel)
        .States(QStringLiteral("CH_Map"), 91, 22, R::ComboFrame, kNF)
        .Add(QStringLiteral("logo"), 160, 32, R::Watermark);
}

void AddButton(Builder& b)
{
    b.Folder(QStringLiteral("Button/"))
        .Add(QStringLiteral("Option_Btn_Normal"), 70, 24, R::ButtonFrame, S::Normal)
        .Add(QStringLiteral("Option_Btn_Focus"), 70, 24, R::ButtonFrame, S::Sel) // shown when checked
        .States(QStringLiteral("EQ_ALLBY"), 70, 24, R::ButtonFrame, kNF)
        .States(QStringLiteral("Reset"), 70, 24, R::ResetFrame, kNF)
        .States(QStringLiteral("Link"), 72, 24, R::ButtonFrame, kNFS)
        .States(QStringLiteral("Lock"), 72, 24, R::ButtonFrame, kNFS)
        .States(QStringLiteral("CH_GP"), 75, 23, R::ButtonFrame, kNFS)
        .Add(QStringLiteral("MixerSel"), 90, 28, R::ButtonFrame, S::Sel);
}

void AddSound(Builder& b)
{
    // Each speaker row below expands to six pictures, three plain and three muted: L_Hight gives
    // L_Hight_Normal, _Focus, _Sel, _Normal_Mute, _Focus_Mute and _Sel_Mute. The 11 rows make 66
    // pictures.
    b.Folder(QStringLiteral("Sound/"))
        .Add(QStringLiteral("DelayAllUint"), 85, 86, R::InfoBox)
        .Add(QStringLiteral("DelayDlg_BG"), 840, 694, R::DelayPlan)
        .Add(QStringLiteral("Delay_Uint_ico"), 9, 6, R::Glyph, S::Normal, G::ArrowDown);
    // Speaker pictures: the glyph tells the kind (tweeter, full range, subwoofer) by its
    // motif below; the folder tells the side.
    b.Folder(QStringLiteral("Sound/Left/"))
        .States(QStringLiteral("L_Hight"), 32, 24, R::Speaker, kSpeaker, G::ArrowLeft)
        .States(QStringLiteral("L_Gen"), 32, 24, R::Speaker, kSpeaker, G::ArrowLeft);
    b.Folder(QStringLiteral("Sound/Right/"))
        .States(QStringLiteral("R_Hight"), 32, 24, R::Speaker, kSpeaker, G::ArrowRight)
        .States(QStringLiteral("R_Gen"), 32, 24, R::Speaker, kSpeaker, G::ArrowRight);
    // R_Hight also exists under "Sound/Right/", there with an arrow glyph and here with none; the
    // folder keeps the keys apart. C_Hight and C_Gen get records that differ only in the name.
    b.Folder(QStringLiteral("Sound/Center/"))
        .States(QStringLiteral("C_Hight"), 32, 24, R::Speaker, kSpeaker, G::ArrowDown)
        .States(QStringLiteral("C_Gen"), 32, 24, R::Speaker, kSpeaker, G::ArrowDown)
        .States(QStringLiteral("RC_Gen"), 32, 24, R::Speaker, kSpeaker, G::None)
        .States(QStringLiteral("R_Hight"), 32, 24, R::Speaker, kSpeaker, G::None);
    b.Folder(QStringLiteral("Sound/Pass/"))
        .States(QStringLiteral("L_Pass"), 32, 24, R::Speaker, kSpeaker, G::ArrowLeft)
        .States(QStringLiteral("R_Pass"), 32, 24, R::Speaker, kSpeaker, G::ArrowRight)
        .States(QStringLiteral("Pass"), 32, 24, R::Speaker, kSpeaker, G::None);
}

void AddDelayUnit(Builder& b)
{
    // Delay_SL is upright (16 x 131) and DelayOFF_SL lies flat (120 x 16), yet both have the same
    // role: a record has no field for direction, only the size shows it. The "_Focus" grooves
    // carry S::Sel because they are the lit tracks, whereas add_Focus and redu_Focus really are
    // focus states.
    b.Folder(QStringLiteral("Delay_Uint/"))
        .Add(QStringLiteral("DelayFrom_border"), 104, 91, R::ValueBox)
        .Add(QStringLiteral("SetDelay_BK"), 123, 193, R::PanelBackground)
        .Add(QStringLiteral("add_Normal"), 15, 14, R::Glyph, S::Normal, G::Plus)
        .Add(QStringLiteral("add_Focus"), 15, 14, R::Glyph, S::Focus, G::Plus)
        .Add(QStringLiteral("redu_Normal"), 15, 14, R::Glyph, S::Normal, G::Minus)
        .Add(QStringLiteral("redu_Focus"), 15, 14, R::Glyph, S::Focus, G::Minus)
        .Add(QStringLiteral("Delay_SL_Normal"), 16, 131, R::SliderGroove, S::Normal)
        .Add(QStringLiteral("Delay_SL_Focus"), 16, 131, R::SliderGroove, S::Sel)
        .Add(QStringLiteral("Delay_Thumb"), 10, 10, R::SliderHandle)
        .Add(QStringLiteral("DelayOFF_SL_Normal"), 120, 16, R::SliderGroove, S::Normal)
        .Add(QStringLiteral("DelayOFF_SL_Focus"), 120, 16, R::SliderGroove, S::Sel)
        .Add(QStringLiteral("OFF_Thumb"), 16, 16, R::SliderHandle)
        .Add(QStringLiteral("Delay_BTN_Normal"), 75, 23, R::ButtonFrame, S::Normal)
        .Add(QStringLiteral("Delay_BTN_Sel"), 75, 23, R::ButtonFrame, S::Sel);
}

void AddDialogs(Builder& b)
{
    b.Folder(QStringLiteral("MsgBox/"))
        .Add(QStringLiteral("MsgBox_BG"), 318, 204, R::DialogBackground)
        .Add(QStringLiteral("Info_ico"), 48, 48, R::Glyph, S::Normal, G::Info)
        .Add(QStringLiteral("Error_ico"), 48, 48, R::Glyph, S::Normal, G::Error)
        .Add(QStringLiteral("Warn_ico"), 48, 48, R::Glyph, S::Normal, G::Warning)
        .Add(QStringLiteral("Upgrade_success"), 48, 48, R::Glyph, S::Normal, G::Success)
        .Add(QStringLiteral("Upgrade_fail"), 48, 48, R::Glyph, S::Normal, G::Failure)
        .Add(QStringLiteral("CloseUSB"), 48, 48, R::Glyph, S::Normal, G::Unlinked)
        .Add(QStringLiteral("Lock"), 48, 48, R::Glyph, S::Normal, G::Lock);
    b.Folder(QStringLiteral("Menu_ico/"))
        .Add(QStringLiteral("mix_ico"), 16, 16, R::Glyph, S::Normal, G::Mixer)
        .Add(QStringLiteral("upgrade_ico"), 16, 16, R::Glyph, S::Normal, G::Upgrade)
        .Add(QStringLiteral("Advanced_ico"), 16, 16, R::Glyph, S::Normal, G::Gear)
        .Add(QStringLiteral("reset_ico"), 16, 16, R::Glyph, S::Normal, G::Reset)
        .Add(QStringLiteral("DelayOFF"), 16, 16, R::Glyph, S::Normal, G::Timer)
        .Add(QStringLiteral("Lang_ico"), 16, 16, R::Glyph, S::Normal, G::Globe)
        .Add(QStringLiteral("about_ico"), 16, 16, R::Glyph, S::Normal, G::About)
        .Add(QStringLiteral("open_ico"), 16, 16, R::Glyph, S::Normal, G::Open)
        .Add(QStringLiteral("savesignal_ico"), 16, 16, R::Glyph, S::Normal, G::Save);
    b.Folder(QStringLiteral("Face/")).Add(QStringLiteral("About_BG"), 368, 240, R::DialogBackground);
    b.Folder(QStringLiteral("MCUPreset/"))
        .Add(QStringLiteral("MCUPreset_BG"), 356, 216, R::DialogBackground)
        .Add(QStringLiteral("SaveDlg"), 328, 220, R::DialogBackground)
        .Add(QStringLiteral("ReadPreset_ICO"), 12, 12, R::Glyph, S::Normal, G::Read)
        .Add(QStringLiteral("WritePreset_ICO"), 12, 12, R::Glyph, S::Normal, G::Write)
        .Add(QStringLiteral("3D"), 40, 16, R::Glyph, S::Normal, G::Effect3D);
    // For both progress shapes Normal marks the back and Sel the front, and the two pictures of a
    // pair have the same size.
    b.Folder(QStringLiteral("Processbar/"))
        .Add(QStringLiteral("progress_back"), 200, 200, R::ProgressRing, S::Normal)
        .Add(QStringLiteral("progress_front"), 200, 200, R::ProgressRing, S::Sel)
        .Add(QStringLiteral("radius_back"), 291, 20, R::ProgressBar, S::Normal)
        .Add(QStringLiteral("radius_front"), 291, 20, R::ProgressBar, S::Sel);
    b.Folder(QStringLiteral("Upgrade/"))
        .Add(QStringLiteral("Choose_BG"), 368, 240, R::DialogBackground)
        .Add(QStringLiteral("Upgradeing_BG"), 330, 228, R::DialogBackground)
        .Add(QStringLiteral("Upgrade_ico"), 85, 95, R::Glyph, S::Normal, G::Chip)
        .Add(QStringLiteral("Upgrade_edit"), 205, 27, R::ValueBox)
        .Add(QStringLiteral("Btn_ChooseFile_Normal"), 27, 27, R::Glyph, S::Normal, G::Folder)
        .Add(QStringLiteral("Btn_ChooseFile_Focus"), 27, 27, R::Glyph, S::Focus, G::Folder);
}

void AddInput(Builder& b)
{
    // The Check and InputSource_Check pairs match in size and state; the role alone makes one
    // square and the other round.
    b.Folder(QStringLiteral("AudioMix/"))
        .Add(QStringLiteral("AudioSet_BG"), 316, 225, R::DialogBackground)
        .Add(QStringLiteral("Audio_Mix_BG"), 316, 309, R::DialogBackground)
        .Add(QStringLiteral("InputSource_BG"), 641, 56, R::PanelBackground)
        // One size for the check buttons: 17 x 17 as in the link dialog and the main source
        // dialog; the auxiliary source dialog's 18 x 18 buttons take the picture's size.
        .Add(QStringLiteral("Check_Normal"), 17, 17, R::CheckBox, S::Normal)
        .Add(QStringLiteral("Check_Sel"), 17, 17, R::CheckBox, S::Sel)
        .Add(QStringLiteral("InputSource_Check_Normal"), 17, 17, R::RadioBox, S::Normal)
        .Add(QStringLiteral("InputSource_Check_Sel"), 17, 17, R::RadioBox, S::Sel);
    // The switch has four pictures: off and on, each also as disabled. Lookup is case-sensitive,
    // so the small "switch_" of the first two and the capital "Switch_" of the disabled ones both
    // matter.
    b.Folder(QStringLiteral("MixInput/"))
        .Add(QStringLiteral("Mixer_BG"), 954, 577, R::DialogBackground)
        .Add(QStringLiteral("switch_OFF"), 41, 23, R::Switch, S::Normal)
        .Add(QStringLiteral("switch_Sel"), 41, 23, R::Switch, S::Sel)
        .Add(QStringLiteral("Switch_Disable_Normal"), 41, 23, R::Switch, S::Disabled)
        .Add(QStringLiteral("Switch_Disable_Focus"), 41, 23, R::Switch, S::DisabledSel)
        .Add(QStringLiteral("Add_Normal"), 11, 11, R::Glyph, S::Normal, G::Plus)
        .Add(QStringLiteral("Add_Focus"), 11, 11, R::Glyph, S::Focus, G::Plus)
        .Add(QStringLiteral("Redu_Normal"), 11, 11, R::Glyph, S::Normal, G::Minus)
        .Add(QStringLiteral("Redu_Focus"), 11, 11, R::Glyph, S::Focus, G::Minus)
        .Add(QStringLiteral("Channel_Normal"), 41, 8, R::SliderGroove, S::Normal)
        .Add(QStringLiteral("Channel_ACT"), 41, 8, R::SliderGroove, S::Sel)
        .Add(QStringLiteral("Thumb"), 8, 8, R::SliderHandle);
    b.Folder(QStringLiteral("HLP/"))
        .States(QStringLiteral("HLP_Type"), 60, 22, R::ButtonFrame, kNFS)
        .Add(QStringLiteral("HiHLP"), 24, 12, R::Glyph, S::Normal, G::HighPass)
        .Add(QStringLiteral("LoHLP"), 24, 12, R::Glyph, S::Normal, G::LowPass);
}

// Adds the pictures of the second skin. A lookup without a skin name goes to "Default", so these
// are found only by a path that names "KV".
void AddKvSkin(Builder& b)
{
    // The empty folder is needed because the builder still holds the one set last. With "HLP/"
    // left over from AddInput, the path would be "KV/HLP/Lager_Button_Normal" instead of
    // "KV/Lager_Button_Normal".
    b.Skin(QStringLiteral("KV")).Folder(QString())
        .States(QStringLiteral("Lager_Button"), 120, 32, R::ButtonFrame, kNFS);
    // Puts the starting skin back, since the other Add functions set only folders and would
    // otherwise file their pictures under "KV" if called after this one.
    b.Skin(QStringLiteral("Default"));
}

QVector<SkinPicture> BuildPictures()
{
    // Declared before the builder, which refers to it.
    QVector<SkinPicture> list;
    Builder b(list);
    // The call order sets the order of the list, and with it the order in which the tool draws the
    // pictures and lists them in the resource file. Paths do not depend on it, as each function
    // sets its own folder first.
    AddPublic(b);
    AddOutput(b);
    AddButton(b);
    AddSound(b);
    AddDelayUnit(b);
    AddDialogs(b);
    AddInput(b);
    AddKvSkin(b);
    return list;
}

} // namespace

// The list is built on the first call and kept in a function-local static, which C++ initialises
// once even if several threads arrive together. It is constant afterwards, so references and
// pointers to its records hold until static objects are destroyed at exit.
const QVector<SkinPicture>& SkinRegistry::Pictures()
{
    static const QVector<SkinPicture> pictures = BuildPictures();
    return pictures;
}

// Returns a pointer into the shared list, which the caller must not delete, or null when no record
// matches. Keys have no file suffix, so "Public/logo.png" is not found. An empty path becomes
// "Default/" and yields null too.
const SkinPicture* SkinRegistry::Find(const QString& path)
{
    // Built on the first lookup. It stores positions, not copies, which works because the list no
    // longer changes once it exists.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const QVector<SkinPicture>& all = Pictures();
        // Paths should be unique: on a repeated key QHash::insert keeps the later position, so the
        // earlier record could no longer be looked up though it stays in the list. The tool would
        // also write both to the same file.
        for (int i = 0; i < all.size(); ++i)
            h.insert(all[i].skin + QLatin1Char('/') + all[i].RelativePath(), i);
        return h;
    }();
    QString key = path;
    // Brings the three accepted forms to "skin/folder/name". ":/Theme/" is 8 characters long, so
    // ":/Theme/Default/Public/logo" becomes "Default/Public/logo", and "Public/logo" gains
    // "Default/" to give the same key. The default is not added after the prefix is cut:
    // ":/Theme/Public/logo" turns into "Public/logo" and is not found. A new skin needs its name
    // in the second test, or its short paths would be looked up below "Default/".
    if (key.startsWith(QLatin1String(":/Theme/")))
        key.remove(0, 8);
    else if (!key.startsWith(QLatin1String("Default/")) && !key.startsWith(QLatin1String("KV/")))
        key.prepend(QLatin1String("Default/"));
    const auto it = index.constFind(key);
    return it == index.constEnd() ? nullptr : &Pictures()[it.value()];
}
