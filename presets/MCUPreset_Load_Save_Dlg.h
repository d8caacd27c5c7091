#pragma once
// The slot dialog of the six stored programs: in recall mode a slot click recalls that
// program, in store mode it stores the live program there under a name asked for; a right
// press deletes the slot pressed (elsewhere in the dialog: the slot with the focus) after a
// question. Writes the model and sets the request flags, gate first and flag last; sends
// nothing. Not modal, no Qt parent: it ends with closeDlg() and its opener deletes it. GUI
// thread only.
#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

#include "controls/FramelessHelper.h"

class myPushButton;

namespace Ui {
class MCUPreset_Load_Save_Dlg;
}

class MCUPreset_Load_Save_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit MCUPreset_Load_Save_Dlg(QWidget* parent = nullptr);
    ~MCUPreset_Load_Save_Dlg() override;

    void SetMode(bool recall);
    bool IsRecallMode() const { return m_RecallMode; }
    void Retranslate();
    // The slot buttons, stored program 1 first.
    const QList<myPushButton*>& SlotButtons() const { return m_SlotButtons; }

signals:
    void closeDlg();

private slots:
    void on_QB_CloseDlg_clicked();
    void OnClickPresetBtn();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void RecallSlot(int index);
    void StoreSlot(int n);
    void DeleteSlot(int n);
    void RefreshSlotButtons();
    void MarkCurrentSlot(int index);
    int SlotAt(const QPoint& pos) const;
    int FocusedSlot() const;
    QString EmptyCaption(int n) const;

    std::unique_ptr<Ui::MCUPreset_Load_Save_Dlg> ui;
    bool m_RecallMode = true;
    FramelessHelper m_Frameless{this};
    QList<myPushButton*> m_SlotButtons;
    QString m_SlotPrefix;
    int m_MarkedIndex = -1; // slot shown as the current program, -1 none
};
