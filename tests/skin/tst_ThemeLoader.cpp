// Skin loading: px scaling of the style sheet, its pictures, the skin table and the folder
// prefixes.

#include "app/ThemeLoader.h"
#include "model/UiScale.h"
#include "resources/SkinResources.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString ResourceText(const QString& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file. Callers that
    // rely on content check for it, for example by the number of pictures found.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

const QString kDefaultSheet = QStringLiteral(":/Theme/Default/MainStyle.qss");

struct SheetPicture {
    QString property;
    QString source;
};

// Every "<property>: url(...)" of a style sheet, in order.
QList<SheetPicture> SheetPictures(const QString& sheet)
{
    // Group 1 is the property name with its hyphens, group 2 the path without surrounding spaces.
    // "border-image: url( :/a/b )" gives "border-image" and ":/a/b".
    static const QRegularExpression url(QStringLiteral("([-\\w]+)\\s*:\\s*url\\(\\s*([^)\\s]+)\\s*\\)"));
    QList<SheetPicture> found;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found.append({m.captured(1), m.captured(2)});
    }
    return found;
}

// The folder list as it stands with no skin loaded: the base path in the first place and four
// empty ones. init() restores it, and unknownIdChangesNothing compares with it.
const QStringList kUnloadedFolders = {QStringLiteral(":/Theme/"), QString(), QString(), QString(), QString()};

} // namespace

class TestThemeLoader : public QObject {
    Q_OBJECT

private:
    // The skin table as the program defines it. Some tests append rows or replace the table, and
    // init() copies this back before the next one.
    QList<QStringList> m_table;

private slots:
    void initTestCase()
    {
        InitSkinResources();
        m_table = g_ThemeTable;
    }
    // Called by the test framework before each test function and data row. It resets the four
    // globals that ThemeLoader reads or writes, so tests can run in any order.
    void init()
    {
        g_UiScale = 1.0f;
        g_ThemeTable = m_table;
        g_ThemeFolders = kUnloadedFolders;
        qApp->setStyleSheet(QString());
    }
    // No init() follows the last test by itself, so it is called here to leave the globals as they
    // were set up.
    void cleanupTestCase() { init(); }

