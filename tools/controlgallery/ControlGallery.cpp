/*
 * Builds a window that shows a set of custom controls in several states side by side and returns
 * it as an image. The constructor settles where pictures come from: the given root, or a temporary
 * folder filled with generated plates. Render() then makes a fresh window and calls the add
 * methods in turn; they create controls, set their state and pass them to addRow(), which places
 * them at the shared row counter. Hover, press and similar effects that need a shown widget go
 * through later() and run once the window is up, just before the picture is taken.
 */
#include "ControlGallery.h"

#include "controls/ChannelAnimationFrame.h"
#include "controls/Circlewidget.h"
#include "controls/ComBoxBtn.h"
#include "controls/CustomButton.h"
#include "controls/CustomDial.h"
#include "controls/CustomSlider.h"
#include "controls/LineButton.h"
#include "controls/LinkMenuItem.h"
#include "controls/MuteButton.h"
#include "controls/MyMenuItem.h"
#include "controls/PixmapSlider.h"
#include "controls/QCustomProgressbar.h"
#include "controls/SignalWidget.h"
#include "controls/myPushButton.h"
#include "model/UiScale.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Fakes the pointer entering a widget, so a hover look can be had without moving the real cursor.
// sendEvent() delivers at once and takes no ownership, which is why the event can live on the
// stack.
void Enter(QWidget* w)
{
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(w, &event);
}

// Sends a complete click at a point in the widget's own coordinates. The release follows at the
// same spot, so the widget sees no movement and is not left in the middle of a drag.
void LeftPress(QWidget* w, const QPoint& at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The buttons argument is the state after the event, so it holds LeftButton for the press but
    // NoButton for the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Stand-in picture: a rounded plate in a colour per state, with a darker outline.
void WritePlate(const QString& path, const QSize& size, const QColor& colour, bool round = false)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents; clearing it also keeps the area outside the rounded or
    // elliptical shape transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    // Insetting by half a pixel centres the one-pixel outline on the outermost pixels instead of
    // letting half of it be cut off. A 40 x 24 plate is drawn from 0.5 to 39.5 across and from 0.5
    // to 23.5 down.
    const QRectF r = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (round)
        p.drawEllipse(r);
    else
        p.drawRoundedRect(r, 3, 3);
    // Painting has to be finished before the image is saved.
    p.end();
    // QImage::save() does not create folders, so the parent path is made first. Callers pass names
    // without an extension; it is added on saving.
    QDir().mkpath(QFileInfo(path).path());
    image.save(path + ".png");
}

// Picks a colour from the state words in a picture name. The focus test comes first, so
// "Main_max_Sel_Focus" gets the hover blue although it also contains "_Sel". Matching is case
// sensitive: "_Sel_Mute" counts as muted and gives #f2545b, while "MUTESel" does not, matches
// neither test and ends as the resting #3b4a5a. "MUTENormal" is treated as selected, because
// addPushButtons() uses it as the checked picture.
QColor StateColour(const QString& name)
{
    const bool muted = name.contains("Mute");
    if (name.endsWith("_Focus") || name.endsWith("_Focus_Mute") || name.contains("MUTEFocus"))
        return muted ? QColor("#e07a5f") : QColor("#5fa8e0");
    if (name.contains("_Sel") || name.contains("MUTENormal"))
        return muted ? QColor("#f2545b") : QColor("#3aa3f5");
    return muted ? QColor("#8a3b3b") : QColor("#3b4a5a");
}
} // namespace

// Tries one picture as a probe for the whole skin; if it loads, the others are not checked.
// Otherwise m_Root is moved to the temporary folder before writeStandIns() runs, since pic() must
// already lead there when the plates are written. QPixmap needs a running GUI application, so one
// must exist before a gallery is constructed.
ControlGallery::ControlGallery(const QString& root) : m_Root(root)
{
    if (QPixmap(pic("Output/MainVol_Back")).isNull()) {
        m_UsesSkin = false;
        // QTemporaryDir removes its folder when destroyed, so it is kept as a member for as long
        // as controls may load from it.
        m_StandIns = std::make_unique<QTemporaryDir>();
        m_Root = m_StandIns->path() + "/";
        writeStandIns();
    }
}

