#pragma once
// HOME and the XDG folders inside one temporary folder while it lives, so files the
// program keeps in the documents folder (the factory-default file) are written there.
#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <QtGlobal>

struct TemporaryHome {
    QTemporaryDir dir;
    const QList<QByteArray> names{"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    QList<QByteArray> saved;

    TemporaryHome()
    {
        for (const QByteArray& name : names) {
            saved << qgetenv(name.constData());
            qputenv(name.constData(), name == "HOME" ? dir.path().toLocal8Bit() : dir.filePath(name).toLocal8Bit());
        }
    }
    ~TemporaryHome()
    {
        for (int i = 0; i < names.size(); ++i) {
            if (saved[i].isNull())
                qunsetenv(names[i].constData());
            else
                qputenv(names[i].constData(), saved[i]);
        }
    }
};
