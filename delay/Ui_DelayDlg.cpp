/*
 * Builds the time-alignment dialog in design pixels on an 840 by 694 plan. One table of type and
 * set pairs drives two passes, first the pictures and then the delay boxes, so equal indexes in
 * Pictures and Boxes describe the same speaker. Centre types go into row containers with a
 * horizontal layout, while the others get a rectangle worked out from their type. Texts and the
 * connection by name come last, because both need the finished widgets.
 */
#include "delay/Ui_DelayDlg.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/ComBoxBtn.h"
#include "controls/MuteButton.h"
#include "controls/NumSpin.h"
#include "model/TextHelpers.h"

namespace {

// The delay boxes in creation order (type, B set); the pictures follow the same order.
const struct {
    int type;
    bool b;
} kOrder[] = {
    {7, false},  {18, true},  {23, false}, {22, false}, {21, false}, {29, false}, {6, false},  {11, true},
    {17, false}, {28, false}, {30, false}, {1, true},   {26, false}, {13, true},  {14, true},  {27, false},
    {25, false}, {16, true},  {19, true},  {20, true},  {15, false}, {19, false}, {20, false}, {14, false},
    {31, true},  {26, true},  {31, false}, {27, true},  {13, false}, {11, false}, {10, true},  {2, false},
    {18, false}, {9, true},   {2, true},   {16, false}, {22, true},  {8, true},   {4, true},   {17, true},
    {6, true},   {5, false},  {30, true},  {8, false},  {23, true},  {1, false},  {25, true},  {10, false},
    {15, true},  {12, false}, {3, false},  {28, true},  {3, true},   {24, true},  {5, true},   {7, true},
    {9, false},  {21, true},  {29, true},  {4, false},  {24, false}, {12, true},
};

// The centre rows: name, layout, rectangle, left margin, spacing (-1 default).
struct RowSpec {
    const char* name;
    const char* layout;
    QRect rect;
    int leftMargin;
    int spacing;
};
// RowOf returns positions in this table and Rows is filled by the same index, so entries cannot be
// moved without changing RowOf as well.
const RowSpec kRows[] = {
    {"layoutWidget", "horizontalLayout_6", QRect(352, 400, 131, 20), 5, -1},     // boxes 21, 29 A
    {"layoutWidget_2", "horizontalLayout_4", QRect(353, 50, 131, 20), 6, -1},    // boxes 19, 20 B
    {"layoutWidget_3", "horizontalLayout_2", QRect(353, 113, 131, 20), 6, 6},    // boxes 19, 20 A
    {"layoutWidget_4", "horizontalLayout_7", QRect(342, 420, 151, 51), 5, -1},   // pictures 21, 29 B
    {"layoutWidget_5", "horizontalLayout_5", QRect(342, 352, 151, 51), 5, -1},   // pictures 21, 29 A
    {"layoutWidget_6", "horizontalLayout_3", QRect(343, 67, 151, 51), 0, -1},    // pictures 19, 20 B
    {"layoutWidget_7", "horizontalLayout", QRect(345, 133, 151, 51), 0, -1},     // pictures 19, 20 A
    {"layoutWidget_8", "horizontalLayout_8", QRect(352, 470, 131, 20), 5, -1},   // boxes 21, 29 B
};

// Row index of a centre widget, -1 for a widget placed on the plan.
int RowOf(int type, bool b, bool box)
{
    // Pictures and boxes of a centre pair sit in separate rows. Type 20 of the B set has its
    // picture in row 5 and its box in row 1.
    if (type == 19 || type == 20)
        return box ? (b ? 1 : 2) : (b ? 5 : 6);
    if (type == 21 || type == 29)
        return box ? (b ? 7 : 0) : (b ? 3 : 4);
    return -1;
}

// Top of the picture of a side type; 0 for the others.
int PictureTop(int type)
{
    // Types on the same line left and right share a case. Types 4 and 6 also get the same top on
    // the same side, so their rectangles coincide, as do those of 10 and 12. Centre and subwoofer
    // types reach the default, but their placement does not use this value.
    switch (type) {
    case 1: case 7: return 110;
    case 2: case 8: return 150;
    case 3: case 9: return 190;
    case 5: case 11: return 230;
    case 4: case 6: case 10: case 12: return 270;
    case 27: case 28: return 300;
    case 13: case 16: return 340;
    case 25: case 26: return 375;
    case 14: case 17: return 413;
    case 30: case 31: return 452;
    case 15: case 18: return 492;
    default: return 0;
    }
}

// Decides the side of the plan. Type 27 is listed too, although PictureRect and BoxRect place it
// before they ask.
bool IsLeftType(int type)
{
    return (type >= 1 && type <= 6) || (type >= 13 && type <= 15) || type == 25 || type == 27 || type == 30;
}

bool IsSubwooferType(int type) { return type >= 22 && type <= 24; }

// The subwoofer rows, each box just under its picture: the A pair, then the B pair, all
// above the gain/phase strips at y 600.
constexpr int kSubPictureTopA = 500;
constexpr int kSubPictureTopB = 550;
// A picture is 23 high, which leaves 3 pixels above its box. The A boxes cover 526 to 547, just
// before the B pictures at 550, and the B boxes end at 597.
constexpr int kSubBoxBelowPicture = 26;

// Gives the picture place of a type outside the centre rows. The A set lies nearer the middle of
// the car and B further out: type 1 is at x 260 for A and 157 for B, its counterpart 7 at 527 and
// 620. Types 27 and 28 have columns of their own, so they must be tested before the left/right
// choice.
QRect PictureRect(int type, bool b)
{
    if (IsSubwooferType(type)) {
        const int x = type == 22 ? 332 : (type == 24 ? 400 : 463);
        return QRect(x, b ? kSubPictureTopB : kSubPictureTopA, 31, 23);
    }
    const int y = PictureTop(type);
    const int w = y >= 340 ? 32 : 31;
    int x;
    if (type == 27)
        x = b ? 110 : 210;
    else if (type == 28)
        x = b ? 686 : 583;
    else if (IsLeftType(type))
        x = b ? 157 : 260;
    else
        x = b ? 620 : 527;
    return QRect(x, y, w, 23);
}

// Places the delay box on the outer side of its picture, slightly lower. From top 340 down the
// boxes are smaller and drop 12 pixels instead of 10: type 1 A gets (220, 120) at 42 by 22, type
// 13 B gets (117, 352) at 38 by 18. Keep the x values in step with PictureRect.
QRect BoxRect(int type, bool b)
{
    if (IsSubwooferType(type)) {
        const int x = type == 22 ? 332 : (type == 24 ? 402 : 465);
        return QRect(x, (b ? kSubPictureTopB : kSubPictureTopA) + kSubBoxBelowPicture, 42, 22);
    }
    const int top = PictureTop(type);
    const bool rear = top >= 340;
    const int y = top + (rear ? 12 : 10);
    const QSize size = rear ? QSize(38, 18) : QSize(42, 22);
    int x;
    if (type == 27)
        x = b ? 67 : 167;
    else if (type == 28)
        x = b ? 739 : 635;
    else if (IsLeftType(type))
        x = b ? (rear ? 117 : 116) : 220;
    else
        x = b ? 667 : 578;
    return QRect(QPoint(x, y), size);
}

// The same types as IsLeftType except 27. Boxes of the remaining types keep the focus policy
// NumSpin starts with.
bool HasStrongFocus(int type)
{
    return (type >= 1 && type <= 6) || (type >= 13 && type <= 15) || type == 25 || type == 30;
}

// The base colour has alpha 0 in the active and inactive groups, so the car plan shows through
// behind white digits. A disabled box turns opaque grey instead.
QPalette BoxPalette(const QPalette& base)
{
    QPalette p = base;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Text, Qt::white);
        p.setColor(g, QPalette::Base, QColor(255, 255, 255, 0));
    }
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(240, 240, 240));
    return p;
}

