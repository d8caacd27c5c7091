// The skin pictures: each registry entry, each url() of the style sheets and each
// picture name in the program's code loads from the resources at its planned size.

#include "resources/SkinResources.h"
#include "tests/skin/SkinTestFiles.h"
#include "tools/skinpainter/SkinRegistry.h"

#include <QDirIterator>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QtTest>

namespace {

// Literals in code that look like picture names: a state or kind suffix, or a skin folder.
bool LooksLikePictureName(const QString& s, const QSet<QString>& folders)
{
    // Such pieces are joined into full names elsewhere, so no registry path can be expected to end
    // with them as they stand. The test has to come first: "_Sel_Mute" would match the suffix
    // pattern below, and "Sound/Left/" could pass the folder test.
    if (s.startsWith(QLatin1Char('_')) || s.endsWith(QLatin1Char('_')) || s.endsWith(QLatin1Char('/')))
        return false;
    static const QRegularExpression suffix(QStringLiteral("_(Normal|Focus|Sel|Sel_Focus|Normal_Mute|Focus_Mute|Sel_Mute|BG|ico|ICO)$"));
    if (suffix.match(s).hasMatch())
        return true;
    // Just the part before the first slash is looked up, and the folder set stores its entries
    // with a trailing slash, hence slash + 1. A literal that begins with a slash gives 0 and is
    // not taken for a picture.
    const int slash = s.indexOf(QLatin1Char('/'));
    return slash > 0 && folders.contains(s.left(slash + 1));
}

// A code name resolves when some registry path ends with it at a folder boundary.
bool ResolvesInRegistry(const QString& name)
{
    for (const SkinPicture& pic : SkinRegistry::Pictures()) {
        const QString rel = pic.RelativePath();
        // The slash put before the name forces a match at a folder boundary: "Link_Sel" is found
        // in a path ending in "/Link_Sel", but not in one ending in "/XLink_Sel". The comparison
        // is case-sensitive.
        if (rel == name || rel.endsWith(QLatin1Char('/') + name))
            return true;
    }
    return false;
}

QSet<QString> RegistryFolders()
{
    QSet<QString> folders;
    for (const SkinPicture& pic : SkinRegistry::Pictures()) {
        // A nested folder adds one entry per level, so "A/B/" gives "A/" and "B/". Code may build
        // a path from a prefix and a literal that starts at a deeper level, and that literal is
        // still recognised.
        for (const QString& part : pic.folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            folders.insert(part + QLatin1Char('/'));
    }
    return folders;
}

// Picture-like literals of a text that the registry does not hold.
QStringList UnknownPictureNames(const QString& text, const QSet<QString>& folders)
{
    // The whole text between the quotes must consist of these characters. A literal with a dot,
    // colon or space, such as a full ":/Theme/" path or a file name with its extension, does not
    // match.
    static const QRegularExpression literal(QStringLiteral("\"([A-Za-z0-9_/]+)\""));
    QStringList unknown;
    auto it = literal.globalMatch(text);
    while (it.hasNext()) {
        const QString s = it.next().captured(1);
        if (LooksLikePictureName(s, folders) && !ResolvesInRegistry(s))
            unknown << s;
    }
    return unknown;
}

QString StemOf(const SkinPicture& pic)
{
    // The leftmost match wins, so "X_Sel_Focus" loses the whole "_Sel_Focus" and gives the stem
    // "X", not "X_Sel". Endings such as _BG or _ico are not states and stay in the stem.
    static const QRegularExpression state(QStringLiteral("_(Normal|Focus|Sel|Sel_Focus|Normal_Mute|Focus_Mute|Sel_Mute)$"));
    QString stem = pic.RelativePath();
    stem.remove(state);
    // The skin is part of the key, so pictures of the same relative path in two skins are not
    // compared with each other.
    return pic.skin + QLatin1Char('/') + stem;
}

} // namespace

class TestSkinPictures : public QObject {
    Q_OBJECT

private slots:
    // Runs before the _data slots too, which matters because styleSheetUrlsLoad_data already reads
    // the sheets from the resources.
    void initTestCase() { InitSkinResources(); }

