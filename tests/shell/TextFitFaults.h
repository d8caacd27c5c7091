#pragma once
// Texts of a window that do not fit where they are drawn: every label and button shown in
// it, its text where the widget draws it. A text is cut when it runs past the widget, or
// past a widget around it; it touches when it comes nearer than the margin of the one
// text-fit helper to the side of a widget around it (a panel, a cell, the window) or to
// the frame of a framed label; each entry of a list fits the list. Each entry names the widget, its text and where.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTextDocument>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <functional>

#include "controls/LineButton.h"
#include "controls/TextFit.h"
#include "controls/myPushButton.h"

namespace textfit {

struct Drawn {
    QString text;
    QRect at; // in the widget's own coordinates
    QRect room; // where the widget may draw it without cutting it
    bool framed = false; // the room is inside a frame the text keeps off
};

// Where the text stands in room as the widget aligns it: as wide as its widest line's
// advance (a wrapped text as wide as its lines run), as high as its letters reach.
inline QRect Aligned(const QWidget* w, const QRect& room, int flags, const QString& text)
{
    const QFontMetrics fm = w->fontMetrics();
    const QRect lines = fm.boundingRect(room, flags, text);
    int width = lines.width();
    if (!(flags & Qt::TextWordWrap)) {
        width = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            width = qMax(width, fm.horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
    }
    int left = lines.left();
    if (flags & Qt::AlignRight)
        left = room.right() + 1 - width;
    else if (flags & Qt::AlignHCenter)
        left = room.left() + (room.width() - width) / 2;
    else
        left = room.left();
    const QRect ink = fm.tightBoundingRect(text.split(QLatin1Char('\n')).join(QString()));
    const int top = lines.top() + fm.ascent() + ink.top();
    const int bottom = lines.bottom() - fm.descent() + ink.bottom();
    return QRect(QPoint(left, top), QPoint(left + width - 1, qMax(top, bottom)));
}

inline QRect Across(const QRect& at, const QRect& room)
{
    return QRect(at.left(), room.top(), at.width(), room.height());
}

inline QList<Drawn> LabelTexts(const QLabel* label)
{
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))
        || !label->pixmap(Qt::ReturnByValue).isNull())
        return {};
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    const bool framed = label->frameShape() != QFrame::NoFrame && label->frameWidth() > 0;
    return {{label->text(), Aligned(label, room, flags, label->text()), room, framed}};
}

inline QList<Drawn> ButtonTexts(const QAbstractButton* button)
{
    if (auto* own = qobject_cast<const myPushButton*>(button); own && own->DrawsOwnText()) {
        QList<Drawn> texts;
        // Where these draw their texts is known across them only.
        for (const QString& text : own->DrawnTexts())
            texts.append({text, Across(own->DrawnTextBounds(text), own->rect()), own->rect()});
        return texts;
    }
    if (auto* legend = qobject_cast<const LineButton*>(button))
        return {{legend->Caption(), Across(legend->DrawnTextBounds(), legend->rect()), legend->rect()}};
    const QString text = button->text();
    if (text.isEmpty())
        return {};
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle* style = button->style();
    if (qobject_cast<const QRadioButton*>(button) || qobject_cast<const QCheckBox*>(button)) {
        const bool radio = qobject_cast<const QRadioButton*>(button);
        const QRect room = style->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                                 &option, button);
        return {{text, Aligned(button, room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text), room}};
    }
    QRect room = qobject_cast<const QPushButton*>(button)
        ? style->subElementRect(QStyle::SE_PushButtonContents, &option, button)
        : button->rect();
    if (!option.icon.isNull())
        room.setLeft(room.left() + option.iconSize.width() + 4);
    return {{text, Aligned(button, room, Qt::AlignCenter | Qt::TextShowMnemonic, text), room}};
}

// Label classes that paint themselves and never show the label's text.
inline bool PaintsOwnPicture(const QWidget* w) { return w->inherits("CCFStatic"); }

inline QList<Drawn> TextsOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return PaintsOwnPicture(w) ? QList<Drawn>() : LabelTexts(label);
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return ButtonTexts(button);
    return {};
}

