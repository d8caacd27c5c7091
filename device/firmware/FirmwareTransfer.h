#pragma once
// The images of one firmware upgrade and the state of their transfer. A parse of the
// firmware file fills one; the upgrade worker takes a copy before it starts and consumes
// the images from their front.
#include <cstdint>

#include <QByteArray>

// Start value of the panel and MCU check bytes.
constexpr int kFirmwareCheckSeed = 0x12;

struct UpgradeSession {
    int dspStep = 0;          // 0: the DSP image begins with its restart and erase commands
    uint32_t dspAddress = 0;  // write address of the next DSP chunk
    int mcuStep = 0;          // 0: the MCU image begins with its restart, 1: with its header
    int mcuCheck = kFirmwareCheckSeed;    // payload of the finishing command
    int panelStep = 0;        // 0: the panel image begins at its first command
    int panelCheck = kFirmwareCheckSeed;  // payload of the panel's check command
    int frameTotal = 0;       // the expected number of answered frames
    uint8_t wakePending = 1;  // 1: the transfer begins with the wake pattern
};

enum FirmwareSection { kSectionDsp = 0, kSectionMcu = 1, kSectionPanel = 2 };

struct FirmwareTransfer {
    QByteArray dsp;
    QByteArray mcu;
    QByteArray panel;
    int sections[3] = {0, 0, 0};  // DSP, MCU, panel present (1) or not (0)
    UpgradeSession session;

    bool empty() const { return dsp.isEmpty() && mcu.isEmpty() && panel.isEmpty(); }
};
