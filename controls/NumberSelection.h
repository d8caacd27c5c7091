#pragma once
// Keeps a spin box's number selected so that typing replaces it. The number is selected
// 20 ms after the box takes the focus; when the focus came from the program (Return, a
// channel choice) or the number was selected again, the next click into the box keeps
// the selection instead of placing the caret in the number. A further click, a key or an
// edit ends that. GUI thread only.
#include <QObject>

class QAbstractSpinBox;
class QLineEdit;

class NumberSelection : public QObject {
public:
    // Watches the box and its line edit; the box owns the selection object.
    explicit NumberSelection(QAbstractSpinBox* box);

    // Selects the whole number; the next click into the box keeps it selected.
    void SelectAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool BoxEvent(QEvent* event);
    bool EditEvent(QEvent* event);
    void SelectIfFocused();

    QAbstractSpinBox* m_box;
    QLineEdit* m_edit;
    bool m_focusByMouse = false;
    // The next left press keeps the selection.
    bool m_keepOnClick = false;
    // A kept press: its moves and its release do not reach the line edit either.
    bool m_holdingPress = false;
};
