#pragma once
// Row of a link pop-up menu (the widget of a widget action); a plain container
// whose class name the style sheet and the code can tell apart.
#include <QWidget>

class LinkMenuItem : public QWidget {
    Q_OBJECT
public:
    explicit LinkMenuItem(QWidget* parent = nullptr);
};
