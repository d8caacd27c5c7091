// Build tool: one PNG that shows the skin at scale 1.0.
//   zrv-skingallery <output png>

#include "resources/SkinResources.h"
#include "tools/skingallery/GalleryComposer.h"
#include "tools/skingallery/SkinPictureSheet.h"
#include "tools/skingallery/StyledSampleSheet.h"

#include <QApplication>
#include <QImageWriter>

#include <cstdio>

int main(int argc, char* argv[])
{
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
