// Runs the main window on the virtual unit on the display it is given and does one of the
// windows that come and go by themselves, again and again, with the pointer over the
// middle of the main window: "read" (connect and read), "save" (whole-unit save: the read
// of the stored programs and its message), "load" (whole-unit preset load), "recall"
// (a stored program recalled), "message" (a self-closing message).
// Arguments: the use and how many times; exits 0 when every round came to its end.
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "app/LoadDisplayDlg.h"
#include "app/MXQ736.h"
#include "app/MsgBoxPresenter.h"
#include "app/QMsgBox.h"
#include "app/Startup.h"
#include "device/hid/DeviceGlobals.h"
#include "device/link/DataCommunication.h"
#include "model/ParameterModel.h"
#include "presets/PresetFileBtn.h"
#include "tests/shell/ProbeStartup.h"

namespace {

// Bounds each single wait, not a whole round. A round chains several waits, so a stuck one can
// take more than a minute before it is reported.
constexpr int kLimitMs = 60000;

// The program's presenter, with the file choosers answered.
class ProbePresenter : public MsgBoxPresenter {
public:
    // Answers both choosers. Round sets it before each save, and in "load" an empty path means
    // that no unit file has been written yet.
    QString path;
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
};

// Hidden message boxes can stay in the list of top-level widgets, so the type alone is not enough
// and visibility is checked too.
bool MessageUp()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMsgBox*>(w) && w->isVisible())
            return true;
    }
    return false;
}

// Starts one use of the window per Round and judges its end from outside, by the overlay, the
// files and the message boxes. It keeps a reference to the window, which must outlive it. Show
// events are counted by a filter because an overlay that comes and goes between two polls would
// otherwise be missed.
class Probe {
public:
    explicit Probe(MXQ736& window) : m_Window(window), m_Overlay(window.WaitDialog())
    {
        m_Overlay->installEventFilter(&m_ShowWatch);
    }

    bool PointAtWindow()
    {
        // The move is only a request to the windowing system, so the position is read back until
        // it matches exactly. Where the pointer cannot be placed, the round fails after the limit.
        const QPoint centre = m_Window.frameGeometry().center();
        QCursor::setPos(centre);
        return QTest::qWaitFor([&] { return QCursor::pos() == centre; }, kLimitMs);
    }

    bool Linked()
    {
        // An existing link is kept, so only the first round that needs one pays for connecting and
        // reading.
        if (ReadDone())
            return true;
        m_Window.ConnectUSB(false);
        return QTest::qWaitFor([&] { return ReadDone() && m_Overlay->isHidden(); }, kLimitMs);
    }

    // The overlay came up since the last look and has gone.
    bool OverlayCameAndWent()
    {
        // Both conditions are needed: the overlay is also hidden before it has come up, so hidden
        // alone would end the wait at once.
        const bool ok = QTest::qWaitFor([&] { return m_ShowWatch.shows > 0 && m_Overlay->isHidden(); }, kLimitMs);
        m_ShowWatch.shows = 0;
        return ok;
    }

    bool Round(const QString& use, ProbePresenter& presenter, const QString& folder, int round)
    {
        if (!PointAtWindow())
            return false;
        m_ShowWatch.shows = 0;
        if (use == QLatin1String("read")) {
            // Unlinking first makes every round a new connection with a full read.
            m_Window.SLOT_USB_UnLink(false);
            m_Window.ConnectUSB(false);
            return OverlayCameAndWent() && QTest::qWaitFor([&] { return ReadDone(); }, kLimitMs);
        }
        if (use == QLatin1String("message")) {
            PresentMessage(QStringLiteral("probe"), 2, 7, 700);
            // There is no wait here: the round passes only if PresentMessage returns after its box
            // has closed.
            return !MessageUp();
        }
        // Connecting can take a while, so the pointer is placed again afterwards. The count is
        // then zeroed, so that the overlay of the connection is not taken for that of the save,
        // load or recall.
        if (!Linked() || !PointAtWindow())
            return false;
        m_ShowWatch.shows = 0;
        auto* files = m_Window.findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"));
        if (use == QLatin1String("save")) {
            // Each round has its own name, unit0.jsah, unit1.jsah and so on, so a file left by an
            // earlier round cannot satisfy the check for existence.
            presenter.path = folder + QStringLiteral("/unit%1.jsah").arg(round);
            files->OnSaveAllPreset();
            return OverlayCameAndWent() && QTest::qWaitFor([&] {
                return QFile::exists(presenter.path) && !MessageUp();
            }, kLimitMs);
        }
        if (use == QLatin1String("load")) {
            // Only the first load round saves the unit to get a file to open. Later rounds find
            // the path set and load the same file again.
            if (presenter.path.isEmpty()) {
                presenter.path = folder + QStringLiteral("/unit.jsah");
                files->OnSaveAllPreset();
                if (!OverlayCameAndWent() || !QTest::qWaitFor([&] { return QFile::exists(presenter.path); }, kLimitMs))
                    return false;
                m_ShowWatch.shows = 0;
                if (!PointAtWindow())
                    return false;
            }
            files->OnOpenAllPreset();
            return OverlayCameAndWent();
        }
        if (use == QLatin1String("recall")) {
            // The slot runs from 1 to 6: round 0 gives 1, round 5 gives 6 and round 6 gives 1
            // again. The recall is only requested through these globals, and its end is seen by
            // the overlay.
            g_McuPresetSlot = 1 + round % 6;
            g_CommandPending = true;
            g_ReadUnitPresetPending = true;
            return OverlayCameAndWent();
        }
        std::fprintf(stdout, "unknown use\n");
        return false;
    }

private:
    struct ShowWatch : QObject {
        int shows = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                ++shows;
            // The event is counted but not consumed, so the overlay still gets it.
            return false;
        }
    };

    bool ReadDone() const
    {
        // The link is fetched on every call and may be null. The filled name label shows that the
        // data has also reached the window, not just the link.
        DataCommunication* link = m_Window.Link();
        return g_UsbLinked && link && link->IsIdle()
            && !m_Window.findChild<QLabel*>(QStringLiteral("QLabel_CurEffName"))->text().isEmpty();
    }

    MXQ736& m_Window;
    LoadDisplayDlg* m_Overlay;
    ShowWatch m_ShowWatch;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    InitParameterModel();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString use = args.value(1);
    // A missing or non-numeric count gives 0: no round runs, and the exit code is 0 once the
    // window has been exposed.
    const int rounds = args.value(2).toInt();
    QTemporaryDir folder;
    QSplashScreen* splash = RunStartupSteps();
    ProbePresenter presenter;
    MessagePresenter::setInstance(&presenter);
    // Failure is the starting value, so a window that never gets exposed also exits with 1. The
    // inner block destroys the window while the presenter and the application still exist.
    int result = 1;
    {
        MXQ736 window;
        ShowAfterSplash(window, splash);
        if (QTest::qWaitForWindowExposed(&window, kLimitMs)) {
            Probe probe(window);
            result = 0;
            for (int round = 0; round < rounds && result == 0; ++round) {
                if (!probe.Round(use, presenter, folder.path(), round)) {
                    std::fprintf(stdout, "round %d of %s did not come to its end\n", round, qPrintable(use));
                    result = 1;
                }
            }
        }
        // Runs on success and on failure alike, before the window is destroyed.
        window.StopCommunication();
    }
    std::fflush(stdout);
    return result;
}
