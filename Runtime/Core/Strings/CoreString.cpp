// The engine string's storage rules and operations. A referenced text is never
// written or freed: every change makes the string own its text first.
#include "Runtime/Core/Strings/CoreString.h"

#include <cstdint>
#include <cstring>
#include <xxhash.h>

#include "Runtime/Core/Containers/ResizeMemoryBlock.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace core
{
static const size_t kMaxStringSize = basic_string::kMaxSize;
static const size_t kStringAlignment = 16;
// Below this capacity an append that grows moves the text to a fresh block itself;
// larger owned blocks are resized (and may grow in place).
static const size_t kMoveByHandBelow = 4096;

// Callers report and then leave the string as it was, so an over-long request costs the operation
// but not the existing text.
static void ReportTooLong()
{
    ErrorString("String size exceeds the maximum size");
}

// Unrelated pointers are compared as addresses.
static bool PointsInto(const char* p, const char* begin, size_t size)
{
    // The range is half open: with begin at 1000 and size 10, address 1009 is inside and 1010 is
    // not. Callers that pass the text size therefore leave out the terminator, and an empty text
    // contains nothing.
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    uintptr_t b = reinterpret_cast<uintptr_t>(begin);
    return a >= b && a < b + size;
}

static size_t MinSize(size_t a, size_t b)
{
    return a < b ? a : b;
}

// A block for capacity characters and the NUL.
static char* AllocateText(size_t capacity, MemoryLabel label)
{
    // The result can be null, and each caller tests it before giving up its old storage or falls
    // back to an empty string.
    return static_cast<char*>(AllocateMemory(capacity + 1, kStringAlignment, label, 0, "", __LINE__));
}

size_t basic_string::max_size()
{
    return kMaxStringSize;
}

// Storage has three states. A null m_Data means the text sits in m_Buffer; a non-null m_Data with
// m_Capacity 0 is a reference to outside text; a non-zero m_Capacity marks an owned block. A
// reference reports its size as capacity, so a capacity test alone doesn't show that the text may
// be written.
size_t basic_string::EffectiveCapacity() const
{
    if (m_Data == nullptr)
        return kInlineCapacity;
    return m_Capacity != 0 ? m_Capacity : m_Size;
}

size_t basic_string::capacity() const
{
    return EffectiveCapacity();
}

void basic_string::SetEmptyInline()
{
    m_Data = nullptr;
    m_Buffer[0] = '\0';
    m_Size = 0;
}

// The fields keep their old values afterwards, so the caller must set new storage or empty the
// string at once; otherwise the destructor would free the same block again.
void basic_string::FreeOwned()
{
    if (owns_data())
        FreeMemory(m_Data, m_Label);
}

// Storage for n characters when the string holds nothing it must free. On failure
// the string is left empty.
bool basic_string::TakeStorage(size_t n)
{
    if (n <= kInlineCapacity)
    {
        // Success sets neither m_Size nor the terminator; both are left to the caller.
        m_Data = nullptr;
        return true;
    }
    char* block = AllocateText(n, m_Label);
    if (block == nullptr)
    {
        SetEmptyInline();
        return false;
    }
    m_Data = block;
    m_Capacity = n;
    return true;
}

// Makes the text owned with capacity n; text beyond n is cut. On failure nothing changes.
bool basic_string::ChangeCapacity(size_t n)
{
    if (n > kMaxStringSize)
    {
        ReportTooLong();
        return false;
    }
    // A smaller n truncates: size 10 with n 4 keeps the first 4 characters, and the terminator
    // then goes to index 4.
    const size_t keep = MinSize(m_Size, n);
    if (owns_data())
    {
        if (n <= kInlineCapacity)
        {
            // The address is held in a local because the text has to be copied out before the
            // block is freed, while m_Data must already be null for the inline state.
            char* old = m_Data;
            memcpy(m_Buffer, old, keep);
            m_Data = nullptr;
            FreeMemory(old, m_Label);
        }
        else if (n != m_Capacity)
        {
            char* block = static_cast<char*>(ResizeMemoryBlock(m_Data, keep, n + 1, kStringAlignment, m_Label));
            if (block == nullptr)
                return false;
            m_Data = block;
            m_Capacity = n;
        }
    }
    else if (n > kInlineCapacity)
    {
        // Inline or referenced text is copied out, never freed.
        char* block = AllocateText(n, m_Label);
        if (block == nullptr)
            return false;
        memcpy(block, c_str(), keep);
        m_Data = block;
        m_Capacity = n;
    }
    else if (m_Data != nullptr)
    {
        // Referenced text that fits inline is copied to the buffer, and the pointer is dropped
        // without freeing what it pointed to.
        memcpy(m_Buffer, m_Data, keep);
        m_Data = nullptr;
    }
    m_Size = keep;
    (m_Data ? m_Data : m_Buffer)[keep] = '\0';
    return true;
}

// Capacity for n characters: doubling when asked and it suffices.
static size_t GrowthTarget(size_t current, size_t n, bool geometric)
{
    // With current 100, a request for 120 gives 200, while a request for 300 gives exactly 300
    // because doubling would not reach it. The test against half the maximum keeps the doubled
    // value within the limit.
    if (geometric && current < n && current <= kMaxStringSize / 2 && current * 2 > n)
        return current * 2;
    return n;
}

// Room for n characters in owned storage.
bool basic_string::Grow(size_t n, bool geometric)
{
    // A reference goes through ChangeCapacity even when its size already covers n. If n is below
    // the size, that cuts the text, so callers that still need the tail must call MakeOwned first.
    const size_t current = EffectiveCapacity();
    if (current >= n && !is_referenced())
        return true;
    return ChangeCapacity(GrowthTarget(current, n, geometric));
}

bool basic_string::MakeOwned()
{
    return !is_referenced() || ChangeCapacity(m_Size);
}

// Whatever this string owned must be freed beforehand. m_Capacity is not assigned separately: the
// code relies on it travelling with the bytes of m_Buffer. Emptying the source leaves the block
// with a single owner.
void basic_string::StealFrom(basic_string& other)
{
    m_Data = other.m_Data;
    memcpy(m_Buffer, other.m_Buffer, sizeof(m_Buffer));
    m_Size = other.m_Size;
    other.SetEmptyInline();
}

basic_string::basic_string(const char* text) : basic_string(kMemString)
{
    assign(text);
}

basic_string::basic_string(const char* text, MemoryLabel label) : basic_string(label)
{
    assign(text);
}

basic_string::basic_string(const char* text, size_t length) : basic_string(kMemString)
{
    assign(text, length);
}

basic_string::basic_string(const char* text, size_t length, MemoryLabel label) : basic_string(label)
{
    assign(text, length);
}

basic_string::basic_string(size_t count, char c, MemoryLabel label) : basic_string(label)
{
    assign(count, c);
}

// Every branch sets the storage itself: copies of short strings are common enough that
// clearing the buffer first would show.
basic_string::basic_string(const basic_string& other)
    : m_Data(nullptr), m_Size(other.m_Size), m_Label(other.m_Label)
{
    if (other.m_Data == nullptr)
    {
        // The whole buffer is copied whatever the text length, which brings the terminator along.
        memcpy(m_Buffer, other.m_Buffer, sizeof(m_Buffer));
    }
    else if (other.m_Capacity == 0)
    {
        // A copy of a reference shares the outside text, so that text must outlive both strings.
        m_Data = other.m_Data;
        m_Capacity = 0;
    }
    else if (TakeStorage(other.m_Size)) // on failure the string is left empty
    {
        char* d = m_Data ? m_Data : m_Buffer;
        // The new storage is sized to the text, not to the source's spare capacity; the extra byte
        // is the terminator.
        memcpy(d, other.m_Data, other.m_Size + 1);
    }
}

basic_string::basic_string(const basic_string& other, MemoryLabel label) : basic_string(label)
{
    assign(other);
}

basic_string::basic_string(const basic_string& other, size_t position, size_t count) : basic_string(other.m_Label)
{
    // A position past the end is clamped and gives an empty string. The characters are copied even
    // when the source is a reference, unlike in the plain copy.
    if (position > other.m_Size)
        position = other.m_Size;
    assign(other.c_str() + position, MinSize(count, other.m_Size - position));
}

basic_string::basic_string(basic_string&& other) noexcept : m_Data(nullptr), m_Size(0), m_Label(other.m_Label)
{
    // Taking the block is valid here because m_Label was just initialised from the source, so the
    // block will be freed under the label it was allocated with.
    StealFrom(other);
}

basic_string::~basic_string()
{
    FreeOwned();
}

basic_string& basic_string::operator=(basic_string&& other) noexcept
{
    if (this == &other)
        return *this;
    // A block belongs to the label it was allocated under, and assignment keeps
    // this string's label: a block under another label is copied, not taken.
    if (other.owns_data() && other.m_Label != m_Label)
        return assign(other);
    FreeOwned();
    StealFrom(other);
    return *this;
}

basic_string& basic_string::assign(const char* text, size_t length)
{
    if (length > kMaxStringSize)
    {
        ReportTooLong();
        return *this;
    }
    const char* current = c_str();
    if (length != 0 && PointsInto(text, current, m_Size))
    {
        // The piece is limited to what remains of the current text: for "abcdef" with text at
        // offset 2 and length 10, length becomes 4 and the result is "cdef".
        length = MinSize(length, m_Size - static_cast<size_t>(text - current));
        // A referenced text stays valid while this string takes storage below.
        if (!is_referenced())
        {
            char* d = const_cast<char*>(current);
            // Source and destination can overlap, so memcpy would not do.
            memmove(d, text, length);
            d[length] = '\0';
            m_Size = length;
            return *this;
        }
    }
    // References are handled before the capacity test, since their size counts as capacity and a
    // shorter text would otherwise be written into memory this string doesn't own.
    if (is_referenced())
    {
        if (!TakeStorage(length))
            return *this;
    }
    else if (EffectiveCapacity() < length)
    {
        // The old text is about to be replaced, so it is freed first rather than carried over by a
        // resize. If the allocation then fails, the string ends up empty instead of keeping its
        // old value.
        FreeOwned();
        if (!TakeStorage(length))
            return *this;
    }
    char* d = m_Data ? m_Data : m_Buffer;
    if (length != 0)
        memcpy(d, text, length);
    d[length] = '\0';
    m_Size = length;
    return *this;
}

basic_string& basic_string::assign(const basic_string& other)
{
    if (this == &other)
        return *this;
    // Sharing a reference into this string's own block would leave it dangling.
    if (other.is_referenced() && !PointsInto(other.m_Data, c_str(), m_Size + 1))
    {
        FreeOwned();
        m_Data = other.m_Data;
        m_Capacity = 0;
        m_Size = other.m_Size;
        return *this;
    }
    return assign(other.c_str(), other.m_Size);
}

// Clearing first frees an owned block, so earlier reserved capacity is not reused.
basic_string& basic_string::assign(size_t count, char c)
{
    clear();
    return append(count, c);
}

// Only the pointer is kept, so the caller must keep the text alive and unchanged while this
// string, or a copy sharing it, refers to it. Empty input becomes the inline state, so a reference
// made here has a non-zero size.
basic_string& basic_string::assign_external(const char* text, size_t length)
{
    FreeOwned();
    if (text == nullptr || length == 0)
    {
        SetEmptyInline();
        return *this;
    }
    m_Data = const_cast<char*>(text);
    m_Capacity = 0;
    m_Size = length;
    return *this;
}

char* basic_string::begin()
{
    MakeOwned();
    return m_Data ? m_Data : m_Buffer;
}

void basic_string::clear()
{
    FreeOwned();
    SetEmptyInline();
}

void basic_string::reserve(size_t n)
{
    // Smaller requests are ignored, so unlike set_capacity this does not cut text. A request equal
    // to the size of a reference does go through and makes the text owned.
    if (n >= EffectiveCapacity())
        ChangeCapacity(n);
}

void basic_string::resize(size_t n, bool geometric)
{
    if (!Grow(n, geometric))
        return;
    // Characters between the old and the new size are not filled in; a caller that enlarges the
    // string has to write them.
    m_Size = n;
    (m_Data ? m_Data : m_Buffer)[n] = '\0';
}

void basic_string::set_capacity(size_t n)
{
    ChangeCapacity(n);
}

void basic_string::shrink_to_fit()
{
    if (owns_data() && m_Capacity != m_Size)
        ChangeCapacity(m_Size);
}

basic_string& basic_string::AppendGrowing(const char* text, size_t length)
{
    if (length == 0)
        return *this;
    const size_t oldSize = m_Size;
    // Comparing with the room left avoids forming a sum that could wrap.
    if (length > kMaxStringSize - oldSize)
    {
        ReportTooLong();
        return *this;
    }
    const size_t newSize = oldSize + length;
    const char* current = c_str();
    // An owned capacity of 2000 that needs 2001 gets target 4000 and a fresh block; one of 3000
    // that needs 3001 gets 6000 and takes the resize path below.
    const size_t target = GrowthTarget(EffectiveCapacity(), newSize, true);
    if (target > kInlineCapacity && (target < kMoveByHandBelow || !owns_data()))
    {
        // A fresh block takes the old text and the new part while both are still
        // in place (the new part may be a piece of the old text).
        char* block = AllocateText(target, m_Label);
        if (block == nullptr)
            return *this;
        memcpy(block, current, oldSize);
        memcpy(block + oldSize, text, length);
        block[newSize] = '\0';
        // The old block goes only after both copies, because text may point into it.
        FreeOwned();
        m_Data = block;
        m_Capacity = target;
        m_Size = newSize;
        return *this;
    }
    // Growing can move the text, so a source within it is remembered as an offset and looked up
    // again in the new storage.
    const bool inside = PointsInto(text, current, oldSize);
    const size_t offset = static_cast<size_t>(text - current);
    if (!Grow(newSize, true))
        return *this;
    char* d = m_Data ? m_Data : m_Buffer;
    memmove(d + oldSize, inside ? d + offset : text, length);
    m_Size = newSize;
    d[newSize] = '\0';
    return *this;
}

void basic_string::PushBackGrowing(char c)
{
    // The parameter is a copy, so its address stays valid even when the character came from this
    // string and the block moves.
    AppendGrowing(&c, 1);
}

basic_string& basic_string::append(size_t count, char c)
{
    if (count == 0)
        return *this;
    const size_t oldSize = m_Size;
    if (count > kMaxStringSize - oldSize)
    {
        ReportTooLong();
        return *this;
    }
    if (!Grow(oldSize + count, true))
        return *this;
    char* d = m_Data ? m_Data : m_Buffer;
    memset(d + oldSize, c, count);
    m_Size = oldSize + count;
    d[m_Size] = '\0';
    return *this;
}

basic_string& basic_string::insert(size_t position, const char* text, size_t length)
{
    return replace(position, 0, text, length);
}

basic_string& basic_string::replace(size_t position, size_t count, const char* text, size_t length)
{
    if (position > m_Size)
        position = m_Size;
    count = MinSize(count, m_Size - position);
    if (length > kMaxStringSize - (m_Size - count))
    {
        ReportTooLong();
        return *this;
    }
    if (length != 0 && PointsInto(text, c_str(), m_Size))
    {
        // The source moves while the text is rearranged: work from a copy.
        basic_string copy(text, MinSize(length, m_Size - static_cast<size_t>(text - c_str())), kMemTempAlloc);
        // The copy lies outside this string's text, so the nested call does not enter this branch
        // again.
        return replace(position, count, copy.c_str(), copy.size());
    }
    const size_t newSize = m_Size - count + length;
    // Ownership comes first because Grow alone could cut a reference. Replacing 4 characters of a
    // referenced "abcdef" by 1 gives newSize 3, and growing to 3 would lose "ef" before it could
    // be moved.
    if (!MakeOwned() || !Grow(newSize, true))
        return *this;
    char* d = m_Data ? m_Data : m_Buffer;
    // The tail moves together with its terminator, and before the new text is written, which could
    // otherwise overwrite it.
    memmove(d + position + length, d + position + count, m_Size - position - count + 1);
    if (length != 0)
        memcpy(d + position, text, length);
    m_Size = newSize;
    return *this;
}

basic_string& basic_string::erase(size_t position, size_t count)
{
    if (position >= m_Size)
        return *this;
    count = MinSize(count, m_Size - position);
    if (count == 0 || !MakeOwned())
        return *this;
    char* d = m_Data ? m_Data : m_Buffer;
    // Erasing 2 characters at position 1 of "abcdef" moves 4 bytes, "def" and the terminator,
    // giving "adef".
    memmove(d + position, d + position + count, m_Size - position - count + 1);
    m_Size -= count;
    return *this;
}

size_t basic_string::find(const char* text, size_t position, size_t length) const
{
    // Testing length first keeps the subtraction from wrapping. An empty pattern is found at any
    // position up to and including the end.
    if (length > m_Size || position > m_Size - length)
        return npos;
    if (length == 0)
        return position;
    const char* s = c_str();
    const void* hit = memmem(s + position, m_Size - position, text, length);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - s) : npos;
}

