/*
 * Hands the parent to QWidget, which deletes the row with it.
 */
#include "controls/LinkMenuItem.h"

LinkMenuItem::LinkMenuItem(QWidget* parent) : QWidget(parent) {}
