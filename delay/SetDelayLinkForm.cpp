/*
 * Lets the user pick one of the delay link modes and passes the choice on to the views. The
 * position of a button in ModeButtons is its mode number, which ties together texts, checked state
 * and g_DelayLinkMode. A click stores the mode, rebuilds the link groups and then re-selects the
 * current output, so that the marks of linked outputs follow the new groups.
 */
#include "delay/SetDelayLinkForm.h"

#include <QPainter>
#include <QStyleOption>

#include "controls/myPushButton.h"
#include "delay/DelayDlg.h"
#include "delay/SpeakerForm.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "model/UiScale.h"
#include "ui_SetDelayLinkForm.h"

SetDelayLinkForm::SetDelayLinkForm(QWidget* parent) : QWidget(parent), m_Ui(new Ui::SetDelayLinkForm)
{
    m_Ui->setupUi(this);
    InitButtons();
}

SetDelayLinkForm::~SetDelayLinkForm() { delete m_Ui; }

void SetDelayLinkForm::InitButtons()
{
    const QString folder = g_ThemeFolders.value(ThemeRoot) + QStringLiteral("Delay_Uint/");
    // findChildren follows the order of the child objects, so the order of the buttons in the form
    // decides which mode each one stands for. It has to match the texts in SetModeTexts.
    ModeButtons = findChildren<myPushButton*>();
    for (myPushButton* button : ModeButtons) {
        button->SetPixmaps(folder + QStringLiteral("Delay_BTN_Normal"), folder + QStringLiteral("Delay_BTN_Normal"),
                           folder + QStringLiteral("Delay_BTN_Sel"), folder + QStringLiteral("Delay_BTN_Sel"),
                           QString(), QString());
        button->SetTextColors(QColor("#cbd3db"), QColor("#cbd3db"), QColor("#fff"), QColor("#fff"));
        button->SetTextTopMargin(-1);
        connect(button, &QPushButton::clicked, this, &SetDelayLinkForm::SLOT_SetDelayLink);
    }
    SetModeTexts();
    RefreshButtons();
    SetCaptionFontSize();
}

void SetDelayLinkForm::SetModeTexts()
{
    const QStringList texts{tr("前声场"), tr("后声场"), tr("全声场"), tr("无"), tr("超低音")};
    for (int i = 0; i < ModeButtons.size() && i < texts.size(); ++i)
        ModeButtons[i]->SetText(texts[i], QString());
}

void SetDelayLinkForm::SetCaptionFontSize()
{
    const int size = ScaleRound(g_Language == 3 ? 10 : 12);
    m_Ui->label_SetDelayLink->setStyleSheet(QStringLiteral("font-size:%1px").arg(size));
}

void SetDelayLinkForm::RefreshButtons()
{
    // A mode outside the list leaves all buttons unchecked.
    for (int i = 0; i < ModeButtons.size(); ++i)
        ModeButtons[i]->SetChecked(i == g_DelayLinkMode, true);
}

void SetDelayLinkForm::Retranslate()
{
    m_Ui->retranslateUi(this);
    // Needed after retranslateUi because the button texts come from this code.
    SetModeTexts();
    SetCaptionFontSize();
}

void SetDelayLinkForm::SLOT_SetDelayLink()
{
    // Null when the slot is called directly instead of through a signal.
    const QObject* clicked = sender();
    if (!clicked)
        return;
    for (int i = 0; i < ModeButtons.size(); ++i) {
        myPushButton* button = ModeButtons[i];
        if (button->objectName() != clicked->objectName()) {
            button->SetChecked(false, true);
            continue;
        }
        button->SetChecked(true, true);
        g_DelayLinkMode = i;
        // Must precede the SelectChannel calls, because marking linked outputs reads the rebuilt
        // groups.
        RebuildDelayLinkGroups(i);
        // Works when the dialog is the direct parent; under another parent the cast gives null and
        // the step is skipped.
        if (auto* dialog = qobject_cast<DelayDlg*>(parentWidget()))
            dialog->SelectChannel(g_CurrentChannel);
        if (g_SpeakerForm)
            g_SpeakerForm->SelectChannel(g_CurrentChannel);
    }
}

void SetDelayLinkForm::paintEvent(QPaintEvent*)
{
    // A plain QWidget subclass does not draw its style sheet background by itself; this does it.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