// The window has no parent widget, so it is deleted here, and its child controls go with it. This
// happens before the members, among them the temporary folder, are destroyed.
ControlGallery::~ControlGallery() { delete m_Window; }

// Writes a plate for each picture name the add methods below ask for. A picture added there needs
// an entry here too, or its control has nothing to load when the skin is absent.
void ControlGallery::writeStandIns()
{
    const QStringList buttons{"Public/EQ/EQByPass_Normal", "Public/EQ/EQByPass_Focus",
                              "Public/EQ/EQByPass_Sel", "Output/Phase_Normal", "Output/Phase_Focus",
                              "Output/Phase_Sel", "Output/MUTESel", "Output/MUTENormal",
                              "Output/MUTEFocus", "Delay_Uint/Delay_BTN_Normal",
                              "Delay_Uint/Delay_BTN_Sel", "Public/Main/Main_max_Normal",
                              "Public/Main/Main_max_Focus", "Public/Main/Main_max_Sel_Normal",
                              "Public/Main/Main_max_Sel_Focus"};
    for (const QString& name : buttons)
        WritePlate(pic(name), name.startsWith("Delay") ? QSize(64, 24) : QSize(40, 24),
                   StateColour(name));
    // Only the suffix goes to StateColour(), which is enough because the state is told by the
    // ending. addMuteButtons() joins the same six endings to the same stem.
    for (const char* end : {"_Normal", "_Focus", "_Sel", "_Normal_Mute", "_Focus_Mute", "_Sel_Mute"})
        WritePlate(pic("Sound/Left/L_Hight" + QString(end)), {28, 23}, StateColour(end), true);
    WritePlate(pic("Output/MainVol_Back"), {160, 12}, QColor("#2a323b"));
    WritePlate(pic("Output/MainVol_Back2"), {160, 12}, QColor("#0e9ee7"));
    WritePlate(pic("Output/Out_Gain_Thumb"), {12, 12}, QColor("#dddddd"), true);
    // For this slider the "Focus" picture is the empty groove and the "Normal" one the filled
    // part, as addSliders() assigns them, hence the dark colour here and the bright one below.
    WritePlate(pic("Delay_Uint/Delay_SL_Focus"), {14, 120}, QColor("#2a323b"));
    WritePlate(pic("Delay_Uint/Delay_SL_Normal"), {14, 120}, QColor("#0e9ee7"));
    WritePlate(pic("Delay_Uint/Delay_Thumb"), {14, 14}, QColor("#dddddd"), true);
    WritePlate(pic("MixInput/Channel_Normal"), {16, 100}, QColor("#2a323b"));
    WritePlate(pic("MixInput/Channel_ACT"), {16, 100}, QColor("#3aa3f5"));
    WritePlate(pic("MixInput/Thumb"), {16, 10}, QColor("#dddddd"));
    WritePlate(pic("Output/CH_Map_Normal"), {96, 24}, QColor("#3b4a5a"));
    WritePlate(pic("Output/CH_Map_Focus"), {96, 24}, QColor("#5fa8e0"));
    // The progress bars are given only m_Root, not these names, so the paths have to match what
    // the control looks up itself.
    WritePlate(pic("Processbar/progress_back"), {200, 200}, QColor("#2a323b"), true);
    WritePlate(pic("Processbar/progress_front"), {200, 200}, QColor("#0e9ee7"), true);
}

