/*
 * Runs the time-alignment dialog, where each output appears as a speaker picture with a delay box.
 * RebuildSpeakerButtons binds outputs to the pictures of their speaker type, and the indexes
 * stored there lead clicks and edits back to the output. Edits go through ApplyDelayLinkRule, and
 * the boxes of linked outputs are then refreshed. A click on a box reaches the host after a short
 * delay, and SelectChannel marks the chosen output and its link group. The flags SelectBusy and
 * LanguageBusy hold back signals that arrive while the dialog itself is changing.
 */
#include "delay/DelayDlg.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QTimer>

#include "channels/CH_GainPhaseForm.h"
#include "controls/ComBoxBtn.h"
#include "controls/FormScaling.h"
#include "controls/MuteButton.h"
#include "controls/NumSpin.h"
#include "delay/DelayArrowWidget.h"
#include "delay/DelayGlobals.h"
#include "delay/DelayHost.h"
#include "delay/DelayLinkRule.h"
#include "delay/DelayUnits.h"
#include "delay/SetDelayLinkForm.h"
#include "delay/SpeakerPictures.h"
#include "delay/Ui_DelayDlg.h"
#include "model/ParameterModel.h"
#include "model/UiScale.h"

// Set by InitDialog and cleared by the destructor.
DelayDlg* g_DelayDlg = nullptr;

namespace {

constexpr int kTypeCount = 31;
constexpr int kSelectBusyMs = 200;
constexpr int kLanguageBusyMs = 500;
// Shorter than kSelectBusyMs, so the delayed channel change runs while further box clicks are
// still ignored.
constexpr int kSelectDelayMs = 100;
constexpr double kDragStrip = 25;
// Room for the 840 x 694 background picture of the style sheet.
constexpr int kPolishCacheKb = 4096;

// The byte holds "output on", so 0 means muted.
bool IsMuted(int channel) { return OutputBytes(g_LiveProgram, channel)[kOutOn] == 0; }
bool IsOutput(int channel) { return channel >= 0 && channel < kOutputCount; }

// The last other output of the first output's type, -1 when only one has it.
int PartnerOf(int type)
{
    int found = 0;
    int partner = -1;
    for (int i = 0; i < kOutputCount; ++i) {
        // The first match is only counted and later ones overwrite each other: if outputs 1, 4 and
        // 6 share a type, the result is 6.
        if (SpeakerType(i) == type && found++ > 0)
            partner = i;
    }
    return partner;
}

// Polishing builds the style sheet's rules of the window more than once, and each loads
// the background picture anew while the picture buttons hold Qt's pixmap cache at 1 KB.
// With room in the cache it is decoded once; the limit is put back.
void PolishWithPictureRoom(QWidget* window)
{
    const int limit = QPixmapCache::cacheLimit();
    QPixmapCache::setCacheLimit(qMax(limit, kPolishCacheKb));
    window->ensurePolished();
    QPixmapCache::setCacheLimit(limit);
}

} // namespace

DelayDlg::DelayDlg(QWidget* parent) : QDialog(parent), Ui(new Ui_DelayDlg)
{
    // The flags before the form: set later they would derive every child's style again.
    // A dialog window, so that it stays above the main window that owns it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    Ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Needs the widgets setupUi made, and must come before ScaleDescendants, because it adds
    // children at unscaled positions.
    InitDialog();
    ScaleDescendants(this);
    resize(ScaleTrunc(840), ScaleTrunc(694));
    PolishWithPictureRoom(this);
}

DelayDlg::~DelayDlg()
{
    // A newer dialog may have registered itself before this one is deleted; its pointer must stay.
    if (g_DelayDlg == this)
        g_DelayDlg = nullptr;
    // A deleted child leaves its parent's list, so QDialog's destructor does not delete it a
    // second time.
    delete ArrowWidget;
    delete Ui;
}

