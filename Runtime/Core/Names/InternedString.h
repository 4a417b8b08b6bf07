#pragma once
// The compact name of engine objects: one pointer, either into the static
// common-name buffer (no copy at all), to a shared reference-counted heap copy,
// or to the shared empty string. Copies share; reference counts are atomic.
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

class InternedString
{
public:
    InternedString();
    InternedString(const char* text, MemoryLabel label);
    InternedString(const InternedString& other);
    ~InternedString();

    InternedString& operator=(const InternedString& other);

    // A common name points into the buffer; anything else gets a heap block under
    // the label (alignment 16) with a reference count of 1.
    void Assign(const char* text, MemoryLabel label);
    void Clear();

    const char* c_str() const { return m_Text ? m_Text : ""; }
    bool empty() const { return m_Text == nullptr || m_Text[0] == '\0'; }
    bool IsCommonName() const;
    // The heap copy's reference count, or 0 when the text is not a heap copy.
    int32_t GetRefCount() const;

    bool operator==(const InternedString& other) const;
    bool operator!=(const InternedString& other) const { return !(*this == other); }

private:
    void Release();
    bool IsHeapText() const;

    const char* m_Text;
};
