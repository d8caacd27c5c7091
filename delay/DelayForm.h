#pragma once
// Delay panel of the main window: the current output's delay in ms (box), cm and inch
// (labels), edited one step at a time with a slider and two press-and-hold buttons.
// An edit writes the live program and applies the delay link rule; while the data lock
// is set it writes nothing. GUI thread only.
#include <QWidget>

namespace Ui {
class DelayForm;
}

class DelayForm : public QWidget {
    Q_OBJECT
public:
    explicit DelayForm(QWidget* parent = nullptr);
    ~DelayForm() override;

    // Shows g_CurrentChannel's delay; moves the slider only when updateSlider is set.
    void RefreshData(bool updateSlider);
    void Retranslate();
    void MakeValuesTransparent();

private slots:
    void SLOT_SliderValueChanged(int mDelay);
    void SLOT_DelayRedu();
    void SLOT_DelayAdd();

private:
    Ui::DelayForm* m_Ui;
};
