/*
 * Checks the values of a loaded preset against tables of fields and rewrites, in place, those
 * outside their range, gathering one text line for each correction. A table row tells where a
 * value lies, how wide it is, what it may hold and how it is shown. FixSystem and FixProgram walk
 * the tables through FixField, where Fix corrects the record and Line words the new value.
 * FixProgram picks an output's gain range by its speaker type, so types taken from the same file
 * must go through FixSystem first.
 */
#include "model/presetfile/PresetRanges.h"

#include <climits>

#include "model/ByteOrder.h"
#include "model/ValueRanges.h"

namespace {

// How a corrected value is told.
enum class Shown {
    // The stored number as it is, without a unit.
    Plain,
    Hertz,
    BandGain,     // dB
    // An index into g_QTable; the table's entry is shown.
    Q,
    ChannelGain,  // dB
    SubLevel,     // value / 40
    // Value times g_MsPerSample, to three decimals.
    DelayMs,
    OnOff,        // 1 on, 0 muted
    Phase,
    EqMode,
    FilterType,
    // 6 * (value + 1) dB/Oct.
    Slope,
    Source,
    MixerSource,
    Dbu,          // value - 120
    Attenuation,  // 120 - value, dB
    Seconds,
    // 0 off, else value - 120 dBu.
    NoiseGate,
    KeepLevel,    // 100 - value, %
    SpeakerType,
    // 0 is shown as none, other numbers as they are.
    ProgramNumber,
    MixerType,
};

// Stands for "not set" in fallback and alsoValid. It lies outside what a byte or a signed 16-bit
// value can hold, so comparing a read value with it never matches by chance, while 0 stays free as
// a real fallback.
constexpr int kNone = INT_MIN;

// One value of a record: where it is, what it may hold and how a correction is told. The offset
// counts from the start of the record handed to Fix, so the same row serves every output or band
// once the caller has moved the record or the offset.
struct Field {
    int offset;
    bool wide;        // signed 16-bit, else a byte
    ValueRange range;
    // Used where the nearer end would be an arbitrary choice: a main source out of range becomes 1
    // and a program number out of range becomes 0, whichever side it missed on.
    int fallback;     // what an out-of-range value becomes; kNone: the nearer end of the range
    // Lets the mixer source keep kMixerSourceOff, which is accepted beside kSourceRange and is
    // also that field's fallback.
    int alsoValid;    // one more valid value outside the range, or kNone
    // Untranslated source text; FixField translates it when a line is made, so the table does not
    // depend on the language in use at start-up.
    const char* label;
    Shown shown;
};

// Item 31 and 32 of an output record and its mix levels; the gain is handled apart.
const Field kOutputFields[] = {
    {kOutOn, false, kSwitchRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "输出"), Shown::OnOff},
    {kOutPhase, false, kSwitchRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "相位"), Shown::Phase},
    {kOutDelay, true, kDelayRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "延时"), Shown::DelayMs},
    {kOutEqMode, false, kSwitchRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "均衡模式"), Shown::EqMode},
    {kOutHpFreq, true, kFilterFreqRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "高通频率"), Shown::Hertz},
    {kOutHpType, false, kFilterTypeRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "高通类型"), Shown::FilterType},
    {kOutHpSlope, false, kFilterSlopeRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "高通斜率"), Shown::Slope},
    {kOutLpFreq, true, kFilterFreqRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "低通频率"), Shown::Hertz},
    {kOutLpType, false, kFilterTypeRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "低通类型"), Shown::FilterType},
    {kOutLpSlope, false, kFilterSlopeRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "低通斜率"), Shown::Slope},
};

// Offsets are those of the first band; FixProgram adds kItemSize for each further one.
const Field kBandFields[] = {
    {kBandFreq, true, kBandFreqRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "频率"), Shown::Hertz},
    {kBandGain, true, kBandGainRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "增益"), Shown::BandGain},
    {kBandWidth, true, kBandWidthRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "Q值"), Shown::Q},
};

