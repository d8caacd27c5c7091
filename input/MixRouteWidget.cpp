/*
 * Stacks one mixer cell per input into a column and hands the output index and each refresh on to
 * all of them. A cell's input is fixed on construction, while its output comes later through
 * SetRouteIndex; until then RefreshData changes nothing.
 */
#include "input/MixRouteWidget.h"

#include <cmath>

#include "input/MixControl.h"
#include "ui_MixRouteWidget.h"

namespace {

constexpr int kInputCount = 8;
constexpr int kHighLevelInputs = 4;
constexpr double kCellPitch = 49.9;
constexpr int kCellWidth = 108;
constexpr int kCellHeight = 28;

} // namespace

MixRouteWidget::MixRouteWidget(QWidget* parent) : QWidget(parent), ui(new Ui::MixRouteWidget)
{
    ui->setupUi(this);
    for (int i = 0; i < kInputCount; ++i) {
        auto* cell = new MixControl(this);
        cell->SetInputIndex(i);
        cell->setToolTip(InputToolTip(i));
        // Truncates the product and not the pitch, so rounding does not add up: cell 3 is at 149
        // (149.7) and cell 7 at 349 (349.3).
        cell->setGeometry(0, int(std::trunc(i * kCellPitch)), kCellWidth, kCellHeight);
        m_Cells.append(cell);
    }
}

MixRouteWidget::~MixRouteWidget() = default;

QString MixRouteWidget::InputToolTip(int input)
{
    // Inputs count from 0 but their names from 1: input 2 is high level 3.
    if (input >= 0 && input < kHighLevelInputs)
        return tr("高电平") + QString::number(input + 1);
    switch (input) {
    case 4: return tr("低电平左");
    case 5: return tr("低电平右");
    case 6: return tr("蓝牙左");
    case 7: return tr("蓝牙右");
    default: return QString();
    }
}

void MixRouteWidget::SetRouteIndex(int output)
{
    m_RouteIndex = output;
    for (MixControl* cell : m_Cells)
        cell->SetRouteIndex(output);
}

void MixRouteWidget::RefreshData()
{
    for (MixControl* cell : m_Cells)
        cell->RefreshData();
}
