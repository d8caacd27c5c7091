/*
 * Measures text by its horizontal advance and adds the scaled margin twice.
 */
#include "controls/TextFit.h"

#include <QFontMetrics>
#include <QStringList>

#include "model/UiScale.h"

int TextFitMargin() { return ScaleTrunc(kTextFitMargin); }

int TextFitWidth(const QFontMetrics& metrics, const QString& text)
{
    return metrics.horizontalAdvance(text) + 2 * TextFitMargin();
}

int TextFitWidth(const QFontMetrics& metrics, const QStringList& texts)
{
    // An empty list leaves this at 0, so the result is the margins alone.
    int widest = 0;
    for (const QString& text : texts)
        widest = qMax(widest, metrics.horizontalAdvance(text));
    return widest + 2 * TextFitMargin();
}
