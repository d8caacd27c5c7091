// Renders the control gallery: zrv-controlgallery <out.png> [theme root]
#include "ControlGallery.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: zrv-controlgallery <out.png> [theme root]\n";
        return 2;
    }
    const QString root = args.size() > 2 ? args.at(2) : QStringLiteral(":/Theme/Default/");
    QFile sheet(root + "MainStyle.qss");
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromLatin1(sheet.readAll()));

    ControlGallery gallery(root);
    const QImage image = gallery.Render();
    if (image.isNull() || !image.save(args.at(1))) {
        QTextStream(stderr) << "cannot write " << args.at(1) << "\n";
        return 1;
    }
    QTextStream(stdout) << "gallery " << args.at(1) << " (" << image.width() << "x"
                        << image.height() << "), "
                        << (gallery.UsesSkin() ? "skin " + gallery.Root()
                                               : QStringLiteral("generated stand-in pictures"))
                        << "\n";
    return 0;
}
