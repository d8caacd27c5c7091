#pragma once
// The speaker picture set of each speaker type, shared by the speaker layout page and the
// time-alignment dialog.
#include <QString>
#include <QStringList>

// The six picture paths (normal, focus, selected and the muted three) of speaker type
// 1..31 under the skin in force; empty for any other type.
QStringList SpeakerPicturePaths(int type);
