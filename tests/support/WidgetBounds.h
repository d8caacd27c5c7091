#pragma once
// Controls that stick out of the widget they sit on: a child drawn partly outside its
// parent's rectangle is cut there, or not seen at all.
#include <QAbstractScrollArea>
#include <QStringList>
#include <QWidget>

namespace widgetbounds {

inline QString Describe(const QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QStringLiteral("?") : w->objectName();
    return QStringLiteral("%1 (%2)").arg(name, QString::fromLatin1(w->metaObject()->className()));
}

inline QString Rect(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Contents scrolled in a scroll area may be larger than the view on them.
inline bool Scrolls(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return false;
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
    return area && area->viewport() == parent;
}

} // namespace widgetbounds

// Every control shown in root (root itself apart) whose rectangle is not inside its
// parent's; a control of no size is not shown. Windows of their own are not children here.
inline QStringList ControlsOutsideParents(const QWidget* root)
{
    QStringList found;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (const QWidget* w : all) {
        if (w->isWindow() || !w->isVisibleTo(root) || w->width() <= 0 || w->height() <= 0)
            continue;
        const QWidget* parent = w->parentWidget();
        if (!parent || widgetbounds::Scrolls(w))
            continue;
        if (!parent->rect().contains(w->geometry()))
            found.append(QStringLiteral("%1 at %2 outside %3 of %4")
                             .arg(widgetbounds::Describe(w), widgetbounds::Rect(w->geometry()),
                                  widgetbounds::Rect(parent->rect()), widgetbounds::Describe(parent)));
    }
    return found;
}
