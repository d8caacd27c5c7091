#include "tests/session/SessionWalk.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSplashScreen>
#include <QTest>
#include <QTimer>

#include <cstring>

#include "app/LoadDisplayDlg.h"
#include "app/MXQ736.h"
#include "app/MsgBoxPresenter.h"
#include "app/SetLanguage.h"
#include "app/StatusHold.h"
#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "channels/CH_Map_Button.h"
#include "channels/CCFStatic.h"
#include "channels/CH_OutRoute.h"
#include "channels/HLP_Dlg.h"
#include "channels/MainGain_Dlg.h"
#include "channels/Msg_LinkCH_Dlg.h"
#include "channels/OutEQControls.h"
#include "channels/PhaseGainForm.h"
#include "controls/NumLabel.h"
#include "controls/CHGainSpin.h"
#include "controls/ComBoxBtn.h"
#include "controls/CustomButton.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "model/ByteOrder.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/MCUPresetDlg.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/SaveDlg.h"
#include "controls/MuteButton.h"
#include "delay/DelayDlg.h"
#include "delay/DelayUnits.h"
#include "delay/SpeakerForm.h"
#include "device/link/DataCommunication.h"
#include "input/AudioSetDlg.h"
#include "input/DelayOFFDlg.h"
#include "input/InputSourceDlg.h"
#include "input/MixControl.h"
#include "input/MixInputDlg.h"
#include "input/MixRouteWidget.h"
#include "device/hid/DeviceBackend.h"
#include "device/hid/DeviceGlobals.h"
#include "device/link/FrameCodec.h"
#include "device/hid/HID_UsbTool.h"
#include "device/link/LinkGlobals.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/virtual/VirtualBackend.h"
#include "device/virtual/VirtualUnit.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/ScriptedPresenter.h"
#include "upgrade/FirmwareFile.h"
#include "upgrade/UpgradeDlg.h"
#include "upgrade/UpgradeProcessDlg.h"

namespace {

// Bytes of the system records the program sends and reads back (ids 2, 5, 6, 52, 8).
constexpr int kSentSystemBytes = 40;
// The part of a name field a name may fill.
constexpr int kNameBytes = 13;

QString Hex(const uint8_t* p, int n)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(p), n).toHex(' '));
}

// First differing byte of two images, described; empty when equal.
QString FirstDifference(const char* what, const uint8_t* a, const uint8_t* b, int n)
{
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            const int from = i - i % 8;
            return QStringLiteral("%1 differ at byte %2: unit %3, model %4")
                .arg(QLatin1String(what))
                .arg(i)
                .arg(Hex(a + from, qMin(8, n - from)), Hex(b + from, qMin(8, n - from)));
        }
    }
    return QString();
}

QString NameText(const uint8_t* field) { return CharBufferToString(field, kNameBytes); }

QString DifferentName(const char* what, const uint8_t* unit, const uint8_t* model)
{
    if (NameText(unit) == NameText(model))
        return QString();
    return QStringLiteral("%1 differ: unit \"%2\", model \"%3\"").arg(QLatin1String(what), NameText(unit), NameText(model));
}

// Pending whole-unit flags of the model, by name.
QStringList PendingCommands()
{
    QStringList set;
    if (g_CommandPending) set << QStringLiteral("gate");
    if (g_DownloadSinglePending) set << QStringLiteral("single download");
    if (g_DownloadAllPending) set << QStringLiteral("whole download");
    if (g_ReadAllProgramsPending) set << QStringLiteral("read all");
    if (g_SendNamePending) set << QStringLiteral("name");
    if (g_ReadUnitPresetPending) set << QStringLiteral("recall");
    if (g_WriteUnitPresetPending) set << QStringLiteral("store");
    if (g_DeleteProgramId) set << QStringLiteral("delete %1").arg(g_DeleteProgramId);
    return set;
}

// Waits in the event loop; the figure is not cut by a sleep between turns.
bool SpinUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace

QList<SessionWalk::Step> SessionWalk::Steps()
{
    return {
        {QStringLiteral("1 unit found and read"), &SessionWalk::FindAndRead},
        {QStringLiteral("2 speaker types and link"), &SessionWalk::SpeakerTypesAndLink},
        {QStringLiteral("3 equaliser, crossover, gains"), &SessionWalk::EqualiserAndGains},
        {QStringLiteral("4 time alignment"), &SessionWalk::TimeAlignment},
        {QStringLiteral("5 input source, mix, power-off delay"), &SessionWalk::InputAndMixer},
        {QStringLiteral("6 stored programs"), &SessionWalk::StoredPrograms},
        {QStringLiteral("7 whole-unit file"), &SessionWalk::WholeUnitFile},
        {QStringLiteral("8 data lock"), &SessionWalk::DataLock},
        {QStringLiteral("9 unplugged and plugged in"), &SessionWalk::UnplugAndPlug},
        {QStringLiteral("10 firmware upgrade"), &SessionWalk::FirmwareUpgrade},
    };
}

QList<SessionWalk::Step> SessionWalk::TimedSteps()
{
    QList<Step> steps = Steps();
    return steps.mid(1, 7);
}

SessionWalk::SessionWalk(const Options& options) : m_Options(options) {}

SessionWalk::~SessionWalk()
{
    m_WriteWatch.stop();
    if (m_Window) {
        m_Window->ShutDown();
        delete m_Window;
    }
    delete m_Splash;
    HID_UsbTool().CloseUSB();
    SetDeviceBackend(nullptr);
    MXQ736::SetExitHandler(nullptr);
    m_Presenter.reset();
    if (g_Language != 2)
        SetLanguage::GetInstance()->ChangeLanguage(2);
    g_Language = 2;
}

VirtualUnit* SessionWalk::Unit() const { return m_Backend->unit(0); }

bool SessionWalk::Start()
{
    if (!m_Home.isValid())
        return false;
    // A private home: settings, documents and lock files of this run only.
    const QString home = m_Home.path();
    for (const char* dir : {"config", "data", "cache", "runtime", "Documents"})
        QDir(home).mkpath(QLatin1String(dir));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home + QStringLiteral("/runtime")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home + QStringLiteral("/config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home + QStringLiteral("/config"));
    {
        QSettings settings(g_SettingsOrganisation, g_SettingsAppSetting);
        for (const QString& key : {g_SettingsKeySplashMs, g_SettingsKeyAutoConnectMs, g_SettingsKeyCloseFadeMs,
                                   g_SettingsKeyUpgradeOpenMs, g_SettingsKeyLinkDrainMs})
            settings.setValue(key, 0);
        settings.setValue(g_SettingsKeyLang, m_Options.language);
    }

    m_Backend = std::make_unique<VirtualBackend>(1);
    SetDeviceBackend(m_Backend.get());
    // The unit keeps only its latest requests: they are looked at often.
    QObject::connect(&m_WriteWatch, &QTimer::timeout, [this] { WatchSystemWrites(); });
    m_WriteWatch.start(50);
    MXQ736::SetExitHandler([this](int code) { m_ExitCodes.append(code); });

    // main(): the model, then the start-up steps, the window, the automatic connection.
    // The steps are RunStartupSteps' own, with the scale of a 144 dpi screen in place of
    // the offscreen screen's when the walk asks for it.
    InitParameterModel();
    InitAppResources();
    InitUiScale();
    if (m_Options.scale != 1.0f)
        g_UiScale = UiScaleForDpi(96.0 * (m_Options.scale + 0.25));
    SetApplicationIdentity();
    ThemeLoader(g_ThemeId);
    InitLanguage();
    MsgBoxPresenter::Install();
    m_Splash = ShowSplash();
    // The questions are answered by the script from here on.
    m_Presenter = std::make_unique<ScriptedPresenter>();

    m_Window = new MXQ736;
    // The upgrade's waits (wake pattern, restart into the loader) at a tenth.
    m_Window->LinkSettingsForLinks().upgradeTimeScale = 0.1;
    qApp->installEventFilter(m_Window);
    m_Window->show();
    m_Splash->finish(m_Window);
    delete m_Splash;
    m_Splash = nullptr;
    QTimer::singleShot(AutoConnectDelayMs(), m_Window, &MXQ736::SLOT_AutoConnectUSB);
    m_Window->activateWindow();
    return QTest::qWaitForWindowActive(m_Window);
}

void SessionWalk::Run(const Step& step)
{
    m_StepName = step.name;
    m_Expected.clear();
    m_Presenter->clear();
    m_Presenter->onDialog = nullptr;
    m_Presenter->onMenu = nullptr;
    m_Presenter->triggerMenuChoice = false;
    (this->*step.run)();
}

void SessionWalk::Fail(const QString& what) { m_Failures << (m_StepName + QStringLiteral(": ") + what); }

void SessionWalk::Check(bool ok, const QString& what)
{
    if (!ok)
        Fail(what);
}

QString SessionWalk::Tr(const char* context, const char* source) const
{
    return QCoreApplication::translate(context, source);
}

void SessionWalk::Expect(const char* context, const char* source) { m_Expected << Tr(context, source); }

template <class T>
T* SessionWalk::Find(QObject* root, const QString& name)
{
    T* w = root ? root->findChild<T*>(name) : nullptr;
    if (!w)
        Fail(QStringLiteral("no %1 named %2").arg(QLatin1String(T::staticMetaObject.className()), name));
    return w;
}

QWidget* SessionWalk::VisibleTopLevel(const QString& className) const
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == className)
            return w;
    }
    return nullptr;
}

