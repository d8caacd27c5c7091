#pragma once
// Compact JSON text written in the order the caller gives (QJsonDocument sorts keys).
#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QVector>

class JsonTextWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(const char* key);
    void String(const QString& text);
    void Int(int64_t value);
    // An array of n unsigned byte values.
    void ByteArray(const uint8_t* bytes, int n);

    const QByteArray& Text() const { return m_text; }

private:
    void BeginValue();
    void WriteQuoted(const QString& text);

    QByteArray m_text;
    QVector<bool> m_hasMember; // per open container: a member was already written
    bool m_afterKey = false;
};
