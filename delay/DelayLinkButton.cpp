/*
 * Tells a single left click from a double click with a timer, and turns a menu choice into a delay
 * link group. A press starts the timer; if it runs out, the menu opens, while a double click stops
 * it and emits doubleClicked instead. The chosen action carries its group number as data, which
 * SLOT_Link_Changed stores in g_DelayLinkGroup before it restyles the button and emits
 * mouseClicked.
 */
#include "delay/DelayLinkButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

#include "controls/LinkMenuItem.h"
#include "controls/MessagePresenter.h"
#include "model/ParameterModel.h"

namespace {
constexpr int kClickMs = 220;
constexpr int kEntryCount = 7;
} // namespace

DelayLinkButton::DelayLinkButton(QWidget* parent) : QPushButton(parent)
{
    // Index = group. BuildLinkMenu reads one colour per entry, so the list must be filled before
    // that call and hold at least kEntryCount colours.
    m_Colours = QStringList{QStringLiteral("#ffffff"), QStringLiteral("#57ee23"), QStringLiteral("#cef533"),
                            QStringLiteral("#3adbe7"), QStringLiteral("#d667ff"), QStringLiteral("#fabd2a"),
                            QStringLiteral("#3eb9ff")};
    setCheckable(true);
    m_ClickTimer.setSingleShot(true);
    connect(&m_ClickTimer, &QTimer::timeout, this, &DelayLinkButton::slotTimerTimeOut);
    BuildLinkMenu();
}

DelayLinkButton::~DelayLinkButton() = default;

void DelayLinkButton::BuildLinkMenu()
{
    m_Menu = new QMenu(this);
    m_Menu->setObjectName(QStringLiteral("QMenu_LinkBtn"));
    m_Actions.clear();
    m_Items.clear();
    for (int i = 0; i < kEntryCount; ++i) {
        auto* action = new QWidgetAction(m_Menu);
        auto* item = new LinkMenuItem;
        item->setFixedSize(80, 28);
        auto* layout = new QHBoxLayout(item);
        layout->setContentsMargins(0, 0, 0, 0);
        const QString text = i == 0 ? tr("取消联调") : tr("联调") + QString::number(i);
        auto* label = new QLabel(text, item);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("padding-top:-2px;color:") + m_Colours[i]);
        layout->addWidget(label);
        // The action takes ownership of the item, so deleting the menu frees its actions and their
        // widgets too.
        action->setDefaultWidget(item);
        action->setText(text);
        action->setData(i);
        m_Menu->addAction(action);
        m_Actions.append(action);
        m_Items.append(item);
    }
    connect(m_Menu, &QMenu::triggered, this, &DelayLinkButton::SLOT_Link_Changed);
}

void DelayLinkButton::RebuildLinkMenu()
{
    disconnect(m_Menu, &QMenu::triggered, this, &DelayLinkButton::SLOT_Link_Changed);
    // This leaves m_Actions and m_Items pointing at freed objects until BuildLinkMenu clears them.
    // The rebuild runs tr() again, which gives the entries the current language.
    delete m_Menu;
    BuildLinkMenu();
}

void DelayLinkButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_ClickTimer.start(kClickMs);
}

void DelayLinkButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPushButton::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        // Must come after the base call: QWidget's double-click handler calls mousePressEvent,
        // which starts the timer again.
        m_ClickTimer.stop();
        emit doubleClicked();
    }
}

void DelayLinkButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->pos()));
}

void DelayLinkButton::slotTimerTimeOut()
{
    m_ClickTimer.stop();
    ShowLinkMenu();
}

void DelayLinkButton::ShowLinkMenu()
{
    // The menu's triggered() carries the choice.
    PresentMenu(m_Menu, mapToGlobal(QPoint(-2, height() + 2)));
}

void DelayLinkButton::SLOT_Link_Changed(QAction* mAct)
{
    if (!mAct)
        return;
    const int group = mAct->data().toInt();
    if (m_Channel >= 0 && m_Channel < kOutputCount)
        g_DelayLinkGroup[m_Channel] = group;
    UpdateLinkStyle();
    // Sent last, so a receiver already finds the new group and style in place.
    emit mouseClicked();
}

void DelayLinkButton::UpdateLinkStyle()
{
    const int group = g_DelayLinkGroup[m_Channel];
    // Group 3 takes the fourth colour; a group outside the list, such as 7, falls back to white.
    const QString colour = group >= 0 && group < m_Colours.size() ? m_Colours[group] : m_Colours[0];
    setStyleSheet(QStringLiteral("QPushButton#QBtn_CH_DelayBTN:checked{border:1px solid %1;color:%1;}").arg(colour));
}