void DelayDlg::InitDialog()
{
    LanguageBusy = false;
    g_DelayDlg = this;
    // Done before the connect, so that setting the index does not call On_DelayUint_CurChanged,
    // which uses the ArrowWidget created further down.
    ShowUnitOnSelector();
    connect(Ui->QCOMBOX_DelayUint, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DelayDlg::On_DelayUint_CurChanged);

    // Collected before the strips exist, because findChildren searches all levels and would take
    // in their boxes too. CreateStrips gathers those in StripBoxes.
    DelayBoxes = findChildren<NumSpin*>();
    SpeakerBtns = findChildren<MuteButton*>();
    for (int i = 0; i < DelayBoxes.size(); ++i) {
        NumSpin* box = DelayBoxes[i];
        box->SetKind(g_DelayUnit, false);
        box->SetRange(0, kDelayMaxSteps);
        connect(box, &NumSpin::spinClicked, this, &DelayDlg::DelaySpinClicked);
        connect(box, &NumSpin::spinValue_Changed, this, &DelayDlg::DelaySpinChanged);
        if (i < SpeakerBtns.size()) {
            connect(SpeakerBtns[i], &MuteButton::mouseClicked, this, &DelayDlg::DelayBtnClicked);
            connect(SpeakerBtns[i], &MuteButton::doubleClicked, this, &DelayDlg::DelayBtnDoubleClicked);
        }
    }
    // Sets A and B hold the first and second picture of each type, with type n at index n - 1. The
    // form must contain every one of these names: findChild gives null for a missing one, and the
    // pointers are used unchecked.
    for (int n = 1; n <= kTypeCount; ++n) {
        SpeakerBtnsA.append(findChild<MuteButton*>(QStringLiteral("QBtn_CHDelay_%1").arg(n)));
        DelayBoxesA.append(findChild<NumSpin*>(QStringLiteral("QSP_Delay_%1").arg(n)));
        SpeakerBtnsB.append(findChild<MuteButton*>(QStringLiteral("QBtn_CHDelayB_%1").arg(n)));
        DelayBoxesB.append(findChild<NumSpin*>(QStringLiteral("QSP_DelayB_%1").arg(n)));
        const QStringList paths = SpeakerPicturePaths(n);
        for (MuteButton* picture : {SpeakerBtnsA.last(), SpeakerBtnsB.last()})
            picture->SetPixmaps(paths.value(0), paths.value(1), paths.value(2), paths.value(3), paths.value(4),
                                paths.value(5));
    }

    ArrowWidget = new DelayArrowWidget(this);
    ArrowWidget->move(724, 90);
    ArrowWidget->hide();
    LinkForm = new SetDelayLinkForm(this);
    LinkForm->setGeometry(38, 64, 78, 168);
    LinkForm->show();
    CreateStrips();
    // Comes last because it refreshes the strips and ends by showing or hiding ArrowWidget.
    RebuildSpeakerButtons();
}

void DelayDlg::CreateStrips()
{
    for (int j = 0; j < kOutputCount; ++j) {
        auto* strip = new CH_GainPhaseForm(this);
        // Strips are 85 wide at a step of 93, which leaves gaps of 8; strip 2 starts at x 366.
        strip->setGeometry(180 + 93 * j, 600, 85, 73);
        GainPhaseForms[j] = strip;
        strip->SetChannel(j);
        strip->show();
        StripBoxes.append(strip->findChildren<NumSpin*>());
        // Strips follow g_LinkGroup, whereas the speaker pictures are marked by g_DelayLinkGroup
        // in MarkDelayLinked.
        if (IsOutput(g_CurrentChannel) && g_LinkGroup[j] == g_LinkGroup[g_CurrentChannel])
            strip->SetSelected(true);
    }
    if (IsOutput(g_CurrentChannel))
        GainPhaseForms[g_CurrentChannel]->SetSelected(true);
}

void DelayDlg::BindPicture(MuteButton* picture, NumSpin* box, int channel)
{
    picture->show();
    // DelayBtnClicked reads this index back from the clicked picture; RefreshChannelBox finds the
    // box by its RouteIndex.
    picture->ChannelIndex = channel;
    picture->SetMuted(IsMuted(channel), true);
    box->show();
    box->RouteIndex = channel;
    box->SetValueChecked(StoredDelay(channel));
}

void DelayDlg::RebuildSpeakerButtons()
{
    PairedRoutes.clear();
    for (int i = 0; i < SpeakerBtns.size(); ++i) {
        SpeakerBtns[i]->SetMuted(false, true);
        // An index of -1 marks a picture or box without an output; the handlers ignore it.
        SpeakerBtns[i]->ChannelIndex = -1;
        SpeakerBtns[i]->hide();
    }
    for (NumSpin* box : DelayBoxes) {
        box->hide();
        box->RouteIndex = -1;
    }
    for (int r = 0; r < kOutputCount; ++r) {
        if (GainPhaseForms[r])
            GainPhaseForms[r]->RefreshData();
        // If outputs 0 and 1 both have type 5, output 0 takes A[4] and output 1 takes B[4].
        // Without this skip, output 1 would then take A[4] as well. The strip is refreshed above,
        // so skipped outputs get that too.
        if (PairedRoutes.contains(r))
            continue;
        const int type = SpeakerType(r);
        if (type < 1 || type > kTypeCount)
            continue;
        BindPicture(SpeakerBtnsA[type - 1], DelayBoxesA[type - 1], r);
        const int partner = PartnerOf(type);
        if (partner >= 0) {
            BindPicture(SpeakerBtnsB[type - 1], DelayBoxesB[type - 1], partner);
            PairedRoutes.append(partner);
        }
    }
    MarkDelayLinked();
    // Reads which boxes are hidden, so all binding must be finished.
    CollectShownButtons();
    ShowArrowForChannel();
}

