/*
 * Edits a few bytes of g_SystemRecords directly, so closing the dialog has nothing to save or
 * undo. The constructor builds the form, sets up the hidden number boxes and then loads the
 * switches from the records. After that each switch slot works out its new state, writes the
 * record and updates its own picture. The dynamic and 3D effects share one byte, so every write to
 * it must keep the bits it does not own. The one-key menu changes both bits together and then
 * redraws both switches from the stored byte.
 */
#include "input/AdvDlg.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include "controls/FormScaling.h"
#include "controls/MessagePresenter.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "input/SpinListKeys.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"
#include "model/ValueRanges.h"
#include "ui_AdvDlg.h"

namespace {

constexpr double kDragStrip = 25;
constexpr uint8_t kDynamicBit = 0x01;
constexpr uint8_t kThreeDBit = 0x02;
enum OneKeyChoice { OneKeyCancel = 0, OneKeyOff = 1, OneKeyOn = 2 };

} // namespace

AdvDlg::AdvDlg(QWidget* parent) : QDialog(parent), ui(new Ui::AdvDlg)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    const QString title = tr("高级");
    setWindowTitle(SingleLineTitle(title));
    ui->QWidget_Title_Label->setText(title);
    ui->label_Noise->setText(tr("噪声门开关："));
    ui->label_Noise_2->setText(tr("RAVK动态增强："));
    ui->QBtn_OneKey->setText(tr("一键开关"));
    ConfigureHiddenBoxes();
    setStyleSheet(QStringLiteral("#widget_eff{border:1px solid #424a53;}"));

    // SetPixmaps gets the closed picture twice and the open one twice, so the three switches share
    // one look and differ only in the record they stand for.
    const QString pub = g_ThemeFolders.value(ThemePublic);
    const QString off = pub + QStringLiteral("EQ/HLPFreq_Close");
    const QString on = pub + QStringLiteral("EQ/HLPFreq_Open");
    for (myPushButton* b : {ui->QBtn_NoiseSwitch, ui->QBtn_DysncSwitch, ui->QBtn_3DSwitch})
        b->SetPixmaps(off, off, on, on, QString(), QString());
    ui->label_Noise_3->setPixmap(ScaledPixmap(g_ThemeFolders.value(ThemeRoot) + QStringLiteral("MCUPreset/3D")));

    // The search must follow setupUi, which creates the boxes. The list holds plain pointers to
    // widgets owned by the form.
    m_SpinBoxes = findChildren<NumSpin*>();
    // Any non-zero gate byte shows as on, not just the 1 that the switch itself writes.
    ui->QBtn_NoiseSwitch->SetChecked(g_SystemRecords[kSysNoiseGate] != 0);
    ShowEffectBits();

    // The switches keep the size of their scaled pictures.
    ScaleDescendants(this);
    resize(ScaleTrunc(width()), ScaleTrunc(height()));
}

// Defined here, where Ui::AdvDlg is a complete type; the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
AdvDlg::~AdvDlg() = default;

void AdvDlg::ConfigureHiddenBoxes()
{
    // One table row per box keeps kind, range and offset together, so a new box needs a row here
    // instead of another run of calls. Suffixes and the special text differ per box and are set
    // after the loop.
    struct Box {
        NumSpin* box;
        int kind;
        ValueRange range;
        int offset;
    };
    const Box boxes[] = {
        {ui->QSpin_MixerStart, KindDbuScaled, kMixStartLevelRange, 120},
        {ui->QSpin_MainSourceDec, KindInverted, kMainAttenuationRange, 120},
        {ui->QSpin_MixDelayOpen, KindSeconds, kMixDelayRange, 1},
        {ui->QSpin_noise, KindDbu, kNoiseGateRange, 120},
    };
    for (const Box& b : boxes) {
        b.box->SetKind(b.kind, false);
        b.box->SetRange(b.range.minimum, b.range.maximum);
        b.box->SetStep(1);
        b.box->SetOffset(b.offset);
    }
    ui->QSpin_MixerStart->setSuffix(QStringLiteral("dBu"));
    ui->QSpin_MainSourceDec->setSuffix(QStringLiteral("dB"));
    ui->QSpin_MixDelayOpen->setSuffix(QStringLiteral("s"));
    // The special text replaces the number while the box stands at its minimum.
    ui->QSpin_noise->setSpecialValueText(tr("关闭"));
    for (const Box& b : boxes)
        b.box->hide();
}

// Reads only the byte, never the buttons, so it can be called after any change to it. With 0x02
// stored, the dynamic switch shows off and the 3D switch on.
void AdvDlg::ShowEffectBits()
{
    const uint8_t bits = g_SystemRecords[kSysEffects];
    ui->QBtn_DysncSwitch->SetChecked((bits & kDynamicBit) != 0);
    ui->QBtn_3DSwitch->SetChecked((bits & kThreeDBit) != 0);
}

