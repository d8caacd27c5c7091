#pragma once
// Strip above the response graph: a caption naming the selected output and one legend
// button per output that toggles g_ChannelLineShown for it and emits updateEQMap().
// Built at the form's sizes; the main window scales it with its other panels. GUI thread only.
#include <QWidget>

#include "model/ParameterModel.h"

class LineButton;
class QLabel;

class Channel_LineDlg : public QWidget {
    Q_OBJECT
public:
    explicit Channel_LineDlg(QWidget* parent = nullptr);

    // Caption for g_CurrentChannel.
    void UpdateChannelName();
    void Retranslate();

    LineButton* Button(int channel) const { return m_buttons[channel]; }
    QLabel* Caption() const { return m_caption; }

signals:
    void updateEQMap();

private slots:
    void SLOT_Btn_Clicked();

private:
    LineButton* m_buttons[kOutputCount] = {};
    QLabel* m_caption = nullptr;
};
