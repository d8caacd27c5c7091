/*
 * Gives the pulsing widget its frame time, its colour and its whole area as shape.
 */
#include "controls/ChannelAnimationFrame.h"

#include <QPainter>

namespace {
const int kFrameMs = 120;
}

ChannelAnimationFrame::ChannelAnimationFrame(QWidget* parent) : PulseWidget(kFrameMs, QColor("#053154"), parent) {}

void ChannelAnimationFrame::DrawShape(QPainter& painter) { painter.drawRect(rect()); }
