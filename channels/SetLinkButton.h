#pragma once
// Push button with a pop-up menu that gives one channel a link value 1..4 or none. A
// left click opens the menu 220 ms after the press unless a double-click comes first.
// No page creates one. GUI thread only.
#include <QPushButton>
#include <QTimer>

class QAction;
class QLabel;
class QMenu;
class QWidgetAction;

class SetLinkButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kRowCount = 5;
    static constexpr int kClickDelayMs = 220;

    explicit SetLinkButton(QWidget* parent = nullptr);

    void BuildMenu();
    void UpdateLinkText();
    void Retranslate();

    // Output channel whose link value the button edits; kind 4 is an output, any other
    // value the input side (channel 0).
    int channel = 0;
    int kind = 4;

    QMenu* Menu() const { return m_menu; }
    bool ClickPending() const { return m_timer.isActive(); }

signals:
    void mouseClicked();
    void doubleClicked();
    void rightButtonClicked(QPoint globalPos);

public slots:
    void slotTimerTimeOut();
    void SLOT_Link_Changed(QAction* mAct);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QTimer m_timer;
    QMenu* m_menu = nullptr;
    QWidgetAction* m_rows[kRowCount] = {};
    QLabel* m_labels[kRowCount] = {};
};
