/*
 * Checks the conversions between QString and fixed-size GBK byte buffers, together with title
 * joining, cutting by byte count and the directory test. The sizes in the rows follow from GBK
 * using one byte for an ASCII character and two for a Chinese one. Most tests come as a pair: the
 * _data function fills a table and the function of the same name runs once per row. Buffers are
 * prefilled or left unterminated on purpose, so that stray writes and reads show.
 */
#include <QtTest>

#include <QTemporaryDir>
#include <QTextCodec>
#include <cstring>

#include "model/TextHelpers.h"

class TestTextHelpers : public QObject {
    Q_OBJECT
private slots:
    // The tests below use the GBK codec without a null check, so a Qt build lacking it is reported
    // here by name.
    void codec() { QVERIFY(GbkCodecAvailable()); }

    // A line break and the blanks around it become one space, except between two Chinese or
    // Japanese characters, where nothing is put in. One Latin neighbour is enough to bring the
    // space back. Breaks at either end vanish.
    void singleLineTitle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("one line") << "Firmware update" << "Firmware update";
        QTest::newRow("latin break") << "Please select\nthe firmware file" << "Please select the firmware file";
        QTest::newRow("blanks around") << "a  \r\n  b" << "a b";
        QTest::newRow("japanese") << QString::fromUtf8("ファームウェアファイルを\n選択してください")
                                  << QString::fromUtf8("ファームウェアファイルを選択してください");
        QTest::newRow("chinese and latin") << QString::fromUtf8("连接\nZRV-K720M") << QString::fromUtf8("连接 ZRV-K720M");
        QTest::newRow("line separator") << QString::fromUtf8("a\u2028b\u2029c") << "a b c";
        QTest::newRow("break at the ends") << "\nx\n" << "x";
    }

    void singleLineTitle()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QCOMPARE(SingleLineTitle(text), title);
    }

    // One of the 14 bytes is kept for the closing zero, so 13 bytes is the most that fits. Six
    // Chinese characters and a letter make 6 * 2 + 1 = 13; seven make 14 and are refused.
    void gbkBuffer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        QTest::newRow("13 ascii") << QString(13, QLatin1Char('a')) << true;
        QTest::newRow("14 ascii") << QString(14, QLatin1Char('a')) << false;
        QTest::newRow("6 chinese + 1") << QStringLiteral("流行爵士古典a") << true;
        QTest::newRow("7 chinese") << QStringLiteral("流行爵士古典乡") << false;
        QTest::newRow("empty") << QString() << true;
    }
    void gbkBuffer()
    {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        uint8_t buffer[14];
        // The 0x55 fill proves two things: a refused text leaves the buffer untouched, and an
        // accepted one zeroes every byte after it.
        std::memset(buffer, 0x55, sizeof buffer);
        QCOMPARE(StringToGbkBuffer(buffer, 14, text), fits);
        if (!fits) {
            for (uint8_t b : buffer)
                QCOMPARE(int(b), 0x55);
            return;
        }
        const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(text);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), gbk.size()), gbk);
        for (int i = gbk.size(); i < 14; ++i)
            QCOMPARE(int(buffer[i]), 0);
        QCOMPARE(CharBufferToString(buffer, 14), text);
    }

    void charBuffer()
    {
        uint8_t blanks[16];
        // A field of nothing but blanks reads as empty text.
        std::memset(blanks, 0x20, 15);
        blanks[15] = 0;
        QCOMPARE(CharBufferToString(blanks, 16), QString());
        // There is no closing zero here; the last byte is taken as the terminator's place, so "d"
        // is dropped.
        uint8_t full[4] = {'a', 'b', 'c', 'd'};
        QCOMPARE(CharBufferToString(full, 4), QStringLiteral("abc"));
        const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral(" 摇滚 "));
        uint8_t name[16] = {};
        std::memcpy(name, gbk.constData(), size_t(gbk.size()));
        QCOMPARE(CharBufferToString(name, 16), QStringLiteral("摇滚"));
    }

    // The local 8-bit bytes (UTF-8 here) read as GBK; expected texts from the GBK table.
    void gbkToString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("ascii") << QStringLiteral("Rock 1") << QStringLiteral("Rock 1");
        QTest::newRow("ends at nul") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << QStringLiteral("ab");
        QTest::newRow("leading nul") << QString(QChar(0)) + QStringLiteral("x") << QString();
        // U+00E9 is C3 A9 in UTF-8, which GBK reads as U+8305.
        QTest::newRow("two bytes") << QStringLiteral("\u00e9") << QStringLiteral("\u8305");
        // The UTF-8 bytes between a and b are C3 A9 C3 80, which GBK takes as two characters of
        // two bytes each.
        QTest::newRow("mixed") << QStringLiteral("a\u00e9\u00c0b") << QStringLiteral("a\u8305\u810cb");
    }
    void gbkToString()
    {
        if (QTextCodec::codecForLocale()->name() != "UTF-8")
            QSKIP("the expected texts assume a UTF-8 locale");
        // GbkToString must leave the process-wide locale codec as it found it, which the last
        // comparison checks.
        QTextCodec* locale = QTextCodec::codecForLocale();
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(GbkToString(text), expected);
        QCOMPARE(QTextCodec::codecForLocale(), locale);
    }

    // The count is in GBK bytes, and a character is never split. Cutting the 14-byte text at 13
    // leaves six whole characters and a lone lead byte, which is dropped. In "mixed", 5 bytes hold
    // a, b and one Chinese character, and the fifth byte is lost. A negative count acts as 0.
    void truncate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        const QString seven = QStringLiteral("流行爵士古典乡");
        QTest::newRow("split lead byte dropped") << seven << 13 << QStringLiteral("流行爵士古典");
        QTest::newRow("exact length") << seven << 14 << seven;
        QTest::newRow("longer count") << seven << 40 << seven;
        QTest::newRow("zero") << seven << 0 << QString();
        QTest::newRow("negative") << seven << -1 << QString();
        QTest::newRow("one byte of a char") << seven << 1 << QString();
        QTest::newRow("mixed") << QStringLiteral("ab摇滚cd") << 5 << QStringLiteral("ab摇");
        QTest::newRow("ascii") << QStringLiteral("abcdef") << 3 << QStringLiteral("abc");
    }
    void truncate()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(TruncateToGbkBytes(text, count), expected);
        // Encoding the result again must not exceed the count, unless the count already covers the
        // whole text.
        QVERIFY(StringToGbk(TruncateToGbkBytes(text, count)).size() <= qMax(count, 0)
                || count >= StringToGbk(text).size());
    }

    // Despite the name, an existing regular file gives false; of the paths tried, just the
    // directory gives true.
    void pathExists()
    {
        QTemporaryDir dir;
        QVERIFY(PathExists(dir.path()));
        const QString file = dir.filePath(QStringLiteral("目录 file.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(!PathExists(file));
        QVERIFY(!PathExists(dir.filePath(QStringLiteral("missing"))));
        QVERIFY(!PathExists(QString()));
    }
};

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_TextHelpers.moc"
