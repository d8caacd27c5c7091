/*
 * Shows how far a firmware transfer has come and stays open until Finish(). Reports enter through
 * SetHexPersent(), which moves the bar and passes a percentage to SetHexProcess() for the status
 * line. The percentage factor is worked out once, during construction, from
 * g_UpgradeSession.frameTotal, so the file must be parsed before this dialog is created.
 */
#include "upgrade/UpgradeProcessDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyleOption>

#include "controls/FormScaling.h"
#include "controls/TextFit.h"
#include "device/firmware/UpgradeGlobals.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"

namespace {

constexpr int kDesignWidth = 330;
constexpr int kDesignHeight = 228;
constexpr double kDragStrip = 150;
constexpr int kTextTop = 196;
constexpr int kTextHeight = 21;

} // namespace

UpgradeProcessDlg::UpgradeProcessDlg(QWidget* parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("UpgradeProcessDlg"));
    resize(kDesignWidth, kDesignHeight);
    setMinimumSize(kDesignWidth, kDesignHeight);

    // The caption in the background's title strip, as the firmware dialog has it.
    m_Title = new QLabel(this);
    m_Title->setObjectName(QStringLiteral("QWidget_Title_Label"));
    m_Title->setGeometry(10, 4, 291, 20);

    m_Text = new QLabel(this);
    m_Text->setObjectName(QStringLiteral("Qlabel_Upgrade_Text"));
    m_Text->setGeometry(0, kTextTop, kDesignWidth, kTextHeight);
    m_Text->setAlignment(Qt::AlignCenter);
    m_Text->setWordWrap(true);

    m_Bar = new QProgressBar(this);
    m_Bar->setObjectName(QStringLiteral("QUpgrade_Bar"));
    m_Bar->setGeometry(20, 170, 291, 20);
    m_Bar->setValue(24);
    m_Bar->setTextVisible(false);

    setWindowTitle(SingleLineTitle(tr("固件升级中，请勿关闭")));
    m_Title->setText(windowTitle());
    m_Text->setText(tr("固件升级中，请勿关闭！"));
    QMetaObject::connectSlotsByName(this);
    InitDialog();
}

void UpgradeProcessDlg::InitDialog()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Minimum and maximum both 0 make QProgressBar show its busy animation.
    m_Bar->setMinimum(0);
    m_Bar->setMaximum(0);
    const int total = g_UpgradeSession.frameTotal;
    PercentFactor = total > 0 ? 100.0 / total : 0.0;
    ScaleDescendantsFixed(this);
    setMinimumSize(ScaleTrunc(kDesignWidth), ScaleTrunc(kDesignHeight));
    resize(ScaleTrunc(kDesignWidth), ScaleTrunc(kDesignHeight));
    // Last, so that the size and place it gives the status line are the ones that stay.
    FitStatusLine();
}

void UpgradeProcessDlg::FitStatusLine()
{
    // Applies the style first, so the metrics below belong to the font that will be drawn.
    m_Text->ensurePolished();
    const int margin = TextFitMargin();
    const int room = ScaleTrunc(kDesignWidth) - 2 * margin;
    const QRect lines = m_Text->fontMetrics().boundingRect(QRect(0, 0, room, QWIDGETSIZE_MAX / 2),
                                                           int(m_Text->alignment()) | Qt::TextWordWrap, m_Text->text());
    const int height = qMax(ScaleTrunc(kTextHeight), lines.height());
    m_Text->setFixedSize(room, height);
    m_Text->move(margin, ScaleTrunc(kTextTop));
    // A second line makes the dialog taller, never narrower or shorter than its form.
    const int below = ScaleTrunc(kDesignHeight) - ScaleTrunc(kTextTop + kTextHeight);
    // At scale 1 the form leaves 11 pixels below the line: a text 42 high gives 196 + 42 + 11 =
    // 249, one of 21 the usual 228.
    const int dialogHeight = qMax(ScaleTrunc(kDesignHeight), m_Text->y() + height + below);
    // Also true when a text gets shorter again, so the dialog shrinks back to its form height.
    if (dialogHeight != minimumHeight()) {
        setMinimumHeight(dialogHeight);
        resize(width(), dialogHeight);
    }
}

void UpgradeProcessDlg::SetHexPersent(int n)
{
    const int total = g_UpgradeSession.frameTotal;
    // Report 1 leaves the bar alone, report 2 sets the value to 2, and report 3 finds that 2 and
    // sets the real range. Reports must pass through 2, or the bar stays busy.
    if (m_Bar->value() == 2)
        m_Bar->setMaximum(total);
    if (n > 1) {
        // A report past the total (the finishing command's answer) keeps the bar full.
        const int shown = (m_Bar->maximum() > 0 && n > total) ? total : n;
        // QProgressBar ignores a value above its maximum, so an uncapped late report would leave
        // the bar where it was.
        m_Bar->setValue(shown);
    }
    // With a total of 400 the factor is 0.25: report 50 reads 12.50%, and report 401 is held at
    // 100.00%.
    double percent = n * PercentFactor;
    if (percent > 100.0)
        percent = 100.0;
    SetHexProcess(QString::number(percent, 'f', 2) + QLatin1Char('%'));
}

void UpgradeProcessDlg::SetHexProcess(const QString& text)
{
    m_Text->setText(tr("固件升级中，当前进度：%1").arg(text));
    FitStatusLine();
}

void UpgradeProcessDlg::Finish()
{
    // Must come before close(), since closeEvent() refuses while it is false.
    m_Ended = true;
    close();
}

void UpgradeProcessDlg::paintEvent(QPaintEvent*)
{
    // A widget with its own paintEvent() has to draw its style sheet background itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void UpgradeProcessDlg::mousePressEvent(QMouseEvent* event)
{
    if (m_Frameless.Press(event, FramelessHelper::InTopStrip(event, kDragStrip, false)))
        event->accept();
}

void UpgradeProcessDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (m_Frameless.IsDragging()) {
        m_Frameless.Move(event);
        event->accept();
    }
}

void UpgradeProcessDlg::mouseReleaseEvent(QMouseEvent*) { m_Frameless.Release(); }

void UpgradeProcessDlg::closeEvent(QCloseEvent* event)
{
    // Closing mid-transfer would leave the unit's loader half written.
    if (m_Ended)
        event->accept();
    else
        event->ignore();
}

void UpgradeProcessDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape would lead to reject(), which hides the dialog without asking closeEvent(), so it is
    // swallowed here until the upgrade has ended.
    if (event->key() == Qt::Key_Escape && !m_Ended) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
