#pragma once
// Master volume strip of the main page: caption, mute button, slider and spin box. Edits
// the main volume and the main on/mute byte of the system records; every edit first
// holds the unit's status replies for 800 ms through the output host. GUI thread only.
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class myPushButton;
class NumSpin;
class PixmapSlider;

class MainGain_Dlg : public QWidget {
    Q_OBJECT
public:
    explicit MainGain_Dlg(QWidget* parent = nullptr);
    ~MainGain_Dlg() override;

    // Slider, spin and mute button from the model; emits no value signal.
    void RefreshData();
    void Retranslate();

public slots:
    void SLOT_UpdateGainToEdit(int mGain);
    void SLOT_UpdateGainToSlider(int mGain);
    void on_QButton_GainMute_clicked();

private:
    void BuildForm();
    void ApplyVolume(int volume);

    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* MainGainlabel = nullptr;
    myPushButton* QButton_GainMute = nullptr;
    PixmapSlider* QSlider_Gain = nullptr;
    NumSpin* QSP_Gain = nullptr;
};
