/*
 * Add queues lines and arms one zero timer per batch; Flush empties the queue and presents it.
 * Without an application object there is no event loop to wait for, so Add flushes at once.
 */
#include "controls/RangeWarnings.h"

#include <QCoreApplication>
#include <QTimer>

#include "controls/MessagePresenter.h"

namespace {

constexpr int kWarningKind = 1; // warning title and icon
constexpr int kButtonOk = 0;

QStringList s_lines;
bool s_scheduled = false;
// The lines of the notice being shown, while it is open.
QStringList s_shown;

} // namespace

void RangeWarnings::Add(const QString& line)
{
    s_lines.append(line);
    if (s_scheduled)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        Flush();
        return;
    }
    s_scheduled = true;
    QTimer::singleShot(0, app, &RangeWarnings::Flush);
}

void RangeWarnings::Flush()
{
    s_scheduled = false;
    if (s_lines.isEmpty())
        return;
    const QStringList lines = s_lines;
    // Emptied before presenting, so lines added meanwhile start a new batch.
    s_lines.clear();
    if (lines == s_shown)
        return;
    // A nested Flush puts the outer notice's lines back on return.
    const QStringList outer = s_shown;
    s_shown = lines;
    PresentMessage(lines.join(QLatin1Char('\n')), kWarningKind, kButtonOk, 0);
    s_shown = outer;
}

QStringList RangeWarnings::Pending() { return s_lines; }
