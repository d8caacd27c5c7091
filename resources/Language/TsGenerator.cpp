// Writes the Qt Linguist source file of one language from the translation table.
#include <QCoreApplication>

#include <cstdio>

#include "presets/AtomicFileWrite.h"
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
    if (!WriteFileAtomically(args.at(3), table.ToTs(args.at(2)))) {
        std::fprintf(stderr, "zrv-tsgen: cannot write %s\n", qPrintable(args.at(3)));
        return 1;
    }
    return 0;
}
