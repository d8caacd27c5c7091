#pragma once
// Watches udev for hidraw nodes coming and going. Lives in the GUI thread: the monitor's
// socket sits on a QSocketNotifier, so events arrive between other events.
#include <QObject>
#include <QString>

struct udev;
struct udev_monitor;
class QSocketNotifier;

class UdevHotplug : public QObject {
    Q_OBJECT
public:
    explicit UdevHotplug(QObject* parent = nullptr);
    ~UdevHotplug() override;

    // Starts watching; false (and nothing watched) when udev is not reachable.
    bool start();
    bool running() const { return monitor_ != nullptr; }

signals:
    void deviceArrived(const QString& node);
    void deviceRemoved(const QString& node);

private:
    void readEvents();
    void stop();

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};
