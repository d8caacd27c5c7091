#include "delay/DelayUnits.h"

#include <cmath>

#include <QLocale>

#include "model/ByteOrder.h"

namespace {

using Wide = __int128;

// 7.354 ms in thousandths: the time the largest delay counts for.
constexpr Wide kMaxTimeThousandths = 7354;
// 39.3696 inches per metre, in ten-thousandths.
constexpr Wide kInchPerMetre10k = 393696;
// Typed values of 10^9 and more count as the maximum (far beyond 7.354 ms at any usable
// speed), which keeps the products below in range; decimals past the 18th are dropped.
constexpr int kTypedIntegerDigits = 9;
constexpr double kTypedLimit = 1e9;
constexpr int kTypedDecimals = 18;

// Five times the speed of sound, 331 + 0.6 * (temperature - 50) m/s: an integer for every
// temperature setting.
Wide SpeedTimesFive(int temperature)
{
    return Wide(1655) + Wide(3) * (Wide(temperature) - 50);
}

// A sane speed keeps the products below in range.
bool SpeedUsable(Wide c5) { return c5 > 0 && c5 < 10000000; }

// p / q (q > 0) to an integer: half up when positive, toward zero when negative.
Wide RoundHalfUp(Wide p, Wide q)
{
    if (p >= 0)
        return (2 * p + q) / (2 * q);
    return -((-p) / q);
}

// floor(t * 48 + 1/2) for a time t = p / q ms (p >= 0, q > 0), capped at the maximum.
int StepsFromTime(Wide p, Wide q)
{
    if (p * 1000 >= kMaxTimeThousandths * q)
        return kDelayMaxSteps;
    return int((2 * 48 * p + q) / (2 * q));
}

// A non-negative typed number as digits / scale, scale a power of ten.
struct TypedNumber {
    bool valid = false;
    bool huge = false;
    Wide digits = 0;
    Wide scale = 1;
};

// '-'? digits with at most one '.', at least one digit; a negative number is not valid
// (it gives 0 steps as any unreadable text does).
TypedNumber ReadTypedNumber(const QString& text)
{
    TypedNumber n;
    int i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        ++i;
    int integerDigits = 0;
    int decimals = 0;
    bool point = false;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return TypedNumber();
        anyDigit = true;
        const int digit = c.unicode() - '0';
        if (!point) {
            if (integerDigits == 0 && digit == 0)
                continue;
            if (++integerDigits > kTypedIntegerDigits)
                n.huge = true;
        } else if (decimals == kTypedDecimals) {
            continue;
        } else {
            ++decimals;
            n.scale *= 10;
        }
        if (!n.huge)
            n.digits = n.digits * 10 + digit;
    }
    n.valid = anyDigit && !negative;
    return n;
}

} // namespace

double DelayStepsToUnit(int steps, int unit, int temperature)
{
    // The value in the unit, times 10^k, as the fraction p / q.
    const bool atMax = steps == kDelayMaxSteps;
    const Wide s = steps;
    const Wide c5 = SpeedTimesFive(temperature);
    Wide p = 0;
    Wide q = 1;
    double scale = 1.0;
    switch (unit) {
    case kDelayUnitMs:
        // ms = s / 48, or 7.354
        p = atMax ? kMaxTimeThousandths : s * 1000;
        q = atMax ? 1 : 48;
        scale = 1000.0;
        break;
    case kDelayUnitCm:
        // cm = ms * c / 10, with c = c5 / 5
        if (!SpeedUsable(c5))
            return 0.0;
        p = atMax ? kMaxTimeThousandths * c5 : s * c5;
        q = atMax ? Wide(50000) : Wide(2400);
        break;
    case kDelayUnitInch:
        // inch = ms * c * 39.3696 / 1000
        if (!SpeedUsable(c5))
            return 0.0;
        p = (atMax ? kMaxTimeThousandths : s) * c5 * kInchPerMetre10k;
        q = atMax ? Wide(50000000000LL) : Wide(2400000000LL);
        break;
    default:
        return 0.0;
    }
    return double(RoundHalfUp(p, q)) / scale;
}

QString DelayUnitText(double value, int unit)
{
    if (unit == kDelayUnitMs)
        return QString::number(value, 'f', 3);
    return QString::number(value, 'g', 6);
}

QString DelayStepsText(int steps, int unit, int temperature)
{
    return DelayUnitText(DelayStepsToUnit(steps, unit, temperature), unit);
}

int DelayStepsFromText(const QString& number, int unit, int temperature)
{
    if (unit != kDelayUnitMs && unit != kDelayUnitCm && unit != kDelayUnitInch)
        return 0;
    const TypedNumber n = ReadTypedNumber(number);
    if (!n.valid)
        return 0;
    if (n.huge)
        return kDelayMaxSteps;
    // The typed value is d / 10^k; the time in ms is p / q.
    const Wide d = n.digits;
    const Wide c5 = SpeedTimesFive(temperature);
    switch (unit) {
    case kDelayUnitMs:
        return StepsFromTime(d, n.scale);
    case kDelayUnitCm:
        // ms = cm * 10 / c
        if (!SpeedUsable(c5))
            return 0;
        return StepsFromTime(d * 50, n.scale * c5);
    default:
        // ms = inch / 39.3696 * 1000 / c
        if (!SpeedUsable(c5))
            return 0;
        return StepsFromTime(d * 50000000, n.scale * kInchPerMetre10k * c5);
    }
}

int DelayStepsFromUnit(double value, int unit, int temperature)
{
    if (unit != kDelayUnitMs && unit != kDelayUnitCm && unit != kDelayUnitInch)
        return 0;
    if (!(value > 0.0))
        return 0;
    if (value >= kTypedLimit)
        return kDelayMaxSteps;
    // The shortest text that reads back as value: what a person typed to get it.
    return DelayStepsFromText(QString::number(value, 'f', QLocale::FloatingPointShortest), unit, temperature);
}

double DelayInUnit(int channel, int unit)
{
    if (channel < 0 || channel >= kOutputCount)
        return 0.0;
    const int steps = ReadS16(OutputBytes(g_LiveProgram, channel) + kOutDelay);
    return DelayStepsToUnit(steps, unit);
}

int DelayUnitFromSelector(int index)
{
    switch (index) {
    case 0: return kDelayUnitMs;
    case 1: return kDelayUnitCm;
    case 2: return kDelayUnitInch;
    default: return 0;
    }
}

int DelaySelectorFromUnit(int unit)
{
    switch (unit) {
    case kDelayUnitMs: return 0;
    case kDelayUnitCm: return 1;
    case kDelayUnitInch: return 2;
    default: return -1;
    }
}
