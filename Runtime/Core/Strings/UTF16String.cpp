// Owned units come from the memory manager under the string's label; one unit
// per UTF-8 byte is enough for any input.
#include "Runtime/Core/Strings/UTF16String.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/UTF8.h"

// Keeps pointer, length and ownership flag in step: they start out empty and are filled in only
// once units are available, so a failed allocation leaves an empty string. Clear uses the flag to
// decide whether to free, and both copying and borrowing go through it first. Copying non-empty
// text makes an owned block even when the source only borrows. The label is set at construction
// and never changes, so a block is freed under the label it was allocated with.
UTF16String::UTF16String(MemoryLabel label) : m_Text(nullptr), m_Length(0), m_Owns(false), m_Label(label) {}

UTF16String::UTF16String(const char* utf8, MemoryLabel label)
    : m_Text(nullptr), m_Length(0), m_Owns(false), m_Label(label)
{
    size_t bytes = utf8 ? strlen(utf8) : 0;
    if (bytes == 0)
        return;
    uint16_t* units = static_cast<uint16_t*>(ENGINE_MALLOC(m_Label, bytes * sizeof(uint16_t)));
    if (units == nullptr)
        return;
    size_t count = 0;
    UTF8ToUTF16(utf8, bytes, units, &count);
    m_Text = units;
    // May be less than the block holds: a two-byte character fills one of its two units. No
    // terminator is added.
    m_Length = int32_t(count);
    m_Owns = true;
}

UTF16String::UTF16String(const UTF16String& other, MemoryLabel label)
    : m_Text(nullptr), m_Length(0), m_Owns(false), m_Label(label)
{
    CopyUnits(other.m_Text, other.m_Length);
}

UTF16String::UTF16String(const UTF16String& other) : m_Text(nullptr), m_Length(0), m_Owns(false), m_Label(other.m_Label)
{
    CopyUnits(other.m_Text, other.m_Length);
}

UTF16String::~UTF16String()
{
    Clear();
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    // CopyUnits frees the current block before it reads the source, so self-assignment would copy
    // from freed memory.
    if (this != &other)
        CopyUnits(other.m_Text, other.m_Length);
    return *this;
}

void UTF16String::Clear()
{
    if (m_Owns)
        ENGINE_FREE(m_Label, m_Text);
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
}

void UTF16String::CopyUnits(const uint16_t* units, int32_t count)
{
    Clear();
    if (units == nullptr || count <= 0)
        return;
    uint16_t* copy = static_cast<uint16_t*>(ENGINE_MALLOC(m_Label, size_t(count) * sizeof(uint16_t)));
    if (copy == nullptr)
        return;
    memcpy(copy, units, size_t(count) * sizeof(uint16_t));
    m_Text = copy;
    m_Length = count;
    m_Owns = true;
}

void UTF16String::BorrowUnits(const uint16_t* units, int32_t count)
{
    Clear();
    if (units == nullptr)
        return;
    // Borrowed units are never written or freed through this string.
    m_Text = const_cast<uint16_t*>(units);
    m_Length = count;
}
