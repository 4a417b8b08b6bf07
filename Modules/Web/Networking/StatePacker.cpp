// The state packer. State bytes are the field values in call order, in host byte order: 4 bytes
// for floats and integers, 1 for bools and bytes, 12 for a view ID, and a byte run as its int32
// length and bytes.
#include "Modules/Web/Networking/StatePacker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "StandIns/NetKit/BitStream.h"

namespace
{
// Moves view state between variables and a bit stream, with the same Serialize calls for both
// directions. Without delta, values go straight to or from the stream. With delta, each field
// takes its old value from the previous state, puts one bit in the stream, mostly a change flag,
// and appends its reference to the new state. Both states are walked purely by position, so reader
// and writer must make the same calls in the same order. A failed read clears m_Ok, and later
// calls still run.
template <class T> bool Differs(const T& a, const T& b, float)
{
    return a != b;
}

// Inclusive: a change of exactly the maximum difference is not a change.
bool FloatDiffers(const float& a, const float& b, float maxDelta)
{
    // Written as a negated <= so that a NaN, for which <= is false, counts as a change and is
    // sent.
    return !(std::fabs(a - b) <= maxDelta);
}

// The length of a run read as a NUL-terminated text.
size_t TextLength(const uint8_t* bytes, size_t length)
{
    if (length == 0)
        return 0;
    const void* end = std::memchr(bytes, 0, length);
    return end != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes) : length;
}
} // namespace

// A null previous state gets size 0 whatever size was passed, so ReadPrevious yields zeros and
// never touches the pointer.
StatePacker::StatePacker(NetKit::BitStream& stream, const uint8_t* previous, std::vector<uint8_t>* newState,
                         int32_t previousSize, bool reading)
    : m_Stream(stream), m_Previous(previous), m_PreviousSize(previous != nullptr ? std::max(previousSize, 0) : 0),
      m_NewState(newState), m_Reading(reading)
{
}

void StatePacker::ReadPrevious(void* value, int32_t size)
{
    uint8_t* out = static_cast<uint8_t*>(value);
    for (int32_t i = 0; i < size; ++i)
    {
        // With 6 bytes stored and the position at 4, a 4-byte field gets two stored bytes and two
        // zeros. The sum is 64-bit so that it cannot overflow.
        const int64_t at = static_cast<int64_t>(m_PreviousPosition) + i;
        out[i] = at < m_PreviousSize ? m_Previous[at] : 0;
    }
    m_PreviousPosition += size;
}

void StatePacker::AppendNewState(const void* value, int32_t size)
{
    if (size <= 0)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(value);
    m_NewState->insert(m_NewState->end(), bytes, bytes + size);
    m_NewStateLength += size;
}

template <class T>
void StatePacker::SerializeNumber(T& value, bool (*changed)(const T&, const T&, float), float maxDelta)
{
    if (!IsDelta())
    {
        // The read stands before && so that it runs even after an earlier failure; m_Ok never
        // turns true again.
        if (m_Reading)
            m_Ok = m_Stream.Read(value) && m_Ok;
        else
        {
            m_Stream.Write(value);
            m_Written = true;
        }
        return;
    }
    T previous;
    ReadPrevious(&previous, sizeof(T));
    if (m_Reading)
    {
        bool bit = false;
        if (!m_Stream.ReadBit(bit) || (bit && !m_Stream.Read(value)))
        {
            // Falling back to the previous value gives the caller a defined result, and the new
            // state still gets its bytes, which keeps later fields in position.
            m_Ok = false;
            value = previous;
        }
        else if (!bit)
            value = previous;
        AppendNewState(&value, sizeof(T));
        return;
    }
    // With maxDelta 0.1 and a reference of 1.0, a value of 1.06 writes a 0 bit and stores 1.0
    // again; a later 1.12 is then 0.12 away and is sent.
    if (!changed(value, previous, maxDelta))
    {
        // The reference stays at the previous value, so that slow drifts are never sent.
        m_Stream.WriteBit(false);
        AppendNewState(&previous, sizeof(T));
        return;
    }
    m_Stream.WriteBit(true);
    m_Stream.Write(value);
    AppendNewState(&value, sizeof(T));
    m_Written = true;
}

uint32_t StatePacker::GetUnreadBits() const
{
    return m_Stream.GetNumberOfUnreadBits();
}

void StatePacker::Serialize(bool& value)
{
    uint8_t previous = 0;
    if (IsDelta())
        ReadPrevious(&previous, 1);
    if (m_Reading)
    {
        bool bit = previous != 0;
        if (!m_Stream.ReadBit(bit))
        {
            m_Ok = false;
            bit = previous != 0;
        }
        value = bit;
    }
    else
    {
        // The bit is the value itself, not a change flag, which would cost as much. The previous
        // state only decides whether the call counts as having written something.
        m_Stream.WriteBit(value);
        if (!IsDelta() || static_cast<uint8_t>(value ? 1 : 0) != previous)
            m_Written = true;
    }
    if (IsDelta())
    {
        const uint8_t stored = value ? 1 : 0;
        AppendNewState(&stored, 1);
    }
}

