/*
 * Lets the user pick a copy direction and then confirm or leave. The two choice buttons write
 * `direction` at once, and it keeps the last pick even if the dialog is dismissed. Only the next
 * button accepts, while skip and close end with the rejected result, so the caller must check the
 * result before using the direction.
 */
#include "channels/Msg_LinkCH_Dlg.h"

#include <QMouseEvent>

#include "controls/ClickOnly.h"
#include "controls/FormScaling.h"
#include "model/UiScale.h"
#include "ui_Msg_LinkCH_Dlg.h"

Msg_LinkCH_Dlg::Msg_LinkCH_Dlg(QWidget* parent) : QDialog(parent), ui(new Ui::Msg_LinkCH_Dlg)
{
    ui->setupUi(this);
    // Matches the initial direction 0, where the second name is the enabled one.
    ui->label_LinkName1->setEnabled(false);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    // Its OK copies one side of each pair over the other.
    MakeDialogClickOnly(this);
    ScaleDescendantsFixed(this);
    resize(ScaleTrunc(width()), ScaleTrunc(height()));
}

Msg_LinkCH_Dlg::~Msg_LinkCH_Dlg() = default;

void Msg_LinkCH_Dlg::on_QRB_LeftToRight_clicked()
{
    direction = 0;
    ui->QRB_LeftToRight->setChecked(true);
    ui->QRB_RightToLeft->setChecked(false);
    ui->label_LinkName1->setEnabled(false);
    ui->label_LinkName2->setEnabled(true);
}

void Msg_LinkCH_Dlg::on_QRB_RightToLeft_clicked()
{
    direction = 1;
    ui->QRB_LeftToRight->setChecked(false);
    ui->QRB_RightToLeft->setChecked(true);
    ui->label_LinkName1->setEnabled(true);
    ui->label_LinkName2->setEnabled(false);
}

void Msg_LinkCH_Dlg::on_QB_CloseDlg_clicked() { close(); }

void Msg_LinkCH_Dlg::on_QB_next_clicked() { accept(); }

void Msg_LinkCH_Dlg::on_QB_skip_clicked() { close(); }

void Msg_LinkCH_Dlg::mousePressEvent(QMouseEvent* event)
{
    // A press below the title strip is left unaccepted.
    if (m_frameless.Press(event, FramelessHelper::InTopStrip(event, kTitleStripHeight)))
        event->accept();
}

void Msg_LinkCH_Dlg::mouseMoveEvent(QMouseEvent* event)
{
    m_frameless.Move(event);
    event->accept();
}

void Msg_LinkCH_Dlg::mouseReleaseEvent(QMouseEvent*) { m_frameless.Release(); }