void DelayDlg::HoldSelection()
{
    SelectBusy = true;
    // With the dialog as context object, the timer does not fire into a deleted dialog.
    QTimer::singleShot(kSelectBusyMs, this, [this] { SelectBusy = false; });
}

void DelayDlg::SelectChannel(int route)
{
    // Comes before the focus moves below, so that DelaySpinClicked drops a box click signalled
    // meanwhile.
    HoldSelection();
    CurRoute = route;
    for (int n = 0; n < kTypeCount; ++n) {
        const std::pair<MuteButton*, NumSpin*> sets[] = {{SpeakerBtnsA[n], DelayBoxesA[n]},
                                                         {SpeakerBtnsB[n], DelayBoxesB[n]}};
        for (const auto& [picture, box] : sets) {
            if (picture->ChannelIndex == route) {
                picture->SetSelected(true);
                box->setFocus(Qt::OtherFocusReason);
            } else {
                if (!box->isHidden())
                    picture->SetSelected(false);
                box->clearFocus();
            }
        }
    }
    // The loop has deselected the pictures of linked outputs; this marks them again, so it must
    // follow.
    MarkDelayLinked();
    ShowArrowForChannel();
}

void DelayDlg::MarkDelayLinked()
{
    if (!IsOutput(CurRoute))
        return;
    // Only adds marks. The current output belongs to its own group and is marked as well.
    for (int i = 0; i < kOutputCount; ++i) {
        if (g_DelayLinkGroup[i] != g_DelayLinkGroup[CurRoute])
            continue;
        for (MuteButton* picture : SpeakerBtns) {
            if (picture->ChannelIndex == i)
                picture->SetSelected(true);
        }
    }
}

void DelayDlg::ShowArrowForChannel()
{
    if (!IsOutput(CurRoute)) {
        ArrowWidget->hide();
        return;
    }
    const int type = SpeakerType(CurRoute);
    if (type >= 1 && type <= kTypeCount) {
        ArrowWidget->show();
        ArrowWidget->SetChannel(CurRoute);
    } else {
        ArrowWidget->hide();
        // This output has no picture or box of its own, so the focus is taken to this line edit.
        Ui->lineEdit_KILLFOCUS->setFocus(Qt::OtherFocusReason);
    }
}

void DelayDlg::RefreshMuteState()
{
    for (MuteButton* picture : SpeakerBtns) {
        if (IsOutput(picture->ChannelIndex))
            picture->SetMuted(IsMuted(picture->ChannelIndex), true);
    }
}

void DelayDlg::RefreshGainPhaseForm(int channel)
{
    if (IsOutput(channel) && GainPhaseForms[channel])
        GainPhaseForms[channel]->RefreshData();
}

void DelayDlg::RefreshChannelBox(int channel)
{
    if (!IsOutput(channel))
        return;
    for (NumSpin* box : DelayBoxes) {
        if (box->RouteIndex == channel && !box->isHidden()) {
            box->SetValueChecked(StoredDelay(channel));
            // An output is bound to at most one shown box, so the search can stop.
            return;
        }
    }
}

void DelayDlg::CollectShownButtons()
{
    g_ShownDelayButtons.clear();
    const int count = qMin(DelayBoxes.size(), SpeakerBtns.size());
    for (int i = 0; i < count; ++i) {
        // isHidden, unlike isVisible, does not depend on the dialog being on screen, so this also
        // works from the constructor. The stored numbers are positions in the findChildren lists.
        if (!DelayBoxes[i]->isHidden())
            g_ShownDelayButtons.append(i);
    }
}

