/*
 * Picks the folder a file chooser starts in, going from the remembered one to the documents folder
 * and then to the home folder.
 */
#include "model/ChooserFolder.h"

#include <QDir>
#include <QStandardPaths>

#include "model/TextHelpers.h"

QString DefaultChooserFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (PathExists(documents))
        return documents;
    return QDir::homePath();
}

QString ChooserStartFolder(const QString& remembered)
{
    // Tested on each call, so a folder removed since the last use is passed over.
    return PathExists(remembered) ? remembered : DefaultChooserFolder();
}
