#pragma once
// Information panel of the time-alignment dialog: the speaker type name of one output and
// its delay in the two units the dialog's boxes are not showing. Texts are computed by
// SetChannel and Retranslate; painting reads the unit and the type. Never writes the model.
#include <QString>
#include <QWidget>

class DelayArrowWidget : public QWidget {
    Q_OBJECT
public:
    explicit DelayArrowWidget(QWidget* parent = nullptr);

    // Stores the output and recomputes its three value texts; schedules a repaint.
    void SetChannel(int ch);
    // Sets the three unit captions; does not repaint.
    void Retranslate();

    int Channel() const { return m_Channel; }
    // The two rows shown for a unit: value text and caption, first then second.
    QStringList RowTexts(int unit) const;
    // Title: the speaker type name of the output, empty when there is none.
    QString Title() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_Channel = 0;
    QString m_MsText;
    QString m_CmText;
    QString m_InchText;
    QString m_MsCaption;
    QString m_CmCaption;
    QString m_InchCaption;
};
