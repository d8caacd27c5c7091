#include "controls/RangeWarnings.h"

#include <QCoreApplication>
#include <QTimer>

#include "controls/MessagePresenter.h"

namespace {

constexpr int kWarningKind = 1; // warning title and icon
constexpr int kButtonOk = 0;

QStringList s_lines;
bool s_scheduled = false;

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
    QStringList lines = s_lines;
    s_lines.clear();
    if (lines.size() > kMaxLines) {
        lines = lines.mid(0, kMaxLines);
        lines.append(QStringLiteral("..."));
    }
    PresentMessage(lines.join(QLatin1Char('\n')), kWarningKind, kButtonOk, 0);
}

QStringList RangeWarnings::Pending() { return s_lines; }
