#pragma once
// The one scale helper: every pixel size goes through it, multiplied in double precision.

// UI scale factor of the screen, a float as start-up computes it (1.15 is 1.1499999762).
extern float g_UiScale;

// trunc(double(n) * double(g_UiScale))
int ScaleTrunc(double n);
// round-half-away(double(n) * double(g_UiScale))
int ScaleRound(double n);
// double(n) * double(g_UiScale)
double ScaleF(double n);
