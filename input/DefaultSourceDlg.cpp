/*
 * Builds a small fixed-size dialog in code, with a prompt above a two-entry source box.
 * Construction runs in a strict order: the widgets and their object names come first, then the
 * slots are connected by those names, and then the prompt is fitted to its font. The box starts on
 * its first entry, and the choice lives only in the box, where SourceBox gives access to it.
 */
#include "input/DefaultSourceDlg.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "controls/ComBoxBtn.h"
#include "model/GlobalConstants.h"
#include "model/TextHelpers.h"

namespace {

constexpr int kWidth = 348;
constexpr int kHeight = 190;
constexpr double kDragStrip = 25;
const QRect kPromptGeometry(20, 60, 311, 31);

} // namespace

DefaultSourceDlg::DefaultSourceDlg(QWidget* parent) : QDialog(parent)
{
    BuildForm();
    // Qt pairs slots called on_object_signal with children of that object name, so it has to run
    // after BuildForm. Renaming a child or its slot breaks the connection without a compile error.
    QMetaObject::connectSlotsByName(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The system frame has its own title and close button, so the form's own ones are hidden.
    m_Close->hide();
    m_Title->hide();
    FitPrompt();
    const QString output = g_ThemeFolders.value(ThemeOutput);
    m_SourceBox->SetPixmaps(output + QStringLiteral("CH_Map_Normal"), output + QStringLiteral("CH_Map_Focus"));
    m_SourceBox->setCurrentIndex(0);
}

// The bottom edge stays fixed while the top moves. A one-line prompt keeps the height of 31 and y
// = 60. If the wrapped text needs 48, y becomes 60 + 31 - 48 = 43, and the prompt still ends just
// above 91, clear of the source box at 101.
void DefaultSourceDlg::FitPrompt()
{
    // Applies the style first, so the text is measured with the font it will be drawn in.
    m_Text->ensurePolished();
    // The width is fixed and the height practically unlimited, so only wrapping decides how tall
    // the result is.
    const QRect lines = m_Text->fontMetrics().boundingRect(QRect(0, 0, kPromptGeometry.width(), QWIDGETSIZE_MAX / 2),
                                                           Qt::AlignCenter | Qt::TextWordWrap, m_Text->text());
    // Never shrinks below the designed height.
    const int height = qMax(kPromptGeometry.height(), lines.height());
    m_Text->setGeometry(kPromptGeometry.x(), kPromptGeometry.bottom() + 1 - height, kPromptGeometry.width(), height);
}

void DefaultSourceDlg::BuildForm()
{
    setObjectName(QStringLiteral("DefaultSourceDlg"));
    setFixedSize(kWidth, kHeight);
    setWindowTitle(SingleLineTitle(tr("开机默认音源")));

    m_SourceBox = new ComBoxBtn(this);
    m_SourceBox->setObjectName(QStringLiteral("QCombo_DefSource"));
    m_SourceBox->setGeometry(130, 101, 91, 22);
    m_SourceBox->addItem(tr("模拟"));
    m_SourceBox->addItem(tr("播放器"));

    m_Text = new QLabel(tr("请选择开机默认音源："), this);
    m_Text->setObjectName(QStringLiteral("QLabel_BootSourceText"));
    m_Text->setGeometry(kPromptGeometry);
    m_Text->setAlignment(Qt::AlignCenter);
    // Has to agree with the TextWordWrap flag used to measure the prompt in FitPrompt.
    m_Text->setWordWrap(true);

    m_Title = new QLabel(tr("开机默认音源"), this);
    m_Title->setObjectName(QStringLiteral("QWidget_Title_Label"));
    m_Title->setGeometry(30, 2, 151, 25);
    m_Title->setMinimumWidth(100);
    m_Title->setMaximumSize(kWidth, 25);

    m_Close = new QPushButton(this);
    m_Close->setObjectName(QStringLiteral("QB_CloseDlg"));
    m_Close->setGeometry(320, 5, 16, 16);
    m_Close->setFixedSize(16, 16);
    m_Close->setCursor(Qt::PointingHandCursor);
}

void DefaultSourceDlg::on_QCombo_DefSource_currentIndexChanged(int) {}

void DefaultSourceDlg::on_QB_CloseDlg_clicked() { close(); }

void DefaultSourceDlg::mousePressEvent(QMouseEvent* event)
{
    m_Frameless.Press(event, FramelessHelper::InTopStrip(event, kDragStrip, false));
}

void DefaultSourceDlg::mouseReleaseEvent(QMouseEvent*) { m_Frameless.Release(); }

void DefaultSourceDlg::mouseMoveEvent(QMouseEvent* event) { m_Frameless.Move(event); }
