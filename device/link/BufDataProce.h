#pragma once
// The change detector: compares the live records of the model with their last-sent copies
// and turns the first difference, or a pending whole-unit command, into one request signal.
// Runs in the GUI thread, like every other user of the model.
#include <QObject>

class BufDataProce : public QObject {
    Q_OBJECT
public:
    explicit BufDataProce(QObject* parent = nullptr);

    // One pass: emits exactly one request signal (a gated store or recall is followed by a
    // status poll). Copies what it sends into the last-sent copies first. Returns 1.
    int checkForChanges();
    // True when the next pass would emit something other than a status poll.
    bool HasPendingChange() const;
    // Requests the model still holds for the unit: pending commands and flags, and the
    // 8-byte items that differ from their last-sent copies.
    static int PendingItemCount();

signals:
    void sendSYSData(int);
    void delPGGroup(int);
    void sendMusicData(int, int);
    void sendOutputData(int, int);
    void sendPresetFile();
    void getAllUserProgrom();
    void setConfigFlg(int);
    void setDownMCUPreset();
    void setUpMCUPreset();

private:
    bool checkGate();
    bool checkFlags();
    bool checkSystemRecords();
    bool checkMusic();
    bool checkOutputBands();
    bool checkOutputItems(int ch);
};
