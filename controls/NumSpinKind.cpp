/*
 * Turns a raw model integer into display text, reads typed text back into a raw integer and moves
 * a raw value by one step, each through a switch on the kind in KindSettings. KindText and
 * KindValue use the same step and offset in opposite directions, so a change to one formula
 * usually needs the matching change in the other. Values that are read or stepped are brought into
 * minimum..maximum before they leave. Nothing is kept between calls: the caller passes the box's
 * settings each time.
 */
#include "controls/NumSpinKind.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

#include "controls/NumberText.h"
#include "delay/DelayUnits.h"
#include "model/ParameterModel.h"

namespace {

// The step as a divisor; an unset step of 0 counts as 1.
double Divisor(const KindSettings& s) { return s.step != 0.0 ? s.step : 1.0; }

// Cuts toward zero after limiting. The maximum is applied first and the minimum last, so the
// minimum wins when the two are crossed.
int Clamp(double x, const KindSettings& s)
{
    // NaN fails both comparisons below and would come out as the minimum; here it counts as 0 and
    // is then limited like other numbers.
    if (std::isnan(x))
        x = 0.0;
    // The limits are applied while x is still a double, because converting a double outside the
    // int range is undefined. With the range 0..99, 1e12 gives 99.
    return int(std::trunc(std::max(double(s.minimum), std::min(x, double(s.maximum)))));
}

// A range whose maximum lies below its minimum holds only the minimum.
int Limit(qint64 v, int minimum, int maximum)
{
    // 64-bit input lets a step past the largest int arrive here unwrapped and be cut to the
    // maximum.
    return int(std::max<qint64>(minimum, std::min<qint64>(v, maximum)));
}

QString Number(double x, char format, int precision) { return QString::number(x, format, precision); }

// Kind 10: the text without its "d" and "B", as a whole number.
double DbTextValue(const QString& text, int offset)
{
    // With offset 60, "-12dB" gives -12 + 60 = 48. Unlike ParseNumber this takes whole numbers
    // only: "-12.5dB" fails toInt, counts as 0 and gives 60.
    QString digits = text;
    digits.remove(QLatin1Char('d')).remove(QLatin1Char('B'));
    bool ok = false;
    const int n = digits.toInt(&ok, 10);
    return double(ok ? n : 0) + offset;
}

// Whole step of the scaled stepping kinds, never 0.
int WholeStep(const KindSettings& s)
{
    const double step = std::fabs(s.step);
    // The negated comparison also catches NaN. A step of 0.5 gives 1, 2.7 gives 2 and -5 gives 5;
    // the cap of 1e9 keeps the conversion to int defined.
    if (!(step >= 1.0))
        return 1;
    return int(std::trunc(std::min(step, 1e9)));
}

} // namespace

QString KindText(const KindSettings& s, int v)
{
    const double dv = v;
    const double o = s.offset;
    switch (s.kind) {
    case KindQ:
        // The index is limited to the table, so a raw value outside it shows the first or last
        // entry.
        return Number(g_QTable[std::clamp(v, 0, kQTableSize - 1)], 'f', 3);
    case KindEqGain:
        return Number((dv - o) / Divisor(s), 'f', 1);
    case KindChannelVolume:
        // With step 10 and offset 60, raw 480 shows 480 / 10 - 60 = "-12dB"; KindValue goes back
        // with (-12 + 60) * 10 = 480.
        return Number(dv / Divisor(s) - o, 'g', 6) + QStringLiteral("dB");
    case KindDelayMs:
    case KindDelayCm:
    case KindDelayInch:
        return DelayStepsText(v, s.kind);
    case KindFilterFreq:
        return QString::number(v) + QStringLiteral("Hz");
    case KindInverted:
        return Number((o - dv) / Divisor(s), 'g', 6);
    case KindDbOffset:
        // Widened to 64 bits so that subtracting the offset cannot overflow an int.
        return QString::number(qint64(v) - s.offset) + QStringLiteral("dB");
    case KindBassPhase:
        return QString::number((qint64(v) - s.offset) * 2) + QString(QChar(0x00B0));
    case KindDbu:
        return Number(dv * s.step - o, 'g', 6) + QStringLiteral("dBu");
    case KindDbuScaled:
        return Number(dv * s.step - o, 'g', 6);
    case KindSubLevel:
        // Integer division: raw 40 to 79 all show 1.
        return QString::number(v / 40);
    case KindEqFreq:
    case KindMainVolume:
    case KindMix:
    case KindPlain:
    case KindSeconds:
        return QString::number(v);
    default:
        return QStringLiteral("null");
    }
}

