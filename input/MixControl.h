#pragma once
// One mixer cell: the level (0..100) of one input in one output, byte 264 + input of the
// output's record in the live program, in a box and a slider with minus and plus buttons.
// Every edit is in the model at once. GUI thread only.
#include <QWidget>
#include <memory>

class NumSpin;
class PixmapSlider;
namespace Ui {
class MixControl;
}

class MixControl : public QWidget {
    Q_OBJECT
public:
    explicit MixControl(QWidget* parent = nullptr);
    ~MixControl() override;

    void SetRouteIndex(int output) { m_RouteIndex = output; }
    void SetInputIndex(int input) { m_InputIndex = input; }
    int RouteIndex() const { return m_RouteIndex; }
    int InputIndex() const { return m_InputIndex; }
    bool IsSelected() const { return m_Selected; }

    // Box and slider from the model byte, shown at most 100; emits nothing.
    void RefreshData();
    // Loads the slider pictures again at the current scale and fixes its size to them.
    void LoadSliderPictures();

    NumSpin* Box() const;
    PixmapSlider* Slider() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void On_SPMIXEdit_Changed(int m_MixPos);
    void On_SliderMix_Changed(int nPos);
    void On_Spin_Clicked();
    void On_SpinFocus_Out();
    void QBtn_Redu_clicked();
    void QBtn_Add_clicked();

private:
    uint8_t* LevelByte() const;

    std::unique_ptr<Ui::MixControl> ui;
    int m_RouteIndex = -1;
    int m_InputIndex = -1;
    bool m_Selected = false;
};
