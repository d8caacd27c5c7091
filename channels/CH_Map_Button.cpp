/*
 * Offers the speaker types as a menu of checkable actions, one per type value, and shows the name
 * of the chosen one. The type is kept in g_SystemRecords, one byte per output, and shownType is
 * only the copy last drawn. A click runs popupmenu(), which greys and ticks the actions from those
 * bytes; the chosen row comes back through CH_Map_Changed(), which writes the byte, applies the
 * defaults, redraws the text and only then emits eqChanged(). Retranslate() throws menu and
 * actions away and builds them again, so pointers from Menu() or TypeAction() do not outlive a
 * language change.
 */
#include "channels/CH_Map_Button.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

#include "controls/MessagePresenter.h"
#include "controls/MyMenuItem.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "model/UiScale.h"

namespace {

// Indexes m_bandNames, whose size of 6 has to follow any change here.
enum Band { kHigh, kMid, kLow, kMidHigh, kMidLow, kFull };

// Returns a reference into the record, with no range check. A button starts with channel -1, so
// callers test the channel first.
uint8_t& TypeByte(int channel) { return g_SystemRecords[kSysSpeakerTypes + channel]; }

// The item is returned without a parent; it gets its owner when AddTitle() hands it to a
// QWidgetAction.
MyMenuItem* MakeTitle(const QString& text)
{
    auto* item = new MyMenuItem;
    auto* layout = new QHBoxLayout(item);
    layout->setMargin(0);
    layout->setSpacing(0);
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("MyQMenuTitle"));
    layout->addWidget(label);
    item->setMinimumHeight(ScaleTrunc(28));
    return item;
}

} // namespace

CH_Map_Button::CH_Map_Button(QWidget* parent) : QPushButton(parent) { BuildMenu(true); }

QString CH_Map_Button::FontSizeStyle() const
{
    // A pixel size that is not whole is ignored by Qt: round it.
    return QStringLiteral("font-size:%1px").arg(ScaleRound(g_Language == 2 ? 12 : 9));
}

// The menu owns the action and the action owns the title widget, so deleting the menu frees both.
// The action is disabled so that a heading cannot be chosen.
void CH_Map_Button::AddTitle(QMenu* menu, MyMenuItem* title)
{
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(title);
    action->setEnabled(false);
    menu->addAction(action);
}

// Adds the actions of the types with the band texts in the order of `texts`.
void CH_Map_Button::AddTypes(QMenu* menu, std::initializer_list<int> types, const QString* texts)
{
    // Steps through the texts in time with the types, so a non-null array needs at least as many
    // entries as the list.
    int i = 0;
    for (int t : types) {
        m_typeActions[t]->setText(texts ? texts[i++] : g_SpeakerTypeNames.value(t));
        menu->addAction(m_typeActions[t]);
    }
}