// Input ---------------------------------------------------------------------------------

// Benchmark only: times one input from its event until the unit holds the model it
// changed. An input made of inner inputs is timed by them when one of them changed the
// model, otherwise as a whole.
class SessionWalk::InputClock {
public:
    explicit InputClock(SessionWalk* walk) : m_Walk(walk)
    {
        if (!walk->m_Timing)
            return;
        m_InnerBefore = walk->m_Measured;
        walk->m_Measured = false;
        m_Before = Snapshot();
        m_LookMsBefore = walk->m_LookMs;
        m_Clock.start();
        QCoreApplication::instance()->installEventFilter(&m_Watch);
    }
    ~InputClock()
    {
        if (!m_Walk->m_Timing)
            return;
        if (!m_Walk->m_Measured)
            Measure();
        QCoreApplication::instance()->removeEventFilter(&m_Watch);
        m_Walk->m_Measured = m_Walk->m_Measured || m_InnerBefore;
    }

private:
    // Notes the first event after the model changed, so that a change made in an event
    // loop inside the input (a dialog, a focus change) is not seen late, after its frames.
    class ChangeWatch : public QObject {
    public:
        explicit ChangeWatch(const InputClock* clock) : m_InputClock(clock) {}
        bool eventFilter(QObject*, QEvent*) override
        {
            if (!m_InputClock->m_Changed && Snapshot() != m_InputClock->m_Before)
                m_InputClock->NoteChange();
            return false;
        }

    private:
        const InputClock* m_InputClock;
    };

    void NoteChange() const
    {
        m_Changed = true;
        m_ChangedMs = m_Clock.nsecsElapsed() / 1e6;
        m_LookMsAtChange = m_Walk->m_LookMs;
        m_RequestsAtChange = m_Walk->Unit()->requestCount();
    }
    static QByteArray Snapshot()
    {
        QByteArray s(reinterpret_cast<const char*>(&g_LiveProgram), sizeof g_LiveProgram);
        s.append(reinterpret_cast<const char*>(g_SystemRecords), kSentSystemBytes);
        for (const ProgramBlock& p : g_UserPrograms)
            s.append(reinterpret_cast<const char*>(p.name), sizeof p.name);
        // A whole-unit operation asked for counts as a change.
        s.append(PendingCommands().join(QLatin1Char(',')).toLatin1());
        return s;
    }
    void Measure()
    {
        if (!m_Changed && Snapshot() == m_Before) {
            // The benchmark's own look for a late change; when none comes, that time is
            // no input's.
            QElapsedTimer look;
            look.start();
            if (!SpinUntil([this] { return Snapshot() != m_Before; }, 400)) {
                m_Walk->m_LookMs += look.nsecsElapsed() / 1e6;
                return;
            }
        }
        if (!m_Changed)
            NoteChange();

        m_Walk->WaitUntilUnitHolds(30000);
        const double ms = m_Clock.nsecsElapsed() / 1e6 - (m_Walk->m_LookMs - m_LookMsBefore);
        Timing& t = m_Walk->m_StepTiming;
        ++t.inputs;
        t.ms += ms;
        // The benchmark's looks after the change are no input's either.
        const double fromChange = m_Clock.nsecsElapsed() / 1e6 - m_ChangedMs - (m_Walk->m_LookMs - m_LookMsAtChange);
        t.fromChangeMs += fromChange;
        const double floor = Floor(t.frames);
        t.floorMs += floor;
        m_Walk->m_Measured = true;
        if (qEnvironmentVariableIsSet("SESSION_BENCH_INPUTS"))
            qInfo("%s: input %.1f ms, model changed after %.1f ms, from the change %.1f ms, floor %.1f ms",
                  qPrintable(m_Walk->m_StepName), ms, m_ChangedMs, fromChange, floor);
    }
    // The least time the wire needs until the unit holds the change and the program what
    // the unit answered: every frame's reports both ways and the link's pause between two
    // exchanges, but of a write at the end only its own reports, since the unit holds it
    // once they have arrived. Counted are the frames the unit received after the change
    // (added to frames), but no status polls.
    double Floor(int& frames) const
    {
        const double pause = m_Walk->m_Window->LinkSettingsForLinks().exchangePauseMs;
        const double report = m_Walk->m_ReportMs;
        int counted = 0;
        double floor = 0;
        double answer = 0;  // of the frame before
        bool write = false;
        for (const QByteArray& frame : m_Walk->Unit()->requestLog().since(m_RequestsAtChange)) {
            FrameHeader h;
            if (!ReadFrameHeader(frame, h) || (h.kind == kKindRead && h.cls == kClassSystem && h.id == kSysIdStatus))
                continue;
            if (counted++ > 0)
                floor += answer + pause;
            floor += Reports(int(frame.size())) * report;
            answer = Reports(kFrameOverhead + AnswerPayload(h)) * report;
            write = h.kind == kKindWrite;
        }
        if (counted > 0 && !write)
            floor += answer;
        frames += counted;
        return floor;
    }
    static int Reports(int frameBytes) { return (frameBytes + 63) / 64; }
    // Payload of the unit's answer to a request.
    static int AnswerPayload(const FrameHeader& h)
    {
        if (h.kind == kKindWrite)
            return 0;
        if (h.cls == kClassOutput)
            return h.sub == kWholeRecordIndex || h.sub == 0 ? int(sizeof(OutputChannelRecord)) : kItemSize;
        if (h.cls == kClassMusic)
            return h.sub == kWholeRecordIndex || h.sub == 0 ? int(sizeof(MusicRecord)) : kItemSize;
        if (h.id == kSysIdName)
            return 16;
        if (h.id == kSysIdUnitInfo)
            return 48;
        return kItemSize;
    }

    SessionWalk* m_Walk;
    bool m_InnerBefore = false;
    QByteArray m_Before;
    QElapsedTimer m_Clock;
    ChangeWatch m_Watch{this};
    // Set by the watch while the clock runs.
    mutable bool m_Changed = false;
    mutable double m_ChangedMs = 0;
    double m_LookMsBefore = 0;
    mutable double m_LookMsAtChange = 0;
    mutable int m_RequestsAtChange = 0;
};

void SessionWalk::Click(QWidget* w, Qt::MouseButton button)
{
    if (w)
        ClickAt(w, w->rect().center(), button);
}

