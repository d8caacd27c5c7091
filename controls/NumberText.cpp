/*
 * Filters typed text down to number characters, parses it with a fallback of 0, and rounds
 * decimals by shifting digits.
 */
#include "controls/NumberText.h"

#include <cmath>

QString NumberChars(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar ch : text) {
        if (ch == QLatin1Char(','))
            kept.append(QLatin1Char('.'));
        else if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.')
                 || ch == QLatin1Char('-'))
            kept.append(ch);
    }
    return kept;
}

double ParseNumber(const QString& text)
{
    const QString kept = NumberChars(text);
    if (kept.isEmpty())
        return 0.0;
    bool ok = false;
    const double d = kept.toDouble(&ok);
    // Characters in an unreadable order, such as "1.2.3" or "5-3", also give 0.
    return ok && std::isfinite(d) ? d : 0.0;
}

long double RoundDecimals(double x, int k)
{
    const int m = k < 0 ? 1 : k + 1;
    long double a = x;
    for (int i = 0; i < m; ++i)
        a *= 10.0L;
    if (!std::isfinite(a))
        return x;
    // For 1.25 and k = 1, n is 125 and r is 5, so n becomes 130 and the result 1.3.
    long double n = std::trunc(a);
    const long double r = std::fmod(n, 10.0L);
    n = r >= 5.0L ? n - r + 10.0L : n - r;
    for (int i = 0; i < m; ++i)
        n /= 10.0L;
    return n;
}