// Runs from the constructor and again from Retranslate(), which must have deleted the old menu and
// actions first, as the pointers are overwritten here.
void CH_Map_Button::BuildMenu(bool first)
{
    m_leftText = tr("左");
    m_rightText = tr("右");
    m_bandNames[kHigh] = tr("高频");
    m_bandNames[kMid] = tr("中频");
    m_bandNames[kLow] = tr("低频");
    m_bandNames[kMidHigh] = tr("中高频");
    m_bandNames[kMidLow] = tr("中低频");
    m_bandNames[kFull] = tr("全频");
    // One widget cannot sit in two menus, so each heading exists twice: index 0 for the front
    // menu, 1 for the rear.
    for (int k = 0; k < 2; ++k) {
        m_leftTitles[k] = MakeTitle(m_leftText);
        m_rightTitles[k] = MakeTitle(m_rightText);
    }

    m_menu = new QMenu(this);
    // The actions belong to the button and not to the menu, so they survive the menu's deletion
    // and Retranslate() has to delete them itself. Their data is the type value that
    // CH_Map_Changed() reads back.
    for (int i = 0; i < kTypeCount; ++i) {
        m_typeActions[i] = new QAction(this);
        m_typeActions[i]->setData(i);
        m_typeActions[i]->setCheckable(true);
    }
    m_typeActions[0]->setText(tr("空"));
    m_menu->addAction(m_typeActions[0]);

    m_front = m_menu->addMenu(tr("前置"));
    AddTitle(m_front, m_leftTitles[0]);
    m_rear = m_menu->addMenu(tr("后置"));
    AddTitle(m_rear, m_leftTitles[1]);
    m_centre = m_menu->addMenu(tr("中置"));
    m_subwoofer = m_menu->addMenu(tr("超低"));
    m_surround = m_menu->addMenu(tr("环绕"));

    // Types 4 and 10 (mid-high) keep an action that no menu offers.
    const QString bands[5] = {m_bandNames[kHigh], m_bandNames[kMid], m_bandNames[kMidLow], m_bandNames[kLow],
                              m_bandNames[kFull]};
    // The numbers are in menu order, not ascending, and must line up with the bands: type 5 comes
    // third and gets the mid-low text, type 3 comes fourth and gets the low text.
    AddTypes(m_front, {1, 2, 5, 3, 6}, bands);
    AddTitle(m_front, m_rightTitles[0]);
    AddTypes(m_front, {7, 8, 11, 9, 12}, bands);
    AddTypes(m_rear, {13, 25, 30, 14, 15}, bands);
    AddTitle(m_rear, m_rightTitles[1]);
    AddTypes(m_rear, {16, 26, 31, 17, 18}, bands);
    AddTypes(m_centre, {19, 20, 21, 29}, nullptr);
    AddTypes(m_subwoofer, {22, 23, 24}, nullptr);
    AddTypes(m_surround, {27, 28}, nullptr);

    m_menu->setStyleSheet(FontSizeStyle());
    // One connection serves the submenus too, since QMenu passes their triggered() up. The clicked
    // connection below outlives the menu; making it again on a rebuild would open the menu twice
    // per click.
    connect(m_menu, &QMenu::triggered, this, &CH_Map_Button::CH_Map_Changed);
    if (first)
        connect(this, &QPushButton::clicked, this, &CH_Map_Button::popupmenu);
}

void CH_Map_Button::UpdateText()
{
    // For other kinds or an unset channel shownType stays as it was, and its name is shown.
    if (kind == 4 && channel >= 0 && channel < kOutputCount) {
        ClampType();
        shownType = TypeByte(channel);
    }
    const QString name = g_SpeakerTypeNames.value(shownType);
    // A style sheet costs a restyle of the button: the fit is kept while nothing it depends
    // on changed.
    const Fit fit{name, FontSizeStyle(), width(), parentWidget() ? parentWidget()->font() : QFont(), QString()};
    // The style sheet and text are compared as well because SetHidden() replaces both without
    // touching m_fit.
    if (fit.SameAs(m_fit) && styleSheet() == m_fit.style && text() == name)
        return;
    setStyleSheet(fit.base);
    setText(name);
    // A name wider than the button (long translations at some scales) is drawn a pixel
    // or two smaller rather than cut.
    ensurePolished();
    // Starts one pixel below the size in use: a 12 px font tries 11, 10 and so on down to 6, and
    // stays at 6 if nothing fits. Each new sheet needs ensurePolished() before font metrics
    // reflect it.
    for (int px = QFontInfo(font()).pixelSize() - 1; px >= kSmallestFontPx && !NameFits(name); --px) {
        setStyleSheet(QStringLiteral("font-size:%1px").arg(px));
        ensurePolished();
    }
    m_fit = fit;
    m_fit.style = styleSheet();
}

bool CH_Map_Button::NameFits(const QString& name) const
{
    // An 81 pixel wide button leaves 77 for the name.
    return fontMetrics().horizontalAdvance(name) <= width() - 2 * kTextMargin;
}

