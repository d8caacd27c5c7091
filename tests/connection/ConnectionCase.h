#pragma once
// A test case on the main window linked to units: one shell for the case, the model and
// the link's globals reset before each test, and a counter of a widget's shows.
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <memory>

#include "app/StatusHold.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/HID_UsbTool.h"
#include "model/GlobalConstants.h"
#include "tests/protocol/LinkTestSupport.h"
#include "tests/shell/ShellFixture.h"

class ConnectionCase {
protected:
    // Shows of a widget, counted.
    class ShowCounter : public QObject {
    public:
        explicit ShowCounter(QWidget* w) { w->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* e) override
        {
            shows += e->type() == QEvent::Show;
            return false;
        }
        int shows = 0;
    };

    std::unique_ptr<ShellFixture> shell;

    void StartCase()
    {
        ResetModel();
        shell = std::make_unique<ShellFixture>();
        HID_UsbTool::SetReopenTimeLimit(2000);
    }

    // No link, no device, no upgrade, no hold and nothing shown.
    void StartTest()
    {
        ResetModel();
        g_UsbLinked = false;
        g_DeviceOpen = false;
        g_DevicePath.clear();
        g_UpgradeMode = 0;
        g_UpgradeInProgress = 0;
        StatusHold::Instance().Clear();
        shell->presenter.clear();
    }
};
