/*
 * Combo box whose face is a read-only edit field: a click there arrives as a signal and opens the
 * list through popupTop. While no normal picture is loaded, both size hints are raised to fit the
 * widest item text, and item changes in the model make the layout ask for them again. Once
 * SetPixmaps has loaded one, the box is fixed to its size, the hints stay Qt's own, and paintEvent
 * lays the picture over the drawn box.
 */
#include "controls/ComBoxBtn.h"

#include "controls/ComboBoxDelegate.h"
#include "controls/PopupLineEdit.h"
#include "controls/TextFit.h"
#include "model/TextHelpers.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

ComBoxBtn::ComBoxBtn(QWidget* parent) : QComboBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    // A wheel turn must not give the box the focus (and so a step).
    setFocusPolicy(Qt::StrongFocus);
    // Setting a line edit makes the box editable, which gives the text a widget that can be
    // centred; read-only keeps typing out. The box owns the line edit from then on.
    m_LineEdit = new PopupLineEdit(this);
    m_LineEdit->setReadOnly(true);
    m_LineEdit->setAlignment(Qt::AlignCenter);
    setLineEdit(m_LineEdit);
    connect(m_LineEdit, &PopupLineEdit::clicked, this, &ComBoxBtn::popupTop);
    setItemDelegate(new ComboBoxDelegate(this));
    setMaxVisibleItems(20);
    // A translated or added item may need another width.
    const auto refit = [this] { updateGeometry(); };
    // These connections belong to the model the box has at construction; a model set later with
    // setModel would not trigger the refit.
    connect(model(), &QAbstractItemModel::dataChanged, this, refit);
    connect(model(), &QAbstractItemModel::rowsInserted, this, refit);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, refit);
}

void ComBoxBtn::popupTop()
{
    // With fewer than two entries there is nothing to choose, so no list opens.
    if (count() >= 2)
        showPopup();
}

void ComBoxBtn::SetRadius(int radius)
{
    m_LineEdit->setStyleSheet(QString("border-radius:%1px;background:transparent;text-align:center;"
                                      "padding:0;padding-right:-3px;")
                                  .arg(radius));
}

void ComBoxBtn::SetPixmaps(const QString& normal, const QString& hover)
{
    m_Normal = ScaledPixmap(normal);
    m_HoverPic = ScaledPixmap(hover);
    setFixedSize(m_Normal.size());
    setStyleSheet("QComboBox{background:transparent;padding:0;text-align:center;}");
    update();
}

// The text stands centred in the edit field; the field is the box less its frame, padding
// and arrow, and the text keeps a margin from both ends of it.
int ComBoxBtn::WidthForItems() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // What the style takes beside the field is measured at the present size and added to the text
    // width. A box 120 wide with a field of 96 has 24 around it; texts needing 70 and margins of 2
    // on each side give 98.
    const int around = width() - field.width();
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts.append(itemText(i));
    const QMargins m = m_LineEdit->contentsMargins() + m_LineEdit->textMargins();
    return around + TextFitWidth(m_LineEdit->fontMetrics(), texts) + m.left() + m.right();
}

QSize ComBoxBtn::minimumSizeHint() const
{
    QSize hint = QComboBox::minimumSizeHint();
    // The hint is only ever raised, never cut. With a picture the fixed size decides, so the items
    // are not measured.
    if (m_Normal.isNull())
        hint.setWidth(qMax(hint.width(), WidthForItems()));
    return hint;
}

QSize ComBoxBtn::sizeHint() const
{
    QSize hint = QComboBox::sizeHint();
    if (m_Normal.isNull())
        hint.setWidth(qMax(hint.width(), WidthForItems()));
    return hint;
}

void ComBoxBtn::SetLineEditObjectName(const QString& name)
{
    m_LineEdit->setObjectName(name);
}

void ComBoxBtn::enterEvent(QEvent* event)
{
    QComboBox::enterEvent(event);
    if (!isEnabled())
        return;
    m_Hover = 1;
    update();
}

void ComBoxBtn::leaveEvent(QEvent* event)
{
    QComboBox::leaveEvent(event);
    // Cleared whatever the enabled state, so a box disabled under the pointer does not keep its
    // hover picture.
    m_Hover = 0;
    update();
}

void ComBoxBtn::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    if (m_Normal.isNull())
        return;
    QPainter painter(this);
    const QPixmap& picture = m_Hover ? m_HoverPic : m_Normal;
    painter.drawPixmap(QRect(0, 0, picture.width(), picture.height()), picture);
}

void ComBoxBtn::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event goes on to the parent, so a scroll area around the box still scrolls.
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}
