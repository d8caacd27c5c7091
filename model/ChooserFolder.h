#pragma once
// Where the program's file choosers open.
#include <QString>

// The documents folder when it exists, else the home folder.
QString DefaultChooserFolder();
// The remembered folder while it exists, else DefaultChooserFolder().
QString ChooserStartFolder(const QString& remembered);
