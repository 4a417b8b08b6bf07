/*
 * Converts between a flat byte string and listener records, with reader and writer keeping to one
 * field order that must change in both together. Reading goes through a bounds-checked cursor and
 * stops at the first field that does not fit, so any input yields a result. Numbers are copied as
 * raw memory, in the host's byte order.
 */
#include "Runtime/Mono/ManagedApi/Fuzz/StoredListenerRecords.h"

#include <cstring>

namespace
{
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Bytes(void* out, size_t count)
    {
        // `m_Offset` never exceeds `m_Size`, so this subtraction cannot wrap, whereas adding
        // `count` to the offset could. With 2 bytes left, a 4-byte read fails and moves nothing.
        if (m_Size - m_Offset < count)
            return false;
        memcpy(out, m_Data + m_Offset, count);
        m_Offset += count;
        return true;
    }
    bool Text(std::string& out)
    {
        uint8_t length = 0;
        // When the text is cut short the length byte is already consumed, so a caller must stop
        // after a failure.
        if (!Bytes(&length, 1) || m_Size - m_Offset < length)
            return false;
        out.assign(reinterpret_cast<const char*>(m_Data + m_Offset), length);
        m_Offset += length;
        return true;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

void Put(std::string& out, const void* bytes, size_t count)
{
    out.append(static_cast<const char*>(bytes), count);
}

void PutText(std::string& out, const std::string& text)
{
    // Capped before narrowing: 300 bytes are written as length 255 and 255 bytes, where a bare
    // cast would give length 44.
    const uint8_t length = uint8_t(text.size() > 255 ? 255 : text.size());
    Put(out, &length, 1);
    out.append(text, 0, length);
}
} // namespace

StoredListenerInput ReadStoredListeners(const uint8_t* data, size_t size)
{
    StoredListenerInput input;
    Reader reader(data, size);
    if (!reader.Bytes(&input.eventKind, 1))
        return input;
    for (;;)
    {
        // A fresh record each pass, so a partly filled one is dropped. A record takes at least 15
        // bytes (12 fixed, three length bytes), which guarantees the loop ends: 31 zero bytes give
        // the kind and two records.
        StoredListenerRecord record;
        if (!reader.Bytes(&record.mode, 1) || !reader.Bytes(&record.state, 1) || !reader.Bytes(&record.target, 1) ||
            !reader.Bytes(&record.intArgument, 4) || !reader.Bytes(&record.floatArgument, 4) ||
            !reader.Bytes(&record.boolArgument, 1) || !reader.Text(record.methodName) ||
            !reader.Text(record.typeName) || !reader.Text(record.stringArgument))
            return input;
        input.records.push_back(record);
    }
}

std::string WriteStoredListeners(const StoredListenerInput& input)
{
    std::string out;
    Put(out, &input.eventKind, 1);
    for (const StoredListenerRecord& record : input.records)
    {
        Put(out, &record.mode, 1);
        Put(out, &record.state, 1);
        Put(out, &record.target, 1);
        Put(out, &record.intArgument, 4);
        Put(out, &record.floatArgument, 4);
        Put(out, &record.boolArgument, 1);
        PutText(out, record.methodName);
        PutText(out, record.typeName);
        PutText(out, record.stringArgument);
    }
    return out;
}
