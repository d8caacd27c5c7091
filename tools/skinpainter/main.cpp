// Build tool: draws every skin picture as a PNG below the output folder and writes a
// resource file that lists them under their ":/Theme/..." paths.
//   zrv-skinpainter <output folder> <resource file name>

#include "tools/skinpainter/SkinPainter.h"
#include "tools/skinpainter/SkinRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace {

bool WritePicture(const QDir& out, const SkinPicture& pic)
{
    const QString path = out.filePath(pic.FileName());
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QImage img = SkinPainter::Paint(pic);
    // Unbuffered, so that a short write fails the save here and is not lost in commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !img.save(&file, "PNG"))
        return false;
    return file.commit();
}

bool WriteResourceFile(const QString& path)
{
    QByteArray text;
    QTextStream s(&text, QIODevice::WriteOnly);
    s << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const SkinPicture& pic : SkinRegistry::Pictures())
        s << "  <file>" << pic.FileName() << "</file>\n";
    s << "</qresource>\n</RCC>\n";
    s.flush();
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(text) == text.size()
           && file.commit();
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zrv-skinpainter <output folder> <resource file name>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const SkinPicture& pic : SkinRegistry::Pictures()) {
        if (!WritePicture(out, pic)) {
            std::fprintf(stderr, "zrv-skinpainter: cannot write %s\n", qPrintable(pic.FileName()));
            return 1;
        }
    }
    if (!WriteResourceFile(out.filePath(QString::fromLocal8Bit(argv[2])))) {
        std::fprintf(stderr, "zrv-skinpainter: cannot write the resource file\n");
        return 1;
    }
    return 0;
}
