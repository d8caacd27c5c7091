// Starts the program on the X display it is given, linked to the virtual unit, opens one
// of its windows the way a user does and prints where the X server has that window's
// frame and the frame of the window it comes from:
//   "frame X Y W H owner X Y W H area X Y W H"   (area: the free area of the screen)
// or "error <what>"; with "--texts" after the name, what does not fit of its texts
// (TextFitFaults). "--list" prints the name and class of every window it can open.
// "--moved <window>" moves and resizes the window once it is placed, as users and the
// window manager do, and prints a line per move (see MoveAround).
// The settings (language, timings) come from $XDG_CONFIG_HOME.
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QX11Info>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>
#include <xcb/xcb.h>

#include "app/LoadDisplayDlg.h"
#include "app/MXQ736.h"
#include "app/OptionsMenuBtn.h"
#include "app/Startup.h"
#include "controls/MessagePresenter.h"
#include "controls/TransientOwner.h"
#include "controls/X11Display.h"
#include "device/hid/DeviceGlobals.h"
#include "device/link/DataCommunication.h"
#include "model/ParameterModel.h"
#include "presets/PresetFileBtn.h"
#include "tests/shell/ProbeStartup.h"
#include "tests/shell/TextFitFaults.h"
#include "upgrade/UpgradeProcessDlg.h"

namespace {

// Long enough for a start on a crowded machine.
constexpr int kWaitMs = 60000;
// How often a move the window manager has not done is made (see Move::again).
constexpr int kMovesMade = 3;

// The probe's temporary folder: what it and the program make there goes with it, as the
// probe ends without running destructors.
QTemporaryDir* g_ProbeTemp = nullptr;

[[noreturn]] void Finish(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
    if (g_ProbeTemp)
        g_ProbeTemp->remove();
    std::_Exit(0);
}

[[noreturn]] void Fail(const QString& what) { Finish("error " + what.toUtf8()); }

// Waits as the program's own event loop does: events are handled as soon as they come,
// the condition is looked at every few milliseconds.
bool WaitFor(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QWidget* Shown(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits(className) && w->isVisible())
            return w;
    }
    return nullptr;
}

xcb_connection_t* Connection() { return QX11Info::connection(); }

// The server maps the window (under a window manager: it has framed and placed it).
bool Viewable(const QWidget* window)
{
    if (!window || !window->isVisible() || !window->internalWinId())
        return false;
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        Connection(), xcb_get_window_attributes(Connection(), xcb_window_t(window->internalWinId())), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

bool Unmapped(const QWidget* window)
{
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        Connection(), xcb_get_window_attributes(Connection(), xcb_window_t(window->internalWinId())), nullptr);
    const bool unmapped = !reply || reply->map_state == XCB_MAP_STATE_UNMAPPED;
    std::free(reply);
    return unmapped;
}

// The shown window of the class, once the server shows it and the program has placed it.
QWidget* WaitShown(const char* className)
{
    QWidget* window = nullptr;
    const auto placed = [&] {
        window = Shown(className);
        return Viewable(window) && !TransientOwner::Placing(window);
    };
    if (!WaitFor(placed, kWaitMs))
        Fail(QStringLiteral("%1 not shown").arg(QLatin1String(className)));
    // Whatever the window manager still sends about it is handled first.
    std::free(xcb_get_input_focus_reply(Connection(), xcb_get_input_focus(Connection()), nullptr));
    QCoreApplication::processEvents();
    return window;
}

QByteArray Rect(const QRect& r)
{
    return QByteArray::number(r.x()) + ' ' + QByteArray::number(r.y()) + ' ' + QByteArray::number(r.width()) + ' '
        + QByteArray::number(r.height());
}

// Asked here, not through the program's X11Display, whose questions the probe counts.
QRect ServerFrame(const QWidget* window)
{
    xcb_window_t outer = xcb_window_t(window->window()->internalWinId());
    for (;;) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(Connection(), xcb_query_tree(Connection(), outer), nullptr);
        if (!tree)
            return QRect();
        const xcb_window_t parent = tree->parent;
        const bool top = parent == 0 || parent == tree->root;
        std::free(tree);
        if (top)
            break;
        outer = parent;
    }
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(Connection(), xcb_get_geometry(Connection(), outer), nullptr);
    if (!geometry)
        return QRect();
    const int border = geometry->border_width;
    const QRect frame(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
    std::free(geometry);
    return frame;
}

bool g_moveAround = false;