void DelayDlg::Retranslate()
{
    // Set before the texts change: until the timer ends, On_DelayUint_CurChanged restores the
    // selector instead of taking a new unit.
    LanguageBusy = true;
    QTimer::singleShot(kLanguageBusyMs, this, [this] { LanguageBusy = false; });
    Ui->retranslateUi(this);
    ArrowWidget->Retranslate();
    ShowUnitOnSelector();
    LinkForm->Retranslate();
    for (CH_GainPhaseForm* strip : GainPhaseForms) {
        if (strip)
            strip->Retranslate();
    }
}

void DelayDlg::ShowUnitOnSelector()
{
    const int index = DelaySelectorFromUnit(g_DelayUnit);
    if (index >= 0)
        Ui->QCOMBOX_DelayUint->setCurrentIndex(index);
}

void DelayDlg::on_QB_CloseDlg_clicked() { close(); }

void DelayDlg::on_QB_minimize_clicked() { showMinimized(); }

void DelayDlg::DelayBtnClicked()
{
    // sender() is null when the slot is called directly rather than by a signal.
    auto* picture = qobject_cast<MuteButton*>(sender());
    if (!picture || !IsOutput(picture->ChannelIndex))
        return;
    const int route = picture->ChannelIndex;
    const bool muted = picture->IsMuted();
    // Writes the opposite of the picture's state, since 1 means on. The model and the picture are
    // up to date before the signal goes out.
    OutputBytes(g_LiveProgram, route)[kOutOn] = muted ? 1 : 0;
    picture->SetMuted(!muted, true);
    emit chMuteClicked(route);
}

void DelayDlg::DelaySpinChanged(int mDelay, int mRouteID)
{
    const QList<DelayLinkChange> changes = ApplyDelayLinkRule(mRouteID, mDelay);
    if (changes.isEmpty())
        return;
    if (mRouteID == g_CurrentChannel)
        emit UpdateDelay();
    ArrowWidget->SetChannel(mRouteID);
    // Starts at 1 because entry 0 stands for the edited output, whose box already shows the value.
    // Linked outputs get their boxes refreshed here.
    for (int k = 1; k < changes.size(); ++k) {
        const DelayLinkChange& c = changes[k];
        if (c.channel == g_CurrentChannel)
            emit UpdateDelay();
        RefreshChannelBox(c.channel);
    }
}

void DelayDlg::DelaySpinClicked(int mRoute)
{
    if (mRoute == CurRoute || mRoute == -1 || SelectBusy)
        return;
    HoldSelection();
    // Stored at once, so another click on the same output returns early; SLOT_ChannelID_Changed
    // reads it when the timer fires.
    CurRoute = mRoute;
    QTimer::singleShot(kSelectDelayMs, this, &DelayDlg::SLOT_ChannelID_Changed);
}

void DelayDlg::DelayBtnDoubleClicked() {}

void DelayDlg::On_DelayUint_CurChanged(int index)
{
    if (LanguageBusy) {
        // Without the blocker, putting the index back would call this slot again.
        const QSignalBlocker block(Ui->QCOMBOX_DelayUint);
        ShowUnitOnSelector();
        return;
    }
    const int unit = DelayUnitFromSelector(index);
    // A unit of 0 means the index stands for none, and g_DelayUnit stays.
    if (unit != 0 && unit != g_DelayUnit) {
        g_DelayUnit = unit;
        for (NumSpin* box : DelayBoxes)
            box->SetKind(unit, true);
    }
    // The panel holds texts for all three units, so a repaint is enough.
    ArrowWidget->update();
}

void DelayDlg::SLOT_ChannelID_Changed()
{
    if (DelayHost::instance())
        DelayHost::instance()->SelectOutputChannel(CurRoute);
}

void DelayDlg::mousePressEvent(QMouseEvent* event)
{
    // A press that starts no drag goes on to QDialog.
    if (m_Frameless.Press(event, FramelessHelper::InTopStrip(event, kDragStrip)))
        event->accept();
    else
        QDialog::mousePressEvent(event);
}

void DelayDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (m_Frameless.IsDragging()) {
        m_Frameless.Move(event);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void DelayDlg::mouseReleaseEvent(QMouseEvent* event)
{
    m_Frameless.Release();
    QDialog::mouseReleaseEvent(event);
}

void DelayDlg::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Overriding paintEvent replaces the default drawing, so the style sheet's background has to
    // be drawn through the style here.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void DelayDlg::closeEvent(QCloseEvent* event)
{
    // A dialog can get more than one close event, but listeners are told once, while the dialog
    // still exists.
    if (!m_CloseReported) {
        m_CloseReported = true;
        emit closeDelayDlg();
    }
    QDialog::closeEvent(event);
}
