#pragma once
// Input source dialog: the user picks the main source (high level, low level, Bluetooth);
// OK stores it into byte 0 of the system records. Frameless, not modal, no Qt parent;
// the source bar that opens it deletes it after closeDlg(). GUI thread only.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <memory>

#include "controls/FramelessHelper.h"

class InputSourceDlg;
class QLabel;
class myPushButton;
namespace Ui {
class AudioSetDlg;
}

class AudioSetDlg : public QDialog {
    Q_OBJECT
public:
    explicit AudioSetDlg(QWidget* parent = nullptr);
    ~AudioSetDlg() override;

    // The bar told after a stored choice.
    void SetSourceBar(InputSourceDlg* bar) { m_SourceBar = bar; }
    // Pending choice and check buttons from the model; drops an unconfirmed click.
    void SyncFromData();
    void Retranslate();

    // Source code OK would store.
    int PendingChoice() const { return m_Choice; }

signals:
    void closeDlg();

private slots:
    void on_QB_minimize_clicked();
    void on_QB_CloseDlg_clicked();
    void on_QB_next_clicked();
    void On_Source_Clicked();
    void on_QB_cancel_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowChoice(int index);

    std::unique_ptr<Ui::AudioSetDlg> ui;
    QPointer<InputSourceDlg> m_SourceBar;
    FramelessHelper m_Frameless{this};
    int m_Choice = 1;
    QList<myPushButton*> m_Buttons;
    QList<QLabel*> m_Captions;
};