void Run(const QString& tool, const QStringList& args)
{
    if (QProcess::execute(tool, args) != 0)
        Fail(QStringLiteral("%1 %2 failed").arg(tool, args.join(QLatin1Char(' '))));
}

// A drag with the Alt key held, which openbox takes for a move (button 1) or a resize from
// the nearest corner (button 3), in small steps as a hand moves.
void AltDrag(const QPoint& from, const QPoint& by, int button)
{
    QStringList args = {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                        QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("mousedown"),
                        QString::number(button)};
    constexpr int kSteps = 5;
    for (int step = 1; step <= kSteps; ++step) {
        const QPoint at = from + by * step / kSteps;
        args << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
             << QString::number(at.x()) << QString::number(at.y());
    }
    args << QStringLiteral("mouseup") << QString::number(button) << QStringLiteral("keyup") << QStringLiteral("alt");
    Run(QStringLiteral("xdotool"), args);
}

struct Move {
    const char* name;
    // Made again when the window manager has not done it after a while (a crowded machine):
    // the move ends where it ends however often it is made.
    bool again;
    std::function<void(QWidget*, const QRect& frame, const QRect& area)> run;
    // The server has the frame where the move puts it.
    std::function<bool(const QRect& before, const QRect& frame, const QRect& area, bool fixed)> done;
};

QString WindowId(const QWidget* window) { return QString::number(window->internalWinId()); }

const std::vector<Move>& Moves()
{
    static const QPoint kMoveBy(-120, -80);
    static const QPoint kEdgeBy(-100, -60);
    static const std::vector<Move> moves = {
        {"pointer move", true,
         [](QWidget*, const QRect& frame, const QRect&) { AltDrag(frame.center(), kMoveBy, 1); },
         [](const QRect& before, const QRect& frame, const QRect&, bool) {
             return frame.size() == before.size() && frame.topLeft() != before.topLeft();
         }},
        // From the top-left corner: the left and the top edge move, the others stay.
        {"left and top edge", false,
         [](QWidget*, const QRect& frame, const QRect&) { AltDrag(frame.topLeft() + QPoint(6, 6), kEdgeBy, 3); },
         [](const QRect& before, const QRect& frame, const QRect&, bool fixed) {
             return fixed ? frame == before
                          : frame.topLeft() == before.topLeft() + kEdgeBy && frame.bottomRight() == before.bottomRight();
         }},
        {"wmctrl move and resize", true,
         [](QWidget* window, const QRect&, const QRect&) {
             Run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), WindowId(window),
                                            QStringLiteral("-e"), QStringLiteral("0,10,10,700,500")});
         },
         [](const QRect& before, const QRect& frame, const QRect&, bool fixed) {
             return qAbs(frame.x() - 10) <= 3 && (fixed || frame.size() != before.size());
         }},
        // To the right half of the screen, full height.
        {"half-screen snap", true,
         [](QWidget* window, const QRect&, const QRect& area) {
             const QString id = WindowId(window);
             Run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-b"),
                                            QStringLiteral("add,maximized_vert")});
             Run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-e"),
                                            QStringLiteral("0,%1,%2,%3,-1")
                                                .arg(area.x() + area.width() / 2)
                                                .arg(area.y())
                                                .arg(area.width() / 2)});
         },
         [](const QRect&, const QRect& frame, const QRect& area, bool fixed) {
             return qAbs(frame.x() - (area.x() + area.width() / 2)) <= 3
                 && (fixed || (frame.top() == area.top() && frame.height() == area.height()));
         }},
    };
    return moves;
}

// Counts the moves and resizes the program makes of a window itself (the user's and the
// window manager's come from the window system).
struct OwnMoves : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !event->spontaneous())
            ++count;
        return false;
    }
};

