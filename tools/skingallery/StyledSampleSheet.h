#pragma once
// Gallery section of plain Qt widgets named like the forms' objects, under the skin
// style sheet, so the sheet and the pictures can be judged together.

#include <QImage>

class StyledSampleSheet {
public:
    static QImage Render(int width);
};
