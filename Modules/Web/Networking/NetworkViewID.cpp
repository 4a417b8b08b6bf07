// View ID texts and wire forms. The first bits choose the form: 00 short scene (4-bit prefix, 10-bit
// ID), 01 short allocated (14-bit ID), 100 long scene (15-bit prefix, 14-bit ID), 101 long
// allocated (29-bit ID); 11 announces a 64-bit form that no writer produces.
#include "Modules/Web/Networking/NetworkViewID.h"

#include <cstdio>

#include "StandIns/NetKit/BitStream.h"

namespace
{
// The low `bits` bits of a number, through the kit's right-aligned writer (memory order).
void WriteField(NetKit::BitStream& stream, uint32_t value, uint32_t bits)
{
    // The number's own bytes are handed over as they lie in memory, so reader and writer have to
    // agree on the width of each field and on byte order.
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&value), bits);
}

uint32_t ReadField(NetKit::BitStream& stream, uint32_t bits)
{
    // Starts at zero because a narrow field fills just part of the number: 10 bits touch two of
    // the four bytes.
    uint32_t value = 0;
    stream.ReadBits(reinterpret_cast<uint8_t*>(&value), bits);
    return value;
}
} // namespace

std::string NetworkViewID::ToString() const
{
    char text[128];
    if (IsSceneID())
        std::snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %u", m_ID);
    return text;
}

bool WriteViewID(NetKit::BitStream& stream, const NetworkViewID& id)
{
    if (id.IsSceneID())
    {
        // 2 + 4 + 10 = 16 bits. Scene ID 1023 with prefix 15 still fits; ID 1024 or prefix 16
        // moves on to the long form.
        if (id.m_ID < 1024 && id.m_LevelPrefix <= 15)
        {
            stream.WriteBit(false);
            stream.WriteBit(false);
            WriteField(stream, id.m_LevelPrefix, 4);
            WriteField(stream, id.m_ID, 10);
            return true;
        }
        // 3 + 15 + 14 = 32 bits.
        if (id.m_ID <= 16383 && id.m_LevelPrefix <= 32767)
        {
            stream.WriteBit(true);
            stream.WriteBit(false);
            stream.WriteBit(false);
            WriteField(stream, id.m_LevelPrefix, 15);
            WriteField(stream, id.m_ID, 14);
            return true;
        }
        // The ranges are tested before the first bit is written, so a refused ID leaves the stream
        // as it was.
        return false;
    }
    // 2 + 14 = 16 bits up to ID 16383; ID 16384 takes the 32-bit form below.
    if (id.m_ID <= 16383)
    {
        stream.WriteBit(false);
        stream.WriteBit(true);
        WriteField(stream, id.m_ID, 14);
        return true;
    }
    // The limit is 2^29 - 1, the largest number the 29-bit field holds.
    if (id.m_ID <= 536870911u)
    {
        stream.WriteBit(true);
        stream.WriteBit(false);
        stream.WriteBit(true);
        WriteField(stream, id.m_ID, 29);
        return true;
    }
    return false;
}

bool ReadViewID(NetKit::BitStream& stream, NetworkViewID& id)
{
    // 16 bits is the size of both short forms, so the short branch needs no further length check.
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool longForm = false, wide = false, allocated = false;
    stream.ReadBit(longForm);
    if (!longForm)
    {
        // In the short forms the second bit already tells allocated from scene; after a leading 1
        // it tells wide from long, and the third bit carries the kind.
        stream.ReadBit(allocated);
        id.m_Type = allocated ? 0 : 1;
        if (allocated)
        {
            id.m_LevelPrefix = 0;
            id.m_ID = ReadField(stream, 14);
        }
        else
        {
            id.m_LevelPrefix = ReadField(stream, 4);
            id.m_ID = ReadField(stream, 10);
        }
        return true;
    }
    stream.ReadBit(wide);
    // Two bits are consumed by now, so a 32-bit form needs 30 more and a 64-bit form 62.
    if (stream.GetNumberOfUnreadBits() < (wide ? 62u : 30u))
        return false;
    stream.ReadBit(allocated);
    id.m_Type = allocated ? 0 : 1;
    if (wide)
    {
        id.m_LevelPrefix = 0;
        id.m_ID = 0;
        return true;
    }
    if (allocated)
    {
        id.m_LevelPrefix = 0;
        id.m_ID = ReadField(stream, 29);
    }
    else
    {
        id.m_LevelPrefix = ReadField(stream, 15);
        id.m_ID = ReadField(stream, 14);
    }
    return true;
}
