#include "controls/ScaledIconStyle.h"

#include <QApplication>
#include <QScreen>
#include <QStyleOption>
#include <cmath>

#include "model/TextHelpers.h"
#include "model/UiScale.h"

namespace {

// The dots per inch Qt's own style sizes its icons by.
double StyleDpi(const QStyleOption* option)
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96.0;
    if (option)
        return option->fontMetrics.fontDpi();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

} // namespace

// Qt's style already grows its icon sizes with the screen's dots per inch; they are taken
// back to 96 dpi and then follow the program's scale.
int ScaledIconStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_SmallIconSize:
    case PM_ButtonIconSize:
    case PM_ListViewIconSize:
    case PM_IconViewIconSize:
    case PM_ToolBarIconSize:
    case PM_TabBarIconSize:
    case PM_MessageBoxIconSize:
    case PM_LargeIconSize:
    {
        const double dpi = StyleDpi(option);
        return ScaleTrunc(dpi > 0 ? std::round(size * 96.0 / dpi) : size);
    }
    default:
        return size;
    }
}

void ScaledIconStyle::Install()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QApplication::setStyle(new ScaledIconStyle);
}

QIcon ScaledIcon(const QString& path)
{
    const QPixmap picture = ScaledPixmap(path);
    return picture.isNull() ? QIcon(path) : QIcon(picture);
}
