#pragma once
// The main window on a device backend, for tests that link it to virtual or fake units.
// The link keeps the program's own reply limit, so a loaded machine never times a reply
// out; a test about time-outs sets a short one itself.
#include <QLabel>
#include <QtTest>

#include <memory>

#include "app/MXQ736.h"
#include "device/link/DataCommunication.h"
#include "device/hid/DeviceBackend.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/HID_UsbTool.h"

// A window on a backend; the backend outlives the window.
struct LinkedWindow {
    std::unique_ptr<MXQ736> window;

    explicit LinkedWindow(DeviceBackend* backend)
    {
        SetDeviceBackend(backend);
        window = std::make_unique<MXQ736>();
        LinkSettings& s = window->LinkSettingsForLinks();
        s.replyTimeoutMs = 5000;
        s.readSliceMs = 20;
    }
    ~LinkedWindow()
    {
        window->StopCommunication();
        HID_UsbTool().CloseUSB();
        window.reset();
        SetDeviceBackend(nullptr);
    }

    bool waitLinkedAndRead(int ms = 20000)
    {
        return QTest::qWaitFor([this] { return readDone(); }, ms);
    }
    bool readDone() const
    {
        DataCommunication* link = window->Link();
        return g_UsbLinked && link && link->IsIdle() && !window->findChild<QLabel*>("QLabel_CurEffName")->text().isEmpty();
    }
    // Linked, read and with nothing left to send.
    bool linkAndSettle()
    {
        window->ConnectUSB(false);
        return waitLinkedAndRead() && waitIdle();
    }
    bool waitIdle(int ms = 20000)
    {
        auto idle = [this] { return !window->Link() || window->Link()->IsIdle(); };
        if (!QTest::qWaitFor(idle, ms))
            return false;
        QTest::qWait(40);
        return QTest::qWaitFor(idle, ms);
    }
};
