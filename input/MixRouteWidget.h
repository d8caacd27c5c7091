#pragma once
// One output's column of the mix matrix: eight mixer cells, one per input.
#include <QList>
#include <QWidget>
#include <memory>

class MixControl;
namespace Ui {
class MixRouteWidget;
}

class MixRouteWidget : public QWidget {
    Q_OBJECT
public:
    explicit MixRouteWidget(QWidget* parent = nullptr);
    ~MixRouteWidget() override;

    // Stores the output in the strip and its cells.
    void SetRouteIndex(int output);
    int RouteIndex() const { return m_RouteIndex; }
    // Every cell from the model.
    void RefreshData();
    MixControl* Cell(int input) const { return m_Cells.value(input); }

    // Tool tip of the cell of an input (0..7).
    static QString InputToolTip(int input);

private:
    std::unique_ptr<Ui::MixRouteWidget> ui;
    QList<MixControl*> m_Cells;
    int m_RouteIndex = -1;
};
