#pragma once
// Request and reply frames between the PC and the unit.
//
//   0-2  sync 7C 7C 7C      3 frame start EE     4 kind (A1/A2) or status letter
//   5    device address     6 group              7 class        8 id      9 sub-index
//   10-11 zero              12-13 payload length L (little-endian)
//   14..13+L payload        14+L XOR of bytes 4..13+L           15+L end byte AA
//
// Frames are built by pure functions from a header and the model images named in
// PayloadSources, so nothing here touches shared state.
#include <cstdint>

#include <QByteArray>

#include "model/ParameterModel.h"

constexpr uint8_t kFrameStart = 0xEE;
constexpr uint8_t kFrameEnd = 0xAA;
constexpr uint8_t kKindWrite = 0xA1;
constexpr uint8_t kKindRead = 0xA2;
constexpr uint8_t kDeviceAddress = 1;
constexpr uint8_t kWholeRecordIndex = 0x77;
constexpr uint8_t kStatusData = 'S';
constexpr uint8_t kStatusAck = 'Q';
constexpr uint8_t kStatusBusy = 'R';

constexpr int kFrameHeaderSize = 14;
constexpr int kFrameOverhead = 16;     // header, check byte and end byte
constexpr int kSendBufferSize = 416;   // longest frame the chunker accepts
constexpr int kReplyAreaSize = 400;    // reply bytes from the 0xEE on
constexpr int kReadPayloadSize = 8;

enum FrameClass {
    kClassMusic = 3,
    kClassOutput = 4,
    kClassSystem = 9,
    kClassExtra = 10,
};

// System ids of class 9.
enum SystemId {
    kSysIdName = 0,
    kSysIdSources = 2,
    kSysIdStatus = 3,
    kSysIdVersion = 4,
    kSysIdVolume = 5,
    kSysIdSpeakers = 6,
    kSysIdProgramAlias = 7,
    kSysIdEffects = 8,
    kSysIdUnitInfo = 18,
    kSysIdProgram = 52,
};

// Frame bytes 4..13. `kind` holds the status letter in replies.
struct FrameHeader {
    uint8_t kind = kKindRead;
    uint8_t address = kDeviceAddress;
    uint8_t group = 0;
    uint8_t cls = 0;
    uint8_t id = 0;
    uint8_t sub = 0;
    uint16_t length = 0;
};

// The model images write payloads are copied from.
struct PayloadSources {
    const ProgramBlock* live = nullptr;   // program names of group 0
    const ProgramBlock* sent = nullptr;   // records of group 0
    const ProgramBlock* user = nullptr;   // array of kUserProgramCount stored programs
    const uint8_t* sentSystem = nullptr;  // kSystemRecordSize bytes
};

// Sources in the parameter model: g_LiveProgram, g_SentProgram, g_UserPrograms,
// g_SentSystemRecords. Build frames from them in the GUI thread only.
PayloadSources ModelPayloadSources();

// XOR of frame bytes 4 .. 13+L over a frame of at least L + 15 bytes.
uint8_t FrameCheckByte(const uint8_t* frame, int payloadLength);

// Header + payload (header.length bytes; null gives zeros) -> L + 16 frame bytes.
QByteArray BuildFrame(const FrameHeader& header, const uint8_t* payload);

// Offset in the system records of the item a class-9 id carries; -1 for ids without one.
int SystemRecordOffset(int id);

// Payload length of a write request of this class and id.
int WritePayloadLength(int cls, int id, bool wholeRecord);

// Writes the header.length payload bytes of a write request into `out`.
void FillWritePayload(const FrameHeader& header, const PayloadSources& sources, uint8_t* out);

// A write request (kind A1) with its payload taken from `sources` now.
QByteArray BuildWriteRequest(int cls, int id, int sub, int group, bool wholeRecord,
                             const PayloadSources& sources);
// A read request (kind A2, L = 8, zero payload).
QByteArray BuildReadRequest(int cls, int id, int sub = 0, int group = 0);

// Header fields of a frame of at least 14 bytes; false when it is shorter.
bool ReadFrameHeader(const QByteArray& frame, FrameHeader& header);
