#include "controls/FormScaling.h"

#include <QPushButton>
#include <QWidget>

#include "model/UiScale.h"

namespace {

void ScaleAll(QWidget* root, bool fixed)
{
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* w : children) {
        const QRect g = w->geometry();
        const QSize size(ScaleTrunc(g.width()), ScaleTrunc(g.height()));
        if (fixed)
            w->setFixedSize(size);
        else
            w->resize(size);
        w->move(ScaleTrunc(g.x()), ScaleTrunc(g.y()));
    }
}

} // namespace

void ScaleDescendantsFixed(QWidget* root) { ScaleAll(root, true); }
void ScaleDescendants(QWidget* root) { ScaleAll(root, false); }

bool WidenToText(QPushButton* button)
{
    button->ensurePolished();
    const int need = button->sizeHint().width();
    if (need <= button->width())
        return false;
    button->setFixedWidth(need);
    return true;
}
