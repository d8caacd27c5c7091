/*
 * Looks up caption labels and band-row controls by object name in a live window, measures each
 * pair and returns one readable line per failed check, so an empty list means all pairs passed.
 * The checks read current geometry and visibility, so the window must be laid out and shown before
 * the call.
 */
#pragma once
// What is wrong with the captions left of the band rows: each caption inside the widget
// that holds them, its text room in line with its control of the first row, and its text
// inside that room.
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include "channels/OutEQControls.h"
#include "model/UiScale.h"

struct BandCaptionPair {
    const char* caption;
    const char* control;
};

// The caption is searched in the whole window, the control only inside the row, since other rows
// may reuse its name.
inline const BandCaptionPair kBandCaptionPairs[] = {{"EQ_Number_Title", "QLabel_EQ_Number"},
                                                    {"EQ_Freq_Title", "QSpin_Freq"},
                                                    {"EQ_Q_Title", "QSpin_EQBW"},
                                                    {"EQ_dB_Title", "QSpin_EQDB"},
                                                    {"EQ_Bypass_Title", "QB_ByPass"}};

inline QStringList BandCaptionFaults(const QWidget& window)
{
    QStringList faults;
    const auto* rows = window.findChild<QWidget*>(QStringLiteral("QMainEQ_Child"));
    // Without a name, findChild gives the first match, so one row stands for all.
    const QWidget* row = rows ? rows->findChild<OutEQControls*>() : nullptr;
    if (!row)
        return {QStringLiteral("no band row")};
    const int tolerance = qMax(2, ScaleTrunc(2));
    for (const BandCaptionPair& pair : kBandCaptionPairs) {
        const auto* caption = window.findChild<QLabel*>(QLatin1String(pair.caption));
        const auto* control = row->findChild<QWidget*>(QLatin1String(pair.control));
        if (!caption || !control || !caption->parentWidget()) {
            faults << QStringLiteral("%1: missing").arg(pair.caption);
            continue;
        }
        const QWidget* holder = caption->parentWidget();
        // Both rectangles are in the holder's coordinates: in a holder 100 high, a caption at top
        // 90 with height 12 ends at 101, past 99, and is reported.
        if (!holder->rect().contains(caption->geometry()))
            faults << QStringLiteral("%1 at y %2..%3 outside its holder 0..%4")
                          .arg(pair.caption)
                          .arg(caption->geometry().top())
                          .arg(caption->geometry().bottom())
                          .arg(holder->height() - 1);
        const QRect room = caption->contentsRect();
        // Caption and control may have different parents, so both middles are mapped to the window
        // before comparing.
        const int textMiddle = caption->mapTo(&window, room.center()).y();
        const int controlMiddle = control->mapTo(&window, control->rect().center()).y();
        // With a tolerance of 2, middles at 40 and 42 pass, 40 and 43 do not.
        if (qAbs(textMiddle - controlMiddle) > tolerance)
            faults << QStringLiteral("%1 text at y %2, its control at %3").arg(pair.caption).arg(textMiddle).arg(controlMiddle);
        const QFontMetrics metrics = caption->fontMetrics();
        if (metrics.horizontalAdvance(caption->text()) > room.width() || metrics.height() > room.height())
            faults << QStringLiteral("%1 \"%2\" %3x%4 in %5x%6")
                          .arg(pair.caption, caption->text())
                          .arg(metrics.horizontalAdvance(caption->text()))
                          .arg(metrics.height())
                          .arg(room.width())
                          .arg(room.height());
        // isVisible() is also false when an ancestor is hidden.
        if (!caption->isVisible())
            faults << QStringLiteral("%1 hidden").arg(pair.caption);
    }
    return faults;
}
