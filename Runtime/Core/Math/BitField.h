#pragma once
// A 32-bit membership mask such as a layer mask: bit i set when layer i is a
// member. Stored as "BitField" version 2 with one field "m_Bits"; its transfer
// functions arrive with the serializer and use UpgradeStoredBits.
#include <cstdint>

struct BitField
{
    static constexpr int kVersion = 2;

    uint32_t m_Bits;

    BitField() : m_Bits(0) {}
    explicit BitField(uint32_t bits) : m_Bits(bits) {}

    bool IsSet(int bit) const { return (m_Bits >> bit) & 1u; }
    void Set(int bit, bool on) { m_Bits = on ? (m_Bits | (1u << bit)) : (m_Bits & ~(1u << bit)); }

    // The version rule for masks read from data: a version 1 mask with bit 5 set
    // is widened to bits 16..31 as well; version 2 masks are taken as stored.
    static uint32_t UpgradeStoredBits(uint32_t stored, int storedVersion)
    {
        if (storedVersion == 1 && (stored & 0x20u) != 0)
            return stored | 0xFFFF0000u;
        return stored;
    }

    bool operator==(const BitField& o) const { return m_Bits == o.m_Bits; }
    bool operator!=(const BitField& o) const { return m_Bits != o.m_Bits; }
};

static_assert(sizeof(BitField) == 4, "BitField is one word");
