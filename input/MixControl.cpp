/*
 * Keeps a box, a slider and one level byte of the live program in step. The control that changes
 * writes the byte first and then sets the other control; if that one reports back, the byte
 * already holds the value and the handler returns. The plus and minus buttons step the slider.
 * Both indexes must be set before RefreshData, because without them there is no byte and neither
 * refreshes nor edits have any effect.
 */
#include "input/MixControl.h"

#include <QPainter>
#include <algorithm>

#include "controls/CustomButton.h"
#include "controls/FramePainting.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/ValueRanges.h"
#include "ui_MixControl.h"

namespace {

constexpr int kMaxLevel = kMixLevelRange.maximum;
constexpr int kInputCount = 8;

} // namespace

MixControl::MixControl(QWidget* parent) : QWidget(parent), ui(new Ui::MixControl)
{
    ui->setupUi(this);
    NumSpin* box = ui->QSP_MixEdit;
    box->SetRange(0, kMaxLevel);
    box->SetKind(KindMix, false);
    PixmapSlider* slider = ui->QSlider_Mix;
    slider->SetRange(0, kMaxLevel);
    slider->SetFocusBuddy(box, true);
    LoadSliderPictures();
    slider->SetMargins(2, 0, 2, 0);

    connect(box, &NumSpin::spinValue_Changed, this, &MixControl::On_SPMIXEdit_Changed);
    connect(slider, &PixmapSlider::valueChanged, this, &MixControl::On_SliderMix_Changed);
    connect(box, &NumSpin::spinClicked, this, &MixControl::On_Spin_Clicked);
    connect(box, &NumSpin::spinFocusOut, this, &MixControl::On_SpinFocus_Out);
    connect(ui->QBtn_Add, &CustomButton::mouseClicked, this, &MixControl::QBtn_Add_clicked);
    connect(ui->QBtn_Redu, &CustomButton::mouseClicked, this, &MixControl::QBtn_Redu_clicked);
}

MixControl::~MixControl() = default;

NumSpin* MixControl::Box() const { return ui->QSP_MixEdit; }
PixmapSlider* MixControl::Slider() const { return ui->QSlider_Mix; }

void MixControl::LoadSliderPictures()
{
    const QString root = g_ThemeFolders.value(ThemeRoot);
    ui->QSlider_Mix->SetGroovePixmaps(root + QStringLiteral("MixInput/Channel_Normal"),
                                      root + QStringLiteral("MixInput/Channel_ACT"));
    // Both handle arguments name the same picture, so only the groove differs between the states.
    ui->QSlider_Mix->SetHandlePixmaps(root + QStringLiteral("MixInput/Thumb"), root + QStringLiteral("MixInput/Thumb"));
}

uint8_t* MixControl::LevelByte() const
{
    // Both indexes start at -1, so a cell that is not yet bound ends here; the upper limits keep
    // the pointer within the eight mix bytes of an existing output record.
    if (m_RouteIndex < 0 || m_RouteIndex >= kOutputCount || m_InputIndex < 0 || m_InputIndex >= kInputCount)
        return nullptr;
    // Points straight into the live program, so a write through it is the edit itself. Output 2
    // with input 3 gives byte 264 + 3 = 267 of the third output record.
    return OutputBytes(g_LiveProgram, m_RouteIndex) + kOutMix + m_InputIndex;
}

void MixControl::RefreshData()
{
    const uint8_t* b = LevelByte();
    if (!b)
        return;
    // A byte can hold up to 255. A stored 180 is shown as 100, and the byte itself stays 180 until
    // an edit changes it.
    const int v = std::min<int>(*b, kMaxLevel);
    ui->QSlider_Mix->SetValue(v, false);
    ui->QSP_MixEdit->SetValueChecked(v);
}

void MixControl::On_SPMIXEdit_Changed(int m_MixPos)
{
    uint8_t* b = LevelByte();
    // Stops the echo between the controls: after the slider has stored 41 and set the box to 41, a
    // report from the box finds 41 in the byte and goes no further.
    if (!b || *b == m_MixPos)
        return;
    *b = uint8_t(m_MixPos);
    ui->QSlider_Mix->SetValue(m_MixPos, false);
}

void MixControl::On_SliderMix_Changed(int nPos)
{
    uint8_t* b = LevelByte();
    if (!b || *b == nPos)
        return;
    *b = uint8_t(nPos);
    ui->QSP_MixEdit->setValue(nPos);
}

void MixControl::On_Spin_Clicked()
{
    // Only the frame and fill show the selection, painted by paintEvent from this flag; the text
    // is white in both states.
    m_Selected = true;
    ui->QSP_MixEdit->SetTextColor(QStringLiteral("#fff"));
    update();
}

void MixControl::On_SpinFocus_Out()
{
    m_Selected = false;
    ui->QSP_MixEdit->SetTextColor(QStringLiteral("#fff"));
    update();
}

void MixControl::QBtn_Add_clicked() { ui->QSlider_Mix->StepUp(); }

void MixControl::QBtn_Redu_clicked() { ui->QSlider_Mix->StepDown(); }

void MixControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor pen("#3b4756");
    QColor brush("#2b333c");
    // Disabled is tested first, so a selected cell that gets disabled is drawn dark and not in the
    // blue of the selection.
    if (!isEnabled()) {
        pen = QColor("#1b2228");
        brush = QColor("#151a1e");
    } else if (m_Selected) {
        pen = QColor("#4791ec");
        brush = QColor("#263647");
    }
    DrawInnerFrame(painter, QRect(0, 0, width() - 1, height() - 1), pen, brush);
}
