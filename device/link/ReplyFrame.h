#pragma once
// A reply frame that passed the checks, and bounded readers of its payload: none of
// them reads past the L bytes the reply carries.
#include <cstdint>

#include <QByteArray>
#include <QMetaType>
#include <QString>

struct ReplyFrame {
    uint8_t status = 0;   // 'S' data, 'Q' acknowledgement, 'R' not complete, or other
    uint8_t group = 0;
    uint8_t cls = 0;
    uint8_t id = 0;
    uint8_t sub = 0;
    uint16_t length = 0;  // L
    QByteArray payload;   // exactly L bytes
};
Q_DECLARE_METATYPE(ReplyFrame)

// Copies min(L, size) payload bytes into `dest`; returns the count copied.
int CopyReplyPayload(const ReplyFrame& reply, uint8_t* dest, int size);

// Version text: payload bytes 0..10 up to the first zero byte, as 8-bit text.
QString ReplyVersionText(const ReplyFrame& reply);

// Name bytes a program name reply carries into the name field.
constexpr int kNameReplyBytes = 13;

// Program name reply into a 16-byte name field: bytes 0..12 from the payload (zero
// where the reply is shorter), bytes 13 and 14 zero, byte 15 kept.
void ApplyReplyName(const ReplyFrame& reply, uint8_t* nameField);

// Status values: payload byte i into values[i] for i < min(L, count); returns that count.
int ReplyStatusValues(const ReplyFrame& reply, int32_t* values, int count);
