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
    // What the model holds for the unit and no pass has taken yet, in one walk.
    struct Pending {
        int commands = 0;  // whole-unit commands behind the command gate
        int reads = 0;     // the read of all stored programs
        int requests = 0;  // a delete, the program name
        int items = 0;     // 8-byte items that differ from their last-sent copies
        bool gated = false;
        // The gate without its command yet counts as one: an operation is being prepared.
        int Count() const { return commands + reads + requests + items + (gated && commands == 0 ? 1 : 0); }
        // The next pass emits something other than a status poll.
        bool SendsNext() const { return gated ? commands > 0 : reads + requests + items > 0; }
    };
    static Pending PendingWork();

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
