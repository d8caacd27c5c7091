/*
 * Shows one button per stored program and recalls, stores or deletes the program behind it. A left
 * click goes through OnClickPresetBtn to RecallSlot or StoreSlot, depending on the mode; a right
 * press goes to DeleteSlot. These functions change the shared model and raise flags or numbers for
 * the device work, without waiting for a result. Button index i stands for program i + 1. The
 * checked button follows m_MarkedIndex, which MarkCurrentSlot alone sets.
 */
#include "presets/MCUPreset_Load_Save_Dlg.h"

#include <QMouseEvent>
#include <cstring>

#include "controls/ClickOnly.h"
#include "controls/FormScaling.h"
#include "controls/MessagePresenter.h"
#include "controls/myPushButton.h"
#include "device/hid/DeviceGlobals.h"
#include "model/ParameterModel.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"
#include "presets/PresetHost.h"
#include "presets/SaveDlg.h"
#include "ui_MCUPreset_Load_Save_Dlg.h"

namespace {
constexpr int kMessageKindWarning = 1;
constexpr int kMessageKindInfo = 2;
constexpr int kMessageModeNoButton = 7;
constexpr int kMessageModeConfirmCancel = 1;
constexpr int kMessageMs = 2200;

// The shared answer to a slot action that finds no device linked.
void ReportNotLinked()
{
    PresentMessage(MCUPreset_Load_Save_Dlg::tr("未连接设备"), kMessageKindInfo, kMessageModeNoButton, kMessageMs);
}
} // namespace

MCUPreset_Load_Save_Dlg::MCUPreset_Load_Save_Dlg(QWidget* parent)
    : QDialog(parent), ui(new Ui::MCUPreset_Load_Save_Dlg)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    m_SlotPrefix = tr("预置");
    // Every myPushButton of the form counts as a slot, and its place in this list is its program
    // index. The form must therefore hold them in slot order, and no more of them than there are
    // stored programs.
    m_SlotButtons = findChildren<myPushButton*>();
    for (myPushButton* button : m_SlotButtons) {
        // Checkable only to show the skin's look of the current program.
        button->setCheckable(true);
        // A recall replaces the live program: a click only, in either mode.
        MakeClickOnly(button);
        connect(button, &QPushButton::clicked, this, &MCUPreset_Load_Save_Dlg::OnClickPresetBtn);
    }
    RefreshSlotButtons();
    ScaleDescendants(this);
    resize(ScaleTrunc(width()), ScaleTrunc(height()));
}

MCUPreset_Load_Save_Dlg::~MCUPreset_Load_Save_Dlg() = default;

void MCUPreset_Load_Save_Dlg::SetMode(bool recall)
{
    // Only the mode and the title change; the buttons look the same in both modes.
    m_RecallMode = recall;
    const QString title = recall ? tr("调用音效") : tr("保存音效");
    ui->QWidget_Title_Label->setText(title);
    setWindowTitle(SingleLineTitle(title));
}

QString MCUPreset_Load_Save_Dlg::EmptyCaption(int n) const { return m_SlotPrefix + QString::number(n); }

// Without a link the stored names are not shown: every button gets its numbered caption and none
// is marked.
void MCUPreset_Load_Save_Dlg::RefreshSlotButtons()
{
    if (!g_UsbLinked) {
        for (int i = 0; i < m_SlotButtons.size(); ++i)
            m_SlotButtons[i]->setText(EmptyCaption(i + 1));
        MarkCurrentSlot(-1);
        return;
    }
    for (int i = 0; i < m_SlotButtons.size(); ++i) {
        // The name field has a fixed size, so the size is passed along. An empty name means an
        // unnamed slot, which gets its numbered caption.
        QString name = CharBufferToString(g_UserPrograms[i].name, kNameFieldSize);
        if (name.isEmpty())
            name = EmptyCaption(i + 1);
        m_SlotButtons[i]->setText(TranslateEffectName(name));
    }
    // Program numbers start at 1 and 0 means none: 3 marks index 2, while 0 gives -1 and marks
    // nothing.
    MarkCurrentSlot(int(g_SystemRecords[kSysProgramNumber]) - 1);
}