// Mix levels are one byte each and lie next to each other from kOutMix.
constexpr int kMixLevelCount = 16;

// Bytes 0..39 of the system records; the bytes the application does not edit are not here.
const Field kSystemFields[] = {
    {kSysMainSource, false, kSourceRange, 1, kNone, QT_TRANSLATE_NOOP("PresetRanges", "主音源"), Shown::Source},
    {kSysMixerSource, false, kSourceRange, kMixerSourceOff, kMixerSourceOff,
     QT_TRANSLATE_NOOP("PresetRanges", "辅助音源"), Shown::MixerSource},
    {kSysMixStartLevel, false, kMixStartLevelRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "混音起始电平"), Shown::Dbu},
    {kSysMainAtten, false, kMainAttenuationRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "主音源衰减"),
     Shown::Attenuation},
    {kSysMixDelay, false, kMixDelayRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "混音延时"), Shown::Seconds},
    {kSysMainVolume, true, kMainVolumeRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "总音量"), Shown::Plain},
    {kSysNoiseGate, false, kNoiseGateRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "噪声门"), Shown::NoiseGate},
    {kSysKeepLevel, false, kKeepLevelRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "主音源衰减量"),
     Shown::KeepLevel},
    {kSysMainOn, false, kSwitchRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "总输出"), Shown::OnOff},
    {kSysPowerOffDelay, false, kPowerOffDelayRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "关机延时"),
     Shown::Seconds},
    {kSysProgramNumber, false, kProgramNumberRange, 0, kNone, QT_TRANSLATE_NOOP("PresetRanges", "当前预置"),
     Shown::ProgramNumber},
    {kSysMixerType, false, kMixerTypeRange, kNone, kNone, QT_TRANSLATE_NOOP("PresetRanges", "混音输入类型"),
     Shown::MixerType},
};

// A pattern, not a finished row: FixSystem copies it and sets the offset for each output. The
// fallback is 0, so a corrected type has only that one value to show.
const Field kSpeakerTypeField = {0, false, kSpeakerTypeRange, 0, kNone, QT_TRANSLATE_NOOP("PresetRanges", "输出类型"),
                                 Shown::SpeakerType};

// The free functions here have no tr() of their own. The context must stay "PresetRanges", the one
// used by the class and by the QT_TRANSLATE_NOOP marks, or the texts would not be found in the
// translation.
QString Tr(const char* text) { return QCoreApplication::translate("PresetRanges", text); }

// Fixed notation with a dot, whatever the locale.
QString Decimal(double v, int decimals) { return QString::number(v, 'f', decimals); }

// Serves both the main and the mixer source. Source 1, the main source's fallback, takes the
// default branch.
QString SourceName(int v)
{
    switch (v) {
    case 2: return Tr(QT_TRANSLATE_NOOP("PresetRanges", "蓝牙"));
    case 3: return Tr(QT_TRANSLATE_NOOP("PresetRanges", "低电平"));
    case kMixerSourceOff: return Tr(QT_TRANSLATE_NOOP("PresetRanges", "关闭"));
    default: return Tr(QT_TRANSLATE_NOOP("PresetRanges", "高电平"));
    }
}

// Type 0 takes the default branch.
QString FilterTypeName(int v)
{
    switch (v) {
    case 1: return Tr(QT_TRANSLATE_NOOP("PresetRanges", "巴特沃斯"));
    case 2: return Tr(QT_TRANSLATE_NOOP("PresetRanges", "贝塞尔"));
    default: return Tr(QT_TRANSLATE_NOOP("PresetRanges", "宁克-锐"));
    }
}

