#pragma once
class QSettings;

// Writes what was set on the settings to their file now and checks the result; one
// warning line on the terminal, naming the file, when it could not be written (a full or
// read-only configuration folder). Called after each write of a setting.
bool CommitSettings(QSettings& settings);
