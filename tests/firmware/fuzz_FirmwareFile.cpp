// ParseFirmware over arbitrary bytes: no crash, and a success is self-consistent.
#include <cstdint>
#include <cstdlib>

#include "upgrade/FirmwareFile.h"

namespace {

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
    if (t.dsp.size() + t.mcu.size() + t.panel.size() > data.size())
        abort();
    const QByteArray* images[3] = {&t.dsp, &t.mcu, &t.panel};
    for (int i = 0; i < 3; ++i) {
        if (t.sections[i] != (images[i]->isEmpty() ? 0 : 1))
            abort();
        if (!images[i]->isEmpty() && data.indexOf(*images[i]) < 0)
            abort();
    }
    if ((!t.mcu.isEmpty() && t.mcu.size() <= kImageHeaderSize)
        || (!t.panel.isEmpty() && t.panel.size() <= kImageHeaderSize))
        abort();
    if (!t.dsp.isEmpty() && t.dsp.size() != kDspImageEnd - 4)
        abort();
    if (t.session.mcuCheck != FirmwareCheckByte(t.mcu) || t.session.panelCheck != FirmwareCheckByte(t.panel))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray data(reinterpret_cast<const char*>(bytes), int(size));
    Check(data);
    // The same bytes spread over the large layout: head, DSP region, rest.
    if (size >= 4)
        Check(data.left(4) + QByteArray(kLargeLayoutSize - 4, '\0') + data.mid(4));
    return 0;
}
