#pragma once
// Turns the images of a firmware transfer into the loader's command frames, a few at a
// time: the wake pattern first, then the panel, DSP and MCU images in that order, each by
// its own small state machine. The images are consumed from their front.
#include <deque>

#include <QByteArray>

#include "device/firmware/FirmwareTransfer.h"

// Upgrade command characters (the id byte of a class-9 write).
enum UpgradeCommand {
    kCmdPanelStart = '1',
    kCmdPanelChunk = '2',
    kCmdPanelEnd = '3',
    kCmdRestart = '6',
    kCmdMcuStart = '7',
    kCmdMcuChunk = '8',
    kCmdFinish = '9',
    kCmdErase = ':',
    kCmdDspChunk = ';',
    kCmdWake = 0xFF,  // the wake pattern; not a frame, not answered
};

struct UpgradeFrame {
    QByteArray frame;  // empty for the wake pattern
    int command = 0;
};

class UpgradeFrameBuilder {
public:
    static constexpr int kChunkSize = 48;     // panel and MCU image bytes per chunk
    static constexpr int kDspChunkData = 44;  // DSP image bytes behind a chunk's address
    static constexpr int kHeaderSize = 4;

    explicit UpgradeFrameBuilder(const FirmwareTransfer& transfer);

    // Appends the next frames to queue; false when there is nothing left to send.
    bool BuildNext(std::deque<UpgradeFrame>& queue);

    void QueueWakeFrame(std::deque<UpgradeFrame>& queue);
    void BuildPanelFrames(std::deque<UpgradeFrame>& queue);
    void BuildDspFrames(std::deque<UpgradeFrame>& queue);
    void BuildMcuFrames(std::deque<UpgradeFrame>& queue);

    const FirmwareTransfer& transfer() const { return m_t; }

    // One loader command: class-9 write of `command` with the payload.
    static QByteArray BuildCommand(int command, const QByteArray& payload);

private:
    void queue(std::deque<UpgradeFrame>& q, int command, const QByteArray& payload);
    QByteArray take(QByteArray& image, int n);
    bool queueChunk(std::deque<UpgradeFrame>& q, int command, QByteArray& image);

    FirmwareTransfer m_t;
};
