#pragma once
// Crossover of the selected output channel: high-pass and low-pass side, each with an
// on/off switch, type, frequency and slope. Writes item 32 of the channel and of its
// link group in the live program and emits hlpChanged(31 or 32). A filter is off at
// 20 Hz (high-pass) or 20000 Hz (low-pass); the switches return to the frequencies
// remembered per channel. Refreshes block the combo boxes' signals, so they never
// write; under the data lock the factory crossover is shown and nothing is written.
// GUI thread only.
#include <QWidget>

#include "model/ParameterModel.h"

namespace Ui {
class HLP_Dlg;
}

class HLP_Dlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHighPassSide = 31;
    static constexpr int kLowPassSide = 32;

    explicit HLP_Dlg(QWidget* parent = nullptr);
    ~HLP_Dlg() override;

    // remember: also remember the live frequencies of the channel and its link group.
    void RefreshData(bool remember);
    // -1 for all six channels.
    void RememberFreqs(int channel);
    void UpdateTypeCombos();
    // kHighPassSide, kLowPassSide or -1 for both.
    void UpdateSwitchButtons(int side);
    void FocusHiFreqSpin();
    void FocusLoFreqSpin();
    void Retranslate();

    int RememberedHighPass(int channel) const { return m_rememberedHigh[channel]; }
    int RememberedLowPass(int channel) const { return m_rememberedLow[channel]; }

signals:
    void hlpChanged(int side);

public slots:
    void SLOT_HiFreq_SpinChanged(int mHifreq);
    void SLOT_LoFreq_SpinChanged(int mLoFreq);
    void on_QCOM_LoType_currentIndexChanged(int index);
    void on_QCOM_HiType_currentIndexChanged(int index);
    void on_QCOM_HiOct_currentIndexChanged(int index);
    void on_QCOM_LoOct_currentIndexChanged(int index);
    void on_QB_HiFreq_switch_clicked();
    void on_QB_LoFreq_switch_clicked();

private:
    void SetTypeChoice(bool highPass, int slopeOffset, int typeOffset);
    void ChangeType(int index, int typeOffset, int side);
    void ChangeSlope(int index, int slopeOffset, int side);

    Ui::HLP_Dlg* form;
    int m_rememberedHigh[kOutputCount] = {};
    int m_rememberedLow[kOutputCount] = {};
};
