/*
 * Makes the row a child of the parent, which deletes it.
 */
#include "controls/MyMenuItem.h"

MyMenuItem::MyMenuItem(QWidget* parent) : QWidget(parent) {}
