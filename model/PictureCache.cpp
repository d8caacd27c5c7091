/*
 * Keeps decoded pictures and their scaled versions in two hash tables that exist only while the
 * application does. Both public functions ask CacheFor first; it creates the cache on first use
 * and returns nullptr when the call must bypass it. A scaled request that misses goes through
 * CachedPicture, so one decoded original serves several sizes.
 */
#include "model/PictureCache.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>

namespace {

struct Cache {
    QHash<QString, QPixmap> pictures;
    QHash<QString, QPixmap> scaled;
};

Cache* g_Cache = nullptr;

// Pixmaps go before the application does.
void DropCache()
{
    delete g_Cache;
    g_Cache = nullptr;
}

// The cache for a resource path in the GUI thread, else nullptr.
Cache* CacheFor(const QString& path)
{
    const QCoreApplication* app = QCoreApplication::instance();
    // The tables have no lock, so only the thread that owns the application object may reach them.
    if (!app || QThread::currentThread() != app->thread() || !path.startsWith(QLatin1String(":/")))
        return nullptr;
    if (!g_Cache) {
        g_Cache = new Cache;
        // Pixmaps need a living application, so the cache is deleted while it shuts down rather
        // than at static destruction.
        qAddPostRoutine(DropCache);
    }
    return g_Cache;
}

// The size comes first, as in "64x32 :/a.png", so each size of a picture has its own entry.
QString SizeKey(const QString& path, const QSize& size)
{
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) + QLatin1Char(' ')
        + path;
}

} // namespace

QPixmap CachedPicture(const QString& path)
{
    Cache* cache = CacheFor(path);
    if (!cache)
        return QPixmap(path);
    const auto found = cache->pictures.constFind(path);
    if (found != cache->pictures.constEnd())
        return *found;
    const QPixmap picture(path);
    // A failed load is not stored, so the next call tries again.
    if (!picture.isNull())
        cache->pictures.insert(path, picture);
    return picture;
}

QPixmap CachedPictureInto(const QString& path, const QSize& size)
{
    Cache* cache = CacheFor(path);
    const QString key = cache ? SizeKey(path, size) : QString();
    if (cache) {
        const auto found = cache->scaled.constFind(key);
        if (found != cache->scaled.constEnd())
            return *found;
    }
    const QPixmap picture = CachedPicture(path);
    if (picture.isNull())
        return picture;
    const QPixmap scaled = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (cache)
        cache->scaled.insert(key, scaled);
    return scaled;
}
