#pragma once
// One field of a type tree. The same 24 bytes are stored in serialized files
// (flat form), so the layout never changes.
#include <cstdint>

struct TypeTreeNode
{
    enum : uint8_t
    {
        kArrayTypeFlag = 0x1,
    };
    // A string offset with this bit refers to the common-name buffer.
    static constexpr uint32_t kCommonStringBit = 0x80000000u;

    int16_t m_Version;
    uint8_t m_Level;
    uint8_t m_TypeFlags;
    uint32_t m_TypeStrOffset;
    uint32_t m_NameStrOffset;
    int32_t m_ByteSize; // -1: variable
    int32_t m_Index;    // -1: none
    uint32_t m_MetaFlag;

    bool IsArray() const { return (m_TypeFlags & kArrayTypeFlag) != 0; }
};

static_assert(sizeof(TypeTreeNode) == 24, "type tree nodes are stored as 24 bytes");
