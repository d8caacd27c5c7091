#pragma once
// One tuning session as an installer works it: the program started as main() starts it,
// on a virtual unit, with a scripted presenter answering the questions, driven by mouse
// and key events on the real widgets. Shared by the session test (with its checks) and
// the session benchmark (without them).
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include <Qt>

class ComBoxBtn;
class MCUPreset_Load_Save_Dlg;
class QDialog;
class MXQ736;
class QSplashScreen;
class QWidget;
class ScriptedPresenter;
class VirtualBackend;
class VirtualUnit;

class SessionWalk {
public:
    struct Options {
        int language = 2;      // 1 English, 2 Chinese, 3 Japanese
        float scale = 1.0f;    // 1.25: the scale of a 144 dpi screen
    };

    struct Step {
        QString name;
        void (SessionWalk::*run)();
    };
    // The steps of the walk, in order.
    static QList<Step> Steps();
    // The steps whose time from input to unit the benchmark measures.
    static QList<Step> TimedSteps();

    explicit SessionWalk(const Options& options);
    ~SessionWalk();
    SessionWalk(const SessionWalk&) = delete;
    SessionWalk& operator=(const SessionWalk&) = delete;

    // Starts the program as main() does and runs its event loop until the window shows.
    bool Start();

    // Runs one step: its input events, then waits until the link is idle. The step's own
    // checks and the checks after every step land in Failures().
    void Run(const Step& step);
    QStringList Failures() const { return m_Failures; }
    void ClearFailures() { m_Failures.clear(); }

    // The checks after every step: unit and model copies equal, nothing queued, no
    // message or window the step does not expect.
    void CheckAfterStep();

    // Waits until the link is idle (no change waiting, only polls queued, no command).
    bool WaitIdle(int ms = 20000);
    // Empty when the unit's records equal the model's live and sent copies, otherwise
    // what differs.
    QString UnitDiffersFromModel() const;
    // The unit holds the model's live records (the benchmark's end of a step).
    bool UnitHoldsModel() const;
    bool WaitUntilUnitHolds(int ms);
    // Pause between the two looks of WaitIdle (50 ms; the benchmark uses 0).
    void SetSettleMs(int ms) { m_SettleMs = ms; }

    // Benchmark figures: every input that changed the model (at once or within 400 ms),
    // from the input event (and from the change) until the unit holds the model and the
    // link is idle, with the wire floor: the least time the frames the unit received after
    // the change need until it holds the change (reports at reportMs each, the link's
    // pause between exchanges, no answer to a write at the end; status polls not counted).
    struct Timing {
        int inputs = 0;
        int frames = 0;
        double ms = 0;            // from the input events
        double fromChangeMs = 0;  // from the model changes (without the controls' own delays)
        double floorMs = 0;
    };
    void SetTiming(bool on, double reportMs) { m_Timing = on; m_ReportMs = reportMs; }
    Timing StepTiming() const { return m_StepTiming; }
    void ResetStepTiming() { m_StepTiming = Timing(); }

    MXQ736* Window() const { return m_Window; }
    VirtualUnit* Unit() const;
    ScriptedPresenter& Presenter() const { return *m_Presenter; }
    // Messages the step expects, in order (source texts, translated when shown).
    QStringList ExpectedMessages() const { return m_Expected; }

    // The steps.
    void FindAndRead();
    void SpeakerTypesAndLink();
    void EqualiserAndGains();
    void TimeAlignment();
    void InputAndMixer();
    void StoredPrograms();
    void WholeUnitFile();
    void DataLock();
    void UnplugAndPlug();
    void FirmwareUpgrade();

private:
    class InputClock;
    friend class InputClock;

    template <class T>
    T* Find(QObject* root, const QString& name);
    template <class T>
    T* FindIn(const QString& window, const QString& name);
    void Fail(const QString& what);
    void Check(bool ok, const QString& what);
    void Expect(const char* context, const char* source);
    QString Tr(const char* context, const char* source) const;

    // Input.
    void Click(QWidget* w, Qt::MouseButton button = Qt::LeftButton);
    void ClickAt(QWidget* w, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton);
    QWidget* ClickAndType(QWidget* box, const QString& text);
    void TypeAndLeave(QWidget* box, const QString& text, QWidget* next);
    void TypeAndReturn(QWidget* box, const QString& text);
    void Drag(QWidget* w, const QPoint& from, const QPoint& to);
    template <class T>
    T* ShownForType(QWidget* root, const char* prefix, const char* prefixB, int type);
    void ChooseOption(const char* source);
    void ChooseFileEntry(const char* source);
    void RunLockDialog(const QString& password);
    void CommitText(QWidget* edit, const QString& text);
    MCUPreset_Load_Save_Dlg* OpenSlotDialog(bool recall);
    void CloseSlotDialog(MCUPreset_Load_Save_Dlg* dlg);
    void RecallPlace(MCUPreset_Load_Save_Dlg* dlg, int n);
    void ShowRun(QDialog* dialog);
    void ChooseFromList(ComBoxBtn* box, int row);
    void Key(QWidget* w, Qt::Key key, int count = 1);
    void ChooseMenuEntry(QWidget* button, const std::function<bool(const QString& text, const QVariant& data)>& pick);

    void WatchSystemWrites();
    void CheckSystemWrites(const QList<int>& expected, const QString& when);
    void CheckOnlyPolls(int mark, const QString& when);

    bool WaitLinkedAndRead(int ms);
    QWidget* VisibleTopLevel(const QString& className) const;

    Options m_Options;
    QTemporaryDir m_Home;
    std::unique_ptr<VirtualBackend> m_Backend;
    std::unique_ptr<ScriptedPresenter> m_Presenter;
    MXQ736* m_Window = nullptr;
    QSplashScreen* m_Splash = nullptr;
    QStringList m_Failures;
    QStringList m_Expected;
    QString m_StepName;
    QList<int> m_ExitCodes;
    int m_SettleMs = 50;
    bool m_Timing = false;
    double m_ReportMs = 1.0;
    bool m_Measured = false;
    double m_LookMs = 0;
    Timing m_StepTiming;
    // The unit's writes of system ids 52 and 8, collected as they arrive.
    QTimer m_WriteWatch;
    QList<int> m_SystemWrites;
    int m_WatchedRequests = 0;
};