// Adds one grid row: the title in column 0 and cell i in column i + 1, so rows of different length
// still line up. The layouts take over the widgets as children of the window, so callers must not
// delete them. m_Grid has to be installed in the window first, as Render() does.
void ControlGallery::addRow(const QString& title, const QList<Cell>& cells)
{
    auto* heading = new QLabel(title);
    heading->setStyleSheet("color:#627790;font-weight:bold;");
    m_Grid->addWidget(heading, m_Row, 0, Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 0; i < cells.size(); ++i) {
        auto* cell = new QWidget;
        auto* box = new QVBoxLayout(cell);
        box->setContentsMargins(4, 4, 4, 4);
        // The alignment keeps the control at its own size instead of stretching it to fill the
        // cell.
        box->addWidget(cells[i].second, 0, Qt::AlignCenter);
        auto* caption = new QLabel(cells[i].first);
        caption->setStyleSheet("color:#9aa3b3;font-size:10px;");
        box->addWidget(caption, 0, Qt::AlignHCenter);
        m_Grid->addWidget(cell, m_Row, i + 1, Qt::AlignCenter);
    }
    ++m_Row;
}

void ControlGallery::addPushButtons()
{
    struct Set {
        QString title, normal, hover, checked, checkedHover, text;
    };
    // The gain mute set uses the same picture for normal and hover, so its first two cells are
    // meant to look alike; the pointer only makes a difference once it is checked.
    const QList<Set> sets{
        {"myPushButton EQ bypass", "Public/EQ/EQByPass_Normal", "Public/EQ/EQByPass_Focus",
         "Public/EQ/EQByPass_Sel", "", ""},
        {"myPushButton phase", "Output/Phase_Normal", "Output/Phase_Focus", "Output/Phase_Sel", "", ""},
        {"myPushButton gain mute", "Output/MUTESel", "Output/MUTESel", "Output/MUTENormal",
         "Output/MUTEFocus", ""},
        {"myPushButton max", "Public/Main/Main_max_Normal", "Public/Main/Main_max_Focus",
         "Public/Main/Main_max_Sel_Normal", "Public/Main/Main_max_Sel_Focus", ""},
        {"myPushButton with text", "Delay_Uint/Delay_BTN_Normal", "Delay_Uint/Delay_BTN_Normal",
         "Delay_Uint/Delay_BTN_Sel", "Delay_Uint/Delay_BTN_Sel", "Front"},
    };
    const QStringList states{"normal", "hover", "checked", "checked hover", "disabled",
                             "disabled checked"};
    for (const Set& set : sets) {
        QList<Cell> cells;
        for (int s = 0; s < states.size(); ++s) {
            auto* b = new myPushButton;
            b->SetPixmaps(pic(set.normal), pic(set.hover), pic(set.checked),
                          set.checkedHover.isEmpty() ? QString() : pic(set.checkedHover), QString(),
                          QString());
            if (!set.text.isEmpty()) {
                b->SetText(set.text, QString());
                b->SetTextColors(QColor("#cbd3db"), QColor("#cbd3db"), QColor("#fff"), QColor("#fff"));
                b->SetTextTopMargin(-1);
            }
            // The index follows the states list: 2, 3 and 5 are checked, 4 and 5 disabled, 1 and 3
            // hovered. Index 5, for instance, is checked and disabled. Reordering the list means
            // changing these conditions as well.
            b->SetChecked(s == 2 || s == 3 || s == 5, false);
            b->setEnabled(s < 4);
            if (s == 1 || s == 3)
                later([b] { Enter(b); });
            cells << Cell(states[s], b);
        }
        addRow(set.title, cells);
    }
    auto* plain = new myPushButton;
    plain->setText("Plain");
    plain->setStyleSheet("QPushButton{background:#171d23;color:#cbd3db;border:1px solid #3aa3f5;"
                         "padding:3px 10px;}");
    auto* plainDisabled = new myPushButton;
    plainDisabled->setText("Plain");
    plainDisabled->setEnabled(false);
    addRow("myPushButton, no pictures", {{"style sheet look", plain}, {"disabled", plainDisabled}});
}

