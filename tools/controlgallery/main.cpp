// Renders the control gallery with the built-in skin:
//   zrv-controlgallery <out.png> [--scale s] [--root theme-root]
#include "ControlGallery.h"

#include "model/UiScale.h"
#include "resources/SkinResources.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextStream>

namespace {
// The skin's px sizes times the scale, as start-up does above 1.0.
QString ScaledSheet(const QString& text)
{
    // At 1.0 and below the sheet goes through as it is, so a scale such as 0.5 does not shrink its
    // px sizes.
    if (g_UiScale <= 1.0f)
        return text;
    QString out;
    QRegularExpression px("(\\d+)px");
    int last = 0;
    auto it = px.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Text between two matches is copied untouched; last holds the end of the previous match.
        // For "a 12px b 3px" the pieces are "a ", the scaled 12px, " b " and the scaled 3px, and
        // the tail after the loop is empty.
        out += text.mid(last, m.capturedStart() - last);
        out += QString::number(ScaleRound(m.captured(1).toInt())) + "px";
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QString out, root = QStringLiteral(":/Theme/Default/");
    for (int i = 0; i < args.size(); ++i) {
        // The ++i consumes the value with its option, so the loop does not read it again as the
        // output name.
        if (args[i] == "--scale" && i + 1 < args.size())
            g_UiScale = args[++i].toFloat();
        else if (args[i] == "--root" && i + 1 < args.size())
            root = args[++i];
        else
            out = args[i];
    }
    // toFloat gives 0 for text that is not a number, so a bad --scale ends here as well as a zero
    // or negative one.
    if (out.isEmpty() || g_UiScale <= 0.0f) {
        QTextStream(stderr) << "usage: zrv-controlgallery <out.png> [--scale s] [--root dir]\n";
        return 2;
    }
    InitSkinResources();
    // The name is joined straight onto root, which must therefore end in a slash. A sheet that
    // cannot be opened leaves the default look.
    QFile sheet(root + "MainStyle.qss");
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(ScaledSheet(QString::fromLatin1(sheet.readAll())));

    ControlGallery gallery(root);
    const QImage image = gallery.Render();
    if (image.isNull() || !image.save(out)) {
        QTextStream(stderr) << "zrv-controlgallery: cannot write " << out << "\n";
        return 1;
    }
    QTextStream(stdout) << "control gallery " << out << " (" << image.width() << "x"
                        << image.height() << ", scale " << g_UiScale << "), "
                        << (gallery.UsesSkin() ? "skin " + gallery.Root()
                                               : QStringLiteral("generated stand-in pictures"))
                        << "\n";
    return 0;
}
