#pragma once
// Helpers of the upgrade tests: a recording upgrade host, form children by name and
// firmware files on disk.
#include <QFile>
#include <QString>
#include <QWidget>

#include "upgrade/UpgradeHost.h"

class FakeUpgradeHost : public UpgradeHost {
public:
    FakeUpgradeHost() { UpgradeHost::setInstance(this); }
    ~FakeUpgradeHost() override
    {
        if (UpgradeHost::instance() == this)
            UpgradeHost::setInstance(nullptr);
    }
    bool EndNormalLink() override
    {
        ++linkEnds;
        return true;
    }
    int linkEnds = 0;
};

template <typename T>
T* Child(QWidget* w, const char* name)
{
    T* child = w->findChild<T*>(QLatin1String(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

inline QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}