void ControlGallery::addMuteButtons()
{
    const QString stem = pic("Sound/Left/L_Hight");
    const QStringList states{"normal", "hover", "selected", "muted", "muted hover", "muted selected"};
    QList<Cell> cells;
    // The six states are three looks repeated with mute on: 0 to 2 unmuted, 3 to 5 muted. Within
    // each group the second is hovered and the third selected, so index 5 is muted and selected.
    for (int s = 0; s < states.size(); ++s) {
        auto* b = new MuteButton;
        b->SetIconSize(34, 34);
        b->SetPixmaps(stem + "_Normal", stem + "_Focus", stem + "_Sel", stem + "_Normal_Mute",
                      stem + "_Focus_Mute", stem + "_Sel_Mute");
        b->SetMuted(s >= 3, false);
        b->SetSelected(s == 2 || s == 5);
        if (s == 1 || s == 4)
            later([b] { Enter(b); });
        cells << Cell(states[s], b);
    }
    addRow("MuteButton", cells);
}

void ControlGallery::addSliders()
{
    struct Set {
        QString title, groove, filled, handle;
        int min, max, margin;
    };
    const QList<Set> sets{
        {"PixmapSlider main volume", "Output/MainVol_Back", "Output/MainVol_Back2",
         "Output/Out_Gain_Thumb", 0, 66, 0},
        {"PixmapSlider delay", "Delay_Uint/Delay_SL_Focus", "Delay_Uint/Delay_SL_Normal",
         "Delay_Uint/Delay_Thumb", 0, 353, 0},
        {"PixmapSlider mixer", "MixInput/Channel_Normal", "MixInput/Channel_ACT", "MixInput/Thumb",
         0, 100, 2},
    };
    for (const Set& set : sets) {
        QList<Cell> cells;
        // Multiplying before dividing matters in integer arithmetic, as 3 / 10 alone would be 0.
        // For the range 0 to 353 the values are 0, 105, 353 and 176; for 0 to 66 they are 0, 19,
        // 66 and 33.
        const QList<QPair<QString, int>> values{
            {"minimum", set.min}, {"30 %", set.min + (set.max - set.min) * 3 / 10},
            {"maximum", set.max}, {"active (pressed)", set.min + (set.max - set.min) / 2}};
        for (const auto& value : values) {
            auto* s = new PixmapSlider;
            s->SetGroovePixmaps(pic(set.groove), pic(set.filled));
            s->SetHandlePixmaps(pic(set.handle), pic(set.handle));
            s->SetMargins(set.margin, 0, set.margin, 0);
            s->SetRange(set.min, set.max);
            s->SetValue(value.second, false);
            // The caption's first word selects the cell that gets the press, so the two must
            // change together. The press waits until the window is shown because the handle
            // position depends on the slider's final size. A vertical slider is asked for the
            // mirrored value: with 176 in the range 0 to 353 that is 0 + 353 - 176 = 177.
            if (value.first.startsWith("active"))
                later([s] {
                    // A press on the handle: the active look, the value unchanged.
                    const int c = s->PositionOfValue(
                        s->IsVertical() ? s->Minimum() + s->Maximum() - s->Value() : s->Value());
                    LeftPress(s, s->IsVertical() ? QPoint(s->width() / 2, c) : QPoint(c, s->height() / 2));
                });
            cells << Cell(value.first, s);
        }
        addRow(set.title, cells);
    }
    QList<Cell> plain;
    for (int v : {0, 30, 100}) {
        auto* s = new CustomSlider;
        s->setOrientation(Qt::Horizontal);
        s->setFixedWidth(100);
        s->SetRange(0, 100);
        s->SetValue(v);
        plain << Cell(QString("value %1").arg(v), s);
    }
    addRow("CustomSlider", plain);
}

