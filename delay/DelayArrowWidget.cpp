/*
 * Shows one output's delay in the two units that are not the current display unit, under the name
 * of its speaker type. SetChannel formats the delay in all three units and keeps the texts;
 * paintEvent picks two of them by g_DelayUnit. A unit change therefore needs just a repaint, but a
 * changed delay needs SetChannel again.
 */
#include "delay/DelayArrowWidget.h"

#include <QPainter>
#include <QPixmap>

#include "delay/DelayUnits.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/PictureCache.h"
#include "model/UiScale.h"

DelayArrowWidget::DelayArrowWidget(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    Retranslate();
    setFixedSize(ScaleTrunc(85), ScaleTrunc(86));
}

void DelayArrowWidget::SetChannel(int ch)
{
    m_Channel = ch;
    if (ch >= 0 && ch < kOutputCount) {
        // Milliseconds keep three decimals (1.5 gives "1.500"); the lengths get six significant
        // digits without trailing zeros (12.34567 gives "12.3457", 34 gives "34").
        m_MsText = QString::number(DelayInUnit(ch, kDelayUnitMs), 'f', 3);
        m_CmText = QString::number(DelayInUnit(ch, kDelayUnitCm), 'g', 6);
        m_InchText = QString::number(DelayInUnit(ch, kDelayUnitInch), 'g', 6);
    } else {
        m_MsText.clear();
        m_CmText.clear();
        m_InchText.clear();
    }
    update();
}

void DelayArrowWidget::Retranslate()
{
    m_MsCaption = tr("毫秒");
    m_CmCaption = tr("厘米");
    m_InchCaption = tr("英寸");
}

QStringList DelayArrowWidget::RowTexts(int unit) const
{
    switch (unit) {
    case kDelayUnitMs:
        return {m_CmText, m_CmCaption, m_InchText, m_InchCaption};
    case kDelayUnitCm:
        return {m_MsText, m_MsCaption, m_InchText, m_InchCaption};
    case kDelayUnitInch:
        return {m_MsText, m_MsCaption, m_CmText, m_CmCaption};
    // An unknown unit gives no rows, and paintEvent then stops after the title.
    default:
        return {};
    }
}

QString DelayArrowWidget::Title() const
{
    if (m_Channel < 0 || m_Channel >= kOutputCount)
        return QString();
    return g_SpeakerTypeNames.value(SpeakerType(m_Channel));
}

void DelayArrowWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    const QPixmap picture = CachedPicture(g_ThemeFolders.value(ThemeRoot) + QStringLiteral("Sound/DelayAllUint"));
    painter.drawPixmap(QRect(0, 0, width(), height()), picture);
    painter.setPen(QColor("#fff"));
    painter.drawText(QRect(0, 0, width(), ScaleTrunc(30)), Qt::AlignCenter, Title());
    const QStringList rows = RowTexts(g_DelayUnit);
    // The loop below reads indexes 0 to 3, so a list of another length must not reach it.
    if (rows.size() != 4)
        return;
    const int valueX = ScaleTrunc(8);
    const int captionX = ScaleTrunc(48);
    // drawText with a point takes y as the text's baseline, not its top. Row 1 uses rows[2] as
    // value and rows[3] as caption.
    const int baselines[] = {ScaleTrunc(50), ScaleTrunc(75)};
    for (int r = 0; r < 2; ++r) {
        painter.drawText(valueX, baselines[r], rows[2 * r]);
        painter.drawText(captionX, baselines[r], rows[2 * r + 1]);
    }
}
