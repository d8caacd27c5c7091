#pragma once
// Progress of a firmware transfer: a busy bar until the third report, then the count of
// answered frames out of the frame total, and the worker's status texts. It closes only
// when the upgrade has ended (Finish), never on its own.
#include <QDialog>

#include "controls/FramelessHelper.h"

class QLabel;
class QProgressBar;

class UpgradeProcessDlg : public QDialog {
    Q_OBJECT
public:
    explicit UpgradeProcessDlg(QWidget* parent = nullptr);

    void SetHexPersent(int n);
    void SetHexProcess(const QString& text);
    // The upgrade has ended (success or failure): the dialog may close now.
    void Finish();

signals:
    void closeUSB(bool);  // declared for the main window; never emitted here

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InitDialog();
    // The status line across the dialog, kept off its sides, as high as its lines need.
    void FitStatusLine();

    QLabel* m_Title = nullptr;
    QLabel* m_Text = nullptr;
    QProgressBar* m_Bar = nullptr;
    FramelessHelper m_Frameless{this};
    double PercentFactor = 0;
    bool m_Ended = false;
};
