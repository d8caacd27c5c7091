#pragma once
// Label that can act as a small button and recolours its text through a style sheet.
#include <QFont>
#include <QLabel>

class NumLabel : public QLabel {
    Q_OBJECT
public:
    explicit NumLabel(QWidget* parent = nullptr);

    void SetTextColor(const QString& colour);
    void Highlight();
    void Unhighlight();
    // Clickable labels show the pointing hand and emit clicked() on a left release.
    void SetClickable(bool enable);
    // Shows a picture, scaled to the screen, in a child label at the label's top left.
    void SetIcon(const QString& path);
    void SetFontPointSize(int size);
    void SetBold(bool bold);

    QString TextColor() const { return m_colour; }
    bool IsClickable() const { return m_clickable; }
    QLabel* Icon() const { return m_icon; }

signals:
    void clicked();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString m_colour = QStringLiteral("#666");
    QString m_highlightColour = QStringLiteral("#F00");
    QString m_normalColour = QStringLiteral("#666");
    QFont m_font;
    bool m_clickable = false;
    QLabel* m_icon = nullptr;
};