// The record is one byte wide, so value must lie within 0 to 255 for the comparison and the stored
// result to agree.
void AdvDlg::StoreIfChanged(int offset, int value)
{
    if (g_SystemRecords[offset] != value)
        g_SystemRecords[offset] = uint8_t(value);
}

void AdvDlg::SLOT_MixerStart(int nNoise) { StoreIfChanged(kSysMixStartLevel, nNoise); }
void AdvDlg::SLOT_MainSourceDec(int nNoise) { StoreIfChanged(kSysMainAtten, nNoise); }
void AdvDlg::SLOT_MixDelayOpen(int nNoise) { StoreIfChanged(kSysMixDelay, nNoise); }
// Writes the same byte as the noise gate switch, but does not update the picture of that switch.
void AdvDlg::SLOT_InputNoiseFunc(int nNoise) { StoreIfChanged(kSysNoiseGate, nNoise); }

void AdvDlg::on_QB_CloseDlg_clicked() { close(); }

void AdvDlg::on_QBtn_NoiseSwitch_clicked()
{
    // The new state is the opposite of what the button shows, and the button is set explicitly
    // below so that picture and record change together.
    const bool on = !ui->QBtn_NoiseSwitch->IsChecked();
    g_SystemRecords[kSysNoiseGate] = on ? 1 : 0;
    ui->QBtn_NoiseSwitch->SetChecked(on);
}

void AdvDlg::on_QBtn_DysncSwitch_clicked()
{
    const bool on = !ui->QBtn_DysncSwitch->IsChecked();
    uint8_t& bits = g_SystemRecords[kSysEffects];
    // Only bit 0 changes. From 0x02, switching on gives 0x03, and switching off again gives 0x02,
    // so the 3D bit survives.
    bits = on ? (bits | kDynamicBit) : (bits & ~kDynamicBit);
    ui->QBtn_DysncSwitch->SetChecked(on);
}

void AdvDlg::on_QBtn_3DSwitch_clicked()
{
    const bool on = !ui->QBtn_3DSwitch->IsChecked();
    uint8_t& bits = g_SystemRecords[kSysEffects];
    // The same scheme for bit 1: from 0x01, on gives 0x03 and off returns to 0x01.
    bits = on ? (bits | kThreeDBit) : (bits & ~kThreeDBit);
    ui->QBtn_3DSwitch->SetChecked(on);
}

void AdvDlg::on_QBtn_OneKey_clicked()
{
    // The menu of the previous click is kept until now; deleting it also deletes the actions it
    // owns. The pointer is null on the first click, which delete accepts. The three action
    // pointers are all set again below.
    delete m_OneKeyMenu;
    m_OneKeyMenu = new QMenu(this);
    m_OneKeyMenu->setObjectName(QStringLiteral("senMenu"));
    m_OneKeyMenu->setWindowFlags(m_OneKeyMenu->windowFlags() | Qt::FramelessWindowHint);
    m_ActCancel = m_OneKeyMenu->addAction(tr("取消"));
    // The choice travels as a number in the action's data, so the handler does not depend on the
    // translated text.
    m_ActCancel->setData(OneKeyCancel);
    m_ActOff = m_OneKeyMenu->addAction(tr("关闭"));
    m_ActOff->setData(OneKeyOff);
    m_ActOn = m_OneKeyMenu->addAction(tr("打开"));
    m_ActOn->setData(OneKeyOn);
    // The chosen action comes back from the presenter; it is applied once, here.
    if (QAction* chosen = PresentMenu(m_OneKeyMenu, ui->QBtn_OneKey->mapToGlobal(QPoint(0, 0))))
        Slot_Menu_Chicked(chosen);
}

void AdvDlg::Slot_Menu_Chicked(QAction* m_Act)
{
    uint8_t& bits = g_SystemRecords[kSysEffects];
    // A null action counts as cancel. Off clears both bits and on sets both, while the other bits
    // stay: 0x07 becomes 0x04 with off, and 0x04 becomes 0x07 with on. Cancel leaves the byte
    // alone, yet the switches are still redrawn from it.
    switch (m_Act ? m_Act->data().toInt() : OneKeyCancel) {
    case OneKeyOff: bits &= uint8_t(~(kDynamicBit | kThreeDBit)); break;
    case OneKeyOn: bits |= kDynamicBit | kThreeDBit; break;
    default: break;
    }
    ShowEffectBits();
}

bool AdvDlg::HandleSpinKey(QKeyEvent* event) { return HandleSpinListKey(m_SpinBoxes, event); }

void AdvDlg::mousePressEvent(QMouseEvent* event)
{
    m_Frameless.Press(event, FramelessHelper::InTopStrip(event, kDragStrip, false));
}

void AdvDlg::mouseReleaseEvent(QMouseEvent*) { m_Frameless.Release(); }

void AdvDlg::mouseMoveEvent(QMouseEvent* event)
{
    // Only a move with the left button alone drags.
    if (event->buttons() == Qt::LeftButton)
        m_Frameless.Move(event);
}
