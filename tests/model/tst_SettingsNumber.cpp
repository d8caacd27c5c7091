// Numeric settings read from the text a settings file holds.
#include <QtTest>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "model/SettingsNumber.h"

// Each test puts one value into an INI file, opens it with QSettings and passes it to
// ReadIntSetting with a key, a fallback and an inclusive range. The storedText rows write the
// file's bytes by hand, while the storedNumbers rows go through setValue.
class TestSettingsNumber : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_Dir;
    // Raised before each use and never reset, so the first file is settings1.ini and no later row
    // reuses a name.
    int m_Files = 0;

    // A settings file whose [General] section holds "Value=<raw>" exactly as written.
    // A new file each time: QSettings keeps a file it has read while its size and time
    // stay the same, and "100" and "101" written in one second look alike.
    QString WriteIni(const QByteArray& raw)
    {
        const QString path = m_Dir.filePath(QStringLiteral("settings%1.ini").arg(++m_Files));
        QFile file(path);
        // The null path tells storedText that the file could not be made; it checks for this
        // before reading.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        // Nothing is escaped, so quotes, commas and @ forms reach the QSettings parser as the row
        // spells them. The file closes when the function returns, before a QSettings opens it.
        file.write("[General]\nValue=" + raw + "\n");
        return path;
    }

private slots:
    void storedText_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("minValue");
        QTest::addColumn<int>("maxValue");
        QTest::addColumn<int>("expected");
        // Default 7 throughout, so a fallback is never mistaken for a stored value.
        const struct {
            const char* name;
            const char* raw;
            int minValue, maxValue, expected;
        } rows[] = {
            {"plain", "42", 0, 100, 42},
            {"lowest", "0", 0, 100, 0},
            {"highest", "100", 0, 100, 100},
            {"one above", "101", 0, 100, 7},
            {"one below", "-1", 0, 100, 7},
            {"negative allowed", "-20", -50, 50, -20},
            {"int max", "2147483647", 0, 2147483647, 2147483647},
            {"int min", "-2147483648", -2147483647 - 1, 0, -2147483647 - 1},
            {"wraps to 3", "4294967299", 0, 3, 7},
            {"wraps to int max", "-2147483649", 0, 2147483647, 7},
            {"wraps to 0", "4294967296", 0, 100, 7},
            {"beyond 64 bits", "99999999999999999999", 0, 100, 7},
            {"huge", "9223372036854775807", 0, 2147483647, 7},
            {"empty", "", 0, 100, 7},
            {"blanks only", "\"   \"", 0, 100, 7},
            {"blanks around", "\" 42 \"", 0, 100, 42},
            {"blank inside", "\"4 2\"", 0, 100, 7},
            {"fraction", "1.5", 0, 100, 7},
            {"exponent", "1e3", 0, 10000, 7},
            {"hexadecimal", "0x10", 0, 100, 7},
            {"word", "jp", 0, 100, 7},
            {"boolean", "true", 0, 100, 7},
            {"list", "\"1, 2\"", 0, 100, 7},
            {"unquoted list", "1, 2", 0, 100, 7},
            {"variant point", "@Point(1 2)", 0, 100, 7},
            {"invalid variant", "@Invalid()", 0, 100, 7},
        };
        // The "wraps" rows hold numbers that would land inside the range if cut to 32 bits:
        // 4294967299 is 2^32 + 3 and would become 3, within 0..3. Expecting 7 there proves the
        // range is checked on the full value.
        for (const auto& r : rows)
            QTest::newRow(r.name) << QByteArray(r.raw) << r.minValue << r.maxValue << r.expected;
    }

    void storedText()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, minValue);
        QFETCH(int, maxValue);
        QFETCH(int, expected);
        QVERIFY(m_Dir.isValid());
        const QString path = WriteIni(raw);
        QVERIFY(!path.isEmpty());
        const QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(ReadIntSetting(settings, QStringLiteral("Value"), 7, minValue, maxValue), expected);
    }

    // The file does hold an acceptable Value=5, so getting 9 shows that an absent key gives the
    // fallback.
    void missingKey()
    {
        QVERIFY(m_Dir.isValid());
        const QSettings settings(WriteIni("5"), QSettings::IniFormat);
        QCOMPARE(ReadIntSetting(settings, QStringLiteral("Other"), 9, 0, 100), 9);
    }

    // Values written by the program itself come back as they were.
    void storedNumbers_data()
    {
        // With the range 0..1000 and fallback 8, -3 is refused as too low. 4294967296 + 25 is
        // refused although its low 32 bits are 25. A double passes when it is whole, as 2.0 is,
        // and 2.5 falls back.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("int") << QVariant(300) << 300;
        QTest::newRow("negative int") << QVariant(-3) << 8;
        QTest::newRow("long long in range") << QVariant(qlonglong(25)) << 25;
        QTest::newRow("long long wrapped") << QVariant(qlonglong(4294967296LL + 25)) << 8;
        QTest::newRow("double") << QVariant(2.0) << 2;
        QTest::newRow("double fraction") << QVariant(2.5) << 8;
    }

    void storedNumbers()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        QVERIFY(m_Dir.isValid());
        const QString path = m_Dir.filePath(QStringLiteral("written.ini"));
        {
            // The inner block ends this object before the second one opens the file, since the
            // destructor writes out pending changes.
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Value"), value);
        }
        const QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(ReadIntSetting(settings, QStringLiteral("Value"), 8, 0, 1000), expected);
    }
};

QTEST_GUILESS_MAIN(TestSettingsNumber)
#include "tst_SettingsNumber.moc"
