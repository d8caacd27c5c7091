#pragma once
// Keeps the captions left of the band rows in line with the controls of the first row:
// each caption's text stands at the height of its control, whatever the scale and font.
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>

class QLabel;
class QVBoxLayout;
class QWidget;

class BandTitleAligner : public QObject {
    Q_OBJECT
public:
    // column: the layout that holds the captions, top to bottom; pairs: each caption with
    // the control beside it, in the same order.
    BandTitleAligner(QVBoxLayout* column, const QList<QPair<QLabel*, QWidget*>>& pairs, QObject* parent);

    // Caption heights and margins from the controls' present places.
    void Align();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchUpToWindow(QWidget* widget);

    QVBoxLayout* m_Column;
    QSet<QObject*> m_Watched;
    QList<QPair<QLabel*, QWidget*>> m_Pairs;
    int m_FormSpacing = 0;
};