size_t basic_string::find(char c, size_t position) const
{
    if (position >= m_Size)
        return npos;
    const char* s = c_str();
    const void* hit = memchr(s + position, c, m_Size - position);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - s) : npos;
}

size_t basic_string::rfind(const char* text, size_t position, size_t length) const
{
    if (length > m_Size)
        return npos;
    const char* s = c_str();
    // The scan starts at the last place where the pattern fits: size 6 and length 2 start at index
    // 4 at most. The decrement inside the condition lets index 0 be tested without the unsigned
    // counter wrapping.
    for (size_t i = MinSize(position, m_Size - length) + 1; i-- > 0;)
    {
        if (memcmp(s + i, text, length) == 0)
            return i;
    }
    return npos;
}

size_t basic_string::rfind(char c, size_t position) const
{
    return rfind(&c, position, 1);
}

size_t basic_string::find_first_of(const char* characters, size_t position) const
{
    // The count leaves out the terminator, so a NUL inside the text does not match.
    const size_t count = strlen(characters);
    const char* s = c_str();
    for (size_t i = position; i < m_Size; ++i)
    {
        if (memchr(characters, s[i], count) != nullptr)
            return i;
    }
    return npos;
}

size_t basic_string::find_last_of(const char* characters, size_t position) const
{
    if (m_Size == 0)
        return npos;
    const size_t count = strlen(characters);
    const char* s = c_str();
    for (size_t i = MinSize(position, m_Size - 1) + 1; i-- > 0;)
    {
        if (memchr(characters, s[i], count) != nullptr)
            return i;
    }
    return npos;
}

