#pragma once
// Push button whose menu assigns a numbered delay link group (0 cancels) to one output
// (no page places one). A left press opens the menu 220 ms later unless a double click
// comes first; the menu runs through the presenter.
#include <QPoint>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

class LinkMenuItem;
class QAction;
class QMenu;
class QWidgetAction;

class DelayLinkButton : public QPushButton {
    Q_OBJECT
public:
    explicit DelayLinkButton(QWidget* parent = nullptr);
    ~DelayLinkButton() override;

    void BuildLinkMenu();
    void RebuildLinkMenu();
    void ShowLinkMenu();
    void UpdateLinkStyle();

    QMenu* LinkMenu() const { return m_Menu; }
    QList<QWidgetAction*> Actions() const { return m_Actions; }
    int Channel() const { return m_Channel; }

signals:
    void mouseClicked();
    void doubleClicked();
    void rightButtonClicked(QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private slots:
    void slotTimerTimeOut();
    void SLOT_Link_Changed(QAction* mAct);

private:
    QTimer m_ClickTimer;
    QMenu* m_Menu = nullptr;
    QList<QWidgetAction*> m_Actions;
    QList<LinkMenuItem*> m_Items;
    QStringList m_Colours;
    int m_Channel = 0;
};
