#pragma once
// Read-only line edit of the combo box: a mouse release anywhere on it asks for the list.
#include <QLineEdit>

class PopupLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PopupLineEdit(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
