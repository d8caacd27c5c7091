/*
 * Lays out the speaker page from one table, with four centre rows made first and then a button per
 * table entry. An entry names either a row container, whose layout places the button, or a fixed
 * point on the 210 by 278 plan. Buttons are appended in table order, so the list position follows
 * from type and set.
 */
#include "delay/Ui_SpeakerForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QWidget>

#include "controls/MuteButton.h"

namespace {

// One button: speaker type, B set, and either a place on the plan or a row container
// (0 none, 1 layoutWidget, 2 layoutWidget_2, 3 layoutWidget_3, 4 layoutWidget_4).
struct ButtonRow {
    // Sort order matters: type t has its A button at index 2(t-1) and its B button right after it,
    // so type 5 B is number 9 in Buttons. Row entries leave x and y at 0 because the layout
    // ignores them.
    int type;
    bool b;
    int x;
    int y;
    int row;
};

// The 31 types, A then B each; centre types go into their rows, lower type first.
const ButtonRow kButtons[] = {
    {1, false, 18, 20, 0},    {1, true, 0, 20, 0},     {2, false, 18, 40, 0},    {2, true, 0, 40, 0},
    {3, false, 18, 60, 0},    {3, true, 0, 60, 0},     {4, false, 18, 100, 0},   {4, true, 0, 100, 0},
    {5, false, 18, 80, 0},    {5, true, 0, 80, 0},     {6, false, 18, 100, 0},   {6, true, 0, 100, 0},
    {7, false, 150, 20, 0},   {7, true, 170, 20, 0},   {8, false, 150, 40, 0},   {8, true, 170, 40, 0},
    {9, false, 150, 60, 0},   {9, true, 170, 60, 0},   {10, false, 150, 100, 0}, {10, true, 170, 100, 0},
    {11, false, 150, 80, 0},  {11, true, 170, 80, 0},  {12, false, 150, 100, 0}, {12, true, 170, 100, 0},
    {13, false, 18, 140, 0},  {13, true, 0, 140, 0},   {14, false, 18, 180, 0},  {14, true, 0, 180, 0},
    {15, false, 18, 220, 0},  {15, true, 0, 220, 0},   {16, false, 150, 140, 0}, {16, true, 170, 140, 0},
    {17, false, 150, 181, 0}, {17, true, 170, 181, 0}, {18, false, 150, 220, 0}, {18, true, 170, 220, 0},
    {19, false, 0, 0, 4},     {19, true, 0, 0, 2},     {20, false, 0, 0, 4},     {20, true, 0, 0, 2},
    {21, false, 0, 0, 3},     {21, true, 0, 0, 1},     {22, false, 58, 225, 0},  {22, true, 58, 245, 0},
    {23, false, 114, 225, 0}, {23, true, 114, 245, 0}, {24, false, 86, 225, 0},  {24, true, 86, 245, 0},
    {25, false, 18, 162, 0},  {25, true, 0, 162, 0},   {26, false, 150, 160, 0}, {26, true, 170, 160, 0},
    {27, false, 12, 120, 0},  {27, true, -6, 120, 0},  {28, false, 155, 120, 0}, {28, true, 176, 120, 0},
    {29, false, 0, 0, 3},     {29, true, 0, 0, 1},     {30, false, 18, 200, 0},  {30, true, 0, 200, 0},
    {31, false, 150, 200, 0}, {31, true, 170, 200, 0},
};

// Makes an empty container without margins. A negative spacing keeps the style's own gap.
QWidget* MakeRow(QWidget* form, const char* name, const char* layoutName, const QRect& rect, int spacing)
{
    auto* row = new QWidget(form);
    row->setObjectName(QString::fromLatin1(name));
    row->setGeometry(rect);
    auto* layout = new QHBoxLayout(row);
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        layout->setSpacing(spacing);
    return row;
}

} // namespace

// Expects a fresh object, since Buttons is added to and not cleared. The form owns the widgets.
void Ui_SpeakerForm::setupUi(QWidget* form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("SpeakerForm"));
    form->resize(210, 278);
    form->setMinimumSize(210, 200);
    layoutWidget_2 = MakeRow(form, "layoutWidget_2", "horizontalLayout", QRect(70, 6, 72, 25), -1);
    layoutWidget_4 = MakeRow(form, "layoutWidget_4", "horizontalLayout_2", QRect(70, 35, 72, 25), -1);
    layoutWidget_3 = MakeRow(form, "layoutWidget_3", "horizontalLayout_3", QRect(70, 160, 72, 31), 6);
    layoutWidget = MakeRow(form, "layoutWidget", "horizontalLayout_4", QRect(70, 189, 72, 31), -1);
    // The index is the row number used in kButtons; slot 0 is a filler for buttons placed directly
    // on the form.
    QWidget* rows[] = {nullptr, layoutWidget, layoutWidget_2, layoutWidget_3, layoutWidget_4};
    for (const ButtonRow& r : kButtons) {
        QWidget* parent = r.row ? rows[r.row] : form;
        auto* button = new MuteButton(parent);
        button->setObjectName(QStringLiteral("%1%2").arg(r.b ? "QBtn_CHDelayB_" : "QBtn_CHDelay_").arg(r.type));
        if (r.row) {
            parent->layout()->addWidget(button);
        } else {
            // Neighbours overlap at this size: type 1 covers y 20 to 42 and type 2 starts at 40.
            // The button created later lies on top, so table order also decides which one gets the
            // click. Types 4 and 6 share one point, as do 10 and 12.
            button->setGeometry(r.x, r.y, 28, 23);
        }
        Buttons.append(button);
    }
    retranslateUi(form);
}

void Ui_SpeakerForm::retranslateUi(QWidget* form)
{
    form->setWindowTitle(QStringLiteral("Form"));
    for (MuteButton* button : Buttons)
        button->setText(QString());
}
