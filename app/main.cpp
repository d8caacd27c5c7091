#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include "model/ParameterModel.h"
#include "model/TextHelpers.h"

int main(int argc, char* argv[])
{
    InitParameterModel();
    QApplication app(argc, argv);
    if (!GbkCodecAvailable()) {
        QMessageBox::critical(nullptr, QStringLiteral("ZRV-K720M"),
                              QStringLiteral("The GBK text codec is missing; the program cannot start."));
        return 1;
    }
    QLabel label(QStringLiteral("ZRV-K720M"));
    label.show();
    return app.exec();
}
