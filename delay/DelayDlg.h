#pragma once
// Time-alignment window: frameless, not modal, at most one. For every output with a
// speaker type it shows the type's picture (a click toggles mute) and a delay box in the
// display unit g_DelayUnit; edits follow the delay link rule. It also holds the unit
// selector, the link mode panel, the arrow panel and six gain/phase strips. Edits the
// live program in place and sends nothing. Emits closeDelayDlg() once, from its close
// event, whatever closes it; deletes itself on close. GUI thread only.
#include <QDialog>
#include <QList>

#include "controls/FramelessHelper.h"

class CH_GainPhaseForm;
class DelayArrowWidget;
class MuteButton;
class NumSpin;
class SetDelayLinkForm;
class Ui_DelayDlg;

class DelayDlg : public QDialog {
    Q_OBJECT
public:
    explicit DelayDlg(QWidget* parent = nullptr);
    ~DelayDlg() override;

    // Every bound picture takes its output's mute look.
    void RefreshMuteState();
    // Makes route the window's current output: selects its picture, focuses its box.
    void SelectChannel(int route);
    void RefreshGainPhaseForm(int channel);
    // The shown box bound to the output re-reads its delay.
    void RefreshChannelBox(int channel);
    // g_ShownDelayButtons := indexes of the shown boxes of DelayBoxes, ascending.
    void CollectShownButtons();
    // Rebinds every picture and box from the speaker types.
    void RebuildSpeakerButtons();
    void Retranslate();

    // The strips, index = output.
    CH_GainPhaseForm* GainPhaseForms[6] = {};
    SetDelayLinkForm* LinkForm = nullptr;
    // Element t-1 belongs to speaker type t.
    QList<NumSpin*> DelayBoxesA;
    QList<NumSpin*> DelayBoxesB;
    // All 62 boxes in creation order: the index space of g_ShownDelayButtons.
    QList<NumSpin*> DelayBoxes;
    // The numeric boxes of the six strips, strip 0 first.
    QList<NumSpin*> StripBoxes;
    Ui_DelayDlg* Ui = nullptr;
    int CurRoute = -1;
    bool LanguageBusy = false;
    bool SelectBusy = false;
    DelayArrowWidget* ArrowWidget = nullptr;
    QList<MuteButton*> SpeakerBtnsA;
    QList<MuteButton*> SpeakerBtnsB;
    QList<MuteButton*> SpeakerBtns;
    QList<int> PairedRoutes;

    bool IsDragging() const { return m_Frameless.IsDragging(); }

signals:
    void UpdateDelay();
    void closeDelayDlg();
    void chMuteClicked(int channel);

private slots:
    void on_QB_CloseDlg_clicked();
    void on_QB_minimize_clicked();
    void DelayBtnClicked();
    void DelaySpinChanged(int mDelay, int mRouteID);
    void DelaySpinClicked(int mRoute);
    void DelayBtnDoubleClicked();
    void On_DelayUint_CurChanged(int index);
    void SLOT_ChannelID_Changed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void InitDialog();
    void CreateStrips();
    void MarkDelayLinked();
    void ShowArrowForChannel();
    void ShowUnitOnSelector();
    void HoldSelection();
    void BindPicture(MuteButton* picture, NumSpin* box, int channel);

    FramelessHelper m_Frameless{this};
    bool m_CloseReported = false;
};

// The open time-alignment window, or null.
extern DelayDlg* g_DelayDlg;
