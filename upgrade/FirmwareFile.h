#pragma once
// The firmware file: up to three images (DSP, MCU, panel) marked by four-byte tags of
// one family ("WDSP" "WMCU" "WPAN" or "DDSP" "DMCU" "DPAN"), with a layout chosen by the
// file's size. ParseFirmware cuts the bytes into a FirmwareTransfer ready for the
// upgrade worker; ReadFirmwareFile reads a file safely; LoadFirmwareFile does both and
// stores the result in the upgrade globals.
#include <QByteArray>
#include <QString>

#include "device/firmware/FirmwareTransfer.h"

constexpr int kFirmwareFileLimit = 16 * 1024 * 1024;  // larger files are refused
constexpr int kFirmwareMinSize = 10;                 // shorter files are refused
constexpr int kLargeLayoutSize = 0x40004;            // from this size on a DSP image leads
constexpr int kDspImageEnd = 0x3FFFF;                // DSP image: bytes 4 .. 0x3FFFE
constexpr int kLargeMcuStart = 0x40008;
constexpr int kImageHeaderSize = 4;                 // panel and MCU images lead with it
constexpr int kDspChunkCount = 5957;                 // whole 44-byte chunks of the DSP image

enum class FirmwareError {
    None,
    OpenFailed,      // the file cannot be opened or read
    NotRegularFile,  // a folder, device, pipe, ...
    TooLarge,        // above kFirmwareFileLimit
    TooShort,        // fewer than kFirmwareMinSize bytes
    NoSection,       // no tag of the file's family
    NoImageData,     // tags, but every image is empty
    TruncatedImage,  // a panel or MCU image with nothing after its header
};

// Why a file was refused, for the log.
QString FirmwareErrorText(FirmwareError error);
// True for the errors that happen before the bytes are looked at (the remembered file
// name is then forgotten).
bool IsFirmwareReadError(FirmwareError error);

enum FirmwareFamily { kFamilyW = 0, kFamilyD = 1 };

struct FirmwareParse {
    FirmwareError error = FirmwareError::None;
    int family = kFamilyW;
    FirmwareTransfer transfer;  // reset (no images) unless the parse succeeded

    bool ok() const { return error == FirmwareError::None; }
};

// Pure: the images, check bytes, frame total and initial transfer state of a file.
FirmwareParse ParseFirmware(const QByteArray& data);

// Check byte of a panel or MCU image: XOR of its bytes from index 4 on, seeded.
int FirmwareCheckByte(const QByteArray& image);

// Reads a regular file of at most kFirmwareFileLimit bytes into data.
FirmwareError ReadFirmwareFile(const QString& path, QByteArray& data);

// ReadFirmwareFile + ParseFirmware.
FirmwareParse ParseFirmwareFile(const QString& path);

// Parses path into the upgrade globals (GUI thread). On a read error the globals are left
// as they were and g_FirmwareFileName is cleared; on a file without images they are left
// reset; on success they hold the new transfer.
bool LoadFirmwareFile(const QString& path, FirmwareError* error = nullptr);
