#pragma once
// Form of the speaker layout page: 62 speaker buttons (an A and a B button per speaker
// type 1..31) on the car plan, the centre types in four row containers. Built from one
// table in creation order; sizes and positions in design pixels.
#include <QList>

class MuteButton;
class QWidget;

class Ui_SpeakerForm {
public:
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);

    // All buttons in creation order.
    QList<MuteButton*> Buttons;
    QWidget* layoutWidget = nullptr;
    QWidget* layoutWidget_2 = nullptr;
    QWidget* layoutWidget_3 = nullptr;
    QWidget* layoutWidget_4 = nullptr;
};
