#pragma once
// A UTF-16 text that either owns its units (converted from UTF-8 under a label)
// or borrows them from someone else, such as a managed string.
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

class UTF16String
{
public:
    explicit UTF16String(MemoryLabel label = kMemUTF16String);
    explicit UTF16String(const char* utf8, MemoryLabel label = kMemUTF16String);
    UTF16String(const UTF16String& other, MemoryLabel label);
    UTF16String(const UTF16String& other);
    ~UTF16String();

    UTF16String& operator=(const UTF16String& other);

    // Borrows count units owned elsewhere (they must outlive this string); null
    // gives the empty state.
    void BorrowUnits(const uint16_t* units, int32_t count);
    void Clear();

    const uint16_t* GetText() const { return m_Text; }
    int32_t GetLength() const { return m_Length; }
    bool OwnsUnits() const { return m_Owns; }
    MemoryLabel GetLabel() const { return m_Label; }

private:
    void CopyUnits(const uint16_t* units, int32_t count);

    uint16_t* m_Text;
    int32_t m_Length;
    bool m_Owns;
    MemoryLabel m_Label;
};
