// libFuzzer target: the preset file reader over JSON text, scrambled as a file on disk
// is. The mutator edits the JSON tree (numbers, strings, arrays, members, types), so
// runs get past the parse into the header, group and byte checks; text that does not
// parse is mutated as bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/presetfile/PresetJsonFile.h"
#include "model/presetfile/PresetScramble.h"

// Feeds the preset reader JSON text that was scrambled on the way in, and supplies its own mutator
// for that text. LLVMFuzzerCustomMutator parses the input, picks one to three nodes by depth-first
// number (Count gives the range, MutateNode walks there, Changed edits) and writes the tree back
// as plain JSON. LLVMFuzzerTestOneInput scrambles a copy of it and loads that, so the corpus stays
// readable. The tree edits draw from a generator seeded by the fuzzer, so the same input and seed
// give the same edit.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Rng = std::minstd_rand;

// Gives an index in 0..count-1. A count of 0 also gives 0, so callers check for an empty container
// before they index with it.
int Pick(Rng& rng, int count) { return count <= 1 ? 0 : int(rng() % unsigned(count)); }

// Texts the header check compares with.
QJsonValue SomeText(Rng& rng)
{
    const QStringList texts = {g_ModelName, QStringLiteral("ZRV-K720"), QStringLiteral("single"),
                               QStringLiteral("complete"), g_ClientBrandId, QStringLiteral("1"),
                               QString(), QStringLiteral("\u6d41\u884c")};
    return texts.at(Pick(rng, texts.size()));
}

QJsonValue SomeNumber(Rng& rng)
{
    const double numbers[] = {0, 1, 127, 128, 255, 256, -1, 65535, 1e10, 0.5, -128};
    // One draw in four takes an edge value from the table; the others are whole numbers 0..255,
    // the range of a byte.
    return rng() % 4 == 0 ? numbers[Pick(rng, int(sizeof numbers / sizeof numbers[0]))] : double(rng() % 256);
}

// Puts a type at this place that the reader may not expect. The array and object cases keep v
// inside, so its subtree moves one level down instead of being lost.
QJsonValue OtherType(const QJsonValue& v, Rng& rng)
{
    switch (Pick(rng, 5)) {
    case 0: return QJsonValue(QJsonValue::Null);
    case 1: return v.isString() ? SomeNumber(rng) : SomeText(rng);
    case 2: return QJsonArray{v};
    case 3: return QJsonObject{{QStringLiteral("music"), v}};
    default: return QJsonValue(rng() % 2 == 0);
    }
}

// Nodes in v, v included.
int Count(const QJsonValue& v)
{
    int n = 1;
    if (v.isArray()) {
        for (const QJsonValue& c : v.toArray())
            n += Count(c);
    } else if (v.isObject()) {
        for (const QJsonValue& c : v.toObject())
            n += Count(c);
    }
    return n;
}

QJsonValue Changed(const QJsonValue& v, Rng& rng)
{
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        switch (Pick(rng, 4)) {
        case 0:
            if (!a.isEmpty())
                a.removeAt(Pick(rng, a.size()));
            return a;
        case 1:
            // The insert position is below the size, so the copy lands before an existing element
            // and not at the end.
            if (!a.isEmpty())
                a.insert(Pick(rng, a.size()), a.at(Pick(rng, a.size())));
            return a;
        case 2:
            while (a.size() > 1 && rng() % 2 == 0)
                a.removeLast();
            return a;
        default:
            return OtherType(v, rng);
        }
    }
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        if (!o.isEmpty() && rng() % 2 == 0) {
            o.remove(o.keys().at(Pick(rng, o.size())));
            return o;
        }
        return OtherType(v, rng);
    }
    if (v.isDouble())
        return rng() % 4 == 0 ? OtherType(v, rng) : SomeNumber(rng);
    if (v.isString())
        return rng() % 4 == 0 ? OtherType(v, rng) : SomeText(rng);
    return rng() % 2 == 0 ? SomeNumber(rng) : SomeText(rng);
}

// v with its node number k (depth first, v being 0) changed.
QJsonValue MutateNode(const QJsonValue& v, int k, Rng& rng)
{
    if (k == 0)
        return Changed(v, rng);
    // From here k counts within the children. In {"a":[5,6],"b":7} the 7 is node 4: k becomes 3,
    // the array under "a" holds 3 nodes and is skipped, k becomes 0, and "b" is changed.
    --k;
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        for (int i = 0; i < a.size(); ++i) {
            const int n = Count(a.at(i));
            if (k < n) {
                // Qt's JSON containers hand out copies, so the changed child has to be put back at
                // each level on the way up.
                a.replace(i, MutateNode(a.at(i), k, rng));
                return a;
            }
            k -= n;
        }
    } else if (v.isObject()) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const int n = Count(it.value());
            if (k < n) {
                *it = MutateNode(it.value(), k, rng);
                return o;
            }
            k -= n;
        }
    }
    // Reached only when k is not below Count(v); v then comes back unchanged.
    return v;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitParameterModel();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    Rng rng(seed);
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)));
    if (doc.isNull() || rng() % 8 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    const int edits = 1 + Pick(rng, 3);
    // Count is taken again for each edit, because the one before may have added or removed nodes.
    for (int i = 0; i < edits; ++i)
        root = MutateNode(root, Pick(rng, Count(root)), rng);
    // An edit of node 0 can turn the root into a scalar. toArray() then gives an empty array, so
    // the output is still a JSON document.
    const QJsonDocument out = root.isObject() ? QJsonDocument(root.toObject()) : QJsonDocument(root.toArray());
    QByteArray text = out.toJson(rng() % 2 == 0 ? QJsonDocument::Compact : QJsonDocument::Indented);
    // Written files end their data with "]}\n"; the reader repairs text cut after it.
    if (rng() % 8 == 0)
        text.append("]}\n");
    // Nothing has been written to data yet, so the byte mutator still gets the original input with
    // its matching size.
    if (size_t(text.size()) > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.constData(), size_t(text.size()));
    return size_t(text.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(PresetJsonFile::kMaxFileSize))
        return 0;
    // A copy, because the scramble works in place and libFuzzer does not allow its input to be
    // changed.
    QByteArray file(reinterpret_cast<const char*>(data), int(size));
    ScramblePresetBytes(file);
    PresetJsonFile preset;
    for (bool single : {false, true})
        preset.LoadBytes(file, single);
    return 0;
}
