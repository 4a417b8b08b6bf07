#pragma once
// The engine string: up to 15 characters inline, longer text from the memory
// manager under the string's own label, or a reference to text it does not own
// until the first change. Always NUL-terminated; sizes are byte counts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <typeindex> // the lightest standard header that declares std::hash

#include "Runtime/Core/Memory/MemoryLabel.h"

namespace core
{
// Storage states (see CoreString.cpp): inline (data null), owned (data set,
// capacity non-zero), referenced (data set, capacity 0; never written or freed).
//
// Constructor note: the label is an int, so (text, 3) picks the label overload;
// pass a size_t length, or use (text, length, label).
class basic_string
{
public:
    typedef char value_type;
    typedef size_t size_type;
    typedef char* iterator;
    typedef const char* const_iterator;

    static constexpr size_t npos = static_cast<size_t>(-1);
    static constexpr size_t kInlineCapacity = 15;
    // Keeps n + 1 and twice a capacity from wrapping.
    static constexpr size_t kMaxSize = (SIZE_MAX >> 1) - 1;

    basic_string() : m_Data(nullptr), m_Buffer(), m_Size(0), m_Label(kMemString) {}
    explicit basic_string(MemoryLabel label) : m_Data(nullptr), m_Buffer(), m_Size(0), m_Label(label) {}
    basic_string(const char* text);
    basic_string(const char* text, MemoryLabel label);
    basic_string(const char* text, size_t length);
    basic_string(const char* text, size_t length, MemoryLabel label);
    basic_string(size_t count, char c, MemoryLabel label = kMemString);
    basic_string(const basic_string& other);
    basic_string(const basic_string& other, MemoryLabel label);
    basic_string(const basic_string& other, size_t position, size_t count = npos);
    basic_string(basic_string&& other) noexcept;
    ~basic_string();

    basic_string& operator=(const basic_string& other) { return assign(other); }
    basic_string& operator=(basic_string&& other) noexcept;
    basic_string& operator=(const char* text) { return assign(text); }

    basic_string& assign(const char* text, size_t length);
    basic_string& assign(const char* text) { return assign(text, text ? strlen(text) : 0); }
    basic_string& assign(const basic_string& other);
    basic_string& assign(size_t count, char c);
    // Refers to the text without copying it; it must outlive the reference and
    // be NUL-terminated at length. The first change copies it.
    basic_string& assign_external(const char* text, size_t length);
    basic_string& assign_external(const char* text) { return assign_external(text, strlen(text)); }

    // Writable access makes a referenced string owned first.
    char* begin();
    char* end() { return begin() + m_Size; }
    const char* begin() const { return c_str(); }
    const char* end() const { return c_str() + m_Size; }
    char* data() { return begin(); }
    const char* data() const { return c_str(); }
    const char* c_str() const { return m_Data ? m_Data : m_Buffer; }
    char& operator[](size_t i) { return begin()[i]; }
    const char& operator[](size_t i) const { return c_str()[i]; }
    char& back() { return begin()[m_Size - 1]; }
    const char& back() const { return c_str()[m_Size - 1]; }

    size_t size() const { return m_Size; }
    size_t length() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const;
    static size_t max_size();
    MemoryLabel get_memory_label() const { return m_Label; }
    bool is_referenced() const { return m_Data != nullptr && m_Capacity == 0; }
    bool owns_data() const { return m_Data != nullptr && m_Capacity != 0; }

    void clear();
    void reserve(size_t n);
    // New characters are not initialised.
    void resize(size_t n, bool geometric = false);
    // Makes the text owned with room for n characters (inline below 16).
    void set_capacity(size_t n);
    void shrink_to_fit();

