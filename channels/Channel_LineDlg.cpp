/*
 * Keeps one legend button per output in step with g_ChannelLineShown and shows the current output
 * in a caption. All buttons share one slot, which tells them apart by ChannelIndex, writes the
 * flag and then emits updateEQMap(). The caption does not follow g_CurrentChannel by itself:
 * UpdateChannelName() has to be called after each change.
 */
#include "channels/Channel_LineDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

#include "controls/LineButton.h"
#include "model/GlobalConstants.h"
#include "model/UiScale.h"

Channel_LineDlg::Channel_LineDlg(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Channel_LineDlg"));
    resize(993, 31);
    setWindowTitle(QStringLiteral("Form"));
    setToolTip(QString());

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // Keeps the style's left margin and drops the other three.
    const QMargins margins = grid->contentsMargins();
    grid->setContentsMargins(margins.left(), 0, 0, 0);
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("Label_CurCHName"));
    m_caption->setMinimumWidth(100);
    m_caption->setContextMenuPolicy(Qt::NoContextMenu);
    m_caption->setToolTip(QString());
    m_caption->setText(QStringLiteral("TextLabel"));
    row->addWidget(m_caption);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("QLineDlg_Widget"));
    buttons->setMinimumWidth(500);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(20, 0, 0, 0);
    buttonRow->setSpacing(10);
    for (int i = 0; i < kOutputCount; ++i) {
        auto* button = new LineButton(buttons);
        // The window's scaling keeps fixed sizes: the buttons take their scaled size here.
        button->setFixedSize(ScaleTrunc(45), ScaleTrunc(20));
        // The shared slot relies on this index, so it has to equal the button's place in
        // m_buttons.
        button->ChannelIndex = i;
        button->SetColors(QColor("#9aa3b3"), QColor("#3798f2"), QColor(g_ChannelColors.value(i)));
        button->SetText(QStringLiteral("CH-") + QString::number(i + 1));
        button->SetTextIndent(12);
        connect(button, &LineButton::clicked, this, &Channel_LineDlg::SLOT_Btn_Clicked);
        buttonRow->addWidget(button);
        button->show();
        m_buttons[i] = button;
    }
    row->addWidget(buttons);
    grid->addLayout(row, 0, 0);
}

void Channel_LineDlg::SLOT_Btn_Clicked()
{
    // sender() is null when the slot is called directly rather than by a signal, and the call then
    // does nothing.
    auto* button = qobject_cast<LineButton*>(sender());
    if (!button || button->ChannelIndex < 0 || button->ChannelIndex >= kOutputCount)
        return;
    const bool shown = !button->IsChecked();
    button->SetChecked(shown);
    // Stored before the signal, so that a receiver redrawing the graph reads the new flag.
    g_ChannelLineShown[button->ChannelIndex] = shown ? 1 : 0;
    emit updateEQMap();
}

void Channel_LineDlg::UpdateChannelName()
{
    m_caption->setText(tr("当前通道：CH-") + QString::number(g_CurrentChannel + 1));
    // The window fixes every panel's size when it scales them, before any caption is set:
    // the caption widens to its text, whatever the language.
    const QMargins m = m_caption->contentsMargins();
    const int need = m_caption->fontMetrics().horizontalAdvance(m_caption->text()) + m.left() + m.right()
        + 2 * m_caption->margin();
    // The maximum is raised before the minimum so that the minimum never passes it: a caption
    // fixed at 100 that needs 130 gets maximum 130, then minimum 130. Neither is lowered again, so
    // a shorter text leaves the width as it is.
    if (m_caption->maximumWidth() < need)
        m_caption->setMaximumWidth(need);
    if (m_caption->minimumWidth() < need)
        m_caption->setMinimumWidth(need);
}

// The caption is the only translated text here; the button labels are the same in every language.
void Channel_LineDlg::Retranslate()
{
    UpdateChannelName();
}
