/*
 * Fills the labels once, in the constructor, from the global version texts and the unit's record,
 * so a box already open does not follow later changes. The frameless window has no title bar to
 * drag, so the mouse events go to m_Frameless.
 */
#include "app/AboutDlg.h"

#include <QMouseEvent>

#include "controls/FormScaling.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/UiScale.h"
#include "ui_AboutDlg.h"

namespace {
constexpr int kSerialOffset = 8;
constexpr int kSerialSize = 40;
} // namespace

AboutDlg::AboutDlg(QWidget* parent) : QDialog(parent), ui(new Ui::AboutDlg)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    ui->QLabel_About_softwareVersion->setText(g_PcVersionTag + QStringLiteral(" (Release)"));
    ui->QLabel_About_DrivceVersion->setText(g_DeviceVersion);
    ui->label_MacModel->setText(ModelLabelText(g_SystemRecords + kSysId18));
    ScaleDescendants(this);
    resize(ScaleTrunc(368), ScaleTrunc(240));
}

AboutDlg::~AboutDlg() = default;

QString AboutDlg::ModelLabelText(const uint8_t* record18)
{
    const char* serial = reinterpret_cast<const char*>(record18 + kSerialOffset);
    // The serial need not end in a zero byte: qstrnlen stops after 40, so the read covers bytes 8
    // to 47 and stays inside the 48-byte record.
    const QString text = QString::fromLatin1(serial, int(qstrnlen(serial, kSerialSize))).trimmed();
    if (text.contains(g_ModelName))
        return g_ModelName + QStringLiteral(" (S/N: ") + text + QStringLiteral(")");
    return g_ModelName;
}

void AboutDlg::on_QB_CloseDlg_clicked() { close(); }

void AboutDlg::mousePressEvent(QMouseEvent* event)
{
    m_Frameless.Press(event, FramelessHelper::InTopStrip(event, 25));
}

void AboutDlg::mouseMoveEvent(QMouseEvent* event) { m_Frameless.Move(event); }

void AboutDlg::mouseReleaseEvent(QMouseEvent*) { m_Frameless.Release(); }
