// Firmware chunk stream against the virtual loader at 1 ms per report, compared with the
// wire's own limit: one 64-byte report out and one in per chunk; once with the reports
// alone and once through the shown progress dialog, as the program shows them.
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVector>

#include "device/link/DataCommunication.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/HID_UsbTool.h"
#include "device/virtual/VirtualBackend.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/firmware/UpgradeStart.h"
#include "device/virtual/VirtualUnit.h"
#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "upgrade/FirmwareFile.h"
#include "upgrade/UpgradeProcessDlg.h"

namespace {

QByteArray Filler(int size, int seed)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(uint8_t(i * 7 + seed));
    return data;
}

struct Run {
    bool ok = false;
    QVector<qint64> progressAtNs;  // arrival of progress value i + 1
};

// withDialog: the reports also go to a shown progress dialog, as the main window forwards them.
Run Upgrade(VirtualBackend& backend, const FirmwareTransfer& transfer, bool withDialog)
{
    HID_UsbTool tool;
    Run run;
    if (!tool.FindDevices())
        return run;
    g_UpgradeDevicePaths = g_DevicePaths;
    g_UpgradeDeviceIndex = 0;
    g_DevicePath = g_DevicePaths.at(0);
    if (!tool.OpenDevice())
        return run;
    DataCommunication link;
    link.Settings().upgradeTimeScale = 0.05;  // short restart waits; the chunks are not waited for
    QElapsedTimer clock;
    QObject::connect(&link, &DataCommunication::submitPersent, [&](int p) {
        if (p == run.progressAtNs.size() + 1)
            run.progressAtNs.append(clock.nsecsElapsed());
    });
    QObject::connect(&link, &DataCommunication::ReOpenUSB, &link, &DataCommunication::ReopenUpgradeDevice);
    // The GUI thread sleeps in its event loop until the upgrade ends, as the program's does.
    QEventLoop loop;
    QObject::connect(&link, &DataCommunication::closeUpDateHex, &loop, [&] {
        run.ok = true;
        loop.quit();
    });
    QObject::connect(&link, &DataCommunication::USB_Closed, &loop, &QEventLoop::quit);
    std::unique_ptr<UpgradeProcessDlg> dialog;
    if (withDialog) {
        SetCurrentFirmwareTransfer(transfer);  // the dialog takes its total from the globals
        dialog = std::make_unique<UpgradeProcessDlg>();
        QObject::connect(&link, &DataCommunication::submitPersent, dialog.get(), &UpgradeProcessDlg::SetHexPersent);
        QObject::connect(&link, &DataCommunication::showHexProcess, dialog.get(), &UpgradeProcessDlg::SetHexProcess);
        dialog->show();
        QCoreApplication::processEvents();
    }
    clock.start();
    if (StartUpgrade(link, HID_UsbTool::Device(), transfer))
        loop.exec();
    link.StopSession();
    tool.CloseUSB();
    if (dialog)
        dialog->Finish();
    (void)backend;
    return run;
}

// Chunks are answered progress values [first, last] (1-based).
void Report(const char* what, const Run& run, int first, int last, int imageBytesPerChunk, double reportSeconds)
{
    if (!run.ok || run.progressAtNs.size() < last) {
        std::printf("%-28s upgrade failed\n", what);
        return;
    }
    const int chunks = last - first;  // intervals between the first and the last chunk
    const double seconds = double(run.progressAtNs[last - 1] - run.progressAtNs[first - 1]) / 1e9;
    const double perChunk = seconds / chunks;
    const double wire = 2 * reportSeconds;  // one report out, one in
    std::printf("%-28s %6d chunks  %7.3f ms per chunk  %8.0f image bytes/s  %8.0f report bytes/s"
                "  wire limit %8.0f image bytes/s  ratio %.3f\n",
                what, chunks, perChunk * 1e3, imageBytesPerChunk / perChunk, 2 * 64 / perChunk,
                imageBytesPerChunk / wire, wire / perChunk);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    HID_UsbTool::SetReopenTimeLimit(2000);
    InitAppResources();
    ThemeLoader(0);

    VirtualBackend backend(1);
    SetDeviceBackend(&backend);
    VirtualUnit* unit = backend.unit(0);
    const double reportSeconds = std::chrono::duration<double>(unit->reportTime()).count();
    LoaderTiming timing;
    timing.bootMs = 20;
    unit->setLoaderTiming(timing);
    std::printf("Firmware chunk stream, virtual loader at %.1f ms per report\n", reportSeconds * 1e3);

    // MCU only: '6', '7', then the chunks, then '9'.
    const int mcuChunks = 2000;
    const FirmwareParse mcu = ParseFirmware("WMCU" + Filler(4 + mcuChunks * 48, 11));
    Report("MCU chunks ('8')", Upgrade(backend, mcu.transfer, false), 3, 2 + mcuChunks, 48, reportSeconds);
    Report("MCU chunks, dialog shown", Upgrade(backend, mcu.transfer, true), 3, 2 + mcuChunks, 48, reportSeconds);

    // DSP only: '6', ':', then 5958 chunks, then '9'.
    QByteArray large = Filler(kLargeLayoutSize, 5);
    large.replace(0, 4, "WDSP");
    const FirmwareParse dsp = ParseFirmware(large);
    Report("DSP chunks (';')", Upgrade(backend, dsp.transfer, false), 3, 2 + 5957, 44, reportSeconds);
    Report("DSP chunks, dialog shown", Upgrade(backend, dsp.transfer, true), 3, 2 + 5957, 44, reportSeconds);

    SetDeviceBackend(nullptr);
    return 0;
}