void SessionWalk::ClickAt(QWidget* w, const QPoint& pos, Qt::MouseButton button)
{
    const InputClock clock(this);
    if (!w)
        return;
    // As a person waits for the operation to end: while the wait overlay holds input, nothing
    // beneath takes it; once it fades out, the window does.
    if (!SpinUntil([this] { return !m_Window || !m_Window->WaitDialog()->IsHoldingInput(); }, 20000))
        Fail(QStringLiteral("the wait overlay held input"));
    if (!w->isVisible() || !w->isEnabled())
        Fail(QStringLiteral("%1 cannot be clicked (hidden or disabled)").arg(w->objectName()));
    // A click into a window activates it, as a window manager does.
    QWidget* window = w->window();
    if (QApplication::activeWindow() != window && !qobject_cast<QMenu*>(window) && !window->inherits("QComboBoxPrivateContainer")) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, 5000))
            Fail(QStringLiteral("%1 did not become active for a click").arg(QLatin1String(window->metaObject()->className())));
    }
    QTest::mouseClick(w, button, Qt::NoModifier, pos);
}

void SessionWalk::Drag(QWidget* w, const QPoint& from, const QPoint& to)
{
    const InputClock clock(this);
    if (!w)
        return;
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
}

void SessionWalk::Key(QWidget* w, Qt::Key key, int count)
{
    const InputClock clock(this);
    for (int i = 0; w && i < count; ++i)
        QTest::keyClick(w, key);
}

// Clicks into the box and replaces its text by typing; returns the widget typed into.
QWidget* SessionWalk::ClickAndType(QWidget* box, const QString& text)
{
    Click(box);
    QWidget* edit = box->findChild<QLineEdit*>();
    if (!edit)
        edit = box;
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    return edit;
}

// Types into the box and clicks the next box, whose taking the focus applies the text.
void SessionWalk::TypeAndLeave(QWidget* box, const QString& text, QWidget* next)
{
    const InputClock clock(this);
    if (!box || !next)
        return;
    ClickAndType(box, text);
    Click(next);
}

// Types into the box and confirms the text with Return.
void SessionWalk::TypeAndReturn(QWidget* box, const QString& text)
{
    const InputClock clock(this);
    if (box)
        QTest::keyClick(ClickAndType(box, text), Qt::Key_Return);
}

// Presses the button; the script picks the entry of the menu it pops up.
void SessionWalk::ChooseMenuEntry(QWidget* button,
                                  const std::function<bool(const QString& text, const QVariant& data)>& pick)
{
    const InputClock clock(this);
    m_Presenter->triggerMenuChoice = true;
    QAction* chosen = nullptr;
    std::function<QAction*(QMenu*)> search;
    search = [&](QMenu* menu) -> QAction* {
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                if (QAction* inner = search(a->menu()))
                    return inner;
            } else if (!a->isSeparator() && pick(a->text(), a->data())) {
                return a;
            }
        }
        return nullptr;
    };
    m_Presenter->onMenu = [&](QMenu* menu) {
        chosen = search(menu);
        return chosen;
    };
    const int before = m_Presenter->menuTexts.size();
    Click(button);
    m_Presenter->onMenu = nullptr;
    m_Presenter->triggerMenuChoice = false;
    if (m_Presenter->menuTexts.size() == before)
        Fail(QStringLiteral("%1 popped no menu up").arg(button ? button->objectName() : QString()));
    else if (!chosen)
        Fail(QStringLiteral("the menu of %1 has no such entry").arg(button ? button->objectName() : QString()));
}

// Clicks the box's text, which opens its list, and then the row in the list.
void SessionWalk::ChooseFromList(ComBoxBtn* box, int row)
{
    const InputClock clock(this);
    if (!box)
        return;
    Click(box->lineEdit());
    QAbstractItemView* view = box->view();
    if (!view || !view->isVisible()) {
        Fail(QStringLiteral("the list of %1 did not open").arg(box->objectName()));
        return;
    }
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    SpinUntil([view] { return !view->isVisible(); }, 1000);
    Check(box->currentIndex() == row, QStringLiteral("%1 shows row %2, not %3").arg(box->objectName()).arg(box->currentIndex()).arg(row));
}

// The shown one of the two widgets a speaker type has (plain and "B" names).
template <class T>
T* SessionWalk::ShownForType(QWidget* root, const char* prefix, const char* prefixB, int type)
{
    for (const char* p : {prefix, prefixB}) {
        auto* w = root ? root->findChild<T*>(QLatin1String(p) + QString::number(type)) : nullptr;
        if (w && w->isVisible())
            return w;
    }
    Fail(QStringLiteral("no shown %1%2").arg(QLatin1String(prefix)).arg(type));
    return nullptr;
}

// Text as an input method commits it (Chinese cannot come as plain key presses).
void SessionWalk::CommitText(QWidget* edit, const QString& text)
{
    const InputClock clock(this);
    if (!edit)
        return;
    Click(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

// Presses the options button and picks the entry with this source text.
void SessionWalk::ChooseOption(const char* source)
{
    const QString text = Tr("OptionsMenuBtn", source);
    ChooseMenuEntry(Find<QWidget>(m_Window, QStringLiteral("QB_Option_Menu")),
                    [&](const QString& t, const QVariant&) { return t == text; });
}

// Shows a dialog the presenter was asked to run, as exec() would.
void SessionWalk::ShowRun(QDialog* dialog)
{
    dialog->show();
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog, 5000))
        Fail(QStringLiteral("%1 did not become active").arg(QLatin1String(dialog->metaObject()->className())));
}

// Checks -------------------------------------------------------------------------------

QString SessionWalk::UnitDiffersFromModel() const
{
    const ProgramBlock live = Unit()->liveProgram();
    const int outputBytes = int(sizeof live.outputs);
    QString why = FirstDifference("live outputs", live.outputs[0].bytes, g_LiveProgram.outputs[0].bytes, outputBytes);
    if (why.isEmpty())
        why = FirstDifference("sent outputs", live.outputs[0].bytes, g_SentProgram.outputs[0].bytes, outputBytes);
    // Names as text: the model keeps the 13 bytes a name may hold, zero-filled. The
    // name's sending is a flag, with no sent copy.
    if (why.isEmpty())
        why = DifferentName("live name", live.name, g_LiveProgram.name);
    const QByteArray sys = Unit()->systemRecords();
    const auto* unitSys = reinterpret_cast<const uint8_t*>(sys.constData());
    if (why.isEmpty())
        why = FirstDifference("system records", unitSys, g_SystemRecords, kSentSystemBytes);
    if (why.isEmpty())
        why = FirstDifference("sent system records", unitSys, g_SentSystemRecords, kSentSystemBytes);
    for (int g = 1; why.isEmpty() && g <= kUserProgramCount; ++g) {
        const ProgramBlock stored = Unit()->storedProgram(g);
        why = DifferentName(qPrintable(QStringLiteral("name of stored program %1").arg(g)), stored.name,
                            g_UserPrograms[g - 1].name);
    }
    return why;
}

bool SessionWalk::WaitUntilUnitHolds(int ms)
{
    return SpinUntil(
        [this] {
            DataCommunication* link = m_Window->Link();
            return UnitHoldsModel() && PendingCommands().isEmpty() && (!link || link->IsIdle());
        },
        ms);
}

bool SessionWalk::UnitHoldsModel() const
{
    const ProgramBlock live = Unit()->liveProgram();
    if (std::memcmp(live.outputs, g_LiveProgram.outputs, sizeof live.outputs) != 0)
        return false;
    if (!DifferentName("", live.name, g_LiveProgram.name).isEmpty())
        return false;
    const QByteArray sys = Unit()->systemRecords();
    return std::memcmp(sys.constData(), g_SystemRecords, kSentSystemBytes) == 0;
}

bool SessionWalk::WaitIdle(int ms)
{
    auto idle = [this] {
        DataCommunication* link = m_Window->Link();
        return (!link || link->IsIdle()) && PendingCommands().isEmpty();
    };
    // Twice, with a pause between: a change made by a reply's refresh shows a turn later.
    if (!SpinUntil(idle, ms))
        return false;
    QTest::qWait(m_SettleMs);
    return SpinUntil(idle, ms);
}