inline QString Span(const QRect& r, bool across)
{
    return across ? QStringLiteral("%1..%2").arg(r.left()).arg(r.right())
                  : QStringLiteral("%1..%2 down").arg(r.top()).arg(r.bottom());
}

// A widget whose sides are seen: the window, or one that paints a background or a frame.
inline bool HasSides(const QWidget* w, const QWidget* root)
{
    if (w == root || w->isWindow() || w->autoFillBackground() || w->testAttribute(Qt::WA_StyledBackground))
        return true;
    const auto* frame = qobject_cast<const QFrame*>(w);
    return frame && frame->frameShape() != QFrame::NoFrame && frame->frameWidth() > 0;
}

// What is wrong with the text at `at` against the edges of `room`, nearer than margin.
inline QString Against(const QRect& at, const QRect& room, int margin, const QString& what)
{
    for (bool across : {true, false}) {
        const int lead = across ? at.left() - room.left() : at.top() - room.top();
        const int trail = across ? room.right() - at.right() : room.bottom() - at.bottom();
        if (lead < 0 || trail < 0)
            return QStringLiteral("cut by %1: %2 in %3").arg(what, Span(at, across), Span(room, across));
        // Down a widget, text stands on its line; only its sides are held to the margin.
        if (across && (lead < margin || trail < margin))
            return QStringLiteral("touches %1: %2 in %3").arg(what, Span(at, across), Span(room, across));
    }
    return QString();
}

// A list (the places of Qt's file chooser): each entry as wide as it asks to be, in a
// list with no scroll bar across it.
inline QStringList ListFaults(const QListView* view)
{
    QStringList faults;
    const QAbstractItemModel* model = view->model();
    if (!model)
        return faults;
    const QString name = QStringLiteral("%1 (%2)").arg(view->objectName(), QLatin1String(view->metaObject()->className()));
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, view->modelColumn(), view->rootIndex());
        if (view->isRowHidden(row))
            continue;
        const int need = view->sizeHintForIndex(index).width();
        if (need > view->viewport()->width())
            faults << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                          .arg(name, index.data().toString()).arg(need).arg(view->viewport()->width());
    }
    if (view->horizontalScrollBar()->isVisible())
        faults << name + QStringLiteral(": a scroll bar across");
    return faults;
}

// Every fault of the texts shown in root.
inline QStringList TextFitFaults(const QWidget* root)
{
    QStringList faults;
    for (const QListView* view : root->findChildren<QListView*>())
        if (view->isVisibleTo(root))
            faults << ListFaults(view);
    const int margin = TextFitMargin();
    QList<const QWidget*> widgets{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        widgets.append(w);
    for (const QWidget* w : widgets) {
        if (w != root && (!w->isVisibleTo(root) || w->window() != root->window()))
            continue;
        for (const Drawn& d : TextsOf(w)) {
            const QString name = QStringLiteral("%1 (%2) \"%3\"").arg(w->objectName(), QLatin1String(w->metaObject()->className()),
                                                                    QString(d.text).replace(QLatin1Char('\n'), QLatin1Char('|')));
            // In the widget itself: cut when it runs out of its room; a framed label's
            // text keeps off the frame.
            QString fault = Against(d.at, d.room, d.framed ? margin : 0, QStringLiteral("its own bounds"));
            // Around it: each widget it stands in clips it; one with sides to see (the
            // window, a panel or cell the skin paints) holds it off them by the margin.
            for (const QWidget* around = w->parentWidget(); fault.isEmpty() && around && w != root;
                 around = around == root ? nullptr : around->parentWidget()) {
                const QRect in(w->mapFrom(around, QPoint(0, 0)), around->size());
                const QRect at = d.at.intersected(d.room);
                if (at.isEmpty())
                    continue;
                fault = Against(at, in, HasSides(around, root) ? margin : 0,
                                around == root ? QStringLiteral("the window's edge") : around->objectName());
            }
            if (!fault.isEmpty())
                faults << name + QStringLiteral(": ") + fault;
        }
    }
    return faults;
}

} // namespace textfit
