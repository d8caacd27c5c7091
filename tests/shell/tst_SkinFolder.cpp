// The built program keeps its scaled skin pictures in one folder of the user's cache: a
// run that is killed leaves no folder of its own in the temporary folder, the next start
// uses the same folder, and one removed is made again.
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "app/Startup.h"
#include "model/GlobalConstants.h"

namespace {

// The pictures (PNG files) anywhere under a folder.
QStringList PicturesUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

QStringList EntriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

class tst_SkinFolder : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    QTemporaryDir temp;
    QTemporaryDir cache;
    QTemporaryDir runtime;

    // Starts the program, waits until its skin pictures are in place, then ends it with
    // the signal (SIGKILL: as a crash; SIGTERM: a normal end).
    void RunUntilSkinLoaded(int signalNumber)
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZRV_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted(10000));
        // Offscreen the screen is smaller than the window: the skin is scaled below 1.0,
        // and its pictures with it.
        QVERIFY(QTest::qWaitFor([&] { return !PicturesUnder(temp.path()).isEmpty() || !PicturesUnder(cache.path()).isEmpty(); },
                                60000));
        ::kill(pid_t(program.processId()), signalNumber);
        QVERIFY(program.waitForFinished(60000));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid() && temp.isValid() && cache.isValid() && runtime.isValid());
        QSettings settings(home.path() + QStringLiteral("/KV ZRV-K720M/Setting.conf"), QSettings::IniFormat);
        settings.setValue(g_SettingsKeySplashMs, 0);
        settings.setValue(g_SettingsKeyAutoConnectMs, 10000);
        settings.setValue(g_SettingsKeyCloseFadeMs, 0);
        settings.setValue(g_SettingsKeyLang, 1);
    }

    void killedRunLeavesNoFolderBehind()
    {
        RunUntilSkinLoaded(SIGKILL);
        const QString skins = cache.path() + QStringLiteral("/zrv-k720m");
        const QStringList folders = EntriesOf(skins);
        QCOMPARE(folders.size(), 1);
        // The next start, with the pictures the killed run wrote taken away (as if it was
        // killed while writing them), makes them again in the same folder.
        for (const QString& picture : PicturesUnder(skins))
            QVERIFY(QFile::remove(picture));
        RunUntilSkinLoaded(SIGTERM);
        QCOMPARE(EntriesOf(skins), folders);
        QCOMPARE(EntriesOf(temp.path()), QStringList());
        // Removed: made again, and every picture in it loads.
        QVERIFY(QDir(skins).removeRecursively());
        RunUntilSkinLoaded(SIGTERM);
        QCOMPARE(EntriesOf(skins), folders);
        const QStringList pictures = PicturesUnder(skins);
        QVERIFY(pictures.size() >= 10);
        for (const QString& picture : pictures)
            QVERIFY2(!QImage(picture).isNull(), qPrintable(picture));
        QCOMPARE(EntriesOf(temp.path()), QStringList());
    }
};

QTEST_MAIN(tst_SkinFolder)
#include "tst_SkinFolder.moc"
