/*
 * Lays out one output's row and turns its clicks into model writes followed by refreshes through
 * OutputHost. The mute button is the inverse of the output's on byte in g_LiveProgram. A type
 * change arrives after CH_Map_Button has stored the new type; the row then sets the gain, may give
 * the next output the matching type, and rebuilds the link groups and the views. The host may be
 * null: the model is still written and only the refreshes are dropped. SetRouteID() has to run
 * before the row stands for its own output, as routeID starts at 0.
 */
#include "channels/CH_OutRoute.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QSpacerItem>

#include "channels/CH_Map_Button.h"
#include "channels/OutputHost.h"
#include "controls/FramePainting.h"
#include "controls/NumLabel.h"
#include "controls/myPushButton.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "model/UiScale.h"

namespace {

QString OutputPicture(const char* name) { return g_ThemeFolders.value(ThemeOutput) + QLatin1String(name); }

// Zero means muted; the reference writes straight into the live program.
uint8_t& OnByte(int channel) { return OutputBytes(g_LiveProgram, channel)[kOutOn]; }

} // namespace

CH_OutRoute::CH_OutRoute(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CH_OutRoute"));
    resize(245, 49);
    setMaximumSize(16777215, 80);
    setWindowTitle(QStringLiteral("Form"));

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(9, 0, 9, 0);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);

    QLabel_CH_Btn = new NumLabel(this);
    QLabel_CH_Btn->setObjectName(QStringLiteral("QLabel_CH_Btn"));
    QLabel_CH_Btn->setMinimumSize(70, 0);
    QLabel_CH_Btn->setText(QStringLiteral("TextLabel"));
    horizontalLayout->addWidget(QLabel_CH_Btn);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    QB_CH_TypeName = new CH_Map_Button(this);
    QB_CH_TypeName->setObjectName(QStringLiteral("QB_CH_TypeName"));
    QB_CH_TypeName->setMinimumSize(81, 22);
    QB_CH_TypeName->setCursor(Qt::PointingHandCursor);
    QB_CH_TypeName->setFocusPolicy(Qt::StrongFocus);
    QB_CH_TypeName->setContextMenuPolicy(Qt::NoContextMenu);
    QB_CH_TypeName->setToolTip(QString());
    QB_CH_TypeName->setText(QString());
    horizontalLayout->addWidget(QB_CH_TypeName);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    QCH_B_Mute = new myPushButton(this);
    QCH_B_Mute->setObjectName(QStringLiteral("QCH_B_Mute"));
    QCH_B_Mute->setMinimumSize(24, 24);
    QCH_B_Mute->setFocusPolicy(Qt::NoFocus);
    QCH_B_Mute->setContextMenuPolicy(Qt::NoContextMenu);
    QCH_B_Mute->setToolTip(QString());
    QCH_B_Mute->setText(QString());
    horizontalLayout->addWidget(QCH_B_Mute);
    gridLayout->addLayout(horizontalLayout, 0, 0, 1, 1);
    // Finds on_QCH_B_Mute_clicked() through the object name QCH_B_Mute, so it must run after the
    // names are set, and renaming the button or the slot breaks muting. The other two slots do not
    // follow that pattern and are connected by hand below.
    QMetaObject::connectSlotsByName(this);

    QLabel_CH_Btn->SetClickable(true);
    QLabel_CH_Btn->SetIcon(OutputPicture("CH_ico"));
    // Replaces the unscaled minimum size given above.
    QB_CH_TypeName->setFixedSize(ScaleTrunc(81), ScaleTrunc(22));
    QCH_B_Mute->SetPixmaps(OutputPicture("MUTENormal"), OutputPicture("MUTEFocus"), OutputPicture("MUTESel"),
                           OutputPicture("MUTESel"), QString(), QString());
    connect(QLabel_CH_Btn, &NumLabel::clicked, this, &CH_OutRoute::SLOT_CH_clicked);
    connect(QB_CH_TypeName, &CH_Map_Button::eqChanged, this, &CH_OutRoute::On_CHType_Changed);
}

// Takes a zero-based output, so 0 is captioned CH-1. It only ever turns the selected look on; a
// row that stops being current needs SetSelected(false).
void CH_OutRoute::SetRouteID(int n)
{
    routeID = n;
    QLabel_CH_Btn->setText(QStringLiteral("CH-") + QString::number(n + 1));
    if (n == g_CurrentChannel)
        SetSelected(true);
    // Kind and channel go in first, because UpdateText() uses them to find the type byte.
    QB_CH_TypeName->kind = 4;
    QB_CH_TypeName->channel = n;
    QB_CH_TypeName->UpdateText();
}