int basic_string::compare(const char* text, size_t length) const
{
    // Bytes compare as unsigned, so those from 0x80 up sort after ASCII, in agreement with memcmp
    // in operator<.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text);
    const size_t n = MinSize(m_Size, length);
    for (size_t i = 0; i < n; ++i)
    {
        if (a[i] != b[i])
            return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    }
    // When the common part is equal the length decides: "ab" against "abc" wraps to all ones,
    // which narrows to -1, and "abc" against "ab" gives 1.
    return static_cast<int>(static_cast<uint32_t>(m_Size - length));
}

void basic_string::swap(basic_string& other) noexcept
{
    char* data = m_Data;
    char buffer[sizeof(m_Buffer)];
    memcpy(buffer, m_Buffer, sizeof(buffer));
    const size_t size = m_Size;
    const MemoryLabel label = m_Label;
    m_Data = other.m_Data;
    memcpy(m_Buffer, other.m_Buffer, sizeof(buffer));
    m_Size = other.m_Size;
    // Labels move with the storage, so each block is still freed under the label it was allocated
    // with; move assignment keeps its own label instead.
    m_Label = other.m_Label;
    other.m_Data = data;
    memcpy(other.m_Buffer, buffer, sizeof(buffer));
    other.m_Size = size;
    other.m_Label = label;
}

