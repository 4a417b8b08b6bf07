/*
 * Turns fuzz bytes into a TweenEventRecord and a record back into bytes, both in one field order.
 * Reader walks the input with a single offset and refuses a read that would pass the end;
 * ReadTweenEventRecord stops at the first refusal and returns what it has so far. The Put
 * functions append to the string that WriteTweenEventRecord returns. The bytes carry no field
 * names, so reading and writing must change together: a field moved in one alone would shift
 * everything after it.
 */
#include "Game/Plugins/Fuzz/TweenEventRecords.h"

#include <cstring>

namespace
{
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Bytes(void* out, size_t count)
    {
        // Compares with what is left instead of adding count to the offset, which could wrap. The
        // offset does not pass m_Size, so the subtraction cannot go below zero.
        if (m_Size - m_Offset < count)
            return false;
        memcpy(out, m_Data + m_Offset, count);
        m_Offset += count;
        return true;
    }
    bool Count(uint8_t& count) { return Bytes(&count, 1); }
    // The length byte is used up even when the text it announces is cut short; out is then left as
    // it was.
    bool Text(std::string& out)
    {
        uint8_t length = 0;
        if (!Bytes(&length, 1) || m_Size - m_Offset < length)
            return false;
        out.assign(reinterpret_cast<const char*>(m_Data + m_Offset), length);
        m_Offset += length;
        return true;
    }
    // The count is in entries, not values: a count of 2 with per = 4 reads eight floats. The list
    // takes its full size before reading, so input cut short leaves the remaining values zero.
    template <class T> bool List(std::vector<T>& out, size_t per = 1)
    {
        uint8_t count = 0;
        if (!Count(count))
            return false;
        out.resize(size_t(count) * per);
        for (T& value : out)
            if (!Bytes(&value, sizeof(T)))
                return false;
        return true;
    }
    bool Routes(std::vector<std::vector<int32_t>>& out)
    {
        uint8_t count = 0;
        if (!Count(count))
            return false;
        out.resize(count);
        for (std::vector<int32_t>& route : out)
            if (!List(route))
                return false;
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
void PutCount(std::string& out, size_t count)
{
    const uint8_t byte = uint8_t(count > 255 ? 255 : count);
    Put(out, &byte, 1);
}
// Count and text are cut at the same 255 bytes, so a text of 300 bytes is written as 255 and its
// first 255 bytes, and the reader stays in step.
void PutText(std::string& out, const std::string& text)
{
    PutCount(out, text.size());
    out.append(text, 0, text.size() > 255 ? 255 : text.size());
}
// Writes whole entries only: seven floats with per = 3 give a count of 2 and six floats. Values
// are copied as they lie in memory, which is also how Reader takes them back.
template <class T> void PutList(std::string& out, const std::vector<T>& values, size_t per = 1)
{
    PutCount(out, values.size() / per);
    for (size_t i = 0; i < values.size() / per * per; ++i)
        Put(out, &values[i], sizeof(T));
}
} // namespace

TweenEventRecord ReadTweenEventRecord(const uint8_t* data, size_t size)
{
    // Starts from the record's defaults, so empty input still gives a usable record with its
    // default kind.
    TweenEventRecord record;
    Reader reader(data, size);
    uint8_t count = 0;
    if (!reader.Bytes(&record.kind, 1) || !reader.Count(count))
        return record;
    record.keys.resize(count);
    for (std::string& key : record.keys)
        if (!reader.Text(key))
            return record;
    if (!reader.List(record.slots) || !reader.List(record.forms) || !reader.List(record.ints) ||
        !reader.List(record.floats) || !reader.List(record.bools) || !reader.Count(count))
        return record;
    record.texts.resize(count);
    for (auto& [present, text] : record.texts)
    {
        // The text is read even when the flag says there is none, since the writer puts one there
        // in both cases; skipping it would misplace the next field.
        uint8_t flag = 0;
        if (!reader.Bytes(&flag, 1) || !reader.Text(text))
            return record;
        present = flag != 0;
    }
    if (!reader.List(record.vectors, 3) || !reader.List(record.colors, 4) || !reader.List(record.spaces) ||
        !reader.List(record.curves) || !reader.List(record.repeats) || !reader.Count(record.gameObjects) ||
        !reader.Count(record.transforms) || !reader.Routes(record.vectorRoutes))
        return record;
    // Nothing follows the last list, so whether it was cut short makes no difference.
    reader.Routes(record.transformRoutes);
    return record;
}

std::string WriteTweenEventRecord(const TweenEventRecord& record)
{
    std::string out;
    Put(out, &record.kind, 1);
    PutCount(out, record.keys.size());
    for (const std::string& key : record.keys)
        PutText(out, key);
    PutList(out, record.slots);
    PutList(out, record.forms);
    PutList(out, record.ints);
    PutList(out, record.floats);
    PutList(out, record.bools);
    PutCount(out, record.texts.size());
    for (const auto& [present, text] : record.texts)
    {
        const uint8_t flag = present ? 1 : 0;
        Put(out, &flag, 1);
        PutText(out, text);
    }
    PutList(out, record.vectors, 3);
    PutList(out, record.colors, 4);
    PutList(out, record.spaces);
    PutList(out, record.curves);
    PutList(out, record.repeats);
    Put(out, &record.gameObjects, 1);
    Put(out, &record.transforms, 1);
    // Vector routes go first, then transform routes, as the reader expects them.
    for (const auto* routes : {&record.vectorRoutes, &record.transformRoutes})
    {
        PutCount(out, routes->size());
        for (const std::vector<int32_t>& route : *routes)
            PutList(out, route);
    }
    return out;
}