// Moves the placed window as users and the window manager do, one move after the other,
// and prints for each, once the server has the window where the move put it and the
// program has seen it there, or the program moved it itself:
//   "moved <name> frame X Y W H program X Y W H own N trips N [unmoved] [fixed]"
// frame: where the server has the frame; program: where the program has it; own: moves
// and resizes the program made of it since it was placed; trips: the program's questions
// to the X server since then; unmoved: the move never came; fixed: the window's size is.
[[noreturn]] void MoveAround(QWidget* window, const QWidget* owner)
{
    const QRect area = owner->window()->screen()->availableGeometry();
    const int trips = X11Display::RoundTrips();
    const bool fixed = window->minimumSize() == window->maximumSize();
    OwnMoves own;
    window->installEventFilter(&own);
    QByteArray lines;
    for (const Move& move : Moves()) {
        // Moved once the program has it where the server has it.
        QRect before;
        WaitFor([&] { return window->frameGeometry() == (before = ServerFrame(window)); }, kWaitMs);
        QRect frame;
        const auto seen = [&] {
            frame = ServerFrame(window);
            return own.count > 0 || (move.done(before, frame, area, fixed) && window->frameGeometry() == frame);
        };
        bool moved = false;
        for (int made = 0; made < kMovesMade && !moved; ++made) {
            if (made == 0 || move.again)
                move.run(window, before, area);
            moved = WaitFor(seen, kWaitMs / kMovesMade);
        }
        lines += "moved " + QByteArray(move.name) + " frame " + Rect(frame) + " program "
            + Rect(window->frameGeometry()) + " own " + QByteArray::number(own.count) + " trips "
            + QByteArray::number(X11Display::RoundTrips() - trips) + (moved ? "" : " unmoved")
            + (fixed ? " fixed" : "") + '\n';
    }
    Finish(lines.trimmed());
}

// With "--texts" after the window's name the probe prints, in place of the frames, what
// does not fit of the window's texts: "texts ok" or "texts <fault>; <fault>".
bool g_ReportTexts = false;

[[noreturn]] void ReportTexts(QWidget* window)
{
    // Laid out as the user first sees it.
    QCoreApplication::processEvents();
    const QStringList faults = textfit::TextFitFaults(window);
    Finish("texts " + (faults.isEmpty() ? QByteArray("ok") : faults.join(QStringLiteral("; ")).toUtf8()));
}

[[noreturn]] void Report(const char* className, const QWidget* owner)
{
    QWidget* window = WaitShown(className);
    if (g_ReportTexts)
        ReportTexts(window);
    if (g_moveAround)
        MoveAround(window, owner);
    const QRect area = owner->window()->screen()->availableGeometry();
    Finish("frame " + Rect(ServerFrame(window)) + " owner " + Rect(ServerFrame(owner)) + " area " + Rect(area));
}

// Reports the window once the server shows it, from whatever event loop runs then (a
// modal dialog's own).
void ReportWhenShown(const char* className, const QWidget* owner)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [className, owner] {
        QWidget* window = Shown(className);
        if (Viewable(window) && !TransientOwner::Placing(window))
            Report(className, owner);
    });
    poll->start(5);
}

