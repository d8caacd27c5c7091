#pragma once
// Where the program's sources make a dialog: every class of its own derived from one of
// Qt's dialog classes, and every place that builds one of Qt's dialogs itself (a chooser,
// a message box), so that no dialog escapes the table of what its keys may do.
#include <QList>
#include <QString>

struct DialogSite {
    QString file; // relative to the root: "channels/Msg_LinkCH_Dlg.h"
    int line = 0;
    QString name; // the class, or "Qt's QFileDialog" for one of Qt's built at the site
    QString base; // the first base of a class; empty for one of Qt's
};

class DialogSites {
public:
    // The dialogs of every source and header of the program folders below root, one site
    // for each class, and for each of Qt's dialog classes one for each file that builds it.
    static QList<DialogSite> Find(const QString& root);

    // Every class of one file's text with its first base, and the dialogs of Qt's it builds.
    static QList<DialogSite> FindInText(const QString& file, const QString& text);

    // Of the sites found, the dialogs: the classes derived from a dialog class, Qt's own or
    // one of those found, and the dialogs of Qt's built.
    static QList<DialogSite> Dialogs(const QList<DialogSite>& sites);
};
