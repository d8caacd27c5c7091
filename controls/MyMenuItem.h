#pragma once
// Caption row of a pop-up menu (the widget of a widget action); a plain container
// whose class name the style sheet and the code can tell apart.
#include <QWidget>

class MyMenuItem : public QWidget {
    Q_OBJECT
public:
    explicit MyMenuItem(QWidget* parent = nullptr);
};