void ControlGallery::addSmallButtons()
{
    auto* add = new CustomButton;
    add->setText("+");
    add->setFixedSize(24, 24);
    auto* reduce = new CustomButton;
    reduce->setText("-");
    reduce->setFixedSize(24, 24);
    auto* off = new CustomButton;
    off->setText("+");
    off->setFixedSize(24, 24);
    off->setEnabled(false);
    addRow("CustomButton", {{"add", add}, {"reduce", reduce}, {"disabled", off}});

    const QStringList states{"normal", "hover", "checked", "checked hover"};
    QList<Cell> cells;
    for (int s = 0; s < states.size(); ++s) {
        auto* b = new LineButton;
        b->setFixedSize(70, 20);
        b->SetText(QString("CH%1").arg(s + 1));
        b->SetTextIndent(12);
        b->SetColors(QColor("#9aa3b3"), QColor("#3798f2"), QColor("#FFF"));
        // Indexes 2 and 3 are checked and the odd ones hovered, which gives the four combinations
        // in the order of the states list.
        b->SetChecked(s >= 2);
        if (s % 2)
            later([b] { Enter(b); });
        cells << Cell(states[s], b);
    }
    addRow("LineButton", cells);
}

void ControlGallery::addComboBoxes()
{
    const QStringList items{"Linkwitz-Riley", "Butterworth", "Bessel"};
    auto* plain = new ComBoxBtn;
    plain->addItems(items);
    plain->SetRadius(4);
    plain->setFixedSize(110, 22);
    auto* pictured = new ComBoxBtn;
    pictured->addItems({"CH1", "CH2"});
    pictured->SetPixmaps(pic("Output/CH_Map_Normal"), pic("Output/CH_Map_Focus"));
    auto* hovered = new ComBoxBtn;
    hovered->addItems({"CH1", "CH2"});
    hovered->SetPixmaps(pic("Output/CH_Map_Normal"), pic("Output/CH_Map_Focus"));
    later([hovered] { Enter(hovered); });
    auto* disabled = new ComBoxBtn;
    disabled->addItems({"CH1", "CH2"});
    disabled->SetPixmaps(pic("Output/CH_Map_Normal"), pic("Output/CH_Map_Focus"));
    disabled->setEnabled(false);
    // sendEvent() delivers to the widget whether it is enabled or not, so this cell shows how the
    // box itself treats a pointer while disabled.
    later([disabled] { Enter(disabled); });
    addRow("ComBoxBtn", {{"style sheet look", plain}, {"pictures", pictured},
                         {"hover", hovered}, {"disabled, pointer over", disabled}});
}

void ControlGallery::addMenuRows()
{
    auto* caption = new MyMenuItem;
    auto* captionLayout = new QHBoxLayout(caption);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    captionLayout->setSpacing(0);
    auto* title = new QLabel("Front speakers");
    // The object name lets an application style sheet address this label; the gallery's own sheet
    // has no rule for it.
    title->setObjectName("MyQMenuTitle");
    captionLayout->addWidget(title);
    caption->setMinimumHeight(28);
    auto* link = new LinkMenuItem;
    link->setFixedSize(80, 28);
    // The label is a direct child without a layout, so it stays at the top left corner of the
    // item.
    auto* linkLabel = new QLabel("Link 1", link);
    linkLabel->setStyleSheet("padding-top:-2px;color:#3aa3f5");
    addRow("Menu rows", {{"MyMenuItem", caption}, {"LinkMenuItem", link}});
}

