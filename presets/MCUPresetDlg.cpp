/*
 * Builds the strip in code and runs the one slot dialog it may have open. Both buttons lead to
 * OpenSlotDialog, which differs only in the mode it sets. m_OpenDialog is the owning pointer: the
 * dialog is created without a parent, so the strip deletes it on replacement, on the dialog's
 * closeDlg signal and in the destructor. The pointer must be null whenever no dialog is held,
 * since Retranslate and OpenSlotDialog use it after a plain null test.
 */
#include "presets/MCUPresetDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

#include "controls/TransientOwner.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"

namespace {

QPushButton* PanelButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setContextMenuPolicy(Qt::NoContextMenu);
    button->setToolTip(QString());
    return button;
}

} // namespace

MCUPresetDlg::MCUPresetDlg(QWidget* parent) : QWidget(parent)
{
    BuildForm();
    Retranslate();
    connect(m_ReadButton, &QPushButton::clicked, this, &MCUPresetDlg::on_QB_Read_MCUPreset_clicked);
    connect(m_WriteButton, &QPushButton::clicked, this, &MCUPresetDlg::on_QB_Write_MCUPreset_clicked);
}

// Needed because the dialog has no parent to delete it; deleting null does nothing.
MCUPresetDlg::~MCUPresetDlg() { delete m_OpenDialog; }

void MCUPresetDlg::BuildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MCUPresetDlg"));
    resize(263, 37);
    setWindowTitle(QStringLiteral("Form"));

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // Only top and bottom go to zero; the side margins stay those of the current style.
    const QMargins styleMargins = grid->contentsMargins();
    grid->setContentsMargins(styleMargins.left(), 0, styleMargins.right(), 0);

    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(15);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_Caption = new QLabel(this);
    m_Caption->setObjectName(QStringLiteral("MCUPresetlabel"));
    m_Caption->setAlignment(Qt::AlignCenter);
    row->addWidget(m_Caption);
    m_ReadButton = PanelButton(this, "QB_Read_MCUPreset");
    row->addWidget(m_ReadButton);
    m_WriteButton = PanelButton(this, "QB_Write_MCUPreset");
    row->addWidget(m_WriteButton);
    grid->addLayout(row, 0, 0);
}

// Also passes a language change on to the open dialog. The constructor calls it too, when there is
// none yet.
void MCUPresetDlg::Retranslate()
{
    m_Caption->setText(tr("预置音效"));
    m_ReadButton->setText(tr("调用"));
    m_WriteButton->setText(tr("保存"));
    if (m_OpenDialog)
        m_OpenDialog->Retranslate();
}

void MCUPresetDlg::on_QB_Read_MCUPreset_clicked() { OpenSlotDialog(true); }

void MCUPresetDlg::on_QB_Write_MCUPreset_clicked() { OpenSlotDialog(false); }

void MCUPresetDlg::OpenSlotDialog(bool recall)
{
    // The old dialog can be deleted on the spot: this runs from a button of the strip, not from
    // within one of the dialog's slots.
    if (m_OpenDialog) {
        m_OpenDialog->close();
        delete m_OpenDialog;
        m_OpenDialog = nullptr;
    }
    m_OpenDialog = new MCUPreset_Load_Save_Dlg();
    connect(m_OpenDialog, &MCUPreset_Load_Save_Dlg::closeDlg, this, &MCUPresetDlg::SLOT_DeleteDlg);
    // Set before show(), so the dialog comes up with the right title and its clicks already do the
    // right thing.
    m_OpenDialog->SetMode(recall);
    TransientOwner::Attach(m_OpenDialog, window());
    m_OpenDialog->show();
}

// The signal comes from the dialog's own close slot: delete it from the event loop.
void MCUPresetDlg::SLOT_DeleteDlg()
{
    if (m_OpenDialog)
        m_OpenDialog->deleteLater();
    // Cleared at once, although the object lives on until the event loop deletes it. A click in
    // between then opens a new dialog and does not touch the dying one.
    m_OpenDialog = nullptr;
}
