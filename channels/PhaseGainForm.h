#pragma once
// Gain and phase panel of the main page for the current output: caption, phase button
// over the phase picture, and the channel gain in a ring with step buttons that repeat
// while held. A gain change shifts the linked outputs and switches every muted one of
// them on; the phase is never linked. Always shows the live program. GUI thread only.
#include <QWidget>
#include <memory>

namespace Ui {
class PhaseGainForm;
}

class PhaseGainForm : public QWidget {
    Q_OBJECT
public:
    explicit PhaseGainForm(QWidget* parent = nullptr);
    ~PhaseGainForm() override;

    void RefreshData();
    void Retranslate();
    void UpdatePhaseView();
    void ApplyLanguageFont();

private slots:
    void on_QBtn_Phase_clicked();
    void SLOT_DelayAdd();
    void SLOT_DelayRedu();
    void CHGain_Changed();

private:
    void SwitchOn(int channel);

    std::unique_ptr<Ui::PhaseGainForm> ui;
};
