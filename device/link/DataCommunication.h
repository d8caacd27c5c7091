#pragma once
// The protocol link to one unit. The GUI thread owns the model: it queues request frames
// through the request slots and applies the replies; a worker thread owns the device for the
// length of a session, moves the frames and hands every reply back by value.
#include "device/link/BufDataProce.h"
#include "device/link/LinkSession.h"
#include "device/link/LinkSettings.h"
#include "device/link/UnitItems.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

class ReportDevice;

class DataCommunication : public QObject {
    Q_OBJECT
public:
    explicit DataCommunication(QObject* parent = nullptr);
    ~DataCommunication() override;

    // Clears the flags and the queue, queues the version read and starts the worker on the
    // device. The device must stay open until StopSession() returns.
    bool StartSession(ReportDevice* device);
    // The same on the unit HID_UsbTool has open; false when none is.
    bool StartSession();
    // Stops and joins the worker (within the stop time limit), clears the queue and flags.
    // False when the worker did not end in time; it then touches the device no more than
    // its current report call.
    bool StopSession();
    bool IsRunning() const;

    // A worker of another kind in place of the protocol worker, run on its own thread with a
    // new session, the device and a copy of the settings; nothing is queued for it and the
    // change detector stays off. Its events reach the signals as the protocol worker's do.
    // The firmware transfer starts this way (StartUpgrade). Stopped by StopSession.
    using SessionWorker = std::function<void(std::shared_ptr<LinkSession>, ReportDevice*, LinkSettings)>;
    bool StartWorker(ReportDevice* device, SessionWorker worker);
    // Hands the re-opened device (null: re-opening failed) to the waiting upgrade worker.
    void AnswerReopen(ReportDevice* device);

    int GetProgress() const;
    void MarkProgramCustom(bool force);
    void SetMainOutputSwitch(bool on);
    void QueueWrite(int cls, int id, int sub, int group, int whole, int progress);
    void QueueRead(int cls, int id, int sub, int group, int progress);
    bool QueueReadAll();

    // Applies one checked reply in the GUI thread, as the worker's hand-over does.
    void HandleReply(const ReplyFrame& reply, int progress);

    // What the link still has to send: the requests queued other than status polls, and
    // what the model holds that no detector pass has taken yet.
    struct Work {
        int writes = 0;
        int reads = 0;
        BufDataProce::Pending model;
        int Count() const { return writes + reads + model.Count(); }
        bool IsEmpty() const { return Count() == 0; }
        // Something other than a read: what goes out changes the unit.
        bool ChangesUnit() const { return writes > 0 || model.Count() > model.reads; }
        bool Reads() const { return reads + model.reads > 0; }
    };
    Work WorkLeft() const;
    // The settings of the model the unit lacks, as far as this link knows, with the head of
    // the queue taken as gone out (UnitItems::Count).
    UnitItems::Lacking SettingsLacking() const;
    bool IsIdle() const { return WorkLeft().IsEmpty(); }
    // Requests not yet answered, head first.
    QList<QueuedRequest> QueuedRequests() const;
    // Replies of the unit handled so far in this object's life, of any kind.
    int AnswerCount() const { return m_answers; }
    // Of those, the ones that answered a request other than a status poll.
    int CompletedCount() const { return m_completed; }
    BufDataProce* ChangeDetector() const { return m_detector; }
    LinkSettings& Settings() { return m_settings; }

signals:
    void USB_Closed();
    void showProcessBar();
    void submitPersent(int);
    void readSysDataOver();
    void readOutDataOver();
    void readOutAllData();
    // The last read of the stored programs was answered, but not every read brought its
    // record: what the model holds of them is not what the unit holds.
    void readOutAllFailed();
    void reLampDataOver();
    void reDataOver();
    void sendDownPresetFile(bool);
    void showHexProcess(QString);
    void ReOpenUSB();
    void closeUpDateHex();
    void updateEffName();

public slots:
    void SendSYSID(int mID);
    void SendOutDataID(int nChannelID, int nDataID);
    void SendMusicDataID(int nChannelID, int nDataID);
    void DownPresetFile();
    void GetAllUserProgroms();
    void SetCHType_Config(int type);
    void DownMCUPreset(bool nFlag);
    void DownMCUPreset();
    void UpMCUPreset();
    void DelPGGroupID(int mPGID);
    // Re-opens the upgrade unit by its USB location (HID_UsbTool::ReopenDevice) and
    // answers the upgrade worker.
    bool ReopenUpgradeDevice();

private slots:
    void onLinkNotify();

private:
    class BlockScope;
    void commitBlock();
    void handleEvent(const LinkEvent& event);
    void answerAsk();
    void OnSystemReply(const ReplyFrame& reply);
    void OnOutputReply(const ReplyFrame& reply);
    void OnMusicReply(const ReplyFrame& reply);
    void OnVersionReply(const ReplyFrame& reply);
    void NoteStoredProgramRead(const ReplyFrame& reply, bool brought);
    bool NumberedRequestQueued() const;
    void reportClosed();

    BufDataProce* m_detector = nullptr;
    LinkSettings m_settings;
    std::shared_ptr<LinkSession> m_session;
    std::thread m_worker;
    ReportDevice* m_device = nullptr; // the device the worker runs on
    std::vector<QueuedRequest> m_block;  // frames of the slot now running
    int m_blockDepth = 0;
    int m_progress = 0;
    int m_answers = 0;
    int m_completed = 0;
    UnitItems m_unitItems;  // what the unit acknowledged
    int m_readBacks = 0;  // read-backs queued and not yet handled here; edits wait meanwhile
    bool m_readAllRunning = false;
    bool m_closedReported = false;
    bool m_storedReadsComplete = true;  // every stored-program read so far brought its record
    // A read of the live records or of the names came back without its data: the link ends
    // once the numbered requests under way are answered, and the unit is read afresh.
    bool m_modelUnlikeUnit = false;
};
