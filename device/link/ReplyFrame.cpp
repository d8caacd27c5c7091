/*
 * Bounded readers that turn the payload of a ReplyFrame into a raw copy, a version text, a name
 * field or a list of status values. The version and name readers both go through CopyReplyPayload,
 * so its limit on the count holds for them too.
 */
#include "device/link/ReplyFrame.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kVersionBytes = 11;
}

int CopyReplyPayload(const ReplyFrame& reply, uint8_t* dest, int size)
{
    // A negative size gives 0, so nothing is copied.
    const int n = std::max(0, std::min(int(reply.payload.size()), size));
    if (n > 0)
        std::memcpy(dest, reply.payload.constData(), size_t(n));
    return n;
}

QString ReplyVersionText(const ReplyFrame& reply)
{
    char text[kVersionBytes];
    const int n = CopyReplyPayload(reply, reinterpret_cast<uint8_t*>(text), kVersionBytes);
    return QString::fromLatin1(text, int(std::find(text, text + n, '\0') - text));
}

void ApplyReplyName(const ReplyFrame& reply, uint8_t* nameField)
{
    // The zeros fill in for the bytes a short reply lacks.
    uint8_t name[kNameReplyBytes] = {};
    CopyReplyPayload(reply, name, kNameReplyBytes);
    std::memcpy(nameField, name, kNameReplyBytes);
    nameField[13] = 0;
    nameField[14] = 0;
}

int ReplyStatusValues(const ReplyFrame& reply, int32_t* values, int count)
{
    const int n = std::max(0, std::min(int(reply.payload.size()), count));
    const auto* p = reinterpret_cast<const uint8_t*>(reply.payload.constData());
    for (int i = 0; i < n; ++i)
        values[i] = p[i];
    return n;
}
