/*
 * Multiplies sizes by the shared factor, then truncates or rounds: at 1.5, 5 becomes 7 or 8.
 */
#include "model/UiScale.h"

#include <cmath>

float g_UiScale = 1.0f;

double ScaleF(double n) { return n * double(g_UiScale); }
int ScaleTrunc(double n) { return int(std::trunc(ScaleF(n))); }
int ScaleRound(double n) { return int(std::lround(ScaleF(n))); }
