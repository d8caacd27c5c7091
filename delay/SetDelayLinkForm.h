#pragma once
// Delay link mode panel of the time-alignment dialog: five exclusive buttons (front,
// rear, all, none, subwoofer). A choice sets g_DelayLinkMode, rebuilds the delay link
// groups and re-selects the current output in the dialog and on the speaker page.
// Changes no program byte. GUI thread only.
#include <QList>
#include <QWidget>

class myPushButton;
namespace Ui {
class SetDelayLinkForm;
}

class SetDelayLinkForm : public QWidget {
    Q_OBJECT
public:
    explicit SetDelayLinkForm(QWidget* parent);
    ~SetDelayLinkForm() override;

    // Shows the button of g_DelayLinkMode checked, the others not.
    void RefreshButtons();
    void Retranslate();

    // Index = mode.
    QList<myPushButton*> ModeButtons;

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void SLOT_SetDelayLink();

private:
    void InitButtons();
    void SetModeTexts();
    void SetCaptionFontSize();

    Ui::SetDelayLinkForm* m_Ui;
};
