#pragma once
// Screenshots of windows for people to look at, and a check that their texts fit.
// Grabs go to the test build's screenshots/<area>/<name>.png.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include "controls/myPushButton.h"

#ifndef ZRV_SCREENSHOT_ROOT
#define ZRV_SCREENSHOT_ROOT "screenshots"
#endif

// Texts wider than the visible widget showing them: labels (each line of a label that
// does not wrap), buttons with text (2 px margin each side), picture buttons that draw
// their own texts (each text where it lands, unchecked and checked, 2 px inside) and
// combo boxes (the shown text beside the arrow). Each entry names the widget and its text.
inline QStringList TextsThatDoNotFit(const QWidget* root)
{
    QStringList bad;
    QList<const QWidget*> widgets{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        widgets.append(w);
    for (const QWidget* w : widgets) {
        if (!w->isVisibleTo(root) && w != root)
            continue;
        const QFontMetrics fm = w->fontMetrics();
        auto report = [&](const QString& text, int room) {
            if (fm.horizontalAdvance(text) > room)
                bad.append(QStringLiteral("%1 \"%2\": %3 > %4")
                               .arg(w->objectName(), text)
                               .arg(fm.horizontalAdvance(text))
                               .arg(room));
        };
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            if (label->pixmap(Qt::ReturnByValue).isNull())
                for (const QString& line : label->text().split(QLatin1Char('\n')))
                    report(line, label->contentsRect().width());
        } else if (auto* own = qobject_cast<const myPushButton*>(w); own && own->DrawsOwnText()) {
            for (const QString& text : own->DrawnTexts()) {
                const QRect at = own->DrawnTextBounds(text);
                if (at.left() < 2 || at.right() > own->width() - 3)
                    bad.append(QStringLiteral("%1 \"%2\": drawn at %3..%4, button 0..%5")
                                   .arg(w->objectName(), text)
                                   .arg(at.left())
                                   .arg(at.right())
                                   .arg(own->width() - 1));
            }
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (!button->text().isEmpty())
                report(button->text(), button->width() - 4);
        } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
            if (!combo->currentText().isEmpty())
                report(combo->currentText(), combo->width() - combo->height());
        }
    }
    return bad;
}

// Saves a grab of the widget and returns the texts that do not fit (empty when all fit).
inline QStringList SaveScreenshot(QWidget* widget, const QString& area, const QString& name)
{
    const QString folder = QStringLiteral(ZRV_SCREENSHOT_ROOT "/") + area;
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return TextsThatDoNotFit(widget);
}

// Saves a grab of the window with a separate overlay window (a translucent one, for
// instance) painted over it at their screen offset, and returns the texts of both that do
// not fit.
inline QStringList SaveScreenshotWithOverlay(QWidget* window, QWidget* overlay, const QString& area,
                                             const QString& name)
{
    const QString folder = QStringLiteral(ZRV_SCREENSHOT_ROOT "/") + area;
    QDir().mkpath(folder);
    QPixmap picture = window->grab();
    {
        QPainter painter(&picture);
        painter.drawPixmap(overlay->geometry().topLeft() - window->geometry().topLeft(), overlay->grab());
    }
    picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return TextsThatDoNotFit(window) + TextsThatDoNotFit(overlay);
}
