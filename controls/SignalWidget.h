#pragma once
// Green disc that pulses in opacity.
#include "controls/PulseWidget.h"

class SignalWidget : public PulseWidget {
    Q_OBJECT
public:
    explicit SignalWidget(QWidget* parent = nullptr);

protected:
    void DrawShape(QPainter& painter) override;
};
