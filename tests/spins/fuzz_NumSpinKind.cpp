// Typed text and stepping of every value kind must stay inside the box's range.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "controls/NumSpinKind.h"
#include "controls/NumberText.h"
#include "delay/DelayUnits.h"

namespace {

// Copies up to sizeof(T) bytes and moves the cursor past them; when the input runs short, the
// missing bytes stay zero.
template <typename T>
T Take(const uint8_t*& data, size_t& size)
{
    T v{};
    const size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return v;
}

void Check(bool ok)
{
    // abort() also works in builds with NDEBUG, and the fuzzer reports it as a crash.
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KindSettings s;
    s.kind = Take<uint8_t>(data, size) % 20;
    // These eight bytes can hold any bit pattern, so zero, negative, infinite and NaN steps are
    // tried too.
    s.step = Take<double>(data, size);
    s.offset = Take<int16_t>(data, size);
    s.minimum = Take<int16_t>(data, size);
    s.maximum = Take<int16_t>(data, size);
    if (s.maximum < s.minimum)
        s.maximum = s.minimum;
    // What is left after the 15 bytes of settings is the typed text.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));

    const int v = KindValue(s, text);
    Check(v >= s.minimum && v <= s.maximum);
    KindText(s, v);
    const int up = KindStep(s, v, true);
    const int down = KindStep(s, v, false);
    Check(up >= s.minimum && up <= s.maximum && down >= s.minimum && down <= s.maximum);

    const double d = ParseNumber(text);
    // The remainder keeps the sign of the offset, so the decimals run from -7 to 7.
    RoundDecimals(d, s.offset % 8);
    for (int unit = kDelayUnitMs; unit <= kDelayUnitInch; ++unit) {
        const int steps = DelayStepsFromUnit(d, unit);
        Check(steps >= 0 && steps <= kDelayMaxSteps);
        DelayStepsText(s.offset, unit);
    }
    return 0;
}