// Sets the caption's look only. The frame depends on g_CurrentChannel when the repaint happens, so
// that variable has to change along with this call.
void CH_OutRoute::SetSelected(bool selected)
{
    QLabel_CH_Btn->setStyleSheet(selected ? QStringLiteral("color:#3894ef;font-weight:bold;")
                                          : QStringLiteral("color:#83a0bf;font-weight:normal;"));
    update();
}

void CH_OutRoute::RefreshData()
{
    QCH_B_Mute->SetChecked(OnByte(routeID) == 0, true);
    QB_CH_TypeName->UpdateText();
}

void CH_OutRoute::UpdateTypeName() { QB_CH_TypeName->UpdateText(); }

void CH_OutRoute::SetLinked(bool linked) { QB_CH_TypeName->SetLinked(linked); }

void CH_OutRoute::Retranslate() { QB_CH_TypeName->Retranslate(); }

// Does not change the current channel itself; that is left to the host.
void CH_OutRoute::SLOT_CH_clicked()
{
    if (OutputHost* host = OutputHost::instance())
        host->SelectOutputChannel(routeID);
}

void CH_OutRoute::on_QCH_B_Mute_clicked()
{
    // The old state is taken from the button, not from the on byte, so RefreshData() must have
    // brought them in line. A checked button writes 1 and ends unchecked.
    const bool wasMuted = QCH_B_Mute->IsChecked();
    OnByte(routeID) = wasMuted ? 1 : 0;
    QCH_B_Mute->SetChecked(!wasMuted, true);
    if (OutputHost* host = OutputHost::instance()) {
        host->SpeakerRefreshMuteState();
        if (host->DelayDlgOpen())
            host->DelayRefreshMuteState();
    }
}

// The order matters: pairing may change the next output's type, so the delay buttons, link groups
// and speaker buttons are rebuilt after it.
void CH_OutRoute::On_CHType_Changed()
{
    OutputHost* host = OutputHost::instance();
    SetDefaultOutputGain(routeID);
    // The model refresh is needed only when this output is the one being edited.
    if (host && routeID == g_CurrentChannel)
        host->RefreshFromModel(true);
    if (routeID <= 4)
        AutoPairNextChannel();
    if (host && host->DelayDlgOpen())
        host->DelayRebuildSpeakerButtons();
    RebuildDelayLinkGroups(g_DelayLinkMode);
    if (host) {
        host->SpeakerRebuildButtons();
        host->SpeakerSelectChannel(g_CurrentChannel);
        host->RememberFreqs(routeID);
    }
}

// Group 0 means unlinked; a linked output has its type button disabled. While the output
// configuration is locked the button keeps the state it has.
void CH_OutRoute::SLOT_Link_Changed()
{
    if (g_OutputConfigLocked == 0)
        QB_CH_TypeName->SetLinked(g_LinkGroup[routeID] != 0);
    if (OutputHost* host = OutputHost::instance())
        host->SpeakerSelectChannel(g_CurrentChannel);
}

// Gives output n + 1 the right-hand partner of this output's type. Only the first value of a pair
// is matched, so choosing a right-hand type pairs nothing. With a pair 1, 7 and type 7 not yet in
// use, setting output 0 to type 1 makes output 1 type 7.
void CH_OutRoute::AutoPairNextChannel()
{
    const int n = routeID;
    // The last output that can be filled is therefore 5, from n = 4.
    if (n < 0 || n > 4)
        return;
    int users = 0;
    for (const QList<int>& pair : g_StereoTypePairs) {
        const int left = pair.value(0);
        const int right = pair.value(1);
        if (left != SpeakerType(n))
            continue;
        for (int i = 0; i < kOutputCount; ++i) {
            if (SpeakerType(i) == right)
                ++users;
        }
        if (users > 1)
            continue;
        // The mix levels are set after the copy, so the defaults for n + 1 stand whatever the copy
        // brought over. All three writes happen even without a host.
        g_SystemRecords[kSysSpeakerTypes + n + 1] = uint8_t(right);
        CopyOutputChannel(n, n + 1, false);
        SetDefaultMixLevels(n + 1);
        OutputHost* host = OutputHost::instance();
        if (!host)
            continue;
        // The partner may be the output being edited, in which case the editing views must be
        // reloaded as well as its strip.
        if (g_CurrentChannel == n + 1)
            host->RefreshFromModel(true);
        host->RefreshStrip(n + 1);
        // The partner's crossover switches restore what it now carries.
        host->RememberFreqs(n + 1);
    }
}

void CH_OutRoute::paintEvent(QPaintEvent*)
{
    if (routeID != g_CurrentChannel)
        return;
    QPainter painter(this);
    DrawInnerFrame(painter, QRect(0, 0, width() - 1, height() - 1), QColor("#3798f2"), QColor("#19232e"));
}
