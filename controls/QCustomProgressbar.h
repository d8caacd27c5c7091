#pragma once
// Round progress indicator: a background picture with a front picture revealed as a
// clockwise pie from 12 o'clock, and a fixed caption.
#include <QPixmap>
#include <QWidget>

class QCustomProgressbar : public QWidget {
    Q_OBJECT
public:
    explicit QCustomProgressbar(QWidget* parent = nullptr);

    void SetValue(int value);
    void SetMaximum(int maximum);
    int Value() const { return m_Value; }
    int Maximum() const { return m_Maximum; }
    // Pie angle in degrees for the current value.
    int Angle() const;
    // Folder of the skin pictures ("Processbar/progress_back" and "..._front" below it).
    void SetThemeRoot(const QString& root);

signals:
    void hideShade();

public slots:
    void ResetPersent();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadPictures();

    int m_Value = 0;
    int m_Maximum = 100;
    QString m_ThemeRoot = QStringLiteral(":/Theme/Default/");
    QPixmap m_Back;
    QPixmap m_Front;
    bool m_PicturesLoaded = false;
};
