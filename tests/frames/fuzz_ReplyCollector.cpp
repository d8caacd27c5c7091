// Feeds arbitrary input reports to the reply collector, the dispatcher and the payload readers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/link/FrameCodec.h"
#include "device/link/ReplyCollector.h"
#include "device/link/ReplyDispatcher.h"
#include "device/link/ReplyFrame.h"

namespace {

// Calls abort() instead of using assert, so a failed check still stops the run in a build with
// NDEBUG defined.
void Check(bool condition)
{
    if (!condition)
        abort();
}

void Inspect(const ReplyFrame& f, ReplyDispatcher& dispatcher)
{
    // Ties the two size fields together: the readers below may go by either one.
    Check(f.payload.size() == f.length);
    // A frame has 16 bytes around its payload; the three leading sync bytes are not stored, which
    // leaves 13.
    Check(f.length + 13 <= kReplyAreaSize);
    static const QByteArray requests[] = {
        BuildReadRequest(kClassSystem, kSysIdStatus),
        BuildReadRequest(kClassSystem, kSysIdVersion),
        BuildReadRequest(kClassOutput, 5, kWholeRecordIndex, 0),
        BuildReadRequest(kClassMusic, 0, 0, 3),
    };
    // The dispatcher outlives the frame, so its resend count carries over from one request and
    // frame to the next.
    for (const QByteArray& r : requests)
        dispatcher.dispatch(f, r);
    uint8_t name[16] = {};
    ApplyReplyName(f, name);
    int32_t status[30];
    Check(ReplyStatusValues(f, status, 30) <= 30);
    uint8_t record[296];
    Check(CopyReplyPayload(f, record, int(sizeof record)) <= int(sizeof record));
    Check(ReplyVersionText(f).size() <= 11);
}

} // namespace

// The first byte picks the chunk size; the rest is the byte stream of bytes 1..64 of each report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Maps the byte to 1..64: 63 gives 64, a whole report, while 64 wraps to 1.
    const int chunk = 1 + data[0] % 64;
    ++data;
    --size;
    ReplyCollector byReports;
    ReplyCollector byChunks;
    ReplyDispatcher dispatcher;
    for (size_t at = 0; at < size; at += 64) {
        // Byte 0 stays zero as the report ID, and a short last report keeps its zero padding.
        QByteArray report(65, '\0');
        const size_t n = size - at < 64 ? size - at : 64;
        memcpy(report.data() + 1, data + at, n);
        if (byReports.takeInputReport(report) == CollectResult::Frame)
            Inspect(byReports.frame(), dispatcher);
    }
    // The same stream goes to a second collector, unpadded and cut at other places.
    for (size_t at = 0; at < size; at += size_t(chunk)) {
        const int n = int(size - at < size_t(chunk) ? size - at : size_t(chunk));
        if (byChunks.appendBytes(data + at, n) == CollectResult::Frame)
            Inspect(byChunks.frame(), dispatcher);
    }
    return 0;
}
