#pragma once
// A menu row: a word-wrapped title and a small delete button, filled while the mouse is
// over it. A left release on the row emits clicked(title), the button delItem(title).
// Nothing places it yet. Sizes are design pixels, not scaled.
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

class CPFMenuItem : public QWidget {
    Q_OBJECT
public:
    CPFMenuItem(QWidget* parent, const QString& title);
    ~CPFMenuItem() override;

    bool IsHovered() const { return m_Hovered; }

signals:
    void clicked(QString title);
    void delItem(QString title);

private slots:
    void On_Del_Item_Func();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_Title;
    QLabel* m_TitleLabel;
    QPushButton* m_DelButton;
    QHBoxLayout* m_Layout;
    bool m_Hovered = false;
};
