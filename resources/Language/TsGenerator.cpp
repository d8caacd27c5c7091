// Writes the Qt Linguist source file of one language from the translation table.
#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

#include "resources/Language/TranslationTable.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args.at(2) != QLatin1String("en") && args.at(2) != QLatin1String("ja"))) {
        std::fprintf(stderr, "usage: zrv-tsgen <table> en|ja <output.ts>\n");
        return 2;
    }
    TranslationTable table;
    if (!table.Load(args.at(1))) {
        for (const QString& error : table.Errors())
            std::fprintf(stderr, "zrv-tsgen: %s\n", qPrintable(error));
        return 1;
    }
    // Unbuffered, so that a short write is seen here and not lost in commit().
    const QByteArray ts = table.ToTs(args.at(2));
    QSaveFile out(args.at(3));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(ts) != ts.size() || !out.commit()) {
        std::fprintf(stderr, "zrv-tsgen: cannot write %s\n", qPrintable(args.at(3)));
        return 1;
    }
    return 0;
}
