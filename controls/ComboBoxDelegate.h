#pragma once
// Item delegate that draws the list entries centred.
#include <QStyledItemDelegate>

class ComboBoxDelegate : public QStyledItemDelegate {
public:
    explicit ComboBoxDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
