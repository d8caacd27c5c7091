#pragma once
// The stored-program strip of the main page: a caption and the Recall and Save buttons,
// which open the slot dialog in recall or store mode (one at a time; opening another
// replaces it). Lives as long as the main window. GUI thread only.
#include <QWidget>

class QLabel;
class QPushButton;
class MCUPreset_Load_Save_Dlg;

class MCUPresetDlg : public QWidget {
    Q_OBJECT
public:
    explicit MCUPresetDlg(QWidget* parent = nullptr);
    ~MCUPresetDlg() override;

    void Retranslate();
    // The slot dialog now open, or null.
    MCUPreset_Load_Save_Dlg* OpenDialog() const { return m_OpenDialog; }

private slots:
    void on_QB_Read_MCUPreset_clicked();
    void on_QB_Write_MCUPreset_clicked();
    void SLOT_DeleteDlg();

private:
    void BuildForm();
    void OpenSlotDialog(bool recall);

    QLabel* m_Caption = nullptr;
    QPushButton* m_ReadButton = nullptr;
    QPushButton* m_WriteButton = nullptr;
    MCUPreset_Load_Save_Dlg* m_OpenDialog = nullptr;
};
