// A heap name is the block {reference count, label, characters, NUL}; the
// pointer held is to the characters, 8 bytes into the block.
#include "Runtime/Core/Names/InternedString.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Names/CommonNames.h"

static const char s_EmptyName[] = "";
static const size_t kHeaderSize = 8;

struct InternedHeader
{
    int32_t refCount;
    MemoryLabel label;
};

static inline InternedHeader* HeaderOf(const char* text)
{
    return reinterpret_cast<InternedHeader*>(const_cast<char*>(text) - kHeaderSize);
}

InternedString::InternedString() : m_Text(s_EmptyName) {}

InternedString::InternedString(const char* text, MemoryLabel label) : m_Text(nullptr)
{
    Assign(text, label);
}

InternedString::InternedString(const InternedString& other) : m_Text(other.m_Text)
{
    if (IsHeapText())
        __atomic_fetch_add(&HeaderOf(m_Text)->refCount, 1, __ATOMIC_RELAXED);
}

InternedString::~InternedString()
{
    Release();
}

InternedString& InternedString::operator=(const InternedString& other)
{
    // Take the new reference before dropping the old one: self-assignment and
    // assignment between copies of the same name keep the block alive.
    const char* text = other.m_Text;
    if (text != nullptr && text != s_EmptyName && !IsCommonNamePointer(text))
        __atomic_fetch_add(&HeaderOf(text)->refCount, 1, __ATOMIC_RELAXED);
    Release();
    m_Text = text;
    return *this;
}

bool InternedString::IsHeapText() const
{
    return m_Text != nullptr && m_Text != s_EmptyName && !IsCommonNamePointer(m_Text);
}

bool InternedString::IsCommonName() const
{
    return m_Text != nullptr && IsCommonNamePointer(m_Text);
}

int32_t InternedString::GetRefCount() const
{
    return IsHeapText() ? __atomic_load_n(&HeaderOf(m_Text)->refCount, __ATOMIC_RELAXED) : 0;
}

void InternedString::Release()
{
    if (IsHeapText())
    {
        InternedHeader* header = HeaderOf(m_Text);
        if (__atomic_sub_fetch(&header->refCount, 1, __ATOMIC_ACQ_REL) == 0)
            FreeMemory(header, header->label);
    }
    m_Text = nullptr;
}

void InternedString::Assign(const char* text, MemoryLabel label)
{
    // The new text is settled before the old one is released: the text may be
    // this name's own characters.
    const char* next = s_EmptyName;
    if (text != nullptr && text[0] != '\0')
    {
        next = FindCommonName(text);
        if (next == nullptr)
        {
            size_t length = strlen(text);
            char* block = static_cast<char*>(AllocateMemory(length + kHeaderSize + 1, 16, label, 0, "", __LINE__));
            if (block == nullptr)
            {
                next = s_EmptyName;
            }
            else
            {
                InternedHeader* header = reinterpret_cast<InternedHeader*>(block);
                header->refCount = 1;
                header->label = label;
                memcpy(block + kHeaderSize, text, length + 1);
                next = block + kHeaderSize;
            }
        }
    }
    Release();
    m_Text = next;
}

void InternedString::Clear()
{
    Release();
    m_Text = s_EmptyName;
}

bool InternedString::operator==(const InternedString& other) const
{
    return m_Text == other.m_Text || strcmp(c_str(), other.c_str()) == 0;
}