    void scalesPx_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("1.0 unchanged") << 1.0f << "font-size:12px; height:6px" << "font-size:12px; height:6px";
        // 1.15f is slightly below 1.15, so the product is just under 11.5 and rounds down to 11.
        // By contrast 1.25 is exact as a float, and 10px gives 12.5, which rounds up to 13.
        QTest::newRow("1.15 10px") << 1.15f << "10px" << "11px";
        QTest::newRow("1.15 12px") << 1.15f << "12px" << "14px";
        QTest::newRow("1.15 1px") << 1.15f << "1px" << "1px";
        QTest::newRow("1.25 2px") << 1.25f << "2px" << "3px";
        QTest::newRow("1.25 10px") << 1.25f << "10px" << "13px";
        QTest::newRow("1.25 rules") << 1.25f << "* { font-size: 12px; } QScrollBar { height: 6px; }"
                                    << "* { font-size: 15px; } QScrollBar { height: 8px; }";
        QTest::newRow("1.5 1px") << 1.5f << "border: 1px solid" << "border: 2px solid";
        QTest::newRow("1.5 12px") << 1.5f << "12px" << "18px";
        // Only the digits directly before px form the number: the 5 becomes 7.5, rounded to 8,
        // while "1." is left in place.
        QTest::newRow("1.5 only digits before px") << 1.5f << "1.5px" << "1.8px";
        // The sign is not part of the number either: 3 becomes 4.5 and rounds to 5, so the result
        // is -5 and not -4.
        QTest::newRow("1.5 negative keeps sign") << 1.5f << "margin: -3px 0px" << "margin: -5px 0px";
        QTest::newRow("1.5 upper case") << 1.5f << "padding: 10PX" << "padding: 15PX";
        // 9, 99 and 7 become 15.75, 173.25 and 12.25. The replacements are longer than the
        // originals, so the search must go on behind the inserted text and not at the old
        // positions.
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
        // init() has set the scale to 1, at which the sheet must arrive unchanged, character for
        // character.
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
        // The px values are scaled first and the picture paths put in afterwards. In the other
        // order a folder name containing digits followed by px would be scaled as well, and the
        // path would be broken.
        QCOMPARE(sheet, ScaleStyleSheetImages(ScaleStyleSheetPx(ResourceText(QStringLiteral(":/Theme/Default/MainStyle.qss")))));
    }

    void scalesSheetPictures_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("index");
        const QList<SheetPicture> pictures = SheetPictures(ResourceText(kDefaultSheet));
        // Rows are made from the pictures found, so a sheet that fails to load would otherwise
        // leave nothing to test.
        QVERIFY(pictures.size() >= 40);
        for (float scale : {1.0f, 0.74f, 1.25f, 1.75f}) {
            for (int i = 0; i < pictures.size(); ++i)
                QTest::addRow("%.2f #%d %s %s", double(scale), i, qPrintable(pictures[i].property),
                              qPrintable(QString(pictures[i].source).remove(QStringLiteral(":/Theme/Default/"))))
                    << scale << i;
        }
    }

    // Every picture of the sheet follows the scale. One drawn at its own size ("image:",
    // "background-image:") is named by the loaded sheet as a copy scaled as the rest of the
    // skin; a border image is stretched over its widget, which is scaled, and stays as it is.
    void scalesSheetPictures()
    {
        QFETCH(float, scale);
        QFETCH(int, index);
        g_UiScale = scale;
        const QString source = ResourceText(kDefaultSheet);
        const QList<SheetPicture> from = SheetPictures(source);
        const QList<SheetPicture> to = SheetPictures(ScaleStyleSheetImages(source));
        // Pictures are paired by position, which works only if scaling keeps their number and
        // order. Hence the comparison of sizes before at(index).
        QCOMPARE(to.size(), from.size());
        const SheetPicture& was = from.at(index);
        const SheetPicture& is = to.at(index);
        QCOMPARE(is.property, was.property);
        const QSize own = QPixmap(was.source).size();
        QVERIFY2(!own.isEmpty(), qPrintable(was.source));
        if (was.property == QLatin1String("border-image") || scale == 1.0f) {
            QCOMPARE(is.source, was.source);
            return;
        }
        // A sheet that starts to use a picture under another property fails here, so that it is
        // decided how that property has to scale.
        QVERIFY2(was.property == QLatin1String("image") || was.property == QLatin1String("background-image"),
                 qPrintable(QStringLiteral("a picture property the loader does not scale: ") + was.property));
        QVERIFY2(is.source.startsWith(ScaledImageFolder() + QLatin1Char('/')), qPrintable(is.source));
        // Each side truncated, within which the picture keeps its aspect ratio.
        const QSize box(int(own.width() * double(scale)), int(own.height() * double(scale)));
        QCOMPARE(QPixmap(is.source).size(), own.scaled(box, Qt::KeepAspectRatio));
    }

    void sheetOutsidePicturesUnchanged_data()
    {
        QTest::addColumn<float>("scale");
        for (float scale : {1.0f, 0.74f, 1.25f, 1.75f})
            QTest::addRow("%.2f", double(scale)) << scale;
    }

    void sheetOutsidePicturesUnchanged()
    {
        QFETCH(float, scale);
        g_UiScale = scale;
        const QString source = ResourceText(kDefaultSheet);
        static const QRegularExpression url(QStringLiteral("url\\([^)]*\\)"));
        // Blanking the content of each url() on both sides leaves only the text around the
        // pictures, which must be equal at every scale tested.
        QCOMPARE(ScaleStyleSheetImages(source).replace(url, QStringLiteral("url()")),
                 QString(source).replace(url, QStringLiteral("url()")));
    }

    // The copies lie in one folder per scale in the user's cache folder: a second start
    // (after a run that was killed, which leaves its folder as it is) uses the same folder
    // and makes nothing in the temporary folder; a folder removed is made again.
    void copiesKeptInOneFolderPerScale()
    {
        QTemporaryDir temp;
        QTemporaryDir cache;
        QVERIFY(temp.isValid() && cache.isValid());
        const QByteArray oldTemp = qgetenv("TMPDIR");
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        // Both variables must point to the fresh folders before the first call of
        // ScaleStyleSheetImages, or the copies would land in the real cache folder of whoever runs
        // the test.
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
        // A failed check returns from the function at once, and the guard still restores the
        // variables then. Being declared after the two temporary folders, it runs before they are
        // deleted.
        const auto restore = qScopeGuard([&] {
            qputenv("TMPDIR", oldTemp);
            qputenv("XDG_CACHE_HOME", oldCache);
        });
        g_UiScale = 1.75f;
        const QString source = ResourceText(kDefaultSheet);
        const QDir folders(cache.path() + QStringLiteral("/zrv-k720m"));
        const auto entries = [](const QDir& dir) {
            // Hidden entries are included so that a leftover work file or folder with a leading
            // dot would be noticed as well.
            return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        };
        const QString first = ScaleStyleSheetImages(source);
        // The folder name carries the scale in thousandths: 1.75 gives 1750.
        QCOMPARE(entries(folders), QStringList{QStringLiteral("skin-1750")});
        const QDir copies(folders.filePath(QStringLiteral("skin-1750")));
        const QStringList made = entries(copies);
        QVERIFY(made.size() >= 10);
        QCOMPARE(ScaleStyleSheetImages(source), first);
        QCOMPARE(entries(folders), QStringList{QStringLiteral("skin-1750")});
        // The same names as after the first call show that the second one added nothing and
        // removed nothing.
        QCOMPARE(entries(copies), made);
        QCOMPARE(entries(QDir(temp.path())), QStringList());

        // Takes away the parent of the per-scale folder too, so the next call has to create the
        // whole path again and may not rely on having made it earlier in this process.
        QVERIFY(QDir(folders).removeRecursively());
        const QString again = ScaleStyleSheetImages(source);
        QCOMPARE(again, first);
        QCOMPARE(entries(copies), made);
        for (const SheetPicture& picture : SheetPictures(again)) {
            // Border images keep their resource path in the scaled sheet, so only sources inside
            // the copies' folder are loaded here.
            if (picture.source.startsWith(copies.path()))
                QVERIFY2(!QPixmap(picture.source).isNull(), qPrintable(picture.source));
        }
        QCOMPARE(entries(QDir(temp.path())), QStringList());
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
        // A recognisable sheet is set first: with an empty one, a loader that cleared the sheet
        // could not be told from one that left it alone.
        qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        ThemeLoader(7);
        QCOMPARE(g_ThemeFolders, kUnloadedFolders);
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));
    }

    void lastMatchingRowWins()
    {
        // The new row has the same id as the default skin but names the KV folder. The loader must
        // therefore go through the table to its end instead of stopping at the first match.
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
        // The prefixes are built from the folder name in the table row alone, so they change
        // although this skin has no files. The sheet set before stays in force.
        QCOMPARE(g_ThemeFolders[ThemeOutput], QStringLiteral(":/Theme/Missing/Output/"));
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));
    }
};

QTEST_MAIN(TestThemeLoader)
#include "tst_ThemeLoader.moc"
