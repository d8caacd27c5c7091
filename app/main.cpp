#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSplashScreen>

#include "app/Startup.h"
#include "model/ParameterModel.h"
#include "model/TextHelpers.h"

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    InitParameterModel();
    QApplication app(argc, argv);
    if (!GbkCodecAvailable()) {
        QMessageBox::critical(nullptr, QStringLiteral("ZRV-K720M"),
                              QStringLiteral("The GBK text codec is missing; the program cannot start."));
        return 1;
    }
    QSplashScreen* splash = RunStartupSteps();
    QLabel label(QStringLiteral("ZRV-K720M"));
    label.show();
    splash->finish(&label);
    splash->deleteLater();
    return app.exec();
}
