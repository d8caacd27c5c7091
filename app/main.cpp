/*
 * Brings the program up in a fixed order: signal handlers and platform choice first, then the
 * application object, the codec check, the start-up steps and the main window. Signals go to the
 * window once it exists. The event loop starts only if the window has not been shut down by then.
 */
#include <QApplication>
#include <QMessageBox>
#include <QSplashScreen>
#include <QTimer>

#include "app/MXQ736.h"
#include "app/SessionPlatform.h"
#include "app/ShutdownSignals.h"
#include "app/Startup.h"
#include "model/ParameterModel.h"
#include "model/TextHelpers.h"

int main(int argc, char* argv[])
{
    ShutdownSignals::InstallHandlers();
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    InitParameterModel();
    // Qt picks its platform plugin inside the QApplication constructor, so a choice made later
    // would have no effect.
    ChooseSessionPlatform();
    QApplication app(argc, argv);
    // A signal caught during start-up still ends the program through the window.
    ShutdownSignals stopSignals;
    if (!GbkCodecAvailable()) {
        QMessageBox::critical(nullptr, QStringLiteral("ZRV-K720M"),
                              QStringLiteral("The GBK text codec is missing; the program cannot start."));
        return 1;
    }
    QSplashScreen* splash = RunStartupSteps();
    MXQ736 window;
    QObject::connect(&stopSignals, &ShutdownSignals::received, &window, &MXQ736::OnStopSignal);
    qApp->installEventFilter(&window);
    window.show();
    splash->finish(&window);
    splash->deleteLater();
    if (stopSignals.HasReceived())
        window.ShutDown();
    // Ended while starting up: no event loop to leave.
    if (window.IsShutDown())
        return 0;
    QTimer::singleShot(AutoConnectDelayMs(), &window, &MXQ736::SLOT_AutoConnectUSB);
    return app.exec();
}
