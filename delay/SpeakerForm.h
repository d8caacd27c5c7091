#pragma once
// Speaker layout page of the main window: the car from above with a button for every
// output that has a speaker type. A button's place and picture follow the type; its look
// tells mute, selection and delay links. A click asks for the time-alignment dialog on
// that output (showDelayDlg). Reads the model, never writes it. GUI thread only.
#include <QList>
#include <QPixmap>
#include <QWidget>

class MuteButton;
class Ui_SpeakerForm;

class SpeakerForm : public QWidget {
    Q_OBJECT
public:
    explicit SpeakerForm(QWidget* parent = nullptr);
    ~SpeakerForm() override;

    // Hides every button, then shows and binds one per output with a type 1..31.
    void RebuildSpeakerButtons();
    // Selects the buttons of output ch, deselects the other shown ones, marks the links.
    void SelectChannel(int ch);
    // Selects every button of an output delay-linked to g_CurrentChannel.
    void MarkDelayLinked();
    // Every bound button takes its output's mute look.
    void RefreshMuteState();

    // Element t-1 belongs to speaker type t.
    QList<MuteButton*> SpeakerBtnsA;
    QList<MuteButton*> SpeakerBtnsB;
    // Outputs the last rebuild bound to a B button.
    QList<int> PairedRoutes;

signals:
    void showDelayDlg(int channel);

private slots:
    void DelayBtnDoubleClicked();
    void DelayBtnClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void InitButtons();
    void BindButton(MuteButton* button, int channel);

    Ui_SpeakerForm* m_Ui;
    QPixmap m_Car;
};

// The one speaker layout page; null before it is built and after it is gone.
extern SpeakerForm* g_SpeakerForm;