void SessionWalk::CheckAfterStep()
{
    if (!WaitIdle()) {
        Fail(QStringLiteral("the link did not become idle; still pending: %1").arg(PendingCommands().join(", ")));
        return;
    }
    if (!g_UsbLinked || !m_Window->Link()) {
        Fail(QStringLiteral("the window is not linked"));
    } else {
        const QString why = UnitDiffersFromModel();
        Check(why.isEmpty(), why);
        for (const QueuedRequest& r : m_Window->Link()->QueuedRequests()) {
            FrameHeader h;
            const bool poll = ReadFrameHeader(r.frame, h) && h.kind == kKindRead && h.cls == kClassSystem
                && h.id == kSysIdStatus;
            Check(poll, QStringLiteral("a request is still queued: %1").arg(QString::fromLatin1(r.frame.left(12).toHex(' '))));
        }
    }
    const QStringList shown = m_Presenter->messageTexts();
    Check(shown == m_Expected, QStringLiteral("messages shown: [%1], expected: [%2]")
                                   .arg(shown.join(QStringLiteral(" | ")), m_Expected.join(QStringLiteral(" | "))));
    // The wait dialog fades out by itself once its transfer is done.
    SpinUntil([this] { return !VisibleTopLevel(QStringLiteral("LoadDisplayDlg")); }, 1000);
    QStringList open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != m_Window && w->isVisible() && !qobject_cast<QMenu*>(w))
            open << QLatin1String(w->metaObject()->className());
    }
    Check(open.isEmpty(), QStringLiteral("windows left open: %1").arg(open.join(", ")));
}

// Takes the unit's writes of system ids 52 and 8 received since the last look.
void SessionWalk::WatchSystemWrites()
{
    const RequestLog log = Unit()->requestLog();
    const int unseen = log.count - m_WatchedRequests - int(log.frames.size());
    if (unseen > 0)
        Fail(QStringLiteral("%1 requests went by unseen").arg(unseen));
    for (const QByteArray& frame : log.since(m_WatchedRequests)) {
        FrameHeader h;
        if (ReadFrameHeader(frame, h) && h.kind == kKindWrite && h.cls == kClassSystem
            && (h.id == kSysIdProgram || h.id == kSysIdProgramAlias || h.id == kSysIdEffects))
            m_SystemWrites << h.id;
    }
    m_WatchedRequests = log.count;
}

// The writes of system ids 52 and 8 since the last check are the ones expected.
void SessionWalk::CheckSystemWrites(const QList<int>& expected, const QString& when)
{
    WaitIdle();
    WatchSystemWrites();
    QStringList seen;
    for (int id : m_SystemWrites)
        seen << QString::number(id);
    QStringList wanted;
    for (int id : expected)
        wanted << QString::number(id);
    Check(seen == wanted, QStringLiteral("%1: the unit got writes of system ids [%2], not [%3]")
                              .arg(when, seen.join(QStringLiteral(", ")), wanted.join(QStringLiteral(", "))));
    m_SystemWrites.clear();
}

// The unit got nothing but status polls after request number mark.
void SessionWalk::CheckOnlyPolls(int mark, const QString& when)
{
    const RequestLog log = Unit()->requestLog();
    const QVector<QByteArray> frames = log.since(mark);
    if (log.count - mark > frames.size())
        Fail(QStringLiteral("%1: %2 requests went by unseen").arg(when).arg(log.count - mark - frames.size()));
    for (const QByteArray& frame : frames) {
        FrameHeader h;
        const bool poll = ReadFrameHeader(frame, h) && h.kind == kKindRead && h.cls == kClassSystem && h.id == kSysIdStatus;
        Check(poll, QStringLiteral("%1: the unit got %2").arg(when, QString::fromLatin1(frame.left(12).toHex(' '))));
    }
}

bool SessionWalk::WaitLinkedAndRead(int ms)
{
    auto read = [this] {
        DataCommunication* link = m_Window->Link();
        auto* name = m_Window->findChild<QLabel*>(QStringLiteral("QLabel_CurEffName"));
        return g_UsbLinked && link && link->IsIdle() && name && !name->text().isEmpty();
    };
    return SpinUntil(read, ms);
}

// Steps --------------------------------------------------------------------------------

// 1. The automatic connection finds the unit and reads it.
void SessionWalk::FindAndRead()
{
    // The unit holds a tuning of its own, apart from the program's factory model.
    ProgramBlock live = Unit()->liveProgram();
    live.outputs[2].bytes[kOutGain] = 0x2b;
    live.outputs[4].bytes[0 * 8 + kBandGain] = 0x70;
    Unit()->setLiveProgram(live);
    if (!WaitLinkedAndRead(20000)) {
        Fail(QStringLiteral("the unit was not found and read"));
        return;
    }
    Check(std::memcmp(g_LiveProgram.outputs[2].bytes, live.outputs[2].bytes, 296) == 0,
          QStringLiteral("channel 3 is not the unit's"));
    auto* name = m_Window->findChild<QLabel*>(QStringLiteral("QLabel_CurEffName"));
    Check(name && name->text().startsWith(Tr("MXQ736", "当前音效：")), QStringLiteral("no program name shown"));
}

// 2. Speaker types for the six outputs; front left tweeter on CH1 pairs CH2 with the
// front right tweeter by itself. CH1 and CH2 are linked through the link dialog.
void SessionWalk::SpeakerTypesAndLink()
{
    QList<CH_OutRoute*> strips = m_Window->findChildren<CH_OutRoute*>();
    std::sort(strips.begin(), strips.end(), [](CH_OutRoute* a, CH_OutRoute* b) { return a->RouteID() < b->RouteID(); });
    if (strips.size() != kOutputCount) {
        Fail(QStringLiteral("%1 output strips").arg(strips.size()));
        return;
    }
    struct Choice {
        int channel;
        int type;
    };
    // CH2 is left to the pairing; CH3's right woofer pairs nothing.
    const Choice choices[] = {{0, 1}, {2, 9}, {3, 24}, {4, 28}, {5, 27}};
    for (const Choice& c : choices) {
        CH_Map_Button* button = strips[c.channel]->TypeButton();
        ChooseMenuEntry(button, [&](const QString&, const QVariant& data) { return data.toInt() == c.type; });
        Check(SpeakerType(c.channel) == c.type,
              QStringLiteral("CH%1 has type %2, not %3").arg(c.channel + 1).arg(SpeakerType(c.channel)).arg(c.type));
        Check(button->text() == g_SpeakerTypeNames.value(c.type),
              QStringLiteral("CH%1 shows %2").arg(c.channel + 1).arg(button->text()));
    }
    Check(SpeakerType(1) == 7, QStringLiteral("CH2 was not paired: type %1").arg(SpeakerType(1)));
    Check(strips[1]->TypeButton()->text() == g_SpeakerTypeNames.value(7),
          QStringLiteral("CH2 shows %1").arg(strips[1]->TypeButton()->text()));
    WaitIdle();

    // The link button: the dialog copies each stereo pair left to right and links it.
    uint8_t* ch2 = OutputBytes(g_LiveProgram, 1);
    const uint8_t onAndPhase[2] = {ch2[kOutOn], ch2[kOutPhase]};
    // CH2 differs before the link; the change reaches the unit before the dialog opens.
    WriteS16(BandBytes(g_LiveProgram, 1, 3) + kBandGain, 640);
    if (!WaitIdle())
        Fail(QStringLiteral("the link did not become idle after CH2's change"));
    Check(std::memcmp(ch2, OutputBytes(g_LiveProgram, 0), kOutputBandCount * kItemSize) != 0,
          QStringLiteral("CH2's equaliser is CH1's before the link"));
    auto* linkButton = Find<myPushButton>(m_Window, QStringLiteral("QBtn_RL_Link"));
    // While the question is open the unit gets status polls only.
    auto runLinkDialog = [&](const char* answer, const QString& when) {
        const int mark = Unit()->requestCount();
        m_Presenter->onDialog = [&](QDialog* d) {
            auto* link = qobject_cast<Msg_LinkCH_Dlg*>(d);
            if (!link)
                return int(ScriptedPresenter::kNoResult);
            ShowRun(link);
            if (!SpinUntil([&] { return Unit()->requestCount() >= mark + 3; }, 10000))
                Fail(QStringLiteral("no status polls while the link dialog was open"));
            CheckOnlyPolls(mark, QStringLiteral("while the link dialog was open (%1)").arg(when));
            Click(Find<QPushButton>(link, QStringLiteral("QRB_LeftToRight")));
            Click(Find<QPushButton>(link, QLatin1String(answer)));
            return link->result();
        };
        Click(linkButton);
        m_Presenter->onDialog = nullptr;
        return mark;
    };

    // Cancelled, the link changes nothing and sends nothing.
    const int cancelMark = runLinkDialog("QB_skip", QStringLiteral("cancelled"));
    Check(m_Presenter->dialogs.contains(QStringLiteral("Msg_LinkCH_Dlg")), QStringLiteral("the link dialog did not run"));
    Check(g_LinkGroup[1] != g_LinkGroup[0], QStringLiteral("CH1 and CH2 are linked after Cancel"));
    Check(linkButton && !linkButton->IsChecked(), QStringLiteral("the link button is on after Cancel"));
    Check(std::memcmp(ch2, OutputBytes(g_LiveProgram, 0), kOutputBandCount * kItemSize) != 0,
          QStringLiteral("CH2's equaliser is CH1's after Cancel"));
    WaitIdle();
    CheckOnlyPolls(cancelMark, QStringLiteral("after Cancel in the link dialog"));

    m_Presenter->dialogs.clear();
    runLinkDialog("QB_next", QStringLiteral("confirmed"));
    Check(m_Presenter->dialogs.contains(QStringLiteral("Msg_LinkCH_Dlg")), QStringLiteral("the link dialog did not run"));
    Check(g_LinkGroup[1] == g_LinkGroup[0], QStringLiteral("CH1 and CH2 are not linked"));
    Check(linkButton && linkButton->IsChecked(), QStringLiteral("the link button is not on"));
    Check(std::memcmp(ch2, OutputBytes(g_LiveProgram, 0), kOutputBandCount * kItemSize) == 0,
          QStringLiteral("CH2's equaliser is not CH1's"));
    Check(ch2[kOutOn] == onAndPhase[0] && ch2[kOutPhase] == onAndPhase[1], QStringLiteral("CH2's mute or phase was copied"));
}