// Only a program number of 1..6 marks a slot.
void MCUPreset_Load_Save_Dlg::MarkCurrentSlot(int index)
{
    // An index outside the list is kept as -1, so the loop below unchecks every button.
    m_MarkedIndex = (index >= 0 && index < m_SlotButtons.size()) ? index : -1;
    for (int i = 0; i < m_SlotButtons.size(); ++i)
        m_SlotButtons[i]->setChecked(i == m_MarkedIndex);
}

void MCUPreset_Load_Save_Dlg::OnClickPresetBtn()
{
    // A click toggles a checkable button; the mark follows the model, not the click.
    MarkCurrentSlot(m_MarkedIndex);
    if (!g_UsbLinked) {
        ReportNotLinked();
        return;
    }
    // Null when the slot is called directly and not by a signal.
    const QObject* from = sender();
    if (!from)
        return;
    for (int i = 0; i < m_SlotButtons.size(); ++i) {
        // The button is found by its object name, so the names of the slot buttons must differ.
        if (from->objectName() == m_SlotButtons[i]->objectName()) {
            // Mind the two countings: RecallSlot takes the index from 0, StoreSlot the program
            // number from 1.
            if (m_RecallMode)
                RecallSlot(i);
            else
                StoreSlot(i + 1);
            return;
        }
    }
}

// Copies only the name and the program number into the live state; the output settings are not
// touched here. With a link, g_CommandPending goes up first and g_ReadUnitPresetPending last, once
// the slot number the read is for has been set.
void MCUPreset_Load_Save_Dlg::RecallSlot(int index)
{
    const int n = index + 1;
    const bool linked = g_UsbLinked;
    if (linked)
        g_CommandPending = true;
    std::memcpy(g_LiveProgram.name, g_UserPrograms[index].name, kNameFieldSize);
    g_McuPresetSlot = n;
    g_SystemRecords[kSysProgramNumber] = uint8_t(n);
    // The last-sent copy gets the same number, so the two copies do not differ over it.
    g_SentSystemRecords[kSysProgramNumber] = uint8_t(n);
    g_SystemRecords[kSysProgramAux] = 0;
    g_SystemRecords[kSysProgramAux + 1] = 0;
    if (linked) {
        g_OutputConfigLocked = 0;
        g_ReadUnitPresetPending = true;
    }
    MarkCurrentSlot(index);
}

// Asks for a name and then puts the current sound into slot n, counted from 1. Cancelling the
// entry leaves the model untouched.
void MCUPreset_Load_Save_Dlg::StoreSlot(int n)
{
    SaveDlg entry;
    entry.SetSlot(n);
    if (PresentDialog(&entry) != QDialog::Accepted)
        return;
    // The link may have gone while the name was typed: then nothing is stored.
    if (!g_UsbLinked) {
        ReportNotLinked();
        return;
    }
    g_CommandPending = true;
    ProgramBlock& place = g_UserPrograms[n - 1];
    // The live program takes the new name as well, since it is now the program in that slot.
    std::memcpy(g_LiveProgram.name, g_NewPresetName, kNameFieldSize);
    std::memcpy(place.name, g_NewPresetName, kNameFieldSize);
    g_McuPresetSlot = n;
    // Both copies: the store itself makes the place the unit's current program.
    g_SystemRecords[kSysProgramNumber] = uint8_t(n);
    g_SentSystemRecords[kSysProgramNumber] = uint8_t(n);
    // The settings are taken from the last-sent copy, not from the live program.
    place.music = g_SentProgram.music;
    std::memcpy(place.outputs, g_SentProgram.outputs, sizeof place.outputs);
    // Raised after the slot is complete, so that whoever acts on it finds name, number and
    // settings in place.
    g_WriteUnitPresetPending = true;
    m_SlotButtons[n - 1]->setText(entry.EnteredName());
    MarkCurrentSlot(n - 1);
}

