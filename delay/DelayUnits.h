#pragma once
// Delay steps (48 kHz samples) in milliseconds, centimetres and inches.
// One exact conversion, shared by the delay labels and the numeric delay boxes:
// the arithmetic runs on the integer step count, so exact halves round up.
#include <QString>

#include "model/ParameterModel.h"
#include "model/ValueRanges.h"

// Unit codes; they equal the delay kinds of the numeric spin box.
enum DelayUnitCode { kDelayUnitMs = 4, kDelayUnitCm = 5, kDelayUnitInch = 6 };

// The largest delay an editor sets; it counts as exactly 7.354 ms.
constexpr int kDelayMaxSteps = kDelayRange.maximum;

// Steps in a unit: ms rounded to 3 decimals, cm and inch to whole numbers, half up
// (negative values are cut toward zero); 0 for any other unit code.
double DelayStepsToUnit(int steps, int unit, int temperature = g_Temperature);

// Text of a converted value: ms with exactly 3 decimals, cm and inch in the shortest
// notation of at most 6 significant digits.
QString DelayUnitText(double value, int unit);

// DelayUnitText(DelayStepsToUnit(steps, unit), unit).
QString DelayStepsText(int steps, int unit, int temperature = g_Temperature);

// Steps for a number typed in a unit, exact from its digits: '-'? digits with at most one
// '.' (what a box keeps of typed text). Below 0 or unreadable gives 0, 7.354 ms (or its
// distance) and more give kDelayMaxSteps, anything else the nearest step, half up.
// 0 for other units.
int DelayStepsFromText(const QString& number, int unit, int temperature = g_Temperature);

// DelayStepsFromText of the shortest text that reads back as value.
int DelayStepsFromUnit(double value, int unit, int temperature = g_Temperature);

// Delay of output channel 0..5 of the live program in a unit; 0 for another channel.
double DelayInUnit(int channel, int unit);

// Entries 0, 1, 2 of a unit selector stand for ms, cm, inch; other entries give 0.
int DelayUnitFromSelector(int index);
// Selector entry of a unit code; -1 for any other code.
int DelaySelectorFromUnit(int unit);