QLabel* MakeCaption(QDialog* dialog, const char* name, int y)
{
    auto* label = new QLabel(dialog);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(80, y, 94, 21);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// NoFocus keeps a click on these buttons from taking the keyboard focus away from a delay box.
QPushButton* MakeWindowButton(QDialog* dialog, const char* name, const QRect& rect)
{
    auto* button = new QPushButton(dialog);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(rect);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setContextMenuPolicy(Qt::NoContextMenu);
    button->setToolTip(QString());
    return button;
}

} // namespace

// Expects a dialog that has not been set up yet: the lists are cleared on entry, but widgets
// already created would stay as children of the dialog. The dialog owns everything made here, and
// the members and lists only point to it.
void Ui_DelayDlg::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("DelayDlg"));
    dialog->resize(840, 694);

    QWidget_Title_Label = new QLabel(dialog);
    QWidget_Title_Label->setObjectName(QStringLiteral("QWidget_Title_Label"));
    QWidget_Title_Label->setGeometry(13, 0, 200, 24);
    QWidget_Title_Label->setMinimumSize(200, 24);
    QB_minimize = MakeWindowButton(dialog, "QB_minimize", QRect(789, 3, 16, 16));
    QB_CloseDlg = MakeWindowButton(dialog, "QB_CloseDlg", QRect(813, 5, 16, 16));
    QCOMBOX_DelayUint = new ComBoxBtn(dialog);
    QCOMBOX_DelayUint->setObjectName(QStringLiteral("QCOMBOX_DelayUint"));
    QCOMBOX_DelayUint->setGeometry(733, 50, 69, 22);
    // Blank entries reserve indexes 0 to 2, so that retranslateUi can set their texts in place and
    // a language change keeps the selection.
    for (int i = 0; i < 3; ++i)
        QCOMBOX_DelayUint->addItem(QString());
    label_CH = MakeCaption(dialog, "label_CH", 598);
    label_CH_Gain = MakeCaption(dialog, "label_CH_Gain", 624);
    label_CH_Phase = MakeCaption(dialog, "label_CH_Phase", 648);
    lineEdit_KILLFOCUS = new QLineEdit(dialog);
    lineEdit_KILLFOCUS->setObjectName(QStringLiteral("lineEdit_KILLFOCUS"));
    // Zero-sized and to the right of the 840 pixel wide form, so it can hold the focus without
    // being seen.
    lineEdit_KILLFOCUS->setGeometry(920, 560, 0, 0);
    lineEdit_KILLFOCUS->setMaximumSize(0, 0);

    // Null slots are laid out first because parentFor fills them by index in the order of need,
    // not in table order. By the end of both passes each slot is set, since kOrder holds the four
    // centre types in both sets.
    Rows.clear();
    for (int r = 0; r < int(sizeof kRows / sizeof kRows[0]); ++r)
        Rows.append(nullptr);
    // Returns the parent for a widget and creates its row on first use. Row -1 means the dialog
    // itself, and the caller must then set a geometry.
    auto parentFor = [&](int row) -> QWidget* {
        if (row < 0)
            return dialog;
        if (!Rows[row]) {
            const RowSpec& spec = kRows[row];
            auto* w = new QWidget(dialog);
            w->setObjectName(QString::fromLatin1(spec.name));
            w->setGeometry(spec.rect);
            auto* layout = new QHBoxLayout(w);
            layout->setObjectName(QString::fromLatin1(spec.layout));
            layout->setContentsMargins(spec.leftMargin, 0, 0, 0);
            // A spacing of -1 leaves the gap to the style; just one row asks for a fixed 6.
            if (spec.spacing >= 0)
                layout->setSpacing(spec.spacing);
            Rows[row] = w;
        }
        return Rows[row];
    };

    Pictures.clear();
    // The table order also sets the order inside a centre row, because addWidget appends: 21 A
    // comes before 29 A and therefore stands first.
    for (const auto& o : kOrder) {
        const int row = RowOf(o.type, o.b, false);
        auto* picture = new MuteButton(parentFor(row));
        picture->setObjectName(QStringLiteral("%1%2").arg(o.b ? "QBtn_CHDelayB_" : "QBtn_CHDelay_").arg(o.type));
        if (row >= 0)
            Rows[row]->layout()->addWidget(picture);
        else
            picture->setGeometry(PictureRect(o.type, o.b));
        Pictures.append(picture);
    }
    Boxes.clear();
    // Taken once from the dialog, so a later palette change of the dialog does not recompute the
    // box colours.
    const QPalette palette = BoxPalette(dialog->palette());
    // A second pass over the same table keeps the indexes paired. Creating the boxes after the
    // pictures also puts them above pictures with the same parent where the two overlap.
    for (const auto& o : kOrder) {
        const int row = RowOf(o.type, o.b, true);
        auto* box = new NumSpin(parentFor(row));
        box->setObjectName(QStringLiteral("%1%2").arg(o.b ? "QSP_DelayB_" : "QSP_Delay_").arg(o.type));
        box->setPalette(palette);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setFrame(false);
        box->setAlignment(Qt::AlignCenter);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        if (HasStrongFocus(o.type))
            box->setFocusPolicy(Qt::StrongFocus);
        if (row >= 0)
            Rows[row]->layout()->addWidget(box);
        else
            box->setGeometry(BoxRect(o.type, o.b));
        Boxes.append(box);
    }

    retranslateUi(dialog);
    // Looks children up by object name, so it has to follow all the setObjectName calls. Renaming
    // a widget silently detaches a slot named after it.
    QMetaObject::connectSlotsByName(dialog);
}

// Can be run again after a language change because it only replaces texts. The Chinese literals
// are both the lookup keys of the translations and the fallback, so an edited literal loses its
// translation until the catalogue follows.
void Ui_DelayDlg::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(SingleLineTitle(QCoreApplication::translate("DelayDlg", "通道设置")));
    QWidget_Title_Label->setText(QCoreApplication::translate("DelayDlg", "通道设置"));
    QB_minimize->setText(QString());
    QB_CloseDlg->setText(QString());
    // The item order is milliseconds, centimetres, inches.
    QCOMBOX_DelayUint->setItemText(0, QCoreApplication::translate("DelayDlg", "毫秒"));
    QCOMBOX_DelayUint->setItemText(1, QCoreApplication::translate("DelayDlg", "厘米"));
    QCOMBOX_DelayUint->setItemText(2, QCoreApplication::translate("DelayDlg", "英寸"));
    label_CH->setText(QCoreApplication::translate("DelayDlg", "通道"));
    label_CH_Gain->setText(QCoreApplication::translate("DelayDlg", "音量"));
    label_CH_Phase->setText(QCoreApplication::translate("DelayDlg", "相位"));
}