    basic_string& append(const char* text, size_t length)
    {
        // Fast path: room in inline or owned storage (a referenced text has capacity 0).
        const size_t size = m_Size;
        char* d = m_Data ? m_Data : m_Buffer;
        const size_t room = m_Data ? m_Capacity : kInlineCapacity;
        if (length <= kMaxSize && room >= size && room - size >= length)
        {
            if (length != 0)
                memmove(d + size, text, length);
            m_Size = size + length;
            d[m_Size] = '\0';
            return *this;
        }
        return AppendGrowing(text, length);
    }
    basic_string& append(const char* text) { return append(text, strlen(text)); }
    basic_string& append(const basic_string& other) { return append(other.c_str(), other.size()); }
    basic_string& append(size_t count, char c);
    basic_string& operator+=(const basic_string& other) { return append(other.c_str(), other.size()); }
    basic_string& operator+=(const char* text) { return append(text, strlen(text)); }
    basic_string& operator+=(char c)
    {
        push_back(c);
        return *this;
    }
    void push_back(char c)
    {
        const size_t size = m_Size;
        const size_t room = m_Data ? m_Capacity : kInlineCapacity;
        if (room > size)
        {
            char* d = m_Data ? m_Data : m_Buffer;
            m_Size = size + 1;
            d[size] = c;
            d[size + 1] = '\0';
            return;
        }
        PushBackGrowing(c);
    }
    void pop_back() { erase(m_Size - 1, 1); }

    basic_string& insert(size_t position, const char* text, size_t length);
    basic_string& insert(size_t position, const char* text) { return insert(position, text, strlen(text)); }
    basic_string& insert(size_t position, const basic_string& other)
    {
        return insert(position, other.c_str(), other.size());
    }
    basic_string& erase(size_t position = 0, size_t count = npos);
    basic_string& replace(size_t position, size_t count, const char* text, size_t length);
    basic_string& replace(size_t position, size_t count, const char* text)
    {
        return replace(position, count, text, strlen(text));
    }
    basic_string& replace(size_t position, size_t count, const basic_string& other)
    {
        return replace(position, count, other.c_str(), other.size());
    }
    basic_string substr(size_t position, size_t count = npos) const { return basic_string(*this, position, count); }

    size_t find(const char* text, size_t position, size_t length) const;
    size_t find(const char* text, size_t position = 0) const { return find(text, position, strlen(text)); }
    size_t find(const basic_string& other, size_t position = 0) const
    {
        return find(other.c_str(), position, other.size());
    }
    size_t find(char c, size_t position = 0) const;
    size_t rfind(const char* text, size_t position, size_t length) const;
    size_t rfind(const char* text, size_t position = npos) const { return rfind(text, position, strlen(text)); }
    size_t rfind(const basic_string& other, size_t position = npos) const
    {
        return rfind(other.c_str(), position, other.size());
    }
    size_t rfind(char c, size_t position = npos) const;
    size_t find_first_of(const char* characters, size_t position = 0) const;
    size_t find_last_of(const char* characters, size_t position = npos) const;

    int compare(const basic_string& other) const { return compare(other.c_str(), other.size()); }
    int compare(const char* text) const { return compare(text, strlen(text)); }
    int compare(const char* text, size_t length) const;

    void swap(basic_string& other) noexcept;

private:
    size_t EffectiveCapacity() const;
    bool TakeStorage(size_t n);
    bool ChangeCapacity(size_t n);
    bool Grow(size_t n, bool geometric);
    basic_string& AppendGrowing(const char* text, size_t length);
    // By value: the fast path keeps the character in a register.
    void PushBackGrowing(char c);
    void FreeOwned();
    bool MakeOwned();
    void SetEmptyInline();
    void StealFrom(basic_string& other);

    char* m_Data;
    union
    {
        size_t m_Capacity;
        char m_Buffer[kInlineCapacity + 1];
    };
    size_t m_Size;
    MemoryLabel m_Label;
};

bool operator==(const basic_string& a, const basic_string& b);
bool operator==(const basic_string& a, const char* b);
bool operator<(const basic_string& a, const basic_string& b);
inline bool operator>(const basic_string& a, const basic_string& b)
{
    return b < a;
}
inline bool operator<=(const basic_string& a, const basic_string& b)
{
    return !(b < a);
}
inline bool operator>=(const basic_string& a, const basic_string& b)
{
    return !(a < b);
}

basic_string operator+(const basic_string& a, const char* b);
basic_string operator+(const basic_string& a, const basic_string& b);
basic_string operator+(const char* a, const basic_string& b);
basic_string operator+(const basic_string& a, char b);

inline void swap(basic_string& a, basic_string& b) noexcept
{
    a.swap(b);
}

typedef basic_string string;

size_t HashString(const char* text, size_t length);
} // namespace core

// Copy with the same label, ASCII A-Z folded to a-z.
core::string ToLowerCopy(const core::string& text);

template <> struct std::hash<core::basic_string>
{
    size_t operator()(const core::basic_string& s) const { return core::HashString(s.c_str(), s.size()); }
};
