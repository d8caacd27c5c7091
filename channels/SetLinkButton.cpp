/*
 * Lets the user choose a link value for one output or the input side from a pop-up menu. A left
 * press starts a timer whose timeout opens the menu, unless a double-click stops it. The chosen
 * row arrives in SLOT_Link_Changed, which stores the value, renews the caption and emits
 * mouseClicked, so that signal reports a choice and not a press.
 */
#include "channels/SetLinkButton.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

#include "controls/MessagePresenter.h"
#include "model/ParameterModel.h"

SetLinkButton::SetLinkButton(QWidget* parent) : QPushButton(parent)
{
    setCheckable(true);
    connect(&m_timer, &QTimer::timeout, this, &SetLinkButton::slotTimerTimeOut);
    BuildMenu();
}

void SetLinkButton::BuildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("QMenu_LinkBtn"));
    for (int k = 1; k <= kRowCount; ++k) {
        auto* row = new QWidgetAction(m_menu);
        auto* label = new QLabel;
        // The style sheet below selects by this name, so each label needs its own.
        const QString name = QStringLiteral("LinkActLabel") + QString::number(k);
        label->setObjectName(name);
        label->setFixedSize(80, 30);
        label->setAlignment(Qt::AlignCenter);
        // Rows 1 to 4 carry their number as link value; the last carries 0, which UpdateLinkText
        // shows as no text.
        if (k < kRowCount) {
            label->setText(tr("联调 ") + QString::number(k));
            row->setData(k);
        } else {
            label->setText(tr("取消联调"));
            row->setData(0);
        }
        const QString border = k > 1 ? QStringLiteral("border-top:1px solid #8b969d;") : QString();
        label->setStyleSheet(QStringLiteral("QLabel#") + name + QStringLiteral("{color:#010001;background:#c7cdd1;")
                             + border + QStringLiteral("}QLabel#") + name
                             + QStringLiteral(":hover{background:#58646e;color:#fff;}"));
        row->setDefaultWidget(label);
        m_rows[k - 1] = row;
        m_labels[k - 1] = label;
        m_menu->addAction(row);
    }
    connect(m_menu, &QMenu::triggered, this, &SetLinkButton::SLOT_Link_Changed);
}

void SetLinkButton::UpdateLinkText()
{
    const int value = kind == 4 ? g_LinkGroup[qBound(0, channel, kOutputCount - 1)] : g_InputLinkGroup;
    setText(value == 0 ? QString() : QString::number(value));
}

void SetLinkButton::Retranslate()
{
    disconnect(m_menu, &QMenu::triggered, this, &SetLinkButton::SLOT_Link_Changed);
    // The menu owns its row actions and they own their labels, so m_rows and m_labels dangle until
    // BuildMenu refills them.
    delete m_menu;
    BuildMenu();
}

void SetLinkButton::slotTimerTimeOut()
{
    // The timer repeats by default and would otherwise open the menu again.
    m_timer.stop();
    // A chosen row reaches SLOT_Link_Changed through the menu's triggered().
    PresentMenu(m_menu, mapToGlobal(QPoint(width(), 0)));
}

void SetLinkButton::SLOT_Link_Changed(QAction* mAct)
{
    const int value = mAct->data().toInt();
    if (kind == 4) {
        const int ch = qBound(0, channel, kOutputCount - 1);
        // The array and the program byte hold the same value and have to change together.
        g_LinkGroup[ch] = value;
        OutputBytes(g_LiveProgram, ch)[kOutLink] = uint8_t(value);
    } else {
        g_InputLinkGroup = value;
        g_LiveProgram.music.bytes[kMusicLink] = uint8_t(value);
    }
    UpdateLinkText();
    emit mouseClicked();
}

void SetLinkButton::mousePressEvent(QMouseEvent* event)
{
    // The base class is not told of the press, so a mouse click neither toggles the checkable
    // button nor emits clicked().
    if (event->button() == Qt::LeftButton)
        m_timer.start(kClickDelayMs);
}

void SetLinkButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->pos()));
}

void SetLinkButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        // QWidget's handler passes a double-click on to mousePressEvent, which starts the timer
        // again, so the stop must follow that call.
        m_timer.stop();
        emit doubleClicked();
    }
}
