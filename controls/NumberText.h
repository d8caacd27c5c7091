#pragma once
// Numbers read from and rounded for the numeric boxes.
#include <QString>

// The number in a text that may carry units ("-12.0dB" is -12): only digits, '.', ','
// and '-' count, a comma being the decimal point; 0 when nothing readable remains.
double ParseNumber(const QString& text);
// The characters of text that ParseNumber reads: digits, '.' and '-', a comma as '.'.
QString NumberChars(const QString& text);

// x rounded half up on the first dropped digit to k decimals (k < 0 counts as 0),
// in extended precision; negative values are cut toward zero.
long double RoundDecimals(double x, int k);
