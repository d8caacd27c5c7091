#pragma once
// Screenshots of windows for people to look at, and a check that their texts fit.
// Grabs go to the test build's screenshots/<area>/<name>.png.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QWidget>
#include <cmath>

#include "controls/LineButton.h"
#include "controls/myPushButton.h"

#ifndef ZRV_SCREENSHOT_ROOT
#define ZRV_SCREENSHOT_ROOT "screenshots"
#endif

// Fails naming every entry of the list.
#define VERIFY_NONE(list)                                                                \
    do {                                                                                 \
        const QStringList found = (list);                                                \
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));         \
    } while (false)

namespace screenshots {

// Where a reader breaks a line. In Japanese (a text with kana) after punctuation, or where
// kana end and a word in kanji, katakana or Latin letters begins, so that no word and no
// ending is cut off ("くださ/い", "ディレイグルー/プ", "戻/す"); elsewhere anywhere but
// between two Latin letters or digits, as Chinese breaks between any two ideographs.
enum class Script { Other, Latin, Hiragana, Katakana, Ideograph };

inline Script ScriptOf(QChar c)
{
    const ushort u = c.unicode();
    if (c.isLetterOrNumber() && u < 0x0250)
        return Script::Latin;
    if (u >= 0x3041 && u <= 0x309F)
        return Script::Hiragana;
    if ((u >= 0x30A0 && u <= 0x30FF) || (u >= 0xFF66 && u <= 0xFF9F))
        return Script::Katakana;
    if (u >= 0x4E00 && u <= 0x9FFF)
        return Script::Ideograph;
    return Script::Other;
}

inline bool HasKana(const QString& text)
{
    for (const QChar c : text) {
        const Script s = ScriptOf(c);
        if (s == Script::Hiragana || s == Script::Katakana)
            return true;
    }
    return false;
}

inline bool ReaderBreaks(QChar before, QChar after, bool japanese)
{
    const Script a = ScriptOf(before);
    const Script b = ScriptOf(after);
    if (!japanese)
        return !(a == Script::Latin && b == Script::Latin);
    if (a == Script::Other)
        return true;
    return a == Script::Hiragana && b != Script::Hiragana && b != Script::Other;
}

// What is wrong with a word-wrapped label's lines, laid out as the label draws them: a
// line wider than the label, lines taller than it, or a break inside a word.
inline QStringList WrappedLabelFaults(const QLabel* label)
{
    const int m = label->margin();
    const QRect room = label->contentsRect().adjusted(m, m, -m, -m);
    QString text = label->text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(label->font()).leading();
    const bool kana = HasKana(text);
    QStringList faults;
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        height = std::ceil(height + leading) + line.height();
        if (line.naturalTextWidth() > room.width())
            faults << QStringLiteral("line %1 wider than %2").arg(line.lineNumber() + 1).arg(room.width());
        const int at = line.textStart();
        if (at == 0 || text[at - 1] == QChar::LineSeparator || text[at - 1].isSpace())
            continue;
        if (!ReaderBreaks(text[at - 1], text[at], kana))
            faults << QStringLiteral("broken at \"%1/%2\"").arg(text.left(at).right(3), text.mid(at, 3));
    }
    layout.endLayout();
    if (height > room.height())
        faults << QStringLiteral("lines %1 high > %2").arg(height).arg(room.height());
    return faults;
}

// The width a push button leaves its text: inside its border and padding.
inline int PushButtonTextRoom(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    if (!option.icon.isNull())
        room -= option.iconSize.width() + 4;
    return room;
}

} // namespace screenshots

// Texts wider than the visible widget showing them: labels (each line of a label that
// does not wrap; a wrapped label's lines must fit its width and height and break between
// words), push buttons with text (inside their border and padding), other buttons with
// text (2 px margin each side), picture buttons that draw their own texts (each text where
// it lands, unchecked and checked, 2 px inside), legend buttons (the caption where it
// lands) and combo boxes (the shown text beside the arrow). Each entry names the widget
// and its text.
inline QStringList TextsThatDoNotFit(const QWidget* root)
{
    QStringList bad;
    QList<const QWidget*> widgets{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        widgets.append(w);
    for (const QWidget* w : widgets) {
        if (!w->isVisibleTo(root) && w != root)
            continue;
        const QFontMetrics fm = w->fontMetrics();
        auto report = [&](const QString& text, int room) {
            if (fm.horizontalAdvance(text) > room)
                bad.append(QStringLiteral("%1 \"%2\": %3 > %4")
                               .arg(w->objectName(), text)
                               .arg(fm.horizontalAdvance(text))
                               .arg(room));
        };
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            if (label->wordWrap()) {
                for (const QString& fault : screenshots::WrappedLabelFaults(label))
                    bad.append(QStringLiteral("%1 \"%2\": %3").arg(w->objectName(), label->text(), fault));
                continue;
            }
            if (label->pixmap(Qt::ReturnByValue).isNull())
                for (const QString& line : label->text().split(QLatin1Char('\n')))
                    report(line, label->contentsRect().width());
        } else if (auto* own = qobject_cast<const myPushButton*>(w); own && own->DrawsOwnText()) {
            for (const QString& text : own->DrawnTexts()) {
                const QRect at = own->DrawnTextBounds(text);
                if (at.left() < 2 || at.right() > own->width() - 3)
                    bad.append(QStringLiteral("%1 \"%2\": drawn at %3..%4, button 0..%5")
                                   .arg(w->objectName(), text)
                                   .arg(at.left())
                                   .arg(at.right())
                                   .arg(own->width() - 1));
            }
        } else if (auto* legend = qobject_cast<const LineButton*>(w)) {
            const QRect at = legend->DrawnTextBounds();
            if (at.left() < 0 || at.right() > legend->width() - 1)
                bad.append(QStringLiteral("%1 \"%2\": drawn at %3..%4, button 0..%5")
                               .arg(w->objectName(), legend->Caption())
                               .arg(at.left())
                               .arg(at.right())
                               .arg(legend->width() - 1));
        } else if (auto* push = qobject_cast<const QPushButton*>(w)) {
            if (!push->text().isEmpty())
                report(push->text(), screenshots::PushButtonTextRoom(push));
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (!button->text().isEmpty())
                report(button->text(), button->width() - 4);
        } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
            if (!combo->currentText().isEmpty())
                report(combo->currentText(), combo->width() - combo->height());
        }
    }
    return bad;
}

// Saves a grab of the widget and returns the texts that do not fit (empty when all fit).
inline QStringList SaveScreenshot(QWidget* widget, const QString& area, const QString& name)
{
    const QString folder = QStringLiteral(ZRV_SCREENSHOT_ROOT "/") + area;
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return TextsThatDoNotFit(widget);
}

// Saves a grab of the window with a separate overlay window (a translucent one, for
// instance) painted over it at their screen offset, and returns the texts of both that do
// not fit.
inline QStringList SaveScreenshotWithOverlay(QWidget* window, QWidget* overlay, const QString& area,
                                             const QString& name)
{
    const QString folder = QStringLiteral(ZRV_SCREENSHOT_ROOT "/") + area;
    QDir().mkpath(folder);
    QPixmap picture = window->grab();
    {
        QPainter painter(&picture);
        painter.drawPixmap(overlay->geometry().topLeft() - window->geometry().topLeft(), overlay->grab());
    }
    picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return TextsThatDoNotFit(window) + TextsThatDoNotFit(overlay);
}
