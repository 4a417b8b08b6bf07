#pragma once
// Shader keywords: every keyword name gets a process-wide index 0..255 (the
// built-in ones first, in a fixed order), and a set of keywords is a 256-bit mask.
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

class ShaderKeywordSet
{
public:
    static constexpr int kWordCount = 4;
    static constexpr int kMaxKeywords = kWordCount * 64;

    ShaderKeywordSet() : m_Bits{0, 0, 0, 0} {}

    // Indices outside 0..255 are the caller's fault (an assertion).
    void Enable(int index) { m_Bits[Word(index)] |= Bit(index); }
    void Disable(int index) { m_Bits[Word(index)] &= ~Bit(index); }
    void Set(int index, bool enabled) { enabled ? Enable(index) : Disable(index); }
    bool IsEnabled(int index) const { return (m_Bits[Word(index)] & Bit(index)) != 0; }

    void Reset()
    {
        for (uint64_t& word : m_Bits)
            word = 0;
    }
    bool IsEmpty() const { return (m_Bits[0] | m_Bits[1] | m_Bits[2] | m_Bits[3]) == 0; }
    int Count() const
    {
        return __builtin_popcountll(m_Bits[0]) + __builtin_popcountll(m_Bits[1]) + __builtin_popcountll(m_Bits[2]) +
               __builtin_popcountll(m_Bits[3]);
    }

    ShaderKeywordSet& operator&=(const ShaderKeywordSet& other)
    {
        for (int i = 0; i < kWordCount; ++i)
            m_Bits[i] &= other.m_Bits[i];
        return *this;
    }
    ShaderKeywordSet& operator|=(const ShaderKeywordSet& other)
    {
        for (int i = 0; i < kWordCount; ++i)
            m_Bits[i] |= other.m_Bits[i];
        return *this;
    }
    friend ShaderKeywordSet operator&(ShaderKeywordSet a, const ShaderKeywordSet& b) { return a &= b; }
    friend ShaderKeywordSet operator|(ShaderKeywordSet a, const ShaderKeywordSet& b) { return a |= b; }
    bool operator==(const ShaderKeywordSet& other) const
    {
        return ((m_Bits[0] ^ other.m_Bits[0]) | (m_Bits[1] ^ other.m_Bits[1]) | (m_Bits[2] ^ other.m_Bits[2]) |
                (m_Bits[3] ^ other.m_Bits[3])) == 0;
    }
    bool operator!=(const ShaderKeywordSet& other) const { return !(*this == other); }

    // Word i holds keywords 64i .. 64i + 63, lowest bit first: the form hashed and copied.
    uint64_t GetWord(int i) const { return m_Bits[i]; }
    void SetWord(int i, uint64_t bits) { m_Bits[i] = bits; }

private:
    static int Word(int index) { return CheckedIndex(index) >> 6; }
    static uint64_t Bit(int index) { return uint64_t(1) << (index & 63); }
    static int CheckedIndex(int index);

    uint64_t m_Bits[kWordCount];
};
static_assert(sizeof(ShaderKeywordSet) == 32, "keyword sets are copied as 256 bits");

inline int ShaderKeywordSet::CheckedIndex(int index)
{
    assert(index >= 0 && index < kMaxKeywords);
    return index;
}

enum
{
    // What a name gets when the registry is full: no keyword, so no set bit.
    kNoShaderKeyword = -1,
    kBuiltinShaderKeywordCount = 32,
};

// The registry's life (the shader runtime's start-up and shutdown). Initialising
// twice keeps the first registry.
void InitializeShaderKeywords();
void CleanupShaderKeywords();
bool AreShaderKeywordsInitialized();

// The name's index, registering it when new; kNoShaderKeyword when the registry
// is full (logged once per name) or does not exist.
int GetOrAddShaderKeyword(const char* name);
// The name registered under the index, or "" when none is.
const char* GetShaderKeywordName(int index);
// The number of names registered.
int GetShaderKeywordCount();

// Clears the set, then enables every space-separated keyword of the text.
void ParseShaderKeywords(const char* text, ShaderKeywordSet& set);
// The enabled keywords' names, sorted bytewise.
void GetShaderKeywordNames(const ShaderKeywordSet& set, dynamic_array<core::string>& names);
// The sorted names joined by single spaces: the form materials store.
void ShaderKeywordsToString(const ShaderKeywordSet& set, core::string& text);
