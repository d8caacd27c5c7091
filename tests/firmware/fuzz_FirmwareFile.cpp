// ParseFirmware over arbitrary bytes: no crash, and a success is self-consistent.
#include <cstdint>
#include <cstdlib>

#include "upgrade/FirmwareFile.h"

namespace {

// Inputs up to the large layout plus 64 KiB, so both layouts are reached.
constexpr size_t kMaxInput = size_t(kLargeLayoutSize) + 65536;

// image holds the bytes of data from offset from on.
bool CutAt(const QByteArray& data, int from, const QByteArray& image)
{
    return from + image.size() <= data.size()
        && QByteArray::fromRawData(data.constData() + from, image.size()) == image;
}

void Check(const QByteArray& data)
{
    const FirmwareParse p = ParseFirmware(data);
    const FirmwareTransfer& t = p.transfer;
    if (!p.ok()) {
        if (!t.empty() || FirmwareErrorText(p.error).isEmpty())
            abort();
        return;
    }
    if (t.empty() || t.session.frameTotal <= 0)
        abort();
    const QByteArray* images[3] = {&t.dsp, &t.mcu, &t.panel};
    for (int i = 0; i < 3; ++i) {
        if (t.sections[i] != (images[i]->isEmpty() ? 0 : 1))
            abort();
    }
    const bool large = data.size() >= kLargeLayoutSize;
    if (!t.dsp.isEmpty() && (!large || t.dsp.size() != kDspImageEnd - 4 || !CutAt(data, 4, t.dsp)))
        abort();
    if (!t.mcu.isEmpty() && (t.mcu.size() <= kImageHeaderSize || !CutAt(data, large ? kLargeMcuStart : 4, t.mcu)))
        abort();
    if (!t.panel.isEmpty() && (t.panel.size() <= kImageHeaderSize || !data.endsWith(t.panel)))
        abort();
    if (t.dsp.size() + t.mcu.size() + t.panel.size() > data.size())
        abort();
    if (t.session.mcuCheck != FirmwareCheckByte(t.mcu) || t.session.panelCheck != FirmwareCheckByte(t.panel))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size > kMaxInput)
        return 0;
    // No copy: a large input would cost a fresh mapping per run.
    Check(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), int(size)));
    return 0;
}
