#pragma once
// The main window under test: the shell fixture, a window the rows of a data-driven test
// share, and the finders the main window's tests use.
#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "app/LoadDisplayDlg.h"
#include "app/OptionsMenuBtn.h"
#include "app/SetLanguage.h"
#include "channels/OutEQControls.h"
#include "controls/myPushButton.h"
#include "device/hid/DeviceGlobals.h"
#include "model/ChooserFolder.h"
#include "model/UiScale.h"
#include "tests/shell/ShellFixture.h"
#include "tests/shell/WindowLookup.h"

inline QList<int> Stretches(const QBoxLayout* layout)
{
    QList<int> values;
    for (int i = 0; i < layout->count(); ++i)
        values.append(layout->stretch(i));
    return values;
}

class MainWindowCase {
protected:
    std::unique_ptr<ShellFixture> fixture;
    // The window the rows of one data-driven test share while they ask for the same
    // language to build it in: building one per row took most of the tests' time.
    QByteArray rowWindowFor;
    int rowWindowLanguage = 0;
    std::unique_ptr<MXQ736> rowWindow;

    // The style sheet is set again only when the scale changes: setting it repolishes
    // every window alive.
    float skinScale = 0.0f;
    void UseScale(float scale)
    {
        if (scale != skinScale)
            UseSkinAtScale(scale);
        skinScale = scale;
    }

    MXQ736& RowWindow(int builtIn = 2)
    {
        if (!rowWindow || rowWindowLanguage != builtIn) {
            rowWindow.reset();
            UseLanguage(builtIn);
            rowWindow = std::make_unique<MXQ736>();
            rowWindowLanguage = builtIn;
        }
        return *rowWindow;
    }

    void StartCase()
    {
        InitParameterModel();
        fixture = std::make_unique<ShellFixture>();
    }

    void StartTest()
    {
        if (rowWindowFor != QTest::currentTestFunction()) {
            rowWindow.reset();
            rowWindowFor = QTest::currentTestFunction();
        }
        UseScale(1.0f);
        UseLanguage(2);
        g_DataLocked = 0;
        g_UsbLinked = false;
        fixture->presenter.clear();
        fixture->presenter.messageAnswers.clear();
    }

    void EndCase()
    {
        rowWindow.reset();
        fixture.reset();
    }
};

// A main window kept for one scale and language, shown: the dialogs reach the program
// through it, and rows of the same scale and language share it.
class ScaledWindowCase : protected MainWindowCase {
protected:
    std::unique_ptr<MXQ736> window;
    float windowScale = 0.0f;
    int windowLanguage = 0;

    MXQ736& WindowAt(float scale, int lang)
    {
        if (!window || windowScale != scale || windowLanguage != lang) {
            window.reset();
            UseScale(scale);
            UseLanguage(lang);
            window = std::make_unique<MXQ736>();
            window->show();
            windowScale = scale;
            windowLanguage = lang;
        }
        return *window;
    }

    void StartRow()
    {
        fixture->presenter.clear();
        g_DataLocked = 0;
        g_UsbLinked = false;
    }

    void EndScaledCase()
    {
        window.reset();
        EndCase();
        g_UiScale = 1.0f;
    }
};
