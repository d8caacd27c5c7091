// Build tool: one PNG that shows the skin at scale 1.0.
//   zrv-skingallery <output png>

#include "resources/SkinResources.h"
#include "tools/skingallery/GalleryComposer.h"
#include "tools/skingallery/SkinPictureSheet.h"
#include "tools/skingallery/StyledSampleSheet.h"

#include <QApplication>
#include <QImageWriter>

#include <cstdio>

namespace {

QtMessageHandler g_defaultHandler = nullptr;

// The offscreen platform reports each shown window it cannot size; that is no news here.
void QuietOffscreen(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    if (!msg.contains(QLatin1String("propagateSizeHints")))
        g_defaultHandler(type, ctx, msg);
}

} // namespace

int main(int argc, char* argv[])
{
    g_defaultHandler = qInstallMessageHandler(QuietOffscreen);
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zrv-skingallery <output png>\n");
        return 2;
    }
    InitSkinResources();
    const int width = 2000;
    const QVector<GallerySection> sections = {
        {QStringLiteral("Style sheet on sample widgets (scale 1.0)"), &StyledSampleSheet::Render},
        {QStringLiteral("Skin pictures (scale 1.0)"), &SkinPictureSheet::Render},
    };
    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "png");
    if (!writer.write(GalleryComposer::Compose(sections, width))) {
        std::fprintf(stderr, "zrv-skingallery: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