// Turns a stored value into the text of a correction line. It gets the value after correction, so
// the cases need not word values out of range.
QString ValueText(Shown shown, int v)
{
    switch (shown) {
    case Shown::Plain: return QString::number(v);
    case Shown::Hertz: return QString::number(v) + QStringLiteral(" Hz");
    case Shown::BandGain:
    // Tenths of a dB around 600: 600 gives 0.0 dB and 480 gives -12.0 dB. The divisor is 10.0
    // because an integer division would drop the tenth.
    case Shown::ChannelGain: return Decimal((v - 600) / 10.0, 1) + QStringLiteral(" dB");
    // The clamp keeps the table index within the band width range even for a value that did not
    // come through Fix.
    case Shown::Q: return Decimal(g_QTable[kBandWidthRange.Clamp(v)], 3);
    // Integer division, so a level between two steps shows the lower one: 800 gives 20, and so
    // does 839.
    case Shown::SubLevel: return QString::number(v / 40);
    case Shown::DelayMs: return Decimal(v * g_MsPerSample, 3) + QStringLiteral(" ms");
    case Shown::OnOff:
        return v ? Tr(QT_TRANSLATE_NOOP("PresetRanges", "打开")) : Tr(QT_TRANSLATE_NOOP("PresetRanges", "静音"));
    case Shown::Phase:
        return v ? Tr(QT_TRANSLATE_NOOP("PresetRanges", "反相")) : Tr(QT_TRANSLATE_NOOP("PresetRanges", "正相"));
    case Shown::EqMode:
        return v ? Tr(QT_TRANSLATE_NOOP("PresetRanges", "图示均衡")) : Tr(QT_TRANSLATE_NOOP("PresetRanges", "参量均衡"));
    case Shown::FilterType: return FilterTypeName(v);
    // Each step adds 6 dB: 0 gives 6dB/Oct and 3 gives 24dB/Oct.
    case Shown::Slope: return QStringLiteral("%1dB/Oct").arg(6 * (v + 1));
    case Shown::Source:
    case Shown::MixerSource: return SourceName(v);
    case Shown::Dbu: return QString::number(v - 120) + QStringLiteral(" dBu");
    // Stored the other way round: 120 is no attenuation, 100 is 20 dB.
    case Shown::Attenuation: return QString::number(120 - v) + QStringLiteral(" dB");
    case Shown::Seconds: return QString::number(v) + QStringLiteral(" s");
    case Shown::NoiseGate:
        // 0 is the off position and not -120 dBu, so it is tested before the offset is taken.
        return v ? QString::number(v - 120) + QStringLiteral(" dBu") : Tr(QT_TRANSLATE_NOOP("PresetRanges", "关闭"));
    case Shown::KeepLevel: return QString::number(100 - v) + QStringLiteral("%");
    // Ignores the value: a corrected type is always the fallback 0.
    case Shown::SpeakerType: return Tr(QT_TRANSLATE_NOOP("PresetRanges", "空"));
    case Shown::ProgramNumber: return v ? QString::number(v) : Tr(QT_TRANSLATE_NOOP("PresetRanges", "无"));
    case Shown::MixerType:
        return v ? Tr(QT_TRANSLATE_NOOP("PresetRanges", "主动输入")) : Tr(QT_TRANSLATE_NOOP("PresetRanges", "被动输入"));
    }
    // Reached only by a value that is no enumerator. The switch has no default, so a compiler can
    // warn when a new way of showing is added without its case.
    return QString::number(v);
}

QString Line(const QString& what, Shown shown, int v)
{
    // One arg() call with both texts fills the two places in a single pass, so a percent sign
    // inside a value, such as "80%", is not taken for a place marker.
    return Tr(QT_TRANSLATE_NOOP("PresetRanges", "%1：%2")).arg(what, ValueText(shown, v));
}

// A byte is read unsigned, 0..255; only wide fields can be negative.
int Read(const uint8_t* record, const Field& f) { return f.wide ? ReadS16(record + f.offset) : record[f.offset]; }

// Brings one field into range; true when it changed.
bool Fix(uint8_t* record, const Field& f, int& fixed)
{
    // The record is written and fixed is set only when the value is refused; on false both are as
    // before.
    const int v = Read(record, f);
    if (f.range.Contains(v) || v == f.alsoValid)
        return false;
    // Compared with kNone and not with 0, since 0 is a true fallback for the program number and
    // the speaker type.
    fixed = f.fallback != kNone ? f.fallback : f.range.Clamp(v);
    if (f.wide)
        WriteS16(record + f.offset, fixed);
    else
        record[f.offset] = uint8_t(fixed);
    return true;
}