    void registryPictureLoads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        for (const SkinPicture& pic : SkinRegistry::Pictures())
            QTest::newRow(qPrintable(pic.ResourcePath())) << pic.ResourcePath() << pic.size;
    }
    void registryPictureLoads()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        // Extension-less, exactly as the controls load them.
        const QPixmap pix(path);
        QVERIFY2(!pix.isNull(), qPrintable(path));
        QCOMPARE(pix.size(), size);
        // This asks for an image format with an alpha channel, not for transparent pixels: a fully
        // opaque picture passes if it is stored with alpha.
        QVERIFY(QImage(path).hasAlphaChannel());
    }

    void registryPathsAreUnique()
    {
        QSet<QString> seen;
        for (const SkinPicture& pic : SkinRegistry::Pictures()) {
            QVERIFY2(!seen.contains(pic.ResourcePath()), qPrintable(pic.ResourcePath()));
            seen.insert(pic.ResourcePath());
        }
    }

    void findAcceptsEveryPathForm_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QString logo = QStringLiteral(":/Theme/Default/Public/logo");
        QTest::newRow("resource path") << logo << logo;
        QTest::newRow("below :/Theme/") << QStringLiteral("Default/Public/logo") << logo;
        QTest::newRow("below the default skin") << QStringLiteral("Public/logo") << logo;
        QTest::newRow("other skin") << QStringLiteral(":/Theme/KV/Lager_Button_Sel") << QStringLiteral(":/Theme/KV/Lager_Button_Sel");
        QTest::newRow("same name, other folder") << QStringLiteral("Output/logo") << QStringLiteral(":/Theme/Default/Output/logo");
        // Differs from the known "Public/logo" by one capital letter, so the lookup must be
        // case-sensitive.
        QTest::newRow("unknown") << QStringLiteral("Public/Logo") << QString();
        QTest::newRow("with suffix") << QStringLiteral("Public/logo.png") << QString();
    }
    void findAcceptsEveryPathForm()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const SkinPicture* pic = SkinRegistry::Find(path);
        // A null result is turned into an empty string, which is what the "unknown" and "with
        // suffix" rows expect.
        QCOMPARE(pic ? pic->ResourcePath() : QString(), expected);
    }

    // A button scales its other state pictures to its normal picture: one stem, one size,
    // and every state must look different from the others.
    void statesOfOneStemShareSizeAndDiffer()
    {
        QMap<QString, QVector<const SkinPicture*>> stems;
        // The map keeps addresses of the registry's own entries, so the list behind Pictures()
        // must outlive this loop; a temporary list would leave them dangling.
        for (const SkinPicture& pic : SkinRegistry::Pictures())
            stems[StemOf(pic)].append(&pic);
        int compared = 0;
        for (auto it = stems.cbegin(); it != stems.cend(); ++it) {
            const QVector<const SkinPicture*>& set = it.value();
            for (int i = 0; i < set.size(); ++i) {
                QCOMPARE(set[i]->size, set[0]->size);
                const QImage a(set[i]->ResourcePath());
                // Starting at i + 1 compares a pair once and never a picture with itself: four
                // states give 6 comparisons, and a stem with a single picture gives none.
                for (int j = i + 1; j < set.size(); ++j) {
                    QVERIFY2(a != QImage(set[j]->ResourcePath()),
                             qPrintable(set[i]->ResourcePath() + QStringLiteral(" looks like ") + set[j]->name));
                    ++compared;
                }
            }
        }
        // Guards against an empty pass: if the suffixes no longer grouped the pictures, each stem
        // would hold one picture and nothing above would be compared.
        QVERIFY(compared > 100);
    }

    void styleSheetUrlsLoad_data()
    {
        QTest::addColumn<QString>("url");
        for (const QString& sheet : {QStringLiteral(":/Theme/Default/MainStyle.qss"), QStringLiteral(":/Theme/KV/MainStyle.qss")}) {
            const QStringList urls = skintest::StyleSheetUrls(skintest::ReadResourceText(sheet));
            // A sheet without urls would add no rows, and its pictures would go unchecked without
            // a failure.
            QVERIFY(!urls.isEmpty());
            for (const QString& url : urls)
                QTest::newRow(qPrintable(url)) << url;
        }
    }
    void styleSheetUrlsLoad()
    {
        QFETCH(QString, url);
        const SkinPicture* pic = SkinRegistry::Find(url);
        QVERIFY2(pic, qPrintable(url + QStringLiteral(" is not in the registry")));
        // Find also accepts shortened paths, but a style sheet needs the full one: "Public/logo"
        // would be found above and fail here.
        QCOMPARE(pic->ResourcePath(), url);
        QCOMPARE(QPixmap(url).size(), pic->size);
    }

    void scannerFlagsUnknownNames_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("unknown");
        QTest::newRow("known with folder") << QStringLiteral("p + \"EQ/ByPass_Normal\"") << QStringList();
        QTest::newRow("known by name") << QStringLiteral("\"Link_Sel\"") << QStringList();
        QTest::newRow("typo") << QStringLiteral("\"EQ/Bypass_Normal\"") << QStringList{QStringLiteral("EQ/Bypass_Normal")};
        // "Link_Sel" alone is known, as the row "known by name" shows, but no registry path ends
        // with this folder and name together.
        QTest::newRow("wrong folder") << QStringLiteral("\"Output/Link_Sel\"") << QStringList{QStringLiteral("Output/Link_Sel")};
        // Three ways to be passed over: no state suffix and no slash, a leading underscore, and a
        // trailing slash.
        QTest::newRow("stems and folders") << QStringLiteral("\"L_Hight\" \"_Sel_Mute\" \"Sound/Left/\"") << QStringList();
        QTest::newRow("ordinary text") << QStringLiteral("\"QB_File_Menu\" \"Custom\"") << QStringList();
    }
    void scannerFlagsUnknownNames()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, unknown);
        QCOMPARE(UnknownPictureNames(code, RegistryFolders()), unknown);
    }

    void namesUsedInCodeAreInRegistry()
    {
        const QSet<QString> folders = RegistryFolders();
        const QStringList dirs = {QStringLiteral("app"), QStringLiteral("controls"), QStringLiteral("channels"),
                                  QStringLiteral("delay"), QStringLiteral("device"), QStringLiteral("input"),
                                  QStringLiteral("presets"), QStringLiteral("upgrade"), QStringLiteral("forms"),
                                  QStringLiteral("model")};
        // Problems are gathered over all folders before the check, so one run lists them together
        // instead of stopping at the first.
        QStringList problems;
        for (const QString& dir : dirs) {
            QDirIterator it(QStringLiteral(ZRV_SOURCE_DIR "/") + dir, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                for (const QString& name : UnknownPictureNames(skintest::ReadResourceText(file), folders))
                    problems << file + QStringLiteral(": ") + name;
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The splash shows the version in the 50 x 50 square at (587, 238): nothing drawn there.
    void splashLeavesVersionPlaceFree()
    {
        const QImage splash = QImage(QStringLiteral(":/Theme/Default/Public/Start_Pic")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(splash.size(), QSize(751, 452));
        int brightest = 0;
        // Covers y 238 to 287 and x 587 to 636, in pixels of the picture. The brightest grey value
        // decides, so a single light pixel is enough to fail.
        for (int y = 238; y < 288; ++y)
            for (int x = 587; x < 637; ++x)
                brightest = qMax(brightest, qGray(splash.pixel(x, y)));
        QVERIFY2(brightest < 60, qPrintable(QString::number(brightest)));
    }
};

QTEST_MAIN(TestSkinPictures)
#include "tst_SkinPictures.moc"