void StatePacker::Serialize(uint8_t& value)
{
    SerializeNumber<uint8_t>(value, &Differs<uint8_t>, 0.0f);
}

void StatePacker::Serialize(int32_t& value)
{
    SerializeNumber<int32_t>(value, &Differs<int32_t>, 0.0f);
}

void StatePacker::Serialize(float& value, float maxDelta)
{
    SerializeNumber<float>(value, &FloatDiffers, maxDelta);
}

void StatePacker::Serialize(Vector3f& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
}

void StatePacker::Serialize(Quaternionf& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
    Serialize(value.w, maxDelta);
}

void StatePacker::Serialize(NetworkViewID& value)
{
    if (!IsDelta())
    {
        if (m_Reading)
            m_Ok = ReadViewID(m_Stream, value) && m_Ok;
        else
            m_Written = WriteViewID(m_Stream, value) || m_Written;
        return;
    }
    NetworkViewID previous;
    ReadPrevious(&previous.m_LevelPrefix, 4);
    ReadPrevious(&previous.m_ID, 4);
    ReadPrevious(&previous.m_Type, 4);
    if (m_Reading)
    {
        bool bit = false;
        if (!m_Stream.ReadBit(bit) || (bit && !ReadViewID(m_Stream, value)))
        {
            m_Ok = false;
            value = previous;
        }
        else if (!bit)
            value = previous;
    }
    else if (value == previous)
    {
        m_Stream.WriteBit(false);
    }
    else
    {
        m_Stream.WriteBit(true);
        WriteViewID(m_Stream, value);
        m_Written = true;
    }
    const NetworkViewID& stored = (!m_Reading && value == previous) ? previous : value;
    AppendNewState(&stored.m_LevelPrefix, 4);
    AppendNewState(&stored.m_ID, 4);
    AppendNewState(&stored.m_Type, 4);
}

void StatePacker::Serialize(uint8_t* bytes, int32_t length)
{
    if (length < 0)
        length = 0;
    if (!IsDelta())
    {
        if (m_Reading)
            m_Ok = m_Stream.ReadBytes(bytes, static_cast<uint32_t>(length)) && m_Ok;
        else
        {
            m_Stream.WriteBytes(bytes, static_cast<uint32_t>(length));
            m_Written = true;
        }
        return;
    }
    // The previous entry, copied: its length is bounded by what the previous state still holds.
    int32_t previousLength = 0;
    ReadPrevious(&previousLength, 4);
    // A stored length is not taken at face value: if it says 50 but 6 bytes remain, 6 are used, so
    // the copy stays inside the previous state.
    const int32_t left = std::max(m_PreviousSize - m_PreviousPosition, 0);
    previousLength = std::clamp(previousLength, 0, left);
    std::vector<uint8_t> previous(static_cast<size_t>(previousLength));
    ReadPrevious(previous.data(), previousLength);

    bool changed = true;
    if (m_Reading)
    {
        bool bit = false;
        if (!m_Stream.ReadBit(bit) || (bit && !m_Stream.ReadBytes(bytes, static_cast<uint32_t>(length))))
        {
            m_Ok = false;
            bit = false;
        }
        changed = bit;
    }
    else
    {
        const size_t ours = TextLength(bytes, static_cast<size_t>(length));
        const size_t theirs = TextLength(previous.data(), previous.size());
        // Only the text before the first NUL counts, so two runs that differ only after it send a
        // 0 bit.
        changed = ours != theirs || (ours > 0 && std::memcmp(bytes, previous.data(), ours) != 0);
        m_Stream.WriteBit(changed);
        if (changed)
        {
            m_Stream.WriteBytes(bytes, static_cast<uint32_t>(length));
            m_Written = true;
        }
    }
    if (!changed)
    {
        if (m_Reading)
        {
            // Cleared first because the stored run may be shorter: for length 8 and 3 stored
            // bytes, 3 are copied and 5 stay zero. The minimum keeps a longer run from overrunning
            // the buffer.
            std::memset(bytes, 0, static_cast<size_t>(length));
            if (previousLength > 0)
                std::memcpy(bytes, previous.data(), static_cast<size_t>(std::min(length, previousLength)));
        }
        // The old run is carried on with its own length, not the caller's, so reader and writer
        // append the same entry.
        AppendNewState(&previousLength, 4);
        AppendNewState(previous.data(), previousLength);
        return;
    }
    AppendNewState(&length, 4);
    AppendNewState(bytes, length);
}
