#pragma once
// Filled rectangle that pulses in opacity.
#include "controls/PulseWidget.h"

class ChannelAnimationFrame : public PulseWidget {
    Q_OBJECT
public:
    explicit ChannelAnimationFrame(QWidget* parent = nullptr);

protected:
    void DrawShape(QPainter& painter) override;
};