// 3. On CH1: a band dragged up on the graph, a frequency typed into a band row, the
// high-pass switched off and on, a low-pass slope chosen, the channel gain stepped up and
// the phase inverted; the master volume stepped up and muted.
void SessionWalk::EqualiserAndGains()
{
    const int c = g_CurrentChannel;
    auto band = [](int ch, int b, int field) { return int(ReadS16(BandBytes(g_LiveProgram, ch, b) + field)); };
    auto item = [](int ch, int offset) { return OutputBytes(g_LiveProgram, ch) + offset; };

    // The graph: hover the disc of band 18, press and drag it up.
    auto* graph = Find<CCFStatic>(m_Window, QStringLiteral("QOutputEQ_Map"));
    if (!graph)
        return;
    const int dragged = 17;
    const int gainBefore = band(c, dragged, kBandGain);
    const QRectF disc = graph->Engine().HandleRect(dragged);
    const QPoint at = disc.center().toPoint();
    QTest::mouseMove(graph, at);
    QMouseEvent hover(QEvent::MouseMove, at, graph->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(graph, &hover);
    Drag(graph, at, at - QPoint(0, ScaleTrunc(40)));
    Check(band(c, dragged, kBandGain) > gainBefore + 20,
          QStringLiteral("the drag left band 18 at gain %1 (was %2)").arg(band(c, dragged, kBandGain)).arg(gainBefore));
    Check(band(1, dragged, kBandGain) == band(c, dragged, kBandGain), QStringLiteral("the linked CH2 did not follow the drag"));

    // A band row: band 10's frequency typed and confirmed with Return.
    QList<OutEQControls*> rows = m_Window->findChildren<OutEQControls*>();
    OutEQControls* row = nullptr;
    for (OutEQControls* r : rows)
        if (r->Band() == 9)
            row = r;
    if (!row) {
        Fail(QStringLiteral("no row of band 10"));
        return;
    }
    auto* freq = Find<NumSpin>(row, QStringLiteral("QSpin_Freq"));
    auto* width = Find<NumSpin>(row, QStringLiteral("QSpin_EQBW"));
    TypeAndReturn(freq, QStringLiteral("1500"));
    Check(band(c, 9, kBandFreq) == 1500, QStringLiteral("band 10 is at %1 Hz").arg(band(c, 9, kBandFreq)));
    Check(width && width->hasFocus(), QStringLiteral("Return did not move on to band 10's bandwidth"));

    // The crossover: high-pass off and on again, a low-pass slope from its list.
    auto* crossover = m_Window->findChild<HLP_Dlg*>();
    auto* hpSwitch = Find<myPushButton>(crossover, QStringLiteral("QB_HiFreq_switch"));
    const int hp = ReadS16(item(c, kOutHpFreq));
    Click(hpSwitch);
    Check(ReadS16(item(c, kOutHpFreq)) == 20, QStringLiteral("the high-pass is not off: %1 Hz").arg(ReadS16(item(c, kOutHpFreq))));
    Click(hpSwitch);
    Check(ReadS16(item(c, kOutHpFreq)) == hp, QStringLiteral("the high-pass came back at %1 Hz, not %2").arg(ReadS16(item(c, kOutHpFreq))).arg(hp));
    auto* slope = Find<ComBoxBtn>(crossover, QStringLiteral("QCOM_LoOct"));
    if (slope) {
        const int wanted = (slope->currentIndex() + 2) % slope->count();
        ChooseFromList(slope, wanted);
        Check(item(c, kOutLpSlope)[0] == wanted,
              QStringLiteral("the low-pass slope is %1").arg(item(c, kOutLpSlope)[0]));
    }

    // Gain and phase of the channel.
    auto* form = m_Window->findChild<PhaseGainForm*>();
    const int chGain = ReadS16(item(c, kOutGain));
    Click(Find<CustomButton>(form, QStringLiteral("QBtn_DelayAdd")));
    SpinUntil([&] { return ReadS16(item(c, kOutGain)) != chGain; }, 2000);
    Check(ReadS16(item(c, kOutGain)) > chGain, QStringLiteral("the channel gain did not go up: %1").arg(ReadS16(item(c, kOutGain))));
    const int phase = item(c, kOutPhase)[0];
    Click(Find<myPushButton>(form, QStringLiteral("QBtn_Phase")));
    Check(item(c, kOutPhase)[0] == (phase ? 0 : 1), QStringLiteral("the phase did not turn"));

    // The master volume: one step up from its box, then muted.
    auto* master = m_Window->findChild<MainGain_Dlg*>();
    auto* volume = Find<NumSpin>(master, QStringLiteral("QSP_Gain"));
    const int before = ReadS16(g_SystemRecords + kSysMainVolume);
    Click(volume);
    Key(volume, Qt::Key_Up);
    Check(ReadS16(g_SystemRecords + kSysMainVolume) == before + 1,
          QStringLiteral("the master volume is %1, was %2").arg(ReadS16(g_SystemRecords + kSysMainVolume)).arg(before));
    Click(Find<myPushButton>(master, QStringLiteral("QButton_GainMute")));
    Check(g_SystemRecords[kSysMainOn] == 0, QStringLiteral("the master is not muted"));
}

// 4. The time-alignment window opened from CH1's speaker; CH1's delay typed in ms (applied
// by clicking CH3's box), CH3's in cm (confirmed with Return); then the front delays linked by side, and CH3 (right woofer) moved again,
// taking CH2 (right tweeter) along.
void SessionWalk::TimeAlignment()
{
    auto* layout = m_Window->findChild<SpeakerForm*>();
    MuteButton* speaker = ShownForType<MuteButton>(layout, "QBtn_CHDelay_", "QBtn_CHDelayB_", SpeakerType(0));
    if (!speaker)
        return;
    Click(speaker);
    DelayDlg* dlg = nullptr;
    SpinUntil([&] { return (dlg = qobject_cast<DelayDlg*>(VisibleTopLevel(QStringLiteral("DelayDlg")))) != nullptr; }, 3000);
    if (!dlg) {
        Fail(QStringLiteral("the time-alignment window did not open"));
        return;
    }
    Check(QTest::qWaitForWindowExposed(dlg), QStringLiteral("the time-alignment window was not shown"));
    Check(g_CurrentChannel == 0, QStringLiteral("channel %1 is selected, not CH1").arg(g_CurrentChannel + 1));
    auto delay = [](int ch) { return int(ReadS16(OutputBytes(g_LiveProgram, ch) + kOutDelay)); };
    NumSpin* ch1 = ShownForType<NumSpin>(dlg, "QSP_Delay_", "QSP_DelayB_", SpeakerType(0));
    NumSpin* ch3 = ShownForType<NumSpin>(dlg, "QSP_Delay_", "QSP_DelayB_", SpeakerType(2));
    auto* units = Find<ComBoxBtn>(dlg, QStringLiteral("QCOMBOX_DelayUint"));
    if (!ch1 || !ch3 || !units)
        return;

    ChooseFromList(units, DelaySelectorFromUnit(kDelayUnitMs));
    TypeAndLeave(ch1, QStringLiteral("2.5"), ch3);
    Check(delay(0) == 120, QStringLiteral("CH1's delay is %1 steps, not 2.5 ms").arg(delay(0)));
    ChooseFromList(units, DelaySelectorFromUnit(kDelayUnitCm));
    Check(g_DelayUnit == kDelayUnitCm, QStringLiteral("the delay unit is %1, not cm").arg(g_DelayUnit));
    TypeAndReturn(ch3, QStringLiteral("50"));
    const int cm50 = DelayStepsFromText(QStringLiteral("50"), kDelayUnitCm);
    Check(delay(2) == cm50 && cm50 > 0, QStringLiteral("CH3's delay is %1 steps, not 50 cm (%2)").arg(delay(2)).arg(cm50));
    Check(delay(0) == 120, QStringLiteral("CH1's delay moved with CH3's: %1").arg(delay(0)));

    // Front delays linked by side: CH3 by 20 cm more takes CH2 along by as many steps.
    Click(Find<myPushButton>(dlg, QStringLiteral("Qbtn_FrontDelayLink")));
    Check(g_DelayLinkMode == 0, QStringLiteral("the delay link mode is %1, not front").arg(g_DelayLinkMode));
    Check(g_DelayLinkGroup[1] == g_DelayLinkGroup[2] && g_DelayLinkGroup[0] != g_DelayLinkGroup[2],
          QStringLiteral("the front right speakers are not linked alone"));
    const int before[3] = {delay(0), delay(1), delay(2)};
    const QString longer = QString::number(DelayStepsToUnit(before[2], kDelayUnitCm) + 20.0);
    TypeAndLeave(ch3, longer, ch1);
    Check(delay(2) > before[2], QStringLiteral("CH3's delay did not grow: %1").arg(delay(2)));
    Check(delay(1) - before[1] == delay(2) - before[2],
          QStringLiteral("CH2's delay moved %1 steps, CH3's %2").arg(delay(1) - before[1]).arg(delay(2) - before[2]));
    Check(delay(0) == before[0], QStringLiteral("CH1's delay moved with CH3's"));

    // Guarded first: the window deletes itself once closed.
    QPointer<DelayDlg> closing(dlg);
    Click(Find<QPushButton>(dlg, QStringLiteral("QB_CloseDlg")));
    SpinUntil([&] { return closing.isNull() || !closing->isVisible(); }, 2000);
    Check(closing.isNull() || !closing->isVisible(), QStringLiteral("the time-alignment window did not close"));
}

// 5. Bluetooth as the main source from the source dialog; the mix of high level 1 into
// CH1 one step up in the mix matrix; the power-off delay one step longer.
void SessionWalk::InputAndMixer()
{
    auto* bar = m_Window->findChild<InputSourceDlg*>();
    Click(Find<QPushButton>(bar, QStringLiteral("QBtn_InputSource")));
    auto* source = qobject_cast<AudioSetDlg*>(VisibleTopLevel(QStringLiteral("AudioSetDlg")));
    if (!source) {
        Fail(QStringLiteral("the source dialog did not open"));
        return;
    }
    Check(QTest::qWaitForWindowExposed(source), QStringLiteral("the source dialog was not shown"));
    const int bluetooth = 2;
    Click(Find<QWidget>(source, QStringLiteral("QB_BLE")));
    Click(Find<QWidget>(source, QStringLiteral("QB_next")));
    Check(g_SystemRecords[kSysMainSource] == bluetooth,
          QStringLiteral("the main source is %1, not Bluetooth").arg(g_SystemRecords[kSysMainSource]));
    Check(!VisibleTopLevel(QStringLiteral("AudioSetDlg")), QStringLiteral("the source dialog stayed open"));

    // The mix matrix from the options menu; it runs modally, so the script works it.
    uint8_t* level = OutputBytes(g_LiveProgram, 0) + kOutMix;
    const int mixBefore = *level;
    m_Presenter->onDialog = [&](QDialog* d) {
        auto* matrix = qobject_cast<MixInputDlg*>(d);
        if (!matrix)
            return int(ScriptedPresenter::kNoResult);
        ShowRun(matrix);
        const QList<MixRouteWidget*> strips = matrix->findChildren<MixRouteWidget*>();
        MixControl* cell = strips.isEmpty() ? nullptr : strips.first()->Cell(0);
        const bool up = mixBefore < 100;
        Click(cell ? cell->findChild<QWidget*>(QLatin1String(up ? "QBtn_Add" : "QBtn_Redu")) : nullptr);
        SpinUntil([&] { return *level != mixBefore; }, 2000);
        Check(*level == mixBefore + (up ? 1 : -1), QStringLiteral("the mix level is %1, was %2").arg(*level).arg(mixBefore));
        Click(Find<QWidget>(matrix, QStringLiteral("btnMenu_Close")));
        return int(ScriptedPresenter::kNoResult);
    };
    ChooseOption("合频设置");
    Check(!VisibleTopLevel(QStringLiteral("MixInputDlg")), QStringLiteral("the mix matrix stayed open"));

    // The power-off delay, also modal.
    const int offBefore = g_SystemRecords[kSysPowerOffDelay];
    m_Presenter->onDialog = [&](QDialog* d) {
        auto* off = qobject_cast<DelayOFFDlg*>(d);
        if (!off)
            return int(ScriptedPresenter::kNoResult);
        ShowRun(off);
        Click(Find<QWidget>(off, QStringLiteral("QBtn_DelayAdd")));
        SpinUntil([&] { return g_SystemRecords[kSysPowerOffDelay] != offBefore; }, 2000);
        Click(Find<QWidget>(off, QStringLiteral("QB_CloseDlg")));
        return int(ScriptedPresenter::kNoResult);
    };
    ChooseOption("关机延时");
    m_Presenter->onDialog = nullptr;
    Check(g_SystemRecords[kSysPowerOffDelay] == offBefore + 1,
          QStringLiteral("the power-off delay is %1, was %2").arg(g_SystemRecords[kSysPowerOffDelay]).arg(offBefore));
    Check(!VisibleTopLevel(QStringLiteral("DelayOFFDlg")), QStringLiteral("the power-off delay dialog stayed open"));
}

namespace {

bool SameOutputs(const ProgramBlock& a, const ProgramBlock& b)
{
    return std::memcmp(a.outputs, b.outputs, sizeof a.outputs) == 0;
}

} // namespace

// The slot dialog of the stored-program strip, opened by its recall or store button.
MCUPreset_Load_Save_Dlg* SessionWalk::OpenSlotDialog(bool recall)
{
    auto* strip = m_Window->findChild<MCUPresetDlg*>();
    Click(Find<QPushButton>(strip, QLatin1String(recall ? "QB_Read_MCUPreset" : "QB_Write_MCUPreset")));
    auto* dlg = qobject_cast<MCUPreset_Load_Save_Dlg*>(VisibleTopLevel(QStringLiteral("MCUPreset_Load_Save_Dlg")));
    if (!dlg)
        Fail(QStringLiteral("the %1 dialog did not open").arg(QLatin1String(recall ? "recall" : "store")));
    else
        Check(QTest::qWaitForWindowExposed(dlg), QStringLiteral("the stored-program dialog was not shown"));
    return dlg;
}

void SessionWalk::CloseSlotDialog(MCUPreset_Load_Save_Dlg* dlg)
{
    QPointer<MCUPreset_Load_Save_Dlg> closing(dlg);
    Click(Find<QPushButton>(dlg, QStringLiteral("QB_CloseDlg")));
    SpinUntil([&] { return closing.isNull() || !closing->isVisible(); }, 2000);
}

// Recalls place n from the open dialog and waits until the unit's program arrived.
void SessionWalk::RecallPlace(MCUPreset_Load_Save_Dlg* dlg, int n)
{
    Click(Find<QWidget>(dlg, QStringLiteral("QB_UserID%1").arg(n)));
    const ProgramBlock place = Unit()->storedProgram(n);
    if (!SpinUntil([&] { return PendingCommands().isEmpty() && SameOutputs(g_LiveProgram, place); }, 10000))
        Fail(QStringLiteral("place %1 did not arrive").arg(n));
    WaitIdle();
    Check(NameText(g_LiveProgram.name) == NameText(place.name),
          QStringLiteral("the live program is named \"%1\" after recalling place %2").arg(NameText(g_LiveProgram.name)).arg(n));
    Check(g_SystemRecords[kSysProgramNumber] == n, QStringLiteral("program number %1 after recalling place %2").arg(g_SystemRecords[kSysProgramNumber]).arg(n));
}

// 6. The tuning stored in place 2 under a Chinese name, place 1 recalled, then place 2.
void SessionWalk::StoredPrograms()
{
    const QString name = QString::fromUtf8("客户调音");
    const ProgramBlock tuned = g_LiveProgram;
    CheckSystemWrites(m_SystemWrites, QString());
    MCUPreset_Load_Save_Dlg* store = OpenSlotDialog(false);
    if (!store)
        return;
    m_Presenter->onDialog = [&](QDialog* d) {
        auto* entry = qobject_cast<SaveDlg*>(d);
        if (!entry)
            return int(ScriptedPresenter::kNoResult);
        ShowRun(entry);
        CommitText(Find<QLineEdit>(entry, QStringLiteral("QEdit_Name")), name);
        Click(Find<QPushButton>(entry, QStringLiteral("QB_next")));
        return entry->result();
    };
    Click(Find<QWidget>(store, QStringLiteral("QB_UserID2")));
    m_Presenter->onDialog = nullptr;
    if (!SpinUntil([&] { return PendingCommands().isEmpty() && NameText(Unit()->storedProgram(2).name) == name; }, 10000))
        Fail(QStringLiteral("place 2 was not stored"));
    WaitIdle();
    const QString afterStore = UnitDiffersFromModel();
    Check(afterStore.isEmpty(), QStringLiteral("after the store: ") + afterStore);
    // The store makes the place current on the unit by itself.
    CheckSystemWrites({}, QStringLiteral("the store"));
    Check(SameOutputs(Unit()->storedProgram(2), tuned), QStringLiteral("place 2 does not hold the tuning"));
    auto* button = Find<QPushButton>(store, QStringLiteral("QB_UserID2"));
    Check(button && button->text() == name, QStringLiteral("place 2's button shows \"%1\"").arg(button ? button->text() : QString()));
    CloseSlotDialog(store);

    MCUPreset_Load_Save_Dlg* recall = OpenSlotDialog(true);
    if (!recall)
        return;
    RecallPlace(recall, 1);
    Check(!SameOutputs(g_LiveProgram, tuned), QStringLiteral("place 1 holds the tuning too"));
    RecallPlace(recall, 2);
    Check(SameOutputs(g_LiveProgram, tuned), QStringLiteral("recalling place 2 did not bring the tuning back"));
    Check(NameText(g_LiveProgram.name) == name, QStringLiteral("the live program is named \"%1\"").arg(NameText(g_LiveProgram.name)));
    auto* shown = m_Window->findChild<QLabel*>(QStringLiteral("QLabel_CurEffName"));
    Check(shown && shown->text().endsWith(name), QStringLiteral("the window shows \"%1\"").arg(shown ? shown->text() : QString()));
    CloseSlotDialog(recall);
    CheckSystemWrites({}, QStringLiteral("the recalls"));
}

// Presses the file button and picks the entry with this source text.
void SessionWalk::ChooseFileEntry(const char* source)
{
    const QString text = Tr("PresetFileBtn", source);
    ChooseMenuEntry(Find<QWidget>(m_Window, QStringLiteral("QB_File_Menu")),
                    [&](const QString& t, const QVariant&) { return t == text; });
}

// 7. The whole unit saved to a file; CH1's phase and band 10's gain changed; the file
// loaded back, which puts both back on the unit.
void SessionWalk::WholeUnitFile()
{
    const QString path = QDir(m_Home.path()).filePath(QStringLiteral("Documents/Car"));
    CheckSystemWrites(m_SystemWrites, QString());
    m_Presenter->fileAnswers << path;
    ChooseFileEntry("保存整机场景");
    Expect("PresetFileBtn", "保存整机场景成功");
    if (!SpinUntil([&] { return !m_Presenter->messages.isEmpty(); }, 15000)) {
        Fail(QStringLiteral("the whole unit was not saved"));
        return;
    }
    WaitIdle();
    const QString afterSave = UnitDiffersFromModel();
    Check(afterSave.isEmpty(), QStringLiteral("after the save: ") + afterSave);
    // The file's name makes the live program one of its own on the unit by itself.
    CheckSystemWrites({}, QStringLiteral("the save"));
    Check(QFileInfo::exists(path + QStringLiteral(".jsah")), QStringLiteral("no file Car.jsah"));
    Check(NameText(g_LiveProgram.name) == QStringLiteral("Car"), QStringLiteral("the live program is named \"%1\"").arg(NameText(g_LiveProgram.name)));
    const ProgramBlock saved = g_LiveProgram;

    auto* form = m_Window->findChild<PhaseGainForm*>();
    Click(Find<myPushButton>(form, QStringLiteral("QBtn_Phase")));
    OutEQControls* row = nullptr;
    for (OutEQControls* r : m_Window->findChildren<OutEQControls*>())
        if (r->Band() == 9)
            row = r;
    auto* gain = row ? Find<NumSpin>(row, QStringLiteral("QSpin_EQDB")) : nullptr;
    TypeAndLeave(gain, QStringLiteral("-4.5"), row ? Find<NumSpin>(row, QStringLiteral("QSpin_EQBW")) : nullptr);
    const auto bandGain = [](const ProgramBlock& p) { return int(ReadS16(p.outputs[0].bytes + 9 * kItemSize + kBandGain)); };
    Check(bandGain(g_LiveProgram) == 555, QStringLiteral("band 10's gain is %1").arg(bandGain(g_LiveProgram)));
    WaitIdle();
    Check(bandGain(Unit()->liveProgram()) == 555, QStringLiteral("the unit did not get band 10's gain"));
    CheckSystemWrites({}, QStringLiteral("the edits"));

    m_Presenter->fileAnswers << path + QStringLiteral(".jsah");
    ChooseFileEntry("加载整机场景");
    if (!SpinUntil([&] { return PendingCommands().isEmpty() && SameOutputs(Unit()->liveProgram(), saved); }, 15000))
        Fail(QStringLiteral("the file's program did not reach the unit"));
    Check(SameOutputs(g_LiveProgram, saved), QStringLiteral("the model does not hold the file's program"));
    for (int g = 1; g <= kUserProgramCount; ++g)
        Check(SameOutputs(Unit()->storedProgram(g), g_UserPrograms[g - 1]),
              QStringLiteral("stored program %1 is not the file's").arg(g));
    // Only the download's own.
    CheckSystemWrites({kSysIdProgram, kSysIdEffects}, QStringLiteral("the load"));
}

// Runs the data-lock dialog from the window's button; the script types the password.
void SessionWalk::RunLockDialog(const QString& password)
{
    m_Presenter->onDialog = [&](QDialog* d) {
        auto* lock = qobject_cast<EncryPwd_Dlg*>(d);
        if (!lock)
            return int(ScriptedPresenter::kNoResult);
        ShowRun(lock);
        auto* edit = Find<QLineEdit>(lock, QStringLiteral("QEdit_Encry"));
        Click(edit);
        QTest::keyClicks(edit, password);
        Click(Find<QPushButton>(lock, QStringLiteral("QB_next")));
        const int result = lock->result();
        if (lock->isVisible())
            Click(Find<QPushButton>(lock, QStringLiteral("QB_CloseDlg")));
        return result;
    };
    Click(Find<QPushButton>(m_Window, QStringLiteral("QBtn_Encry")));
    m_Presenter->onDialog = nullptr;
}

// 8. The data locked with a password; a wrong password refused; unlocked with the right one.
void SessionWalk::DataLock()
{
    const QString password = QStringLiteral("Qw3rty");
    auto unitMark = [this](int ch) { return int(Unit()->liveProgram().outputs[ch].bytes[kOutLock]); };
    auto* lockButton = Find<QPushButton>(m_Window, QStringLiteral("QBtn_Encry"));
    auto* lockLabel = Find<QLabel>(m_Window, QStringLiteral("LabelEncryDlg"));
    RunLockDialog(password);
    Check(g_DataLocked, QStringLiteral("the data is not locked"));
    Check(lockLabel && lockLabel->isVisible(), QStringLiteral("the window does not show the lock"));
    Check(lockButton && lockButton->text() == Tr("MXQ736", "解密"), QStringLiteral("the lock button reads \"%1\"").arg(lockButton ? lockButton->text() : QString()));
    WaitIdle();
    for (int ch = 0; ch < kOutputCount; ++ch)
        Check(unitMark(ch) == 0x21, QStringLiteral("CH%1 is not locked on the unit (mark %2)").arg(ch + 1).arg(unitMark(ch), 0, 16));
    Check(std::memcmp(Unit()->liveProgram().outputs[0].bytes + kOutPassword, password.toLatin1().constData(), 6) == 0,
          QStringLiteral("the unit does not hold the password"));
    const QString afterLock = UnitDiffersFromModel();
    Check(afterLock.isEmpty(), QStringLiteral("after the lock: ") + afterLock);

    Expect("EncryPwd_Dlg", "密码错误");
    RunLockDialog(QStringLiteral("Qw3rtX"));
    Check(g_DataLocked, QStringLiteral("a wrong password unlocked the data"));
    RunLockDialog(password);
    Check(!g_DataLocked, QStringLiteral("the right password did not unlock the data"));
    Check(lockLabel && !lockLabel->isVisible(), QStringLiteral("the window still shows the lock"));
    Check(lockButton && lockButton->text() == Tr("MXQ736", "加密"), QStringLiteral("the lock button reads \"%1\"").arg(lockButton ? lockButton->text() : QString()));
    WaitIdle();
    for (int ch = 0; ch < kOutputCount; ++ch)
        Check(unitMark(ch) == 0x20, QStringLiteral("CH%1 is still locked on the unit (mark %2)").arg(ch + 1).arg(unitMark(ch), 0, 16));
}

// 9. The unit unplugged: the link ends with one message; plugged back in, the window
// links and reads it again.
void SessionWalk::UnplugAndPlug()
{
    Expect("MXQ736", "USB连接已断开");
    Unit()->unplug();
    if (!SpinUntil([] { return !g_UsbLinked; }, 8000)) {
        Fail(QStringLiteral("the link did not end"));
        return;
    }
    Check(!m_Window->Link(), QStringLiteral("a link is left after the unplug"));
    auto* name = m_Window->findChild<QLabel*>(QStringLiteral("QLabel_CurEffName"));
    Check(name && name->text().isEmpty(), QStringLiteral("the program name is still shown"));
    // The unit's own state is what the window reads again.
    const ProgramBlock held = Unit()->liveProgram();
    Unit()->plug();
    if (!WaitLinkedAndRead(15000)) {
        Fail(QStringLiteral("the unit was not linked and read again"));
        return;
    }
    Check(SameOutputs(g_LiveProgram, held), QStringLiteral("the model is not the unit's program"));
    // A new link starts unlinked: only the current channel's caption is marked.
    for (CH_OutRoute* strip : m_Window->findChildren<CH_OutRoute*>()) {
        const bool marked = strip->Caption()->styleSheet().contains(QLatin1String("bold"));
        Check(marked == (strip->RouteID() == g_CurrentChannel),
              QStringLiteral("CH%1's caption is %2marked after the new link").arg(strip->RouteID() + 1).arg(marked ? "" : "not "));
    }
    Check(name && name->text().endsWith(QStringLiteral("Car")), QStringLiteral("the window shows \"%1\"").arg(name ? name->text() : QString()));
}

// 10. A firmware upgrade from the options menu with a generated file; the loader ends up
// with the file's images, and the person links the unit again.
void SessionWalk::FirmwareUpgrade()
{
    const QByteArray bytes = fw::SmallFile(4 + 100, 4 + 60);
    const QString file = QDir(m_Home.path()).filePath(QStringLiteral("Documents/firmware.bin"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            Fail(QStringLiteral("cannot write the firmware file"));
            return;
        }
    }
    LoaderTiming fast;
    fast.bootMs = 50;
    Unit()->setLoaderTiming(fast);
    Expect("MXQ736", "固件更新完成");
    bool progressShown = false;
    bool progressEnded = false;
    m_Presenter->fileAnswers << file;
    m_Presenter->onDialog = [&](QDialog* d) -> int {
        if (auto* upgrade = qobject_cast<UpgradeDlg*>(d)) {
            ShowRun(upgrade);
            Click(Find<QPushButton>(upgrade, QStringLiteral("m_bBrowse")));
            Click(Find<QPushButton>(upgrade, QStringLiteral("QButton_Upgrade")));
            // The options menu closes it once the upgrade has started.
            SpinUntil([upgrade] { return !upgrade->isVisible(); }, 60000);
            return QDialog::Rejected;
        }
        if (auto* progress = qobject_cast<UpgradeProcessDlg*>(d)) {
            progressShown = true;
            ShowRun(progress);
            progressEnded = SpinUntil([progress] { return !progress->isVisible(); }, 60000);
            return QDialog::Accepted;
        }
        return ScriptedPresenter::kNoResult;
    };
    ChooseOption("固件更新");
    m_Presenter->onDialog = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Check(progressShown && progressEnded, QStringLiteral("the upgrade progress did not run to its end"));
    Check(Unit()->upgradeFinished(), QStringLiteral("the loader did not finish"));
    const FirmwareParse parsed = ParseFirmware(bytes);
    Check(Unit()->loaderMcuImage() == fw::Padded(parsed.transfer.mcu), QStringLiteral("the loader's MCU image is not the file's"));
    Check(Unit()->loaderPanelImage() == fw::Padded(parsed.transfer.panel), QStringLiteral("the loader's panel image is not the file's"));
    Check(!g_UpgradeMode && !g_UpgradeInProgress, QStringLiteral("the upgrade flags are still set"));

    // Linked again with the connect button.
    auto* bar = m_Window->findChild<InputSourceDlg*>();
    Click(Find<QWidget>(bar, QStringLiteral("QBtn_LinkUSB")));
    if (!WaitLinkedAndRead(15000))
        Fail(QStringLiteral("the unit was not linked again after the upgrade"));
}
