#pragma once
// Mix matrix dialog: for each of the six outputs the levels of the eight inputs (mix bytes
// 264..271 of the live program's output records) and the mixer type (system byte 35),
// whose buttons reload every output's levels from the speaker-type defaults. Frameless and
// modal, no Qt parent; every edit is in the model at once. GUI thread only.
#include <QDialog>
#include <QList>
#include <memory>

#include "controls/FramelessHelper.h"

class MixRouteWidget;
class NumSpin;
class QKeyEvent;
namespace Ui {
class MixInputDlg;
}

class MixInputDlg : public QDialog {
    Q_OBJECT
public:
    explicit MixInputDlg(QWidget* parent = nullptr);
    ~MixInputDlg() override;

    // Keys of the main window while the dialog is open: Return, Enter and Right focus the
    // next box, Left the previous one (both wrapping), Up and Down step the focused box.
    // False when no box has the focus or the key is none of these.
    bool HandleSpinKey(QKeyEvent* event);

    MixRouteWidget* Strip(int output) const { return m_Strips.value(output); }
    const QList<NumSpin*>& SpinBoxes() const { return m_SpinBoxes; }

public slots:
    // Every cell and the type buttons from the model.
    void InitMixData();

private slots:
    void on_QB_minimize_clicked();
    void on_btnMenu_Close_clicked();
    void on_QBtn_MixerType_clicked();
    void on_QBtn_MixerType_2_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void CollectSpinBoxes();
    void ResetLevelsToDefaults();

    std::unique_ptr<Ui::MixInputDlg> ui;
    QList<MixRouteWidget*> m_Strips;
    QList<NumSpin*> m_SpinBoxes;
    FramelessHelper m_Frameless{this};
};