// The special text and the "off" text are compared before the number is parsed. Neither needs to
// hold a digit, and a text without digits parses as 0: with step 10 and offset 60 a channel volume
// would then become 600 instead of the minimum.
int KindValue(const KindSettings& s, const QString& text)
{
    const QString trimmed = text.trimmed();
    // Without the emptiness test a blank entry would match a box that has no special text and give
    // the minimum.
    if (!s.specialText.isEmpty() && trimmed == s.specialText.trimmed())
        return s.minimum;
    if (KindReadsOffText(s.kind) && trimmed == KindOffText())
        return s.minimum;
    const double d = ParseNumber(trimmed);
    const double o = s.offset;
    double x = 0.0;
    switch (s.kind) {
    case KindQ:
        x = QIndexFromValue(d);
        break;
    case KindEqGain:
        // Adding 0.5 before the cut absorbs binary fractions. With step 100 and offset 0, "2.3"
        // multiplies to just under 230 and still gives 230.
        x = std::trunc(d * s.step + o + 0.5);
        break;
    case KindChannelVolume:
        x = std::trunc((d + o) * s.step);
        break;
    case KindDelayMs:
    case KindDelayCm:
    case KindDelayInch:
        x = DelayStepsFromText(NumberChars(trimmed), s.kind);
        break;
    case KindInverted:
        x = std::trunc(o - d);
        break;
    case KindDbOffset:
        x = DbTextValue(trimmed, s.offset);
        break;
    case KindBassPhase:
        // The degrees are made whole, then halved toward zero: "91°" gives 45 plus the offset.
        x = std::trunc(std::trunc(d) / 2.0) + o;
        break;
    case KindDbu:
    case KindDbuScaled:
        // Inverse of v * step - offset. With step 0.5 and offset 20, raw 30 shows -5, and (-5 +
        // 20) / 0.5 is 30 again.
        x = std::trunc((d + o) / Divisor(s));
        break;
    case KindSubLevel:
        x = std::trunc(d * 40.0);
        break;
    case KindEqFreq:
    case KindFilterFreq:
    case KindMainVolume:
    case KindMix:
    case KindPlain:
    case KindSeconds:
        x = std::trunc(d);
        break;
    default:
        x = 0.0;
        break;
    }
    return Clamp(x, s);
}

// The sum is formed in 64 bits and limited at the end, so stepping at either end of the range
// stays there. Kinds without a rule of their own move by 1.
int KindStep(const KindSettings& s, int v, bool up)
{
    qint64 next = v;
    switch (s.kind) {
    case KindChannelVolume:
    case KindSubLevel:
        next += up ? WholeStep(s) : -WholeStep(s);
        break;
    case KindFilterFreq:
        // At 50 and below the value moves by 1, so 50 steps up to 51; from 51 on the grid decides.
        if (v > 50)
            return StepFreqGrid(v, up, s.minimum, s.maximum);
        next += up ? 1 : -1;
        break;
    case KindInverted:
        next += up ? -1 : 1;
        break;
    default:
        next += up ? 1 : -1;
        break;
    }
    return Limit(next, s.minimum, s.maximum);
}

bool KindStepsUpward(int kind) { return kind != KindInverted; }

// Repeats the suffixes that KindText writes, so both must be changed together.
QString KindUnit(int kind)
{
    switch (kind) {
    case KindChannelVolume:
    case KindDbOffset:
        return QStringLiteral("dB");
    case KindFilterFreq:
        return QStringLiteral("Hz");
    case KindBassPhase:
        return QString(QChar(0x00B0));
    case KindDbu:
        return QStringLiteral("dBu");
    default:
        return QString();
    }
}

bool KindReadsOffText(int kind)
{
    switch (kind) {
    case KindEqGain:
    case KindChannelVolume:
    case KindInverted:
    case KindDbu:
    case KindDbuScaled:
    case KindSubLevel:
        return true;
    default:
        return false;
    }
}

// KindValue compares typed text with this translation, so the word recognised follows the
// installed language. The context "NumSpin" and the source text form the lookup key; altering
// either loses the translation.
QString KindOffText() { return QCoreApplication::translate("NumSpin", "关闭"); }

QString KindWarningLabel(int kind)
{
    switch (kind) {
    case KindQ: return QCoreApplication::translate("NumSpin", "Q值");
    case KindEqFreq: return QCoreApplication::translate("NumSpin", "EQ频率");
    case KindEqGain: return QCoreApplication::translate("NumSpin", "EQ增益");
    case KindChannelVolume: return QCoreApplication::translate("NumSpin", "通道音量");
    case KindDelayMs:
    case KindDelayCm:
    case KindDelayInch: return QCoreApplication::translate("NumSpin", "延时");
    case KindFilterFreq: return QCoreApplication::translate("NumSpin", "高低通频率");
    case KindMainVolume: return QCoreApplication::translate("NumSpin", "主音量");
    case KindMix: return QCoreApplication::translate("NumSpin", "混音");
    case KindBassPhase: return QCoreApplication::translate("NumSpin", "低音相位");
    default: return QString();
    }
}

int StepFreqGrid(int v, bool up, int minimum, int maximum)
{
    const int i = NearestFreqIndex(v);
    const int last = kEqFreqGridSize - 1;
    // The index is held inside the table, so at the last entry stepping up finds that same entry
    // again. If that entry were 20000, the correction below turns it into 20001, and the range
    // limit then decides.
    const double f = g_EqFreqGrid[up ? std::min(i + 1, last) : std::max(i - 1, 0)];
    qint64 next = qint64(std::trunc(f));
    // Always move: a value off the grid's ends still steps in the asked direction.
    if (up && next <= v)
        next = qint64(v) + 1;
    if (!up && next >= v)
        next = qint64(v) - 1;
    return Limit(next, minimum, maximum);
}
