/*
 * Draws one menu row and turns mouse input into signals that carry the title given at
 * construction. Entering and leaving only flip the hover flag and ask for a repaint; paintEvent
 * then fills the row or paints nothing.
 */
#include "presets/CPFMenuItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

CPFMenuItem::CPFMenuItem(QWidget* parent, const QString& title)
    : QWidget(parent), m_Title(title), m_TitleLabel(new QLabel(title, this)), m_DelButton(new QPushButton(this)),
      m_Layout(new QHBoxLayout())
{
    setMinimumHeight(30);
    m_TitleLabel->setObjectName(QStringLiteral("CFP_MenuTitle"));
    m_TitleLabel->setWordWrap(true);
    m_DelButton->setObjectName(QStringLiteral("CFP_MenuDelBtn"));
    m_DelButton->setFixedSize(20, 20);
    m_DelButton->setCursor(Qt::PointingHandCursor);
    // Placed by hand and not in the layout, so it lies at the left edge over the label's area. At
    // the minimum height of 30, the 5 above a button of 20 centres it.
    m_DelButton->move(0, 5);
    m_Layout->setContentsMargins(0, 0, 0, 0);
    m_Layout->setSpacing(0);
    m_Layout->addWidget(m_TitleLabel);
    setLayout(m_Layout);
    connect(m_DelButton, &QPushButton::clicked, this, &CPFMenuItem::On_Del_Item_Func);
}

// The label, the button and the layout are children of the row and go with it.
CPFMenuItem::~CPFMenuItem() = default;

void CPFMenuItem::On_Del_Item_Func() { emit delItem(m_Title); }

void CPFMenuItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(m_Title);
}

void CPFMenuItem::enterEvent(QEvent*)
{
    m_Hovered = true;
    update();
}

void CPFMenuItem::leaveEvent(QEvent*)
{
    m_Hovered = false;
    update();
}

void CPFMenuItem::paintEvent(QPaintEvent*)
{
    if (!m_Hovered)
        return;
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#4fa5ff")));
    // The second point of a QRect is inclusive, so these corners cover the whole row.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
}
