#pragma once
// The program's widget style: Qt's own, with the icon sizes it lays out and draws (menu
// entries, buttons, the file chooser's lists and tool bar) at their 96-dpi size times
// g_UiScale.
#include <QIcon>
#include <QProxyStyle>
#include <QString>

class ScaledIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    // Makes it the application's style, once; later calls do nothing.
    static void Install();
};

// An icon of the picture scaled by g_UiScale, so that it fills a scaled icon size: an
// icon is never drawn larger than its picture.
QIcon ScaledIcon(const QString& path);
