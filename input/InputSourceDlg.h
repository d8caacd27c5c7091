#pragma once
// The input-source bar of the main window: USB link button, main source and mixer
// (auxiliary) source. Shows bytes 0 and 1 of the system records, opens the input source
// dialog itself and hands the link and mixer buttons to the main window by signals.
// Writes nothing into the model. GUI thread only.
#include <QPointer>
#include <QWidget>
#include <memory>

class AudioSetDlg;
namespace Ui {
class InputSourceDlg;
}

class InputSourceDlg : public QWidget {
    Q_OBJECT
public:
    explicit InputSourceDlg(QWidget* parent = nullptr);
    ~InputSourceDlg() override;

    // After a status reply that changed byte 0 (already stored): text, warning style and
    // the open input source dialog.
    void ShowMainSource(int code);
    // After a status reply that changed byte 1 (already stored): text and warning style.
    void ShowMixerSource(int code);
    // Both texts from the model, the open input source dialog, the warning style.
    void RefreshData();
    // RefreshData, then the main window refreshes an open mixer source dialog.
    void RefreshWithMixer();
    // The link button's own checked state (drawn as linked).
    void SetUsbLinked(bool linked);
    void Retranslate();

    // The open input source dialog, null when none is open.
    AudioSetDlg* AudioSet() const;

    // Texts of the bar for a source code.
    static QString MainSourceText(int code);
    static QString MixerSourceText(int code);

signals:
    // Link (true) or unlink (false) the unit.
    void usbClick(bool link);
    void mixerSourceClick();

private slots:
    void SLOT_CloseAudioSet();
    void on_QBtn_LinkUSB_clicked();
    void on_QBtn_InputSource_clicked();
    void on_QBtn_MixerSource_clicked();

private:
    void UpdateMixerButtonStyle();

    std::unique_ptr<Ui::InputSourceDlg> ui;
    QPointer<AudioSetDlg> m_AudioSet;
};
