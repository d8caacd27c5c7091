#pragma once
// Frameless dialog that asks in which direction the left/right link copies the channel
// settings. Run through the presenter; on result 1 the caller reads `direction`
// (0 left to right, 1 right to left). Only a click answers it. Drags by its top 30 x
// scale strip.
#include <QDialog>
#include <memory>

#include "controls/FramelessHelper.h"

namespace Ui {
class Msg_LinkCH_Dlg;
}

class Msg_LinkCH_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit Msg_LinkCH_Dlg(QWidget* parent = nullptr);
    ~Msg_LinkCH_Dlg() override;

    int direction = 0;

    static constexpr double kTitleStripHeight = 30;

private slots:
    void on_QRB_LeftToRight_clicked();
    void on_QRB_RightToLeft_clicked();
    void on_QB_CloseDlg_clicked();
    void on_QB_next_clicked();
    void on_QB_skip_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::Msg_LinkCH_Dlg> ui;
    FramelessHelper m_frameless{this};
};
