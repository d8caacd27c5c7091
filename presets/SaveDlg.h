#pragma once
// The name entry of a store: prefilled with the place's name, kept within 13 GBK bytes
// while typed; a valid confirmation writes the name into g_NewPresetName and accepts.
// Return and Enter confirm for an empty place; over a place that holds a program only a
// click on OK does. Modal, frameless, GUI thread only.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

#include "controls/FramelessHelper.h"

class QShortcut;

namespace Ui {
class SaveDlg;
}

// The 16-byte name field of the last confirmed name entry; zero at start.
extern uint8_t g_NewPresetName[16];

class SaveDlg : public QDialog {
    Q_OBJECT
public:
    explicit SaveDlg(QWidget* parent = nullptr);
    ~SaveDlg() override;

    // Prepares the dialog for stored program n (1..6); call once before running it.
    void SetSlot(int n);
    // The name as confirmed, trimmed.
    QString EnteredName() const { return m_EnteredName; }

private slots:
    void on_QB_CloseDlg_clicked();
    void on_QB_next_clicked();
    void on_QB_skip_clicked();
    void SLOT_CheckEditLimit(const QString& str);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void TakeNoKeys();

    QString m_EnteredName;
    std::unique_ptr<Ui::SaveDlg> ui;
    FramelessHelper m_Frameless{this};
    QString m_EditText;
    QShortcut* m_ReturnKey = nullptr;
};
