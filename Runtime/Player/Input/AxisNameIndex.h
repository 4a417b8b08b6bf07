#pragma once
// Finds the axes of a name without hashing the query byte by byte: axes are
// grouped by name in a small open-addressed table keyed by the name's length
// and its first and last eight bytes; each name's axes are listed together in
// project order. The table is rebuilt when the axes or any axis name changed
// since it was built.
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Player/Input/InputAxis.h"

class AxisNameIndex
{
public:
    explicit AxisNameIndex(MemoryLabel label) : m_Slots(label), m_Members(label) {}

    // The positions of the axes of that name, in project order (empty when none).
    struct Range
    {
        const int32_t* begin;
        const int32_t* end;
    };
    Range Find(const dynamic_array<InputAxis>& axes, const core::string& name)
    {
        if (!IsCurrent(axes))
            Rebuild(axes);
        const NameKey key = MakeKey(name.c_str(), name.size());
        for (uint32_t s = SlotOf(key);; s = (s + 1) & m_Mask)
        {
            const Slot& slot = m_Slots[s];
            if (slot.count == 0)
                return Range{nullptr, nullptr};
            const int32_t* members = m_Members.data() + slot.begin;
            // Names of up to 16 bytes are wholly in the key.
            if (slot.key == key &&
                (key.length <= 16 || std::memcmp(axes[members[0]].GetName().c_str(), name.c_str(), key.length) == 0))
                return Range{members, members + slot.count};
        }
    }

private:
    struct NameKey
    {
        uint64_t head;
        uint64_t tail;
        uint64_t length;
        bool operator==(const NameKey& o) const { return head == o.head && tail == o.tail && length == o.length; }
    };
    struct Slot
    {
        NameKey key;
        uint32_t begin; // into m_Members
        uint32_t count; // 0: empty
    };

    // Every byte of a name of up to 16 bytes lands in the key (with the length
    // that makes it unique), read with at most two loads and no loop.
    static NameKey MakeKey(const char* bytes, size_t length)
    {
        NameKey key{0, 0, length};
        if (length >= 8)
        {
            std::memcpy(&key.head, bytes, 8);
            std::memcpy(&key.tail, bytes + length - 8, 8);
        }
        else if (length >= 4)
        {
            uint32_t low, high;
            std::memcpy(&low, bytes, 4);
            std::memcpy(&high, bytes + length - 4, 4);
            key.head = low | (uint64_t(high) << 32);
        }
        else if (length > 0)
            key.head = uint64_t(static_cast<unsigned char>(bytes[0])) |
                       (uint64_t(static_cast<unsigned char>(bytes[length / 2])) << 8) |
                       (uint64_t(static_cast<unsigned char>(bytes[length - 1])) << 16);
        return key;
    }
    uint32_t SlotOf(const NameKey& key) const
    {
        const uint64_t mixed = (key.head ^ (key.tail >> 3) ^ (key.length << 56)) * 0x9E3779B97F4A7C15ull;
        return uint32_t(mixed >> 40) & m_Mask;
    }
    bool IsCurrent(const dynamic_array<InputAxis>& axes) const
    {
        return m_BuiltSize == axes.size() && m_BuiltData == axes.data() &&
               m_BuiltGeneration == InputAxis::GetNameGeneration();
    }
    void Rebuild(const dynamic_array<InputAxis>& axes);

    dynamic_array<Slot> m_Slots;
    dynamic_array<int32_t> m_Members;
    uint32_t m_Mask = 0;
    const InputAxis* m_BuiltData = nullptr;
    // No array has this many axes: never built.
    size_t m_BuiltSize = ~size_t(0);
    uint32_t m_BuiltGeneration = 0;
};
