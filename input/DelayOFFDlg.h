#pragma once
// Power-off delay dialog: byte 15 of the system records (0..255 s) in a spin box and a
// slider with plus and minus buttons; every change is in the model at once. Frameless and
// modal, no Qt parent; the close button ends it. GUI thread only.
#include <QDialog>
#include <memory>

#include "controls/FramelessHelper.h"

class QSpinBox;
namespace Ui {
class DelayOFFDlg;
}

class DelayOFFDlg : public QDialog {
    Q_OBJECT
public:
    explicit DelayOFFDlg(QWidget* parent = nullptr);
    ~DelayOFFDlg() override;

    // One second more or less, from the main window's wheel handling.
    void StepUp();
    void StepDown();

    // The delay box, whose focus decides whether the wheel steps.
    QSpinBox* DelayBox() const;

private slots:
    void on_QB_CloseDlg_clicked();
    void On_Spin_Changed(int nPos);
    void SLOT_SliderChanged(int nOffDelay);
    void SLOT_DelayAdd();
    void SLOT_DelayRedu();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::DelayOFFDlg> ui;
    FramelessHelper m_Frameless{this};
};

// The open power-off delay dialog, null when none is open.
extern DelayOFFDlg* g_DelayOffDlg;
