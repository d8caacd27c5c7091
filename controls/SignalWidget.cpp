/*
 * Fills the widget's rectangle with an ellipse, stepping the pulse every 160 ms.
 */
#include "controls/SignalWidget.h"

#include <QPainter>

namespace {
const int kFrameMs = 160;
}

SignalWidget::SignalWidget(QWidget* parent) : PulseWidget(kFrameMs, QColor("#05ff01"), parent) {}

void SignalWidget::DrawShape(QPainter& painter) { painter.drawEllipse(rect()); }
