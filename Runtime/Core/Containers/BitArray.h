#pragma once
// A labelled array of bits kept in 32-bit words; bits past the bit count in the
// last word are always 0.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

class BitArray
{
public:
    explicit BitArray(MemoryLabel label = kMemDefault) : m_Label(label), m_Words(nullptr), m_BitCount(0), m_WordCount(0)
    {
    }
    ~BitArray();
    BitArray(const BitArray&) = delete;
    BitArray& operator=(const BitArray&) = delete;

    // Keeps the existing bits; new bits take the value. 0 frees the words.
    void Resize(size_t bitCount, bool value = false);

    bool Test(size_t index) const { return (m_Words[index >> 5] >> (index & 31)) & 1u; }
    void Set(size_t index, bool value = true)
    {
        const uint32_t mask = 1u << (index & 31);
        if (value)
            m_Words[index >> 5] |= mask;
        else
            m_Words[index >> 5] &= ~mask;
    }
    void SetAll(bool value);

    size_t GetBitCount() const { return m_BitCount; }
    size_t GetWordCount() const { return m_WordCount; }
    const uint32_t* GetWords() const { return m_Words; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

private:
    void ClearBitsAboveCount();

    MemoryLabel m_Label;
    uint32_t* m_Words;
    size_t m_BitCount;
    size_t m_WordCount;
};
