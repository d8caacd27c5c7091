#include "app/BandTitleAligner.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

BandTitleAligner::BandTitleAligner(QVBoxLayout* column, const QList<QPair<QLabel*, QWidget*>>& pairs,
                                   QObject* parent)
    : QObject(parent), m_Column(column), m_Pairs(pairs)
{
    m_FormSpacing = qMax(0, m_Column->spacing());
    m_Column->addStretch();
    for (const auto& pair : m_Pairs) {
        pair.first->setAlignment((pair.first->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        WatchUpToWindow(pair.first->parentWidget());
        WatchUpToWindow(pair.second);
    }
}

// A move or resize of the widget or of any widget it sits in may change where the control
// stands beside its caption: the layouts move the captions' column and the rows in any order.
void BandTitleAligner::WatchUpToWindow(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (!m_Watched.contains(w)) {
            m_Watched.insert(w);
            w->installEventFilter(this);
        }
        if (w->isWindow())
            break;
    }
}

// Caption i covers the column from halfway between control i-1 and control i to halfway
// to control i+1, less the column's spacing, with its margins leaving just the control's
// own height for the text.
void BandTitleAligner::Align()
{
    if (m_Pairs.isEmpty())
        return;
    QWidget* panel = m_Pairs.first().first->parentWidget();
    QList<int> tops;
    QList<int> bottoms;
    for (const auto& pair : m_Pairs) {
        const QWidget* control = pair.second;
        const int top = panel->mapFromGlobal(control->mapToGlobal(QPoint(0, 0))).y();
        tops.append(top);
        bottoms.append(top + control->height());
    }
    const int spacing = m_FormSpacing;
    int from = qMin(m_Column->geometry().top(), tops.first());
    for (int i = 0; i < m_Pairs.size(); ++i) {
        const int below = i + 1 < m_Pairs.size() ? (tops[i + 1] - bottoms[i] - spacing) / 2 : 0;
        const int to = bottoms[i] + qMax(0, below);
        QLabel* caption = m_Pairs[i].first;
        const QMargins m = caption->contentsMargins();
        caption->setContentsMargins(m.left(), qMax(0, tops[i] - from), m.right(), to - bottoms[i]);
        caption->setFixedHeight(qMax(1, to - from));
        from = to + spacing;
    }
}

bool BandTitleAligner::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
        Align();
    return false;
}
