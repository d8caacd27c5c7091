// Where the file choosers open: the remembered folder while it exists, else the documents
// folder, else home; with a private HOME and configuration folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "model/ChooserFolder.h"

class TestChooserFolder : public QObject {
    Q_OBJECT
private:
    // The folder is created when the test object is constructed and removed with it, so it
    // outlives all rows of startFolder.
    QTemporaryDir m_Home;
    QByteArray m_SavedHome;
    QByteArray m_SavedConfig;

    // Only builds the path; nothing is created here.
    QString InHome(const QString& name) const { return m_Home.path() + QLatin1Char('/') + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Home.isValid());
        // Both variables are read before they are overwritten, because cleanupTestCase puts these
        // values back.
        m_SavedHome = qgetenv("HOME");
        m_SavedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(m_Home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(InHome(QStringLiteral(".config"))));
    }
    void cleanupTestCase()
    {
        qputenv("HOME", m_SavedHome);
        qputenv("XDG_CONFIG_HOME", m_SavedConfig);
    }

    void startFolder_data()
    {
        QTest::addColumn<QString>("remembered"); // relative to HOME; empty: nothing stored
        QTest::addColumn<QStringList>("folders"); // made below HOME first
        QTest::addColumn<QString>("userDirs");    // XDG_DOCUMENTS_DIR, empty: no user-dirs.dirs
        QTest::addColumn<QString>("expected");    // relative to HOME; empty: HOME itself
        QTest::newRow("nothing stored") << "" << QStringList{"Documents"} << "" << "Documents";
        QTest::newRow("nothing stored, no documents folder") << "" << QStringList{} << "" << "";
        // The text $HOME goes into user-dirs.dirs literally, so this row also needs the reader to
        // expand it.
        QTest::newRow("documents folder named by user-dirs")
            << "" << QStringList{"Dokumente", "Documents"} << "$HOME/Dokumente" << "Dokumente";
        // Documents exists here and still must not be chosen: a configured folder that is missing
        // leads to HOME itself.
        QTest::newRow("user-dirs names a missing folder")
            << "" << QStringList{"Documents"} << "$HOME/Weg" << "";
        QTest::newRow("stored folder exists") << "presets" << QStringList{"presets", "Documents"} << "" << "presets";
        QTest::newRow("stored folder gone") << "gone" << QStringList{"Documents"} << "" << "Documents";
        // startFolder creates file.jssh in every row, so this path exists and is turned down only
        // for not being a folder.
        QTest::newRow("stored path is a file") << "file.jssh" << QStringList{"Documents"} << "" << "Documents";
    }

    void startFolder()
    {
        QFETCH(QString, remembered);
        QFETCH(QStringList, folders);
        QFETCH(QString, userDirs);
        QFETCH(QString, expected);
        QDir home(m_Home.path());
        // HOME is shared by the rows, so leftovers of the previous one go first. QDir::Hidden is
        // needed to catch .config, whose user-dirs.dirs would otherwise redirect the next row.
        for (const QString& entry : home.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            QVERIFY(QFileInfo(home.filePath(entry)).isDir() ? QDir(home.filePath(entry)).removeRecursively()
                                                            : QFile::remove(home.filePath(entry)));
        for (const QString& folder : folders)
            QVERIFY(home.mkpath(folder));
        QFile file(InHome(QStringLiteral("file.jssh")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The file object closes at the end of this block, so its text is on disk before the
        // chooser functions run.
        if (!userDirs.isEmpty()) {
            QVERIFY(home.mkpath(QStringLiteral(".config")));
            QFile dirs(InHome(QStringLiteral(".config/user-dirs.dirs")));
            QVERIFY(dirs.open(QIODevice::WriteOnly));
            dirs.write("XDG_DOCUMENTS_DIR=\"" + userDirs.toUtf8() + "\"\n");
        }
        const QString stored = remembered.isEmpty() ? QString() : InHome(remembered);
        const QString want = expected.isEmpty() ? m_Home.path() : InHome(expected);
        // Canonical paths make the comparison independent of symbolic links in the temporary path.
        // The wanted folder must exist, as canonicalPath() is empty for a missing one.
        QCOMPARE(QDir(ChooserStartFolder(stored)).canonicalPath(), QDir(want).canonicalPath());
        // With nothing stored, the start folder and the default folder must agree.
        if (remembered.isEmpty())
            QCOMPARE(QDir(DefaultChooserFolder()).canonicalPath(), QDir(want).canonicalPath());
    }
};

QTEST_GUILESS_MAIN(TestChooserFolder)
#include "tst_ChooserFolder.moc"
