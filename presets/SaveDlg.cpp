#include "presets/SaveDlg.h"

#include <QMouseEvent>
#include <QShortcut>

#include "controls/ClickOnly.h"
#include "controls/FormScaling.h"
#include "controls/MessagePresenter.h"
#include "model/ParameterModel.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"
#include "presets/PresetNames.h"
#include "ui_SaveDlg.h"

uint8_t g_NewPresetName[16] = {};

namespace {
constexpr int kNameBytes = 13;
constexpr int kNameFieldBytes = 14;
constexpr int kMessageModeNoButton = 7;
constexpr int kMessageMs = 2200;
} // namespace

SaveDlg::SaveDlg(QWidget* parent) : QDialog(parent), ui(new Ui::SaveDlg)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    ui->QB_next->setShortcut(QKeySequence(Qt::Key_Enter));
    m_ReturnKey = new QShortcut(QKeySequence(Qt::Key_Return), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(m_ReturnKey, &QShortcut::activated, this, &SaveDlg::on_QB_next_clicked);

    ScaleDescendants(this);
    // The name row keeps the height its style sheet asks for, rounded up at some scales.
    ui->layoutWidget->resize(ui->layoutWidget->size().expandedTo(ui->layoutWidget->minimumSizeHint()));
    resize(ScaleTrunc(width()), ScaleTrunc(height()));
    const QSize buttonSize(ScaleTrunc(80), ScaleTrunc(28));
    ui->QB_next->setFixedSize(buttonSize);
    ui->QB_skip->setFixedSize(buttonSize);
    // What is typed as the dialog comes up is the name.
    ui->QEdit_Name->setFocus(Qt::OtherFocusReason);
}

SaveDlg::~SaveDlg() = default;

void SaveDlg::SetSlot(int n)
{
    const QString place = tr("序号") + QString::number(n) + QStringLiteral("：");
    ui->QLabel_Name->setText(place);
    setWindowTitle(SingleLineTitle(place));
    if (n >= 1 && n <= kUserProgramCount)
        m_EditText = CharBufferToString(g_UserPrograms[n - 1].name, kNameFieldSize);
    ui->QEdit_Name->setText(m_EditText);
    // A place that holds a program is written over by the OK: a click only.
    if (!m_EditText.isEmpty())
        TakeNoKeys();
    // Typing replaces the name the place has.
    ui->QEdit_Name->selectAll();
    connect(ui->QEdit_Name, &QLineEdit::textChanged, this, &SaveDlg::SLOT_CheckEditLimit, Qt::UniqueConnection);
}

// Keeps the field within 13 GBK bytes of encodable characters; the cursor stays after
// what the user typed.
void SaveDlg::SLOT_CheckEditLimit(const QString& str)
{
    m_EditText = TruncateToGbkBytes(DropNonGbkCharacters(str), kNameBytes);
    if (m_EditText == str)
        return;
    const int cursor = qMin(DropNonGbkCharacters(str.left(ui->QEdit_Name->cursorPosition())).size(),
                            m_EditText.size());
    ui->QEdit_Name->setText(m_EditText);
    ui->QEdit_Name->setCursorPosition(cursor);
}

void SaveDlg::on_QB_next_clicked()
{
    m_EnteredName = DropNonGbkCharacters(ui->QEdit_Name->text()).trimmed();
    if (m_EnteredName.isEmpty()) {
        PresentMessage(tr("名称不能为空"), 2, kMessageModeNoButton, kMessageMs);
        return;
    }
    if (!StringToGbkBuffer(g_NewPresetName, kNameFieldBytes, m_EnteredName)) {
        PresentMessage(tr("字符长度错误"), 3, kMessageModeNoButton, kMessageMs);
        return;
    }
    accept();
}

void SaveDlg::TakeNoKeys()
{
    delete m_ReturnKey;
    m_ReturnKey = nullptr;
    MakeDialogClickOnly(this);
}

void SaveDlg::on_QB_skip_clicked() { reject(); }

void SaveDlg::on_QB_CloseDlg_clicked() { reject(); }

void SaveDlg::mousePressEvent(QMouseEvent* event)
{
    if (m_Frameless.Press(event, FramelessHelper::InTopStrip(event, 25)))
        event->accept();
}

void SaveDlg::mouseMoveEvent(QMouseEvent* event) { m_Frameless.Move(event); }

void SaveDlg::mouseReleaseEvent(QMouseEvent*) { m_Frameless.Release(); }
