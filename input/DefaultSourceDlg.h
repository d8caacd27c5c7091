#pragma once
// Start-up source dialog: asks for the unit's default source at power-on (analogue input
// or player). Its form is built in code; it keeps the system frame and is not scaled.
// Nothing in the program opens it, and its choice is stored nowhere.
#include <QDialog>

#include "controls/FramelessHelper.h"

class ComBoxBtn;
class QLabel;
class QPushButton;

class DefaultSourceDlg : public QDialog {
    Q_OBJECT
public:
    explicit DefaultSourceDlg(QWidget* parent = nullptr);

    ComBoxBtn* SourceBox() const { return m_SourceBox; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void on_QCombo_DefSource_currentIndexChanged(int index);
    void on_QB_CloseDlg_clicked();

private:
    void BuildForm();
    // The prompt wraps where the screen's font makes it wider than the form, and grows
    // upwards, clear of the box below it.
    void FitPrompt();

    ComBoxBtn* m_SourceBox = nullptr;
    QLabel* m_Text = nullptr;
    QLabel* m_Title = nullptr;
    QPushButton* m_Close = nullptr;
    FramelessHelper m_Frameless{this};
};