// Closes the window as a window manager's close does: the manager asked to close it where
// one runs, else the window asked as the manager would ask it.
void CloseByWindowManager(QWidget* window)
{
    const xcb_window_t id = xcb_window_t(window->internalWinId());
    auto atom = [](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            Connection(), xcb_intern_atom(Connection(), 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return a;
    };
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    xcb_window_t target = id;
    uint32_t mask = XCB_EVENT_MASK_NO_EVENT;
    if (X11Display::WindowProperty(X11Display::RootWindow(), "_NET_SUPPORTING_WM_CHECK") != 0) {
        event.type = atom("_NET_CLOSE_WINDOW");
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = 2;
        target = xcb_window_t(X11Display::RootWindow());
        mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    } else {
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
    }
    xcb_send_event(Connection(), 0, target, mask, reinterpret_cast<const char*>(&event));
    xcb_flush(Connection());
    // A window that deletes itself on closing may be gone.
    QPointer<QWidget> closing(window);
    if (!WaitFor([&] { return !closing || (!closing->isVisible() && Unmapped(closing)); }, kWaitMs))
        Fail(QStringLiteral("not closed by the window manager"));
}

void Click(QWidget* in, const char* buttonName)
{
    auto* button = in->findChild<QAbstractButton*>(QLatin1String(buttonName));
    if (!button)
        Fail(QStringLiteral("no button %1").arg(QLatin1String(buttonName)));
    button->click();
}

// Runs the step from the event loop of whatever dialog opens next.
void Then(std::function<void()> step) { QTimer::singleShot(0, qApp, std::move(step)); }

struct ProbeWindow {
    const char* name;
    const char* className;
    std::function<void(MXQ736&)> open;
};

OptionsMenuBtn* Options(MXQ736& w) { return w.findChild<OptionsMenuBtn*>(QStringLiteral("QB_Option_Menu")); }
PresetFileBtn* FileButton(MXQ736& w) { return w.findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu")); }

// A modal dialog of the main window: reported from inside its own event loop.
std::function<void(MXQ736&)> ModalOfMain(const char* className, std::function<void(MXQ736&)> open)
{
    return [=](MXQ736& w) {
        Then([&w, className] { Report(className, &w); });
        open(w);
        Fail(QStringLiteral("%1 closed unreported").arg(QLatin1String(className)));
    };
}

// A window beside the main window, opened by a button of the main window.
std::function<void(MXQ736&)> BesideMain(const char* className, const char* buttonName, bool reopen)
{
    return [=](MXQ736& w) {
        Click(&w, buttonName);
        if (reopen) {
            CloseByWindowManager(WaitShown(className));
            Click(&w, buttonName);
        }
        Report(className, &w);
    };
}

std::function<void(MXQ736&)> DelayWindow(bool reopen)
{
    return [=](MXQ736& w) {
        w.SLOT_ShowDelayDlg(0);
        if (reopen) {
            CloseByWindowManager(WaitShown("DelayDlg"));
            w.SLOT_ShowDelayDlg(0);
        }
        Report("DelayDlg", &w);
    };
}

// A click of the pointer on the X server, as a user clicks (button 1 left, 3 right).
void PointerClick(QWidget* in, const char* widgetName, int button)
{
    auto* target = in->findChild<QWidget*>(QLatin1String(widgetName));
    if (!target)
        Fail(QStringLiteral("no %1").arg(QLatin1String(widgetName)));
    const QPoint at = ServerFrame(in).topLeft() + target->mapTo(in->window(), target->rect().center());
    const int code = QProcess::execute(QStringLiteral("xdotool"),
                                       {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                        QStringLiteral("click"), QString::number(button)});
    if (code != 0)
        Fail(QStringLiteral("xdotool failed"));
}

QWidget* OpenSlots(MXQ736& w, const char* buttonName)
{
    PointerClick(&w, buttonName, 1);
    return WaitShown("MCUPreset_Load_Save_Dlg");
}

// The wait overlay's fade-out, once it runs.
QPropertyAnimation* FadeOut(LoadDisplayDlg* overlay)
{
    for (auto* fade : overlay->findChildren<QPropertyAnimation*>()) {
        if (fade->propertyName() == "windowOpacity" && fade->endValue().toDouble() == 0.0
            && fade->state() == QAbstractAnimation::Running)
            return fade;
    }
    return nullptr;
}

// A stored program recalled, its wait overlay fading out over the main window (and the
// windows over it) as where a compositor runs, and a button of a window beneath it pressed
// while it fades: with the pointer, or with Space where the button has the focus. The
// window the button opens is reported. The fade is drawn out until the button is down, so
// that a slow machine still presses it during the fade, and then ends as it would.
void PressThroughFade(MXQ736& w, QWidget* in, const char* buttonName, const char* className, bool byKey)
{
    LoadDisplayDlg::SetTranslucencyProbe([] { return true; });
    LoadDisplayDlg* overlay = w.WaitDialog();
    auto* button = in->findChild<QAbstractButton*>(QLatin1String(buttonName));
    if (!button)
        Fail(QStringLiteral("no button %1").arg(QLatin1String(buttonName)));
    if (byKey) {
        // Without a window manager nothing gives the window the keyboard.
        in->activateWindow();
        button->setFocus();
        if (!WaitFor([&] { return button->hasFocus(); }, kWaitMs))
            Fail(QStringLiteral("%1 takes no focus").arg(QLatin1String(buttonName)));
    }
    QPointer<QPropertyAnimation> fade;
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, qApp, [&fade, overlay, watch] {
        if ((fade = FadeOut(overlay))) {
            fade->setDuration(kWaitMs);
            watch->stop();
        }
    });
    watch->start(1);
    g_McuPresetSlot = 1;
    g_CommandPending = true;
    g_ReadUnitPresetPending = true;
    if (!WaitFor([&] { return fade && Viewable(overlay); }, kWaitMs))
        Fail(QStringLiteral("the overlay did not fade out"));
    if (!ServerFrame(overlay).contains(ServerFrame(in)))
        Fail(QStringLiteral("the window of %1 does not lie beneath the overlay").arg(QLatin1String(buttonName)));
    QObject::connect(button, &QAbstractButton::pressed, fade, [fade] { fade->setDuration(LoadDisplayDlg::kFadeOutMs); });
    ReportWhenShown(className, in);
    if (byKey)
        Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("space")});
    else
        PointerClick(in, buttonName, 1);
    WaitFor([] { return false; }, 20000);
    Fail(QStringLiteral("pressed on the fading overlay, %1 did not open its window").arg(QLatin1String(buttonName)));
}