// Adds a line only when the value changed, so an empty list means that nothing was corrected. The
// field must have a label here.
void FixField(uint8_t* record, const Field& f, const QString& where, QStringList& lines)
{
    int fixed = 0;
    if (Fix(record, f, fixed))
        lines << Line(where + Tr(f.label), f.shown, fixed);
}

// The subwoofer types 22..24 keep their gain as a level.
bool IsSubwoofer(int type) { return type == 22 || type == 23 || type == 24; }

} // namespace

// Corrects the records in place. The speaker types are fixed here too, which is why this has to
// come before FixProgram reads them.
QStringList PresetRanges::FixSystem(uint8_t* system)
{
    QStringList lines;
    for (const Field& f : kSystemFields)
        FixField(system, f, QString(), lines);
    for (int ch = 0; ch < kOutputCount; ++ch) {
        // A copy, as the pattern is shared by all outputs. Output index 2 reads byte
        // kSysSpeakerTypes + 2 and is named "CH-3".
        Field f = kSpeakerTypeField;
        f.offset = kSysSpeakerTypes + ch;
        FixField(system, f, QStringLiteral("CH-%1 ").arg(ch + 1), lines);
    }
    return lines;
}

// Builds each line's name from the outside in. Untranslated, a corrected frequency in the fifth
// band of the first output of stored program 3 starts "预置 3 CH-1 EQ 5 频率". The live program, index
// 0, has no program prefix.
QStringList PresetRanges::FixProgram(ProgramBlock& program, int index, const uint8_t* speakerTypes)
{
    const QString prefix = index > 0 ? tr("预置 %1").arg(index) + QLatin1Char(' ') : QString();
    QStringList lines;
    for (int ch = 0; ch < kOutputCount; ++ch) {
        uint8_t* out = OutputBytes(program, ch);
        const QString where = prefix + QStringLiteral("CH-%1 ").arg(ch + 1);
        for (int band = 0; band < kOutputBandCount; ++band) {
            const QString bandName = where + tr("EQ %1").arg(band + 1) + QLatin1Char(' ');
            // Taken by value so that moving the offset leaves the table alone; band index 2 reads
            // 2 * kItemSize further on.
            for (Field f : kBandFields) {
                f.offset += kItemSize * band;
                FixField(out, f, bandName, lines);
            }
        }
        // The same gain bytes have two meanings, a level for a subwoofer and tenths of a dB for
        // other types. Range, label and wording must therefore switch together.
        const bool sub = IsSubwoofer(speakerTypes[ch]);
        const Field gain{kOutGain, true, sub ? kSubwooferGainRange : kChannelGainRange, kNone, kNone,
                         sub ? QT_TRANSLATE_NOOP("PresetRanges", "音量") : QT_TRANSLATE_NOOP("PresetRanges", "音量(dB)"),
                         sub ? Shown::SubLevel : Shown::ChannelGain};
        FixField(out, gain, where, lines);
        for (const Field& f : kOutputFields)
            FixField(out, f, where, lines);
        for (int column = 0; column < kMixLevelCount; ++column) {
            int fixed = 0;
            // Has no label, because the name carries the column number. That is why Fix is called
            // directly here and not through FixField, which would translate the label.
            const Field f{kOutMix + column, false, kMixLevelRange, kNone, kNone, nullptr, Shown::Plain};
            if (Fix(out, f, fixed))
                lines << Line(where + tr("混音 %1").arg(column + 1), Shown::Plain, fixed);
        }
    }
    return lines;
}

QString PresetRanges::Notice(const QStringList& corrections)
{
    // Puts the heading above the lines. An empty list still gives the heading, so whether there is
    // anything to tell is for the caller to test.
    return (QStringList{tr("文件中有超出范围的值，已更正为：")} + corrections).join(QLatin1Char('\n'));
}
