#pragma once
// How the window benchmarks start: offscreen, the settings in a folder of their own, the
// parameter model, then the application with its resources and the real skin.
// Made first thing in main() and kept until it returns.
#include <QApplication>
#include <QTemporaryDir>

class BenchStart {
public:
    BenchStart(int& argc, char** argv);

private:
    // Everything that has to come before the application.
    struct BeforeApp {
        BeforeApp();
        QTemporaryDir settingsDir;
    };

    BeforeApp m_BeforeApp;
    QApplication m_App;
};