void CH_Map_Button::SetLinked(bool value)
{
    linked = value;
    setCursor(value ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setDisabled(value);
    update();
}

// g_SpeakerTypeNames must already hold the new language, because both the menu and the button text
// are read from it.
void CH_Map_Button::Retranslate()
{
    disconnect(m_menu, &QMenu::triggered, this, &CH_Map_Button::CH_Map_Changed);
    // The submenus, title actions and their title widgets go with the menu.
    delete m_menu;
    m_menu = nullptr;
    for (QAction*& action : m_typeActions) {
        delete action;
        action = nullptr;
    }
    BuildMenu(false);
    UpdateText();
}

void CH_Map_Button::ResetActions()
{
    for (QAction* action : m_typeActions) {
        action->setChecked(false);
        action->setEnabled(true);
    }
}

// Greys the types held by other outputs. Type 0 stays free, so several outputs can be empty, and a
// byte beyond the last type is skipped as it would index past the actions.
void CH_Map_Button::DisableUsedTypes()
{
    ResetActions();
    if (kind == 3)
        return;
    for (int i = 0; i < kOutputCount; ++i) {
        const int t = TypeByte(i);
        if (i != channel && t != 0 && t < kTypeCount)
            m_typeActions[t]->setEnabled(false);
    }
}

// While hidden is set popupmenu() does nothing. Showing the button again leaves the text empty
// until the next UpdateText().
void CH_Map_Button::SetHidden(bool value)
{
    hidden = value;
    if (value) {
        setCursor(Qt::ArrowCursor);
        setStyleSheet(QStringLiteral("background:transparent;border:none;"));
        setText(QString());
    } else {
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("QPushButton{border:1px solid #4b6272;background:#1c252c;color:#cdd6e1;font-size:%1px;}"
                                     "QPushButton:hover{border:1px solid #3599ff;color:#3caaff;}"
                                     "QPushButton:disabled{border:1px solid #2f3b42;color:#68829e;}")
                          .arg(ScaleRound(g_Language == 2 ? 12 : 9)));
    }
    update();
}

// Corrects the stored byte itself, so an out-of-range type becomes empty in the model and not just
// on screen.
void CH_Map_Button::ClampType()
{
    if (kind == 4 && channel >= 0 && channel < kOutputCount && TypeByte(channel) >= kTypeCount)
        TypeByte(channel) = 0;
}

void CH_Map_Button::DisableConflictingTypes()
{
    ResetActions();
    if (kind == 3)
        return;
    for (int i = 0; i < kOutputCount; ++i) {
        const int t = TypeByte(i);
        if (t == 0 || t >= kTypeCount)
            continue;
        m_typeActions[t]->setChecked(true);
        if (i == channel)
            continue;
        // An entry applies when its first value is the type in use, and the whole entry is greyed,
        // that first value included: with an entry 1, 4, 5 and another output on type 1, actions
        // 1, 4 and 5 are disabled.
        for (const QList<int>& entry : g_SpeakerTypeConflicts) {
            if (entry.value(0) != t)
                continue;
            for (int c : entry)
                m_typeActions[c]->setEnabled(false);
        }
    }
}

// Choosing the type already set is not filtered out, so it applies the defaults again. For kind 3
// nothing is stored, yet eqChanged() is still emitted.
void CH_Map_Button::CH_Map_Changed(QAction* mAct)
{
    const int t = mAct->data().toInt();
    if (t < 0 || t >= kTypeCount)
        return;
    if (kind != 3 && channel >= 0 && channel < kOutputCount) {
        TypeByte(channel) = uint8_t(t);
        SetDefaultCrossover(channel);
        SetDefaultMixLevels(channel);
    }
    UpdateText();
    emit eqChanged();
}

void CH_Map_Button::popupmenu()
{
    if (hidden || linked)
        return;
    // Comes before the tick below, since it clears all ticks, including one left by the user's
    // last choice.
    DisableUsedTypes();
    if (kind != 3 && channel >= 0 && channel < kOutputCount) {
        const int t = TypeByte(channel);
        if (t != 0 && t < kTypeCount)
            m_typeActions[t]->setChecked(true);
    }
    // A chosen row reaches CH_Map_Changed through the menu's triggered().
    PresentMenu(m_menu, mapToGlobal(QPoint(0, height())));
}

void CH_Map_Button::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->pos()));
}

void CH_Map_Button::mouseDoubleClickEvent(QMouseEvent* event)
{
    // QWidget treats the second press as an ordinary press, so the button still sees it.
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