// A file of the given name in the folder the single-program chooser starts in.
QString ExistingPresetFile()
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("existing.jssh"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("no file %1").arg(path));
    return path;
}

const std::vector<ProbeWindow>& Windows()
{
    static const std::vector<ProbeWindow> windows = {
        {"about", "AboutDlg", ModalOfMain("AboutDlg", [](MXQ736& w) { Options(w)->ShowAboutDlg(); })},
        {"power-off delay", "DelayOFFDlg",
         ModalOfMain("DelayOFFDlg", [](MXQ736& w) { Options(w)->On_Open_DefaultSource_Dlg(); })},
        {"mix input", "MixInputDlg", ModalOfMain("MixInputDlg", [](MXQ736& w) { Options(w)->On_Open_MixInput_Dlg(); })},
        {"advanced", "AdvDlg", ModalOfMain("AdvDlg", [](MXQ736& w) { Options(w)->On_Open_Advanced_Dlg(); })},
        {"firmware upgrade", "UpgradeDlg",
         ModalOfMain("UpgradeDlg", [](MXQ736& w) { Options(w)->On_Open_Upgrade_Dlg(); })},
        {"data lock", "EncryPwd_Dlg", ModalOfMain("EncryPwd_Dlg", [](MXQ736& w) { w.on_QBtn_Encry_clicked(); })},
        {"left and right link", "Msg_LinkCH_Dlg",
         ModalOfMain("Msg_LinkCH_Dlg", [](MXQ736& w) { w.on_QBtn_RL_Link_clicked(); })},
        {"upgrade progress", "UpgradeProcessDlg", ModalOfMain("UpgradeProcessDlg", [](MXQ736& w) {
             g_UpgradeDevicePaths = QStringList{g_DevicePath};
             g_UpgradeDeviceIndex = 0;
             w.ShowUpgradeProcess();
         })},
        {"upgrade progress counting", "UpgradeProcessDlg",
         [](MXQ736& w) {
             Then([&w] {
                 // The longest progress line it shows.
                 static_cast<UpgradeProcessDlg*>(WaitShown("UpgradeProcessDlg"))->SetHexProcess(QStringLiteral("100.00%"));
                 Report("UpgradeProcessDlg", &w);
             });
             g_UpgradeDevicePaths = QStringList{g_DevicePath};
             g_UpgradeDeviceIndex = 0;
             w.ShowUpgradeProcess();
         }},
        {"message", "QMsgBox",
         ModalOfMain("QMsgBox", [](MXQ736&) { PresentMessage(QStringLiteral("message"), 2, 2, 0); })},
        {"message over a dialog", "QMsgBox",
         [](MXQ736& w) {
             Then([] {
                 QWidget* about = WaitShown("AboutDlg");
                 Then([about] { Report("QMsgBox", about); });
                 PresentMessage(QStringLiteral("message"), 2, 2, 0);
             });
             Options(w)->ShowAboutDlg();
         }},
        {"file chooser", "QFileDialog", ModalOfMain("QFileDialog", [](MXQ736& w) { FileButton(w)->OnOpenSiglePreset(); })},
        {"firmware file chooser", "QFileDialog",
         [](MXQ736& w) {
             Then([] {
                 QWidget* upgrade = WaitShown("UpgradeDlg");
                 Then([upgrade] { Report("QFileDialog", upgrade); });
                 Click(upgrade, "m_bBrowse");
             });
             Options(w)->On_Open_Upgrade_Dlg();
         }},
        {"replace question", "QMsgBox",
         [](MXQ736& w) {
             const QString existing = ExistingPresetFile();
             Then([existing, &w] {
                 auto* chooser = static_cast<QFileDialog*>(WaitShown("QFileDialog"));
                 // Asked once the chooser has closed, over the main window.
                 ReportWhenShown("QMsgBox", &w);
                 // Typed, as a user types the whole name.
                 auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                 if (!name)
                     Fail(QStringLiteral("no file name field"));
                 name->setText(existing);
                 QMetaObject::invokeMethod(chooser, "accept");
             });
             FileButton(w)->OnSaveSiglePreset();
         }},
        {"channel settings", "DelayDlg", DelayWindow(false)},
        {"channel settings again", "DelayDlg", DelayWindow(true)},
        {"mixer source", "AudioMix", BesideMain("AudioMix", "QBtn_MixerSource", false)},
        {"mixer source again", "AudioMix", BesideMain("AudioMix", "QBtn_MixerSource", true)},
        {"input source", "AudioSetDlg", BesideMain("AudioSetDlg", "QBtn_InputSource", false)},
        {"input source again", "AudioSetDlg", BesideMain("AudioSetDlg", "QBtn_InputSource", true)},
        {"recall", "MCUPreset_Load_Save_Dlg", BesideMain("MCUPreset_Load_Save_Dlg", "QB_Read_MCUPreset", false)},
        {"recall again", "MCUPreset_Load_Save_Dlg",
         BesideMain("MCUPreset_Load_Save_Dlg", "QB_Read_MCUPreset", true)},
        {"store", "MCUPreset_Load_Save_Dlg", BesideMain("MCUPreset_Load_Save_Dlg", "QB_Write_MCUPreset", false)},
        {"program name", "SaveDlg",
         [](MXQ736& w) {
             QWidget* store = OpenSlots(w, "QB_Write_MCUPreset");
             ReportWhenShown("SaveDlg", store);
             PointerClick(store, "QB_UserID2", 1);
             WaitFor([] { return false; }, kWaitMs);
         }},
        {"data lock through the fading overlay", "EncryPwd_Dlg",
         [](MXQ736& w) { PressThroughFade(w, &w, "QBtn_Encry", "EncryPwd_Dlg", false); }},
        {"data lock through the fading overlay by key", "EncryPwd_Dlg",
         [](MXQ736& w) { PressThroughFade(w, &w, "QBtn_Encry", "EncryPwd_Dlg", true); }},
        // The store window lies over the main window, both beneath the overlay.
        {"program name through the fading overlay", "SaveDlg",
         [](MXQ736& w) { PressThroughFade(w, OpenSlots(w, "QB_Write_MCUPreset"), "QB_UserID2", "SaveDlg", false); }},
        {"delete question", "QMsgBox",
         [](MXQ736& w) {
             QWidget* recall = OpenSlots(w, "QB_Read_MCUPreset");
             ReportWhenShown("QMsgBox", recall);
             PointerClick(recall, "QB_UserID1", 3);
             WaitFor([] { return false; }, kWaitMs);
         }},
    };
    return windows;
}

