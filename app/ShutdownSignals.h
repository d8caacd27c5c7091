#pragma once
// SIGINT, SIGTERM and SIGHUP as a Qt signal in the GUI thread: the handler only writes a
// byte to a socket pair, a notifier on the other end emits received(). InstallHandlers may
// run before the application object exists; a signal caught then waits in the pair. A
// signal ignored when the handlers are installed stays ignored. One instance at a time; the
// destructor puts back the actions the handlers replaced.
#include <QObject>

class QSocketNotifier;

class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

    // Catches the three signals from now on (once; the constructor calls it too).
    static bool InstallHandlers();

    // False when the socket pair or the handlers could not be set up.
    bool IsActive() const { return m_Notifier != nullptr; }
    // A signal arrived already (before anything was connected, for instance).
    bool HasReceived() const { return m_Received; }

signals:
    void received(int signalNumber);

private:
    void ReadSignal();

    QSocketNotifier* m_Notifier = nullptr;
    bool m_Received = false;
};