// Only a click deletes: no key answers the question.
void MCUPreset_Load_Save_Dlg::DeleteSlot(int n)
{
    const QString question = tr("确定删除预置") + QString::number(n) + tr("？");
    if (PresentClickOnlyQuestion(question, kMessageKindWarning, kMessageModeConfirmCancel) != 1)
        return;
    // Tested after the answer, because the link may go while the question is open.
    if (!g_UsbLinked) {
        ReportNotLinked();
        return;
    }
    std::memset(g_UserPrograms[n - 1].name, 0, kNameFieldSize);
    g_DeleteProgramId = n;
    m_SlotButtons[n - 1]->setText(EmptyCaption(n));
    // If the deleted program is the current one, nothing is current any more: number, live name
    // and mark go together, and the main page is told to show the change. Deleting another slot
    // leaves all of these alone.
    if (g_SystemRecords[kSysProgramNumber] == n) {
        g_SystemRecords[kSysProgramNumber] = 0;
        std::memset(g_LiveProgram.name, 0, kNameFieldSize);
        MarkCurrentSlot(-1);
        if (PresetHost* host = PresetHost::instance())
            host->ShowCurEffName();
    }
}

void MCUPreset_Load_Save_Dlg::on_QB_CloseDlg_clicked()
{
    close();
    // Comes last, since the receiver may let go of the dialog in answer to it.
    emit closeDlg();
}

// The prefix must be renewed before RefreshSlotButtons, which builds the numbered captions from
// it. SetMode is called again with the same mode just to translate the title.
void MCUPreset_Load_Save_Dlg::Retranslate()
{
    ui->Qlabel_MCUFile->setText(tr("*鼠标右键可删除预置音效。"));
    ui->QB_CloseDlg->setText(QString());
    for (myPushButton* button : m_SlotButtons)
        button->setText(QString());
    m_SlotPrefix = tr("预置");
    RefreshSlotButtons();
    SetMode(m_RecallMode);
}

void MCUPreset_Load_Save_Dlg::mousePressEvent(QMouseEvent* event)
{
    // Handled in both modes, and it returns before the drag code, so a right press never moves the
    // window.
    if (event->button() == Qt::RightButton) {
        int index = SlotAt(event->pos());
        // With no slot button under the pointer, the one holding the focus is taken; if there is
        // none either, nothing happens.
        if (index < 0)
            index = FocusedSlot();
        if (index >= 0)
            DeleteSlot(index + 1);
        return;
    }
    if (m_Frameless.Press(event, FramelessHelper::InTopStrip(event, 25)))
        event->accept();
}

// The slot button under a point of the dialog; -1 when there is none. A press in a window
// that is not active gives no focus, so the button pressed is found by its place.
int MCUPreset_Load_Save_Dlg::SlotAt(const QPoint& pos) const
{
    // Starts at the innermost widget and climbs towards the dialog, so a point on a child of a
    // slot button still finds the button. For other widgets the cast gives null, which is not in
    // the list.
    for (QWidget* w = childAt(pos); w && w != this; w = w->parentWidget()) {
        const int index = m_SlotButtons.indexOf(qobject_cast<myPushButton*>(w));
        if (index >= 0)
            return index;
    }
    return -1;
}

int MCUPreset_Load_Save_Dlg::FocusedSlot() const
{
    for (int i = 0; i < m_SlotButtons.size(); ++i) {
        if (m_SlotButtons[i]->hasFocus())
            return i;
    }
    return -1;
}

void MCUPreset_Load_Save_Dlg::mouseMoveEvent(QMouseEvent* event) { m_Frameless.Move(event); }

void MCUPreset_Load_Save_Dlg::mouseReleaseEvent(QMouseEvent*) { m_Frameless.Release(); }
