#pragma once
// Geometry faults of a window: panels that leave bare space in their column or row, combo
// box texts that run into the arrow or the edge, texts of fixed-width buttons without a
// margin or off their middle. Each entry names the widget and what is wrong.
#include <QAbstractButton>
#include <QList>
#include <QPair>
#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QWidget>

#include "controls/myPushButton.h"
#include "model/UiScale.h"
#include "tests/shell/TextFitFaults.h"
#include "tests/support/Screenshots.h"

namespace layoutfaults {

// The placeholders the pages are put in, each standing in a column or row of the window.
inline const char* const kPanels[] = {"QInputSource_Widget", "QMainGainWidget",  "QMCUPreset_Widget",
                               "QCH_Route_Widget",    "QCH_Speaker_Widget", "QMainEQ_Widget",
                               "QDelayFrom_Widget",   "QCH_GainPhase_Widget", "QCH_HLP_Widget"};

// The box layout that holds the widget, searched from the layout given.
inline QBoxLayout* HoldingLayout(QLayout* layout, const QWidget* widget)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return qobject_cast<QBoxLayout*>(layout);
        if (QBoxLayout* inner = HoldingLayout(item->layout(), widget))
            return inner;
    }
    return nullptr;
}

inline QString Describe(QLayoutItem* item)
{
    if (item->widget())
        return item->widget()->objectName();
    if (item->layout())
        return item->layout()->objectName();
    return QStringLiteral("spacer");
}

// A panel leaves no bare space in its layout: across the layout it spans its width (a
// column) or height (a row); along it, it meets its neighbours with no more than the
// layout's spacing between them and the layout's edges.
inline QStringList PanelGaps(const QWidget& window, const char* name)
{
    const auto* panel = window.findChild<QWidget*>(QLatin1String(name));
    if (!panel)
        return {QStringLiteral("%1 missing").arg(name)};
    QBoxLayout* layout = HoldingLayout(window.layout(), panel);
    if (!layout)
        return {QStringLiteral("%1 in no box layout").arg(name)};
    QStringList gaps;
    const bool column = layout->direction() == QBoxLayout::TopToBottom || layout->direction() == QBoxLayout::BottomToTop;
    const QRect area = layout->contentsRect();
    const QRect r = panel->geometry();
    if (column ? r.width() != area.width() : r.height() != area.height())
        gaps << QStringLiteral("%1 %2 across, its %3 %4").arg(name).arg(column ? r.width() : r.height())
                    .arg(column ? "column" : "row").arg(column ? area.width() : area.height());
    const int index = layout->indexOf(const_cast<QWidget*>(panel));
    const auto start = [column](const QRect& g) { return column ? g.top() : g.left(); };
    const auto end = [column](const QRect& g) { return column ? g.bottom() : g.right(); };
    const int spacing = qMax(0, layout->spacing());
    const int before = index > 0 ? end(layout->itemAt(index - 1)->geometry()) + 1 : start(area);
    const int after = index + 1 < layout->count() ? start(layout->itemAt(index + 1)->geometry()) - 1 : end(area);
    const QString beforeName = index > 0 ? Describe(layout->itemAt(index - 1)) : QStringLiteral("the edge");
    const QString afterName = index + 1 < layout->count() ? Describe(layout->itemAt(index + 1)) : QStringLiteral("the edge");
    if (start(r) - before > (index > 0 ? spacing : 0))
        gaps << QStringLiteral("%1: %2 px bare before it (%3)").arg(name).arg(start(r) - before).arg(beforeName);
    if (after - end(r) > (index + 1 < layout->count() ? spacing : 0))
        gaps << QStringLiteral("%1: %2 px bare after it (%3)").arg(name).arg(after - end(r)).arg(afterName);
    return gaps;
}

// Each text of the combo box, centred in its line edit as the box shows it, inside the
// line edit with a margin each side and clear of the drop-down arrow.
inline QStringList ComboFaults(const QComboBox* combo)
{
    QStringList faults;
    const QLineEdit* edit = combo->lineEdit();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    const QRect field = edit ? QRect(edit->mapTo(combo, edit->contentsRect().topLeft()), edit->contentsRect().size())
                             : combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const QFontMetrics metrics = edit ? edit->fontMetrics() : combo->fontMetrics();
    const int margin = ScaleTrunc(3);
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        const int w = metrics.horizontalAdvance(text);
        const int left = field.center().x() - w / 2;
        const QRect drawn(left, field.top(), w, field.height());
        const QString where = QStringLiteral("%1 \"%2\"").arg(combo->objectName(), text);
        if (drawn.left() < margin || drawn.right() > combo->width() - 1 - margin)
            faults << QStringLiteral("%1 at %2..%3 in 0..%4").arg(where).arg(drawn.left()).arg(drawn.right()).arg(combo->width() - 1);
        if (arrow.isValid() && drawn.right() >= arrow.left() && drawn.left() <= arrow.right())
            faults << QStringLiteral("%1 ends at %2, its arrow from %3").arg(where).arg(drawn.right()).arg(arrow.left());
    }
    return faults;
}

// A button of fixed width with a text: the text, where the button draws it, keeps a
// margin from both sides, and stands in the middle of a picture that has no icon.
inline QStringList FixedButtonFaults(const QWidget& root)
{
    QStringList faults;
    const int margin = ScaleTrunc(4);
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&root) || button->minimumWidth() != button->maximumWidth())
            continue;
        const QString name = button->objectName();
        if (auto* own = qobject_cast<const myPushButton*>(button); own && own->DrawsOwnText()) {
            for (const QString& text : own->DrawnTexts()) {
                const QRect at = own->DrawnTextBounds(text);
                const int leftGap = at.left();
                const int rightGap = own->width() - 1 - at.right();
                if (leftGap < margin || rightGap < margin)
                    faults << QStringLiteral("%1 \"%2\" %3 px from the left, %4 from the right").arg(name, text).arg(leftGap).arg(rightGap);
                else if (qAbs(leftGap - rightGap) > 2)
                    faults << QStringLiteral("%1 \"%2\" off its middle: %3 px left, %4 right").arg(name, text).arg(leftGap).arg(rightGap);
            }
        } else if (auto* push = qobject_cast<const QPushButton*>(button); push && !push->text().isEmpty()) {
            const int need = push->fontMetrics().horizontalAdvance(push->text()) + 2 * margin;
            const int room = screenshots::PushButtonTextRoom(push);
            if (need > room)
                faults << QStringLiteral("%1 \"%2\" needs %3 px with its margins, has %4").arg(name, push->text()).arg(need).arg(room);
        }
    }
    return faults;
}

// Each kind of fault of the main window, by name.
inline QList<QPair<QString, QStringList>> MainWindowFaults(const QWidget& window)
{
    QStringList panels;
    for (const char* panel : kPanels)
        panels << PanelGaps(window, panel);
    QStringList combos;
    for (const QComboBox* combo : window.findChildren<QComboBox*>())
        if (combo->isVisibleTo(&window))
            combos << ComboFaults(combo);
    return {{QStringLiteral("panels"), panels},
            {QStringLiteral("combo boxes"), combos},
            {QStringLiteral("fixed buttons"), FixedButtonFaults(window)},
            {QStringLiteral("texts"), textfit::TextFitFaults(&window)}};
}

} // namespace layoutfaults
