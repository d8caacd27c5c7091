/*
 * Places a picture button for each speaker type in use around a car image and keeps its mute and
 * selection look in step with the live program. InitButtons fills two lists, A for an output of a
 * type and B for its partner, and the other methods rely on them. RebuildSpeakerButtons binds
 * buttons to outputs through ChannelIndex, which the selection, mute and click code then uses. A
 * click emits showDelayDlg with the bound output.
 */
#include "delay/SpeakerForm.h"

#include <QPainter>

#include "controls/MuteButton.h"
#include "delay/DelayGlobals.h"
#include "delay/DelayHost.h"
#include "delay/SpeakerPictures.h"
#include "delay/Ui_SpeakerForm.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/TextHelpers.h"

SpeakerForm* g_SpeakerForm = nullptr;

namespace {

constexpr int kTypeCount = 31;
constexpr int kIconSize = 34;

// The stored byte says "on", so 0 means muted.
bool IsMuted(int channel) { return OutputBytes(g_LiveProgram, channel)[kOutOn] == 0; }

// The partner of the first output of type t: the last other output of that type.
int PartnerOf(int type)
{
    // With outputs 1 and 4 of the type, output 1 only raises found and 4 becomes the partner. A
    // single output leaves -1.
    int found = 0;
    int partner = -1;
    for (int i = 0; i < kOutputCount; ++i) {
        if (SpeakerType(i) != type)
            continue;
        if (found++ > 0)
            partner = i;
    }
    return partner;
}

} // namespace

SpeakerForm::SpeakerForm(QWidget* parent) : QWidget(parent), m_Ui(new Ui_SpeakerForm)
{
    m_Ui->setupUi(this);
    g_SpeakerForm = this;
    m_Car = ScaledPixmap(g_ThemeFolders.value(ThemePublic) + QStringLiteral("che"));
    InitButtons();
}

SpeakerForm::~SpeakerForm()
{
    // A form created later may have taken over the pointer, which must then stay.
    if (g_SpeakerForm == this)
        g_SpeakerForm = nullptr;
    delete m_Ui;
}

void SpeakerForm::InitButtons()
{
    SpeakerBtnsA.clear();
    SpeakerBtnsB.clear();
    for (int n = 1; n <= kTypeCount; ++n) {
        // Names count from 1 and list indexes from 0: type 5 sits at index 4. The form must supply
        // both names for every n, as the pointers are used at once.
        auto* a = findChild<MuteButton*>(QStringLiteral("QBtn_CHDelay_%1").arg(n));
        auto* b = findChild<MuteButton*>(QStringLiteral("QBtn_CHDelayB_%1").arg(n));
        SpeakerBtnsA.append(a);
        SpeakerBtnsB.append(b);
        for (MuteButton* button : {a, b}) {
            connect(button, &MuteButton::mouseClicked, this, &SpeakerForm::DelayBtnClicked);
            const QStringList paths = SpeakerPicturePaths(n);
            button->SetIconSize(kIconSize, kIconSize);
            button->SetPixmaps(paths.value(0), paths.value(1), paths.value(2), paths.value(3), paths.value(4),
                               paths.value(5));
        }
    }
}

void SpeakerForm::BindButton(MuteButton* button, int channel)
{
    button->show();
    button->ChannelIndex = channel;
    button->SetMuted(IsMuted(channel), true);
}

void SpeakerForm::RebuildSpeakerButtons()
{
    PairedRoutes.clear();
    g_ShownDelayButtons.clear();
    // Everything is hidden first, so a type that no output uses any more loses its picture.
    for (int n = 0; n < kTypeCount; ++n) {
        for (MuteButton* button : {SpeakerBtnsA[n], SpeakerBtnsB[n]}) {
            button->SetMuted(false, true);
            button->hide();
        }
    }
    for (int i = 0; i < kOutputCount; ++i) {
        // Already bound as a partner. If outputs 0 and 1 both have type 3, output 0 takes A[2],
        // output 1 takes B[2], and the pass for output 1 ends here.
        if (PairedRoutes.contains(i))
            continue;
        const int type = SpeakerType(i);
        // Types outside 1..31 have no picture, and type - 1 would leave the lists.
        if (type < 1 || type > kTypeCount)
            continue;
        BindButton(SpeakerBtnsA[type - 1], i);
        const int partner = PartnerOf(type);
        if (partner >= 0) {
            BindButton(SpeakerBtnsB[type - 1], partner);
            PairedRoutes.append(partner);
        }
    }
    MarkDelayLinked();
}

void SpeakerForm::SelectChannel(int ch)
{
    for (int n = 0; n < kTypeCount; ++n) {
        for (MuteButton* button : {SpeakerBtnsA[n], SpeakerBtnsB[n]}) {
            if (button->ChannelIndex == ch)
                button->SetSelected(true);
            else if (!button->isHidden())
                button->SetSelected(false);
        }
    }
    // Must come after the loop, which clears the marks of linked outputs. It works from
    // g_CurrentChannel, not ch, so callers should have set that first.
    MarkDelayLinked();
}

// Only adds marks and never removes one. The current output matches its own group, so it is marked
// as well.
void SpeakerForm::MarkDelayLinked()
{
    if (g_CurrentChannel < 0 || g_CurrentChannel >= kOutputCount)
        return;
    for (int i = 0; i < kOutputCount; ++i) {
        if (g_DelayLinkGroup[i] != g_DelayLinkGroup[g_CurrentChannel])
            continue;
        for (int n = 0; n < kTypeCount; ++n) {
            for (MuteButton* button : {SpeakerBtnsA[n], SpeakerBtnsB[n]}) {
                if (button->ChannelIndex == i)
                    button->SetSelected(true);
            }
        }
    }
}

void SpeakerForm::RefreshMuteState()
{
    for (int n = 0; n < kTypeCount; ++n) {
        for (MuteButton* button : {SpeakerBtnsA[n], SpeakerBtnsB[n]}) {
            // Keeps an index outside the outputs from reaching the program bytes.
            if (button->ChannelIndex >= 0 && button->ChannelIndex < kOutputCount)
                button->SetMuted(IsMuted(button->ChannelIndex), true);
        }
    }
}

void SpeakerForm::DelayBtnClicked()
{
    if (auto* button = qobject_cast<MuteButton*>(sender()))
        emit showDelayDlg(button->ChannelIndex);
}

void SpeakerForm::DelayBtnDoubleClicked()
{
    auto* button = qobject_cast<MuteButton*>(sender());
    if (button && DelayHost::instance())
        DelayHost::instance()->SelectOutputChannel(button->ChannelIndex);
}

void SpeakerForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    // Centred across the page: width 400 and a picture of 300 give x = 50. The child buttons paint
    // on top of it.
    painter.drawPixmap((width() - m_Car.width()) / 2, 1, m_Car);
}