void ControlGallery::addIndicators()
{
    QList<Cell> circles;
    // The animation is stepped by hand, so each cell shows a chosen frame whatever the timing. The
    // caption is read back from the widget after the steps and therefore reports its real state.
    for (int frames : {0, 5, 9, 12, 15}) {
        auto* c = new Circlewidget;
        c->setFixedSize(40, 40);
        c->SetText("3");
        for (int i = 0; i < frames; ++i)
            c->nextAnimationFrame();
        circles << Cell(QString("ring %1, %2/10").arg(c->RingRadius()).arg(c->RingOpacity()), c);
    }
    addRow("Circlewidget", circles);

    QList<Cell> bars;
    for (int value : {0, 5, 10, 18, 19}) {
        auto* bar = new QCustomProgressbar;
        bar->SetThemeRoot(m_Root);
        bar->setFixedSize(ScaleTrunc(200), ScaleTrunc(200));
        bar->SetMaximum(19);
        // The full value is set only after the window is shown, in the same pass that ends with
        // the picture, so the bar is caught shortly after it reaches its maximum. Lower values can
        // be set right away.
        if (value < 19)
            bar->SetValue(value);
        else
            later([bar] { bar->SetValue(19); });
        bars << Cell(value < 19 ? QString("%1 of 19").arg(value) : QString("19 of 19 (50 ms)"), bar);
    }
    addRow("QCustomProgressbar", bars);

    QList<Cell> pulses;
    for (int ticks : {0, 4, 8}) {
        auto* disc = new SignalWidget;
        disc->setFixedSize(20, 20);
        auto* frame = new ChannelAnimationFrame;
        frame->setFixedSize(50, 20);
        // Both widgets advance by the same number of frames, so the pair stays comparable; the
        // caption reports the disc's opacity only.
        for (int i = 0; i < ticks; ++i) {
            disc->nextAnimationFrame();
            frame->nextAnimationFrame();
        }
        auto* pair = new QWidget;
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(disc);
        row->addWidget(frame);
        pulses << Cell(QString("opacity %1/10").arg(disc->Opacity()), pair);
    }
    addRow("SignalWidget, ChannelAnimationFrame", pulses);
}

void ControlGallery::addKnobs()
{
    QList<Cell> knobs;
    for (int value : {0, 25, 50, 75, 100}) {
        auto* dial = new CustomDial;
        dial->setFixedSize(48, 48);
        dial->setStyleSheet("background:#2a323b;");
        dial->SetValue(value);
        // The angle comes from the dial after SetValue(), so the caption shows how it maps the
        // value.
        knobs << Cell(QString("value %1, %2 deg").arg(value).arg(dial->Angle()), dial);
    }
    addRow("CustomDial", knobs);
}

// Can be called repeatedly; each call replaces the previous window. The window stays open and
// owned by the gallery after the image is returned.
QImage ControlGallery::Render()
{
    delete m_Window;
    m_Window = new QWidget;
    m_Window->setObjectName("ControlGallery");
    m_Window->setStyleSheet("#ControlGallery{background:#12171b;}");
    auto* outer = new QVBoxLayout(m_Window);
    auto* heading = new QLabel(m_UsesSkin ? QString("Controls with the skin under %1, scale %2").arg(m_Root).arg(double(g_UiScale))
                                          : "Controls with generated stand-in pictures "
                                            "(skin pictures not found)");
    heading->setStyleSheet("color:#dddddd;font-size:14px;");
    outer->addWidget(heading);
    m_Grid = new QGridLayout;
    m_Grid->setHorizontalSpacing(10);
    // The grid joins the window's layout before any row is added, so widgets placed in it get the
    // window as their parent straight away.
    outer->addLayout(m_Grid);
    m_Row = 0;
    // Steps left from an earlier call hold plain pointers to controls that were deleted with the
    // old window, so they must go before new ones are queued.
    m_AfterShow.clear();
    addPushButtons();
    addMuteButtons();
    addSliders();
    addSmallButtons();
    addComboBoxes();
    addMenuRows();
    addIndicators();
    addKnobs();

    m_Window->show();
    // Lets the show, layout and first paint events run, so the queued steps meet widgets with
    // their final sizes.
    QApplication::processEvents();
    for (const auto& step : m_AfterShow)
        step();
    // Handles what the steps have posted, such as repaints, before the window is drawn into the
    // image.
    QApplication::processEvents();
    return m_Window->grab().toImage();
}
