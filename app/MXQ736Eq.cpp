// The equaliser actions of the main page: reset all bands, bypass or restore all bands and
// the graphic/parametric switch. Each asks first; reset and bypass hold the unit's status
// replies off for a second so that they cannot overwrite what was just set. Reset, restore
// and the switch replace the live bands, so only a click answers them; a bypass keeps the
// gains for the restore, so Return answers it.
#include "app/MXQ736.h"

#include "channels/CCFStatic.h"
#include "channels/OutEQControls.h"
#include "controls/MessagePresenter.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "ui_MXQ736.h"

namespace {

constexpr int kMsgQuestion = 2;
constexpr int kModeYesNo = 1;
constexpr int kEqActionHoldMs = 1000;
constexpr int kFlatGain = 600;

} // namespace

void MXQ736::on_QBtn_EQ_Reset_clicked()
{
    if (PresentClickOnlyQuestion(tr("确定重置所有均衡？"), kMsgQuestion, kModeYesNo) != 1)
        return;
    HoldStatusUpdate(kEqActionHoldMs);
    ui->QOutputEQ_Map->ResetEQ();
    SLOT_CheckEQByPass();
    ui->QOutputEQ_Map->UpdateCurve(-1);
    for (OutEQControls* row : m_BandRows)
        row->RefreshData();
}

void MXQ736::on_QBtn_EQ_Bypass_clicked()
{
    if (!m_BypassEnabled)
        return;
    const bool checked = ui->QBtn_EQ_Bypass->IsChecked();
    // The restore writes the kept gains over the live ones of the channel and its link group.
    const int answer = checked ? PresentMessage(tr("确定直通所有均衡?"), kMsgQuestion, kModeYesNo, 0)
                               : PresentClickOnlyQuestion(tr("确定恢复所有均衡?"), kMsgQuestion, kModeYesNo);
    if (answer != 1)
        return;
    HoldStatusUpdate(kEqActionHoldMs);
    ui->QOutputEQ_Map->SetBypass(!checked);
    for (OutEQControls* row : m_BandRows)
        row->RefreshData();
    ui->QOutputEQ_Map->UpdateCurve(-1);
    ui->QBtn_EQ_Bypass->SetChecked(!checked);
}

void MXQ736::on_QRB_GEQ_clicked() { SwitchEqMode(true); }

void MXQ736::on_QRB_PEQ_clicked() { SwitchEqMode(false); }

// The radio buttons show the mode in force while the question is open and after a "no";
// a "yes" stores the mode for the current channel and its link group, whose bands return
// to the factory values.
void MXQ736::SwitchEqMode(bool graphic)
{
    (m_GraphicMode ? ui->QRB_GEQ : ui->QRB_PEQ)->setChecked(true);
    if (graphic == m_GraphicMode)
        return;
    const QString question = graphic ? tr("确定参量均衡转为图示均衡？\n（所有设置将会丢失）")
                                     : tr("确定图示均衡转为参量均衡？\n（所有设置将会丢失）");
    if (PresentClickOnlyQuestion(question, kMsgQuestion, kModeYesNo) != 1)
        return;
    m_GraphicMode = graphic;
    (m_GraphicMode ? ui->QRB_GEQ : ui->QRB_PEQ)->setChecked(true);
    const int c = g_CurrentChannel;
    const uint8_t mode = m_GraphicMode ? 1 : 0;
    OutputBytes(g_LiveProgram, c)[kOutEqMode] = mode;
    ui->QOutputEQ_Map->SetGraphicMode(m_GraphicMode, true);
    for (int band = 0; band < kOutputBandCount; ++band) {
        m_BandRows[band]->RefreshData();
        WriteS16(BandBytes(g_BandBypassBackup, c, band) + kBandGain, kFlatGain);
        m_BandRows[band]->SetFreqBWEnabled(!m_GraphicMode);
    }
    SLOT_CheckEQByPass();
    for (int i = 0; i < kOutputCount; ++i) {
        if (i == c || g_LinkGroup[i] != g_LinkGroup[c])
            continue;
        OutputBytes(g_LiveProgram, i)[kOutEqMode] = mode;
        for (int band = 0; band < kOutputBandCount; ++band)
            WriteS16(BandBytes(g_BandBypassBackup, i, band) + kBandGain, kFlatGain);
    }
    ui->QOutputEQ_Map->UpdateCurve(-1);
    // The parametric mode adds the frequency and bandwidth spins to the keyboard order.
    BuildFocusList();
}
