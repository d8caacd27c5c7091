/*
 * Builds JSON by appending to one byte buffer. Keys and values pass through BeginValue, which
 * places the commas from a stack with one flag per open container. Callers must pair each Begin
 * with its End and follow each Key with one value.
 */
#include "model/presetfile/JsonTextWriter.h"

void JsonTextWriter::BeginValue()
{
    // The key already wrote any comma: in {"a":1,"b":2} it comes from key b, and the 2 only clears
    // the flag.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasMember.isEmpty()) {
        if (m_hasMember.last())
            m_text += ',';
        m_hasMember.last() = true;
    }
}

void JsonTextWriter::BeginObject()
{
    BeginValue();
    m_text += '{';
    m_hasMember.append(false);
}

void JsonTextWriter::EndObject()
{
    m_hasMember.removeLast();
    m_text += '}';
}

void JsonTextWriter::BeginArray()
{
    BeginValue();
    m_text += '[';
    m_hasMember.append(false);
}

void JsonTextWriter::EndArray()
{
    m_hasMember.removeLast();
    m_text += ']';
}

void JsonTextWriter::Key(const char* key)
{
    BeginValue();
    WriteQuoted(QString::fromLatin1(key));
    m_text += ':';
    m_afterKey = true;
}

void JsonTextWriter::String(const QString& text)
{
    BeginValue();
    WriteQuoted(text);
}

void JsonTextWriter::WriteQuoted(const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    m_text += '"';
    // Going byte by byte is enough, because the bytes of a multi-byte UTF-8 character are all 0x80
    // or above and match no escape.
    for (char c : text.toUtf8()) {
        const uint8_t b = uint8_t(c);
        switch (c) {
        case '"': m_text += "\\\""; break;
        case '\\': m_text += "\\\\"; break;
        case '\b': m_text += "\\b"; break;
        case '\f': m_text += "\\f"; break;
        case '\n': m_text += "\\n"; break;
        case '\r': m_text += "\\r"; break;
        case '\t': m_text += "\\t"; break;
        default:
            if (b < 0x20) {
                m_text += "\\u00";
                m_text += hex[b >> 4];
                m_text += hex[b & 0xF];
            } else {
                m_text += c;
            }
        }
    }
    m_text += '"';
}

void JsonTextWriter::Int(int64_t value)
{
    BeginValue();
    m_text += QByteArray::number(qint64(value));
}

void JsonTextWriter::ByteArray(const uint8_t* bytes, int n)
{
    BeginArray();
    for (int i = 0; i < n; ++i) {
        // The numbers bypass BeginValue, so their commas are placed by index.
        if (i > 0)
            m_text += ',';
        m_text += QByteArray::number(unsigned(bytes[i]));
    }
    EndArray();
}
