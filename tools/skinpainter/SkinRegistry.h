#pragma once
// Every skin picture of the program: where it lives, its design size and what it shows.

#include <QSize>
#include <QString>
#include <QVector>

// What a picture shows; the painter draws one motif per role.
enum class SkinRole {
    Splash,          // start-up picture with the model name
    Logo,            // maker mark of the title row
    AppIcon,         // the program's icon on the desktop: the maker mark alone
    Watermark,       // faint mark behind the response graph
    DialogBackground,// frameless dialog: title strip over a panel
    PanelBackground, // borderless panel ground
    StripBackground, // output channel strip
    ValueBox,        // outlined box that holds read-outs
    InfoBox,         // title strip over an outlined, see-through box
    DelayPlan,       // time-alignment window with the car plan
    Car,             // top view of a car
    Speaker,         // speaker of the layout, by kind and side
    ButtonFrame,     // rounded button ground, text drawn by the control
    ResetFrame,      // button ground with a reset mark at the left
    ComboFrame,      // see-through box outline with a drop arrow
    CheckBox,        // square check indicator
    RadioBox,        // round check indicator
    ModeRadio,       // equaliser mode indicator
    BandBypass,      // small round band switch
    Switch,          // on/off toggle; Sel or the name's "ON"/"Open" means on
    SliderGroove,    // track; Sel is the lit track
    SliderHandle,    // knob
    ProgressRing,    // round progress, back or front
    ProgressBar,     // long progress, back or front
    PhaseArt,        // phase picture: sine, inverted when Sel
    Glyph            // small symbol, named by the glyph field
};

enum class SkinState { Normal, Focus, Sel, SelFocus, Disabled, DisabledSel, NormalMute, FocusMute, SelMute };

// Symbols of the Glyph role (and the motif of some others).
enum class SkinGlyph {
    None, Close, Minimise, Maximise, Restore, Plus, Minus, ArrowRight, ArrowLeft, ArrowDown,
    Usb, Lock, Info, Error, Warning, Success, Failure, Unlinked, Mixer, Upgrade, Gear, Reset,
    Timer, Globe, About, Open, Save, Channel, SpeakerOn, SpeakerMuted, Read, Write, Effect3D,
    HighPass, LowPass, Folder, Chip
};

struct SkinPicture {
    QString skin;    // skin folder under ":/Theme/", "Default" or "KV"
    QString folder;  // folder under the skin, with a trailing slash, may be empty
    QString name;    // picture name without suffix
    QSize size;      // design pixels at scale 1.0
    SkinRole role;
    SkinState state;
    SkinGlyph glyph;

    // "Public/EQ/ByPass_Normal": the path below the skin folder.
    QString RelativePath() const { return folder + name; }
    // ":/Theme/Default/Public/EQ/ByPass_Normal": the path the program loads.
    QString ResourcePath() const { return QStringLiteral(":/Theme/") + skin + QLatin1Char('/') + RelativePath(); }
    // "Theme/Default/Public/EQ/ByPass_Normal.png": the file inside the resources.
    QString FileName() const { return QStringLiteral("Theme/") + skin + QLatin1Char('/') + RelativePath() + QStringLiteral(".png"); }
};

class SkinRegistry {
public:
    static const QVector<SkinPicture>& Pictures();
    // Looks a picture up by its resource path (":/Theme/Default/Public/logo"), by its
    // path below ":/Theme/" ("Default/Public/logo") or below the default skin ("Public/logo").
    static const SkinPicture* Find(const QString& path);
};
