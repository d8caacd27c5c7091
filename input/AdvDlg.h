#pragma once
// Advanced effects dialog: the noise gate switch (system byte 11) and the dynamic
// enhancement and 3D effect bits (bits 0 and 1 of byte 33), the last two also through a
// one-key menu. Four numeric boxes of the form are configured and kept hidden. Frameless
// and modal, no Qt parent; every switch is in the model at once. GUI thread only.
#include <QDialog>
#include <QList>
#include <memory>

#include "controls/FramelessHelper.h"

class NumSpin;
class QAction;
class QKeyEvent;
class QMenu;
namespace Ui {
class AdvDlg;
}

class AdvDlg : public QDialog {
    Q_OBJECT
public:
    explicit AdvDlg(QWidget* parent = nullptr);
    ~AdvDlg() override;

    // The key rule of the mix matrix over this dialog's hidden boxes: never a focused box,
    // so always false.
    bool HandleSpinKey(QKeyEvent* event);

    const QList<NumSpin*>& SpinBoxes() const { return m_SpinBoxes; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void SLOT_MixerStart(int nNoise);
    void SLOT_MainSourceDec(int nNoise);
    void SLOT_MixDelayOpen(int nNoise);
    void SLOT_InputNoiseFunc(int nNoise);
    void on_QB_CloseDlg_clicked();
    void on_QBtn_NoiseSwitch_clicked();
    void on_QBtn_DysncSwitch_clicked();
    void on_QBtn_3DSwitch_clicked();
    void Slot_Menu_Chicked(QAction* m_Act);
    void on_QBtn_OneKey_clicked();

private:
    void ConfigureHiddenBoxes();
    void ShowEffectBits();
    static void StoreIfChanged(int offset, int value);

    std::unique_ptr<Ui::AdvDlg> ui;
    FramelessHelper m_Frameless{this};
    QMenu* m_OneKeyMenu = nullptr;
    QAction* m_ActCancel = nullptr;
    QAction* m_ActOff = nullptr;
    QAction* m_ActOn = nullptr;
    QList<NumSpin*> m_SpinBoxes;
};
