#pragma once
// The about box: model and serial number, PC software and unit firmware versions.
#include "controls/FramelessHelper.h"
#include <QDialog>
#include <QPoint>
#include <cstdint>
#include <memory>

namespace Ui {
class AboutDlg;
}

class AboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit AboutDlg(QWidget* parent = nullptr);
    ~AboutDlg() override;

    // The model label for a unit information record (system id 18, 48 bytes): the model
    // name, followed by " (S/N: <serial>)" when the serial text holds the model name.
    static QString ModelLabelText(const uint8_t* record18);

private slots:
    void on_QB_CloseDlg_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::AboutDlg> ui;
    FramelessHelper m_Frameless{this};
};
