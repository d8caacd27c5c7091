#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "model/PictureCache.h"
#include "resources/SkinResources.h"

namespace {

const QString kBackground = QStringLiteral(":/Theme/Default/Sound/DelayDlg_BG");

QString WriteSolid(const QTemporaryDir& dir, const QColor& colour, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.path() + QStringLiteral("/solid.png");
    image.save(path);
    return path;
}

} // namespace

class TestPictureCache : public QObject {
    Q_OBJECT
private slots:
    void missingPictureIsNull()
    {
        InitSkinResources();
        const QString missing = QStringLiteral(":/Theme/Default/Sound/no_such_picture");
        QVERIFY(CachedPicture(missing).isNull());
        QVERIFY(CachedPictureInto(missing, QSize(10, 10)).isNull());
    }

    void skinPictureDecodedOnce()
    {
        InitSkinResources();
        QCOMPARE(CachedPicture(kBackground).cacheKey(), CachedPicture(kBackground).cacheKey());
        const QSize size(420, 420);
        QCOMPARE(CachedPictureInto(kBackground, size).cacheKey(), CachedPictureInto(kBackground, size).cacheKey());
    }

    // The remembered picture is the one a fresh load and smooth scaling give, per size.
    void scaledLikeAFreshLoad_data()
    {
        QTest::addColumn<QSize>("into");
        QTest::addColumn<QSize>("expected");
        QTest::addRow("same size") << QSize(840, 694) << QSize(840, 694);
        QTest::addRow("smaller, width bound") << QSize(420, 420) << QSize(420, 347);
        QTest::addRow("larger, height bound") << QSize(2000, 867) << QSize(1049, 867);
    }

    void scaledLikeAFreshLoad()
    {
        QFETCH(QSize, into);
        QFETCH(QSize, expected);
        InitSkinResources();
        const QPixmap cached = CachedPictureInto(kBackground, into);
        QCOMPARE(cached.size(), expected);
        const QPixmap fresh = QPixmap(kBackground).scaled(into, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QCOMPARE(cached.toImage(), fresh.toImage());
    }

    // Pictures on disk may change; they are read again each time (named in full and of
    // another size, so that Qt's own cache, which knows a file by its time and size, does
    // not answer).
    void fileOnDiskReadAgain()
    {
        QTemporaryDir dir;
        const QString path = WriteSolid(dir, Qt::red, 8);
        QCOMPARE(CachedPicture(path).toImage().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(CachedPictureInto(path, QSize(4, 4)).toImage().pixelColor(0, 0), QColor(Qt::red));
        WriteSolid(dir, Qt::blue, 9);
        QCOMPARE(CachedPicture(path).toImage().pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(CachedPictureInto(path, QSize(4, 4)).toImage().pixelColor(0, 0), QColor(Qt::blue));
    }
};

QTEST_MAIN(TestPictureCache)
#include "tst_PictureCache.moc"
