#pragma once
// Gain and phase column of one output in the time-alignment window: a switch button that
// makes the output current, a gain box and a phase button. Edits go straight into the
// live program; a gain edit shifts the outputs of the same link group and switches a
// muted output on. The window scales it with its other descendants, so the strip keeps
// its design geometry. GUI thread only.
#include <QWidget>

class NumSpin;
class myPushButton;

class CH_GainPhaseForm : public QWidget {
    Q_OBJECT
public:
    explicit CH_GainPhaseForm(QWidget* parent = nullptr);

    void SetChannel(int n);
    int Channel() const { return m_channel; }
    void SetSelected(bool selected);
    // Gain box (kind, range and step by speaker type) and phase button from the model.
    void RefreshData();
    void Retranslate();

    // The design size of the three controls (85 x 73); the window places the strip at it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    NumSpin* GainBox() const { return m_gain; }
    myPushButton* PhaseButton() const { return m_phase; }
    myPushButton* SwitchButton() const { return m_switch; }

private slots:
    void on_Qbtn_CH_Switch_clicked();
    void SLOT_CH_GainChanged(int mGain);
    void on_QBtn_CH_Phase_clicked();

private:
    int m_channel = 0;
    myPushButton* m_phase = nullptr;
    NumSpin* m_gain = nullptr;
    myPushButton* m_switch = nullptr;
};
