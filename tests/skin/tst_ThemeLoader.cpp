// Skin loading: px scaling of the style sheet, the skin table and the folder prefixes.

#include "app/ThemeLoader.h"
#include "model/UiScale.h"
#include "resources/SkinResources.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QRegularExpression>
#include <QtTest>

namespace {

QString ResourceText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

const QStringList kUnloadedFolders = {QStringLiteral(":/Theme/"), QString(), QString(), QString(), QString()};

} // namespace

class TestThemeLoader : public QObject {
    Q_OBJECT

private:
    QList<QStringList> m_table;

private slots:
    void initTestCase()
    {
        InitSkinResources();
        m_table = g_ThemeTable;
    }
    void init()
    {
        g_UiScale = 1.0f;
        g_ThemeTable = m_table;
        g_ThemeFolders = kUnloadedFolders;
        qApp->setStyleSheet(QString());
    }
    void cleanupTestCase() { init(); }

    void scalesPx_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("1.0 unchanged") << 1.0f << "font-size:12px; height:6px" << "font-size:12px; height:6px";
        QTest::newRow("1.15 10px") << 1.15f << "10px" << "11px";
        QTest::newRow("1.15 12px") << 1.15f << "12px" << "14px";
        QTest::newRow("1.15 1px") << 1.15f << "1px" << "1px";
        QTest::newRow("1.25 2px") << 1.25f << "2px" << "3px";
        QTest::newRow("1.25 10px") << 1.25f << "10px" << "13px";
        QTest::newRow("1.25 rules") << 1.25f << "* { font-size: 12px; } QScrollBar { height: 6px; }"
                                    << "* { font-size: 15px; } QScrollBar { height: 8px; }";
        QTest::newRow("1.5 1px") << 1.5f << "border: 1px solid" << "border: 2px solid";
        QTest::newRow("1.5 12px") << 1.5f << "12px" << "18px";
        QTest::newRow("1.5 only digits before px") << 1.5f << "1.5px" << "1.8px";
        QTest::newRow("1.5 negative keeps sign") << 1.5f << "margin: -3px 0px" << "margin: -5px 0px";
        QTest::newRow("1.5 upper case") << 1.5f << "padding: 10PX" << "padding: 15PX";
        QTest::newRow("1.75 growing numbers") << 1.75f << "9px 99px 7px" << "16px 173px 12px";
        QTest::newRow("1.5 no px") << 1.5f << "stop:0.5 #242424, 12 px, 80%" << "stop:0.5 #242424, 12 px, 80%";
        QTest::newRow("1.5 px at the end") << 1.5f << "a 8px" << "a 12px";
        QTest::newRow("1.5 empty") << 1.5f << "" << "";
        // A window shrunk to fit its screen shrinks its skin with it.
        QTest::newRow("0.74 12px") << 0.74f << "font-size:12px; height:6px" << "font-size:9px; height:4px";
        QTest::newRow("0.99 1px stays") << 0.99f << "border: 1px solid" << "border: 1px solid";
    }
    void scalesPx()
    {
        QFETCH(float, scale);
        QFETCH(QString, in);
        QFETCH(QString, out);
        g_UiScale = scale;
        QCOMPARE(ScaleStyleSheetPx(in), out);
    }

    void loadsDefaultSkin()
    {
        ThemeLoader(0);
        const QString root = QStringLiteral(":/Theme/Default/");
        QCOMPARE(g_ThemeFolders, (QStringList{root, root + "Public/", root + "Output/", root + "InputMusic/", root + "Button/"}));
        QCOMPARE(qApp->styleSheet(), ResourceText(root + QStringLiteral("MainStyle.qss")));
        QCOMPARE(QPixmap(g_ThemeFolders[ThemePublic] + QStringLiteral("Start_Pic")).size(), QSize(751, 452));
        QCOMPARE(QPixmap(g_ThemeFolders[ThemeRoot] + QStringLiteral("MsgBox/Info_ico")).isNull(), false);
    }

    void scalesLoadedSheet()
    {
        g_UiScale = 1.25f;
        ThemeLoader(0);
        const QString sheet = qApp->styleSheet();
        QVERIFY(sheet.contains(QStringLiteral("* { font-family: Arial; font-size: 15px; }")));
        QVERIFY(sheet.contains(QStringLiteral("QScrollBar:horizontal { background: #2b2b2d; height: 8px;")));
        QCOMPARE(sheet, ScaleStyleSheetImages(ScaleStyleSheetPx(ResourceText(QStringLiteral(":/Theme/Default/MainStyle.qss")))));
    }

    void scalesSheetPictures_data()
    {
        QTest::addColumn<float>("scale");
        QTest::newRow("1.0") << 1.0f;
        QTest::newRow("0.74") << 0.74f;
        QTest::newRow("1.25") << 1.25f;
        QTest::newRow("1.75") << 1.75f;
    }

    // A sub-control's picture ("image:") is drawn at most at its own size: the loaded sheet
    // names copies scaled as the rest of the skin, in the order of the skin's own rules.
    void scalesSheetPictures()
    {
        QFETCH(float, scale);
        g_UiScale = scale;
        const QString source = ResourceText(QStringLiteral(":/Theme/Default/MainStyle.qss"));
        const QString sheet = ScaleStyleSheetImages(source);
        const QRegularExpression image(QStringLiteral("(?<![-\\w])image\\s*:\\s*url\\(([^)]+)\\)"));
        const auto urls = [&image](const QString& text) {
            QStringList found;
            for (auto it = image.globalMatch(text); it.hasNext();)
                found.append(it.next().captured(1));
            return found;
        };
        const QStringList from = urls(source);
        const QStringList to = urls(sheet);
        QVERIFY(from.size() >= 10);
        QCOMPARE(to.size(), from.size());
        for (int i = 0; i < from.size(); ++i) {
            const QSize own = QPixmap(from[i]).size();
            QVERIFY2(!own.isEmpty(), qPrintable(from[i]));
            if (scale == 1.0f) {
                QCOMPARE(to[i], from[i]);
                continue;
            }
            QVERIFY2(to[i].startsWith(ScaledImageFolder() + QLatin1Char('/')), qPrintable(to[i]));
            // Each side truncated; the aspect ratio kept may take one more pixel off one side.
            const QSize expected(int(own.width() * double(scale)), int(own.height() * double(scale)));
            const QSize got = QPixmap(to[i]).size();
            QVERIFY2(got.width() <= expected.width() && got.height() <= expected.height()
                         && got.width() >= expected.width() - 1 && got.height() >= expected.height() - 1,
                     qPrintable(QStringLiteral("%1: %2x%3").arg(from[i]).arg(got.width()).arg(got.height())));
        }
        // Everything else of the sheet stays as it was.
        QCOMPARE(QString(sheet).replace(image, QStringLiteral("image: url()")),
                 QString(source).replace(image, QStringLiteral("image: url()")));
    }

    void loadsSecondSkin()
    {
        ThemeLoader(1);
        QCOMPARE(g_ThemeFolders[ThemeRoot], QStringLiteral(":/Theme/KV/"));
        QCOMPARE(g_ThemeFolders[ThemeButton], QStringLiteral(":/Theme/KV/Button/"));
        QCOMPARE(qApp->styleSheet(), ResourceText(QStringLiteral(":/Theme/KV/MainStyle.qss")));
    }

    void unknownIdChangesNothing()
    {
        qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        ThemeLoader(7);
        QCOMPARE(g_ThemeFolders, kUnloadedFolders);
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));
    }

    void lastMatchingRowWins()
    {
        g_ThemeTable.append({QStringLiteral("0"), QStringLiteral("KV"), QStringLiteral("again"), QString()});
        ThemeLoader(0);
        QCOMPARE(g_ThemeFolders[ThemeRoot], QStringLiteral(":/Theme/KV/"));
    }

    void idTextMustBeANumber()
    {
        g_ThemeTable = {{QStringLiteral("x"), QStringLiteral("KV"), QString(), QString()},
                        {QStringLiteral("0"), QStringLiteral("Default"), QString(), QString()}};
        ThemeLoader(0);
        QCOMPARE(g_ThemeFolders[ThemeRoot], QStringLiteral(":/Theme/Default/"));
    }

    void missingSheetStillSetsFolders()
    {
        g_ThemeTable.append({QStringLiteral("5"), QStringLiteral("Missing"), QString(), QString()});
        qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        ThemeLoader(5);
        QCOMPARE(g_ThemeFolders[ThemeOutput], QStringLiteral(":/Theme/Missing/Output/"));
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));
    }
};

QTEST_MAIN(TestThemeLoader)
#include "tst_ThemeLoader.moc"
