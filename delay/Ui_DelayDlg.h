#pragma once
// Form of the time-alignment dialog: the car plan with an A and a B speaker picture and
// delay box for every speaker type 1..31, the caption, minimise and close buttons, the
// unit selector, the captions of the strip row and a hidden focus sink. Built from one
// table in creation order (design pixels); the dialog scales it afterwards.
#include <QList>

class ComBoxBtn;
class MuteButton;
class NumSpin;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class Ui_DelayDlg {
public:
    // Creates every widget, retranslates and connects the dialog's slots by name.
    void setupUi(QDialog* dialog);
    // Texts in the context "DelayDlg"; the selector's items are replaced in place.
    void retranslateUi(QDialog* dialog);

    QLabel* QWidget_Title_Label = nullptr;
    QPushButton* QB_minimize = nullptr;
    QPushButton* QB_CloseDlg = nullptr;
    ComBoxBtn* QCOMBOX_DelayUint = nullptr;
    QLabel* label_CH = nullptr;
    QLabel* label_CH_Gain = nullptr;
    QLabel* label_CH_Phase = nullptr;
    QLineEdit* lineEdit_KILLFOCUS = nullptr;
    // The eight centre rows, layoutWidget, layoutWidget_2 .. layoutWidget_8.
    QList<QWidget*> Rows;
    // Pictures and boxes in creation order; picture i and box i belong to one type and set.
    QList<MuteButton*> Pictures;
    QList<NumSpin*> Boxes;
};
