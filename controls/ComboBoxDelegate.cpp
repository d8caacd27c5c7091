/*
 * Draws list entries centred by handing the standard delegate a changed copy of the style option.
 */
#include "controls/ComboBoxDelegate.h"

ComboBoxDelegate::ComboBoxDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ComboBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem centred(option);
    centred.displayAlignment = Qt::AlignCenter;
    // An alignment role in the model still wins.
    QStyledItemDelegate::paint(painter, centred, index);
}
