#pragma once
// The main window's file button. Its menu loads and saves a program file or the whole
// unit; loads write the model and ask the link to send it by the request flags, and while
// a unit is linked the live program is named after the file. GUI thread only; the
// whole-unit save writes its file when the link's readOutAllData() arrives (queued), and
// fails on readOutAllFailed().
#include <QPushButton>
#include <QString>
#include <QStringList>

#include "model/presetfile/PresetJsonFile.h"

class QAction;
class QMenu;
class QShortcut;

class PresetFileBtn : public QPushButton {
    Q_OBJECT
public:
    explicit PresetFileBtn(QWidget* parent = nullptr);

    void Retranslate();
    // Entries 3 and 4 (whole unit) on or off; entries 1 and 2 stay on.
    void SetActionsEnabled(bool enabled);

    QMenu* Menu() const { return m_Menu; }
    QString PresetFolder() const { return m_PresetFolder; }
    // A whole-unit save waits for the stored programs to be read.
    bool WholeUnitSavePending() const { return !m_WholeUnitPath.isEmpty(); }
    // The last whole-unit save was cut off by the end of the link: its file was not written,
    // and nothing has told so.
    bool WholeUnitSaveCutOff() const { return m_WholeUnitCutOff; }
    // Tells once, in one notice, the values a load brought into range; nothing when none.
    static void ReportCorrections(const QStringList& corrections);

signals:
    // The live program got a new name.
    void updateEffName();

public slots:
    void popupmenu();
    void OnOpenSiglePreset();
    void OnSaveSiglePreset();
    void OnOpenAllPreset();
    void OnSaveAllPreset();
    // Writes the chosen whole-unit file once the stored programs have been read.
    void SaveAllPresetFile();
    // A stored program did not arrive whole: the chosen file is not written, and the save
    // reports its failure.
    void SaveAllPresetFailed();

private:
    void InitMenu();
    void CheckPresetFolder();
    void RememberFolderOf(const QString& path);
    bool MayReplace(const QString& path);
    bool MaySaveAs(const QString& path, const QString& failure);
    static QString WholeUnitSaveFailure();
    void ApplyProgramName(const QString& path, bool wholeUnit);

    QString m_WholeUnitPath;
    bool m_WholeUnitCutOff = false;
    QString m_SettingsKey;
    QString m_PresetFolder;
    QMenu* m_Menu = nullptr;
    QAction* m_OpenSingle = nullptr;
    QAction* m_SaveSingle = nullptr;
    QAction* m_OpenAll = nullptr;
    QAction* m_SaveAll = nullptr;
    QShortcut* m_SaveShortcut = nullptr;
    QShortcut* m_OpenShortcut = nullptr;
    PresetJsonFile m_PresetFile;
};
