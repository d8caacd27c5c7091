#pragma once
// Reader and writer of the preset files: a single program (".jssh") or the whole unit
// (".jsah"), stored as scrambled compact JSON. Copies between a file and the parameter model;
// shows no messages, the callers report the result.
#include <cstdint>

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "model/presetfile/PresetCompanyInfo.h"
#include "model/presetfile/PresetDataInfo.h"

#include "model/ParameterModel.h"

class JsonTextWriter;

class PresetJsonFile {
public:
    // Largest file a load accepts.
    static constexpr int kMaxFileSize = 1 << 20;

    // Everything a file carries besides its header: the system records of ids 2, 5, 6, 52
    // and 8, the live program, then the six stored programs (whole-unit files only).
    struct Image {
        uint8_t system[40] = {};
        ProgramBlock programs[1 + kUserProgramCount] = {};
    };

    PresetJsonFile();

    // Reads a single-program (single true) or whole-unit file into the model. The model, its
    // last-sent copies and the header fields change only when the whole file is accepted.
    bool LoadFile(const QString& path, bool single);
    // LoadFile's reading and checking alone: true when LoadFile would accept the file;
    // nothing changes.
    bool CheckFile(const QString& path, bool single) const;
    // Writes the model atomically; false leaves an existing file as it was.
    bool SaveFile(const QString& path, bool single);

    // LoadFile on file bytes already in memory. Every value out of the range its editor
    // keeps is brought into it before the model takes the file.
    bool LoadBytes(const QByteArray& fileBytes, bool single);
    // What the last load corrected, one line per value as the window shows it; empty after
    // a failed load.
    const QStringList& Corrections() const { return m_corrections; }
    // LoadBytes's reading and checking of a whole-unit file alone: fills image, changes no
    // model; false when LoadBytes would refuse the bytes.
    bool ReadWholeUnit(const QByteArray& fileBytes, Image& image) const;
    // The scrambled file bytes a save writes now.
    QByteArray FileBytes(bool single) const;

    const PresetCompanyInfo& FirstCompany() const { return m_firstCompany; }
    const PresetCompanyInfo& ClientCompany() const { return m_clientCompany; }
    const PresetDataInfo& DataInfo() const { return m_dataInfo; }

private:
    struct Header;

    QByteArray BuildSingle() const;
    QByteArray BuildComplete() const;
    void BuildHeader(JsonTextWriter& w) const;
    void BuildGroup(JsonTextWriter& w, int program) const;
    static void BuildCompanyInfo(JsonTextWriter& w, const PresetCompanyInfo& info);
    void BuildDataInfo(JsonTextWriter& w) const;

    bool Parse(const QByteArray& fileBytes, bool single, Header& header, Image& image) const;
    static bool CheckHeader(const QJsonObject& root, const char* fileType, Header& header);
    static bool ParseSingle(const QJsonObject& root, Header& header, Image& image);
    static bool ParseComplete(const QJsonObject& root, Header& header, Image& image);
    static bool ParseGroup(const QJsonObject& group, ProgramBlock& program);
    static void ParseCompanyInfo(const QJsonObject& object, PresetCompanyInfo& info);
    static void ParseDataInfo(const QJsonObject& object, PresetDataInfo& info);

    static QStringList BringIntoRange(Image& image, bool single);
    void Commit(const Header& header, const Image& image, bool single);

    PresetCompanyInfo m_firstCompany;
    PresetCompanyInfo m_clientCompany;
    PresetDataInfo m_dataInfo;
    int32_t m_blockSize;
    QStringList m_corrections;
};