bool LinkedAndRead(MXQ736& w)
{
    DataCommunication* link = w.Link();
    return g_UsbLinked && link && link->IsIdle() && !Shown("LoadDisplayDlg");
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir probeTemp;
    if (probeTemp.isValid()) {
        g_ProbeTemp = &probeTemp;
        qputenv("TMPDIR", QFile::encodeName(probeTemp.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(probeTemp.path()));
    }
    InitParameterModel();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--list")) {
        for (const ProbeWindow& w : Windows())
            std::printf("%s\t%s\n", w.name, w.className);
        return 0;
    }
    g_moveAround = args.value(1) == QLatin1String("--moved");
    const QString name = args.value(g_moveAround ? 2 : 1);
    const ProbeWindow* chosen = nullptr;
    for (const ProbeWindow& w : Windows()) {
        if (name == QLatin1String(w.name))
            chosen = &w;
    }
    if (!chosen)
        Fail(QStringLiteral("no window %1").arg(name));
    g_ReportTexts = !g_moveAround && args.value(2) == QLatin1String("--texts");
    if (!X11Display::Available())
        Fail(QStringLiteral("not on X11"));
    QSplashScreen* splash = RunStartupSteps();
    MXQ736 window;
    ShowAfterSplash(window, splash);
    QTimer::singleShot(0, &window, [&] {
        window.ConnectUSB(false);
        if (!WaitFor([&] { return LinkedAndRead(window) && Viewable(&window); }, kWaitMs))
            Fail(QStringLiteral("not linked"));
        // The main window centres itself on the screen shortly after it is shown.
        const QRect area = window.screen()->availableGeometry();
        const auto centred = [&] {
            const QRect frame = ServerFrame(&window);
            return qAbs(frame.center().x() - area.center().x()) <= 2 && qAbs(frame.center().y() - area.center().y()) <= 2;
        };
        if (!WaitFor(centred, kWaitMs))
            Fail(QStringLiteral("main window not centred"));
        chosen->open(window);
        Fail(QStringLiteral("nothing reported"));
    });
    return app.exec();
}
