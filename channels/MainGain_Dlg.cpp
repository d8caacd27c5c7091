/*
 * Keeps a slider, a spin box and a mute button in step with the main volume and the main on byte
 * in the system records. A move of the slider or the spin goes through ApplyVolume, which writes
 * the record, and the slot then sets the other control. The compare with the stored volume keeps
 * the two from answering each other endlessly. The mute click flips the on byte and leaves the
 * volume as it is. The class has no signals of its own, so its result is found in the records.
 */
#include "channels/MainGain_Dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "channels/OutputHost.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "controls/myPushButton.h"
#include "model/ByteOrder.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/ValueRanges.h"

namespace {

constexpr int kEditHoldMs = 800;
constexpr int kMaxMainVolume = kMainVolumeRange.maximum;

int StoredVolume() { return ReadS16(g_SystemRecords + kSysMainVolume); }

void HoldStatus()
{
    // Without a host there is nothing to hold, and the edit goes ahead all the same.
    if (OutputHost* host = OutputHost::instance())
        host->HoldStatusUpdate(kEditHoldMs);
}

QString OutputPicture(const char* name) { return g_ThemeFolders.value(ThemeOutput) + QLatin1String(name); }

} // namespace

MainGain_Dlg::MainGain_Dlg(QWidget* parent) : QWidget(parent)
{
    // Has to come first: the rest of the constructor uses the widgets made here, and
    // connectSlotsByName finds the mute button by the object name it gets there.
    BuildForm();
    QMetaObject::connectSlotsByName(this);

    QSlider_Gain->SetGroovePixmaps(OutputPicture("MainVol_Back"), OutputPicture("MainVol_Back2"));
    QSlider_Gain->SetHandlePixmaps(OutputPicture("Out_Gain_Thumb"), OutputPicture("Out_Gain_Thumb"));
    QSlider_Gain->SetMargins(4, 3, 6, 0);
    QSP_Gain->SetRange(0, kMaxMainVolume);
    QSlider_Gain->SetRange(0, kMaxMainVolume);
    QSP_Gain->SetKind(KindMainVolume, false);
    QSP_Gain->SetStep(1);
    // Normal and hover show the muted output; checked means the output is on.
    QButton_GainMute->SetPixmaps(OutputPicture("MUTESel"), OutputPicture("MUTESel"), OutputPicture("MUTENormal"),
                                 OutputPicture("MUTEFocus"), QString(), QString());

    // Connected after the ranges are set, so a value moved by the setup cannot reach ApplyVolume
    // and overwrite the stored volume.
    connect(QSlider_Gain, &PixmapSlider::valueChanged, this, &MainGain_Dlg::SLOT_UpdateGainToEdit);
    connect(QSP_Gain, &NumSpin::spinValue_Changed, this, &MainGain_Dlg::SLOT_UpdateGainToSlider);
}

MainGain_Dlg::~MainGain_Dlg()
{
    // A focused spin applies its text while the children go; the panel is gone by then.
    disconnect(QSP_Gain, nullptr, this, nullptr);
}

void MainGain_Dlg::BuildForm()
{
    setObjectName(QStringLiteral("MainGain_Dlg"));
    resize(488, 61);
    setWindowTitle(QStringLiteral("Form"));

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const QMargins m = gridLayout->contentsMargins();
    gridLayout->setContentsMargins(m.left(), 0, m.right(), 0);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(10);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    MainGainlabel = new QLabel(this);
    MainGainlabel->setObjectName(QStringLiteral("MainGainlabel"));
    MainGainlabel->setAlignment(Qt::AlignCenter);
    horizontalLayout->addWidget(MainGainlabel);

    QButton_GainMute = new myPushButton(this);
    QButton_GainMute->setObjectName(QStringLiteral("QButton_GainMute"));
    QButton_GainMute->setFocusPolicy(Qt::NoFocus);
    horizontalLayout->addWidget(QButton_GainMute);

    QSlider_Gain = new PixmapSlider(this);
    QSlider_Gain->setObjectName(QStringLiteral("QSlider_Gain"));
    QSlider_Gain->setMinimumSize(80, 0);
    horizontalLayout->addWidget(QSlider_Gain);

    QSP_Gain = new NumSpin(this);
    QSP_Gain->setObjectName(QStringLiteral("QSP_Gain"));
    horizontalLayout->addWidget(QSP_Gain);

    // The row layout was made without a parent; the grid takes ownership of it here.
    gridLayout->addLayout(horizontalLayout, 0, 0);
    Retranslate();
}

void MainGain_Dlg::RefreshData()
{
    const int volume = StoredVolume();
    QSlider_Gain->SetValue(volume, false);
    QSP_Gain->SetValueChecked(volume);
    QButton_GainMute->SetChecked(g_SystemRecords[kSysMainOn] != 0);
}

void MainGain_Dlg::Retranslate() { MainGainlabel->setText(tr("总音量")); }

void MainGain_Dlg::ApplyVolume(int volume)
{
    // An equal value ends here, before the switch-on below, so a control that merely repeats the
    // stored volume does not unmute the output.
    if (volume == StoredVolume())
        return;
    HoldStatus();
    WriteS16(g_SystemRecords + kSysMainVolume, volume);
    // Moving the volume always switches the master output on.
    if (g_SystemRecords[kSysMainOn] == 0) {
        g_SystemRecords[kSysMainOn] = 1;
        QButton_GainMute->SetChecked(true);
    }
}

void MainGain_Dlg::SLOT_UpdateGainToEdit(int mGain)
{
    ApplyVolume(mGain);
    // The record is already written, so a report from the spin would find its value stored and
    // stop.
    QSP_Gain->SetValueChecked(mGain);
}

void MainGain_Dlg::SLOT_UpdateGainToSlider(int mGain)
{
    ApplyVolume(mGain);
    QSlider_Gain->SetValue(mGain, false);
}

void MainGain_Dlg::on_QButton_GainMute_clicked()
{
    HoldStatus();
    // The checked state before the click, where checked means on. Since the volume bytes are not
    // touched, unmuting returns to the same level.
    const bool on = QButton_GainMute->IsChecked();
    g_SystemRecords[kSysMainOn] = on ? 0 : 1;
    QButton_GainMute->SetChecked(!on);
}
