#pragma once
// Mixer source dialog: the mixer (auxiliary) source, stored into byte 1 of the system
// records by OK, and the main source attenuation (byte 13, 100 minus the percentage
// shown), stored as soon as its box changes. Frameless, not modal, no Qt parent; the
// main window keeps it while open and deletes it after closeDlg(). GUI thread only.
#include <QDialog>
#include <QList>
#include <memory>

#include "controls/FramelessHelper.h"

class NumLabel;
class NumSpin;
class myPushButton;
namespace Ui {
class AudioMix;
}

class AudioMix : public QDialog {
    Q_OBJECT
public:
    explicit AudioMix(QWidget* parent = nullptr);
    ~AudioMix() override;

    // Pending choice, check buttons, caption colours and attenuation from the model;
    // drops an unconfirmed click.
    void RefreshData();
    void Retranslate();

    // Source code OK would store.
    int PendingChoice() const { return m_Choice; }
    // The attenuation box, which the main window's key handling steps.
    NumSpin* AttenuationBox() const;

signals:
    // OK stored a changed mixer source.
    void mixChanged();
    // OK, Cancel or the close button ended the dialog.
    void closeDlg();

private slots:
    void on_QB_CloseDlg_clicked();
    void on_QB_minimize_clicked();
    void on_QB_next_clicked();
    void On_Source_Clicked();
    void on_QB_cancel_clicked();
    void Slot_GainWeeken(int mWeeken);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowCaptionColours();
    void StoreMixerSource();

    std::unique_ptr<Ui::AudioMix> ui;
    FramelessHelper m_Frameless{this};
    int m_Choice = 255;
    QList<myPushButton*> m_Buttons;
    QList<NumLabel*> m_Captions;
};
