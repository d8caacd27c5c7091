/*
 * Scales a form in two separate passes over all descendants of a root: ScaleFormLimits adapts the
 * minimum and maximum sizes, and the ScaleDescendants functions adapt size and position. Both
 * start from the widgets' present numbers, so a second call scales again: at 1.5 a width of 100
 * becomes 150, then 225.
 */
#include "controls/FormScaling.h"

#include <QLayout>
#include <QPushButton>
#include <QWidget>

#include "model/UiScale.h"

namespace {

void ScaleAll(QWidget* root, bool fixed)
{
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* w : children) {
        // Geometry is relative to the parent, so scaling each widget once is right at any depth.
        const QRect g = w->geometry();
        const QSize size(ScaleTrunc(g.width()), ScaleTrunc(g.height()));
        if (fixed)
            w->setFixedSize(size);
        else
            w->resize(size);
        w->move(ScaleTrunc(g.x()), ScaleTrunc(g.y()));
    }
}

// The "no limit" number must pass through unchanged: scaled down, QWIDGETSIZE_MAX would turn into
// a real limit.
int ScaleLimit(int n, int none) { return n == none ? n : ScaleTrunc(n); }

bool InLayout(const QLayout* layout, const QWidget* w)
{
    // Searches nested layouts too; an item that is no layout gives null, which ends the recursion.
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || InLayout(item->layout(), w))
            return true;
    }
    return false;
}

} // namespace

void ScaleFormLimits(QWidget* root)
{
    if (g_UiScale == 1.0f)
        return;
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* w : children) {
        const QSize min = w->minimumSize();
        const QSize max = w->maximumSize();
        const QSize newMin(ScaleLimit(min.width(), 0), ScaleLimit(min.height(), 0));
        const QSize newMax(ScaleLimit(max.width(), QWIDGETSIZE_MAX), ScaleLimit(max.height(), QWIDGETSIZE_MAX));
        // A widget placed by its form's geometry is scaled with that geometry later: its
        // limits are only relaxed here, so that its size does not change before then.
        if (!InLayout(w->parentWidget() ? w->parentWidget()->layout() : nullptr, w)) {
            // At 1.5 a widget fixed at 100 gets the maximum 150 and keeps the minimum 100, so it
            // stays at 100 until its geometry is scaled.
            if (g_UiScale > 1.0f)
                w->setMaximumSize(newMax);
            else
                w->setMinimumSize(newMin);
            continue;
        }
        // The limit that moves away from the other one first, so they never cross.
        if (g_UiScale > 1.0f) {
            w->setMaximumSize(newMax);
            w->setMinimumSize(newMin);
        } else {
            w->setMinimumSize(newMin);
            w->setMaximumSize(newMax);
        }
    }
}

void ScaleDescendantsFixed(QWidget* root) { ScaleAll(root, true); }
void ScaleDescendants(QWidget* root) { ScaleAll(root, false); }

bool WidenToText(QPushButton* button)
{
    // The style must be applied first, since its font and padding go into the size hint.
    button->ensurePolished();
    const int need = button->sizeHint().width();
    if (need <= button->width())
        return false;
    button->setFixedWidth(need);
    return true;
}
