#pragma once
// One band of the 31-band output equaliser: band number, frequency, bandwidth (as Q) and
// gain spins and a bypass button. Edits band `band` of output `channel` in the live
// program directly and reports it by its signals; refreshes emit nothing. Under the
// data lock it shows the factory band and writes nothing. GUI thread only.
#include <QWidget>

namespace Ui {
class OutEQControls;
}

class OutEQControls : public QWidget {
    Q_OBJECT
public:
    explicit OutEQControls(QWidget* parent = nullptr);
    ~OutEQControls() override;

    void SetBandIndex(int b);
    void SetSelected(bool selected);
    void RefreshData();
    void SetFreqBWEnabled(bool enabled);
    void FocusGainSpin();
    void UpdateBypassButton();
    // Store a frequency or bandwidth index when it differs; the spins are not touched.
    void SetBandFreq(int freq);
    void SetBandBW(int width);

    int Band() const { return m_band; }
    bool IsHighlighted() const { return m_highlighted; }

    // Output channel whose band the row edits; the main window sets it before a refresh.
    int channel = 0;

signals:
    void mouseEntered();
    void eqChanged(int band);
    void submit_DB_Changed();
    void clearLastBGCol();

public slots:
    void On_Change_EQFreq(int m_Freq);
    void On_Change_EditDB(int m_dB);
    void On_Change_EQBW(int m_BW);
    void submit_EQ_Changed();
    void ChangeBGCol();
    void ClearBGCol();
    void on_QB_ByPass_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool GraphicMode() const;
    void ShowBand(bool withBypass);

    Ui::OutEQControls* form;
    bool m_highlighted = false;
    int m_band = 0;
};
