// Bit array resizing: a new word block each time, old bits kept.
#include "Runtime/Core/Containers/BitArray.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

BitArray::~BitArray()
{
    FreeMemory(m_Words, m_Label);
}

// With 40 bits, 8 are used in the second word and the mask 0xFF clears the other 24. A remainder
// of 0 means a full last word, or no word at all, and nothing to clear.
void BitArray::ClearBitsAboveCount()
{
    const size_t used = m_BitCount & 31;
    if (used != 0)
        m_Words[m_WordCount - 1] &= (1u << used) - 1u;
}

// A count too large to round up, or a failed allocation, leaves the array as it was; GetBitCount
// tells the caller.
void BitArray::Resize(size_t bitCount, bool value)
{
    if (bitCount == m_BitCount)
        return;
    if (bitCount == 0)
    {
        FreeMemory(m_Words, m_Label);
        m_Words = nullptr;
        m_BitCount = 0;
        m_WordCount = 0;
        return;
    }
    if (bitCount > SIZE_MAX - 31)
        return;
    const size_t wordCount = (bitCount + 31) / 32;
    uint32_t* words = static_cast<uint32_t*>(
        AllocateMemory(wordCount * sizeof(uint32_t), alignof(uint32_t), m_Label, 0, "", __LINE__));
    if (words == nullptr)
        return;
    if (wordCount <= m_WordCount)
        memcpy(words, m_Words, wordCount * sizeof(uint32_t));
    else
    {
        if (m_WordCount != 0)
            memcpy(words, m_Words, m_WordCount * sizeof(uint32_t));
        memset(words + m_WordCount, value ? 0xFF : 0, (wordCount - m_WordCount) * sizeof(uint32_t));
    }
    // The rest of the old last word takes the new value as well.
    const size_t oldUsed = m_BitCount & 31;
    if (bitCount > m_BitCount && oldUsed != 0)
    {
        // Growing from 5 to 40 bits with true: the mask is 0x1F, so word 0 keeps its low five bits
        // and gets ones above them.
        const uint32_t oldMask = (1u << oldUsed) - 1u;
        uint32_t& last = words[m_WordCount - 1];
        last = value ? (last | ~oldMask) : (last & oldMask);
    }
    FreeMemory(m_Words, m_Label);
    m_Words = words;
    m_BitCount = bitCount;
    m_WordCount = wordCount;
    // Needs the new counts and words, so it comes last.
    ClearBitsAboveCount();
}

void BitArray::SetAll(bool value)
{
    if (m_WordCount == 0)
        return;
    memset(m_Words, value ? 0xFF : 0, m_WordCount * sizeof(uint32_t));
    ClearBitsAboveCount();
}
