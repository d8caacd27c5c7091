#pragma once
// Value kinds of the numeric spin box: how a raw model value is written as text, how
// typed text is read back and how the value steps. Widget-free.
#include <QString>

enum NumSpinKind : int {
    KindQ = 0,             // bandwidth index shown as Q
    KindEqFreq = 1,        // Hz
    KindEqGain = 2,        // (v - offset) / step, one decimal
    KindChannelVolume = 3, // v / step - offset, "dB"
    KindDelayMs = 4,       // 48 kHz samples shown in ms
    KindDelayCm = 5,       // ... in cm
    KindDelayInch = 6,     // ... in inches
    KindFilterFreq = 7,    // Hz, steps along the frequency grid above 50 Hz
    KindMainVolume = 8,
    KindInverted = 9,      // (offset - v) / step; stepping up lowers v
    KindDbOffset = 10,     // v - offset, "dB"
    KindMix = 11,
    KindPlain = 12,
    KindBassPhase = 13,    // (v - offset) * 2, degrees
    KindDbu = 14,          // v * step - offset, "dBu"
    KindDbuScaled = 15,    // the same without a unit
    KindSeconds = 16,
    KindSubLevel = 17,     // v / 40
};

// What a conversion needs of its box.
struct KindSettings {
    int kind = 0;
    double step = 1.0;
    int offset = 0;
    int minimum = 0;
    int maximum = 99;
    QString specialText; // the box's special-value text, shown and read for the minimum
};

// Text of raw value v.
QString KindText(const KindSettings& s, int v);

// Raw value of typed text (prefix and suffix already removed), limited to the range.
int KindValue(const KindSettings& s, const QString& text);

// One step up or down from v by the kind's rule, limited to the range.
int KindStep(const KindSettings& s, int v, bool up);

// True when stepping up raises the raw value (false for the inverted kind).
bool KindStepsUpward(int kind);

// Unit the kind appends to its text ("Hz", "dB", ...), empty for none.
QString KindUnit(int kind);

// True for the kinds that read the "off" text as the minimum.
bool KindReadsOffText(int kind);

// The translated "off" text of the numeric boxes.
QString KindOffText();

// Translated label of the kind in the range warning; empty for kinds without one.
QString KindWarningLabel(int kind);

// Next (up) or previous (down) whole frequency of the equaliser grid from v.
int StepFreqGrid(int v, bool up, int minimum, int maximum);