bool operator==(const basic_string& a, const basic_string& b)
{
    return a.size() == b.size() && memcmp(a.c_str(), b.c_str(), a.size()) == 0;
}

bool operator==(const basic_string& a, const char* b)
{
    const size_t n = strlen(b);
    // An embedded NUL makes the strings unequal, since b ends at its first NUL.
    return a.size() == n && memcmp(a.c_str(), b, n) == 0;
}

bool operator<(const basic_string& a, const basic_string& b)
{
    const int r = memcmp(a.c_str(), b.c_str(), MinSize(a.size(), b.size()));
    // If one text is a prefix of the other, the shorter one sorts first.
    if (r != 0)
        return r < 0;
    return a.size() < b.size();
}

static basic_string Concatenate(const char* a, size_t aLength, const char* b, size_t bLength, MemoryLabel label)
{
    basic_string result(label);
    // An unsigned sum that wrapped is smaller than either operand; the result is then an empty
    // string.
    if (aLength + bLength < aLength)
    {
        ReportTooLong();
        return result;
    }
    // Reserving the total up front lets the assign and the append share one allocation.
    result.reserve(aLength + bLength);
    result.assign(a, aLength);
    result.append(b, bLength);
    return result;
}

basic_string operator+(const basic_string& a, const char* b)
{
    return Concatenate(a.c_str(), a.size(), b, strlen(b), a.get_memory_label());
}

basic_string operator+(const basic_string& a, const basic_string& b)
{
    return Concatenate(a.c_str(), a.size(), b.c_str(), b.size(), a.get_memory_label());
}

basic_string operator+(const char* a, const basic_string& b)
{
    return Concatenate(a, strlen(a), b.c_str(), b.size(), b.get_memory_label());
}

basic_string operator+(const basic_string& a, char b)
{
    return Concatenate(a.c_str(), a.size(), &b, 1, a.get_memory_label());
}

size_t HashString(const char* text, size_t length)
{
    return static_cast<size_t>(XXH3_64bits(text, length));
}
} // namespace core

core::string ToLowerCopy(const core::string& text)
{
    core::string result(text.get_memory_label());
    result.resize(text.size());
    const char* s = text.c_str();
    char* d = result.begin();
    // Only ASCII capitals change, such as 'Q' (81) to 'q' (113); bytes of multi-byte UTF-8
    // characters fall outside the range and are copied as they are.
    for (size_t i = 0; i < text.size(); ++i)
        d[i] = (s[i] >= 'A' && s[i] <= 'Z') ? static_cast<char>(s[i] + ('a' - 'A')) : s[i];
    return result;
}
