// UTF-8 to UTF-16 decoding straight into a new managed string.
#include "StandIns/Kestrom/KestromStrings.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/Strings/UTF8.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

// Turns UTF-8 into managed UTF-16 strings and back, and implements the growing text buffer on top
// of the same decoder. Decoding goes through a temporary unit buffer because the managed string is
// allocated at its exact length, known only afterwards. Every append ends in AppendUnits, the one
// place that enlarges a builder's array. A builder's m_ChunkLength counts the units in use and
// never exceeds the length of m_ChunkChars.
KestromString* KestromStringFromUTF8(const char* text)
{
    return text != nullptr ? KestromStringFromUTF8Length(text, strlen(text)) : nullptr;
}

KestromString* KestromStringFromUTF8Length(const char* text, size_t byteCount)
{
    // The upper bound keeps the unit count within the int32_t length a managed string takes.
    if (text == nullptr || byteCount > 0x7FFFFFFF)
        return nullptr;
    // One unit per byte is the most any input decodes to. Short texts (names made every frame)
    // decode on the stack: a steady frame takes nothing from the system heap.
    uint16_t shortUnits[128];
    std::vector<uint16_t> longUnits;
    uint16_t* units = shortUnits;
    // Up to 127 bytes fit on the stack with the spare unit; 128 bytes need 129 units and go to the
    // vector.
    if (byteCount + 1 > sizeof(shortUnits) / sizeof(shortUnits[0]))
    {
        longUnits.resize(byteCount + 1);
        units = longUnits.data();
    }
    size_t count = 0;
    UTF8ToUTF16(text, byteCount, units, &count);
    KestromString* string = KestromAllocateString(static_cast<int32_t>(count));
    if (string != nullptr && count != 0)
        memcpy(string->chars, units, count * sizeof(uint16_t));
    return string;
}

namespace
{
uint16_t* Chars(KestromArray* array)
{
    return reinterpret_cast<uint16_t*>(array->elements);
}

void AppendUnits(KestromStringBuilder* builder, const uint16_t* units, size_t count)
{
    if (count == 0)
        return;
    // Summed in 64 bits, since two lengths near the int32_t limit would overflow before the check.
    const int64_t needed = static_cast<int64_t>(builder->m_ChunkLength) + static_cast<int64_t>(count);
    if (needed > 0x7FFFFFFF)
        KestromThrowCorlib("ArgumentOutOfRangeException", "capacity was less than the current size.");
    const int64_t capacity = static_cast<int64_t>(builder->m_ChunkChars->length);
    if (needed > capacity)
    {
        // With 10 units in an array of 16, appending 10 needs 20 and doubles to 32; appending 40
        // needs 50, more than 32, so exactly 50 is taken. An array of length 0 starts at 16.
        int64_t larger = capacity > 0 ? capacity * 2 : 16;
        if (larger < needed)
            larger = needed;
        // Doubling can pass the limit, but needed was checked above, so the clamped size still
        // holds it.
        if (larger > 0x7FFFFFFF)
            larger = 0x7FFFFFFF;
        KestromArray* grown = RuntimeArrayNew(KestromCorlib().charClass, static_cast<uint64_t>(larger));
        // Only the used units are copied, and the builder keeps its old array until the copy is
        // complete.
        memcpy(Chars(grown), Chars(builder->m_ChunkChars), builder->m_ChunkLength * sizeof(uint16_t));
        builder->m_ChunkChars = grown;
    }
    memcpy(Chars(builder->m_ChunkChars) + builder->m_ChunkLength, units, count * sizeof(uint16_t));
    builder->m_ChunkLength = static_cast<int32_t>(needed);
}
} // namespace

KestromClass* KestromStringBuilderClass()
{
    return KestromCorlib().stringBuilderClass;
}

KestromStringBuilder* KestromStringBuilderNew(int32_t capacity)
{
    if (capacity < 0)
        KestromThrowCorlib("ArgumentOutOfRangeException", "'capacity' must be greater than zero.");
    auto* builder = reinterpret_cast<KestromStringBuilder*>(KestromAllocateObject(KestromStringBuilderClass()));
    if (builder == nullptr)
        KestromThrowCorlib("OutOfMemoryException", "Out of memory.");
    // A capacity of 0 is valid: the first append that adds units then grows the array.
    builder->m_ChunkChars = RuntimeArrayNew(KestromCorlib().charClass, static_cast<uint64_t>(capacity));
    builder->m_ChunkLength = 0;
    return builder;
}

void KestromStringBuilderAppend(KestromStringBuilder* builder, const KestromString* string)
{
    if (string != nullptr)
        AppendUnits(builder, string->chars, static_cast<size_t>(string->length));
}

void KestromStringBuilderAppendUTF8(KestromStringBuilder* builder, const char* text)
{
    if (text == nullptr)
        return;
    const size_t byteCount = strlen(text);
    std::vector<uint16_t> units(byteCount + 1);
    size_t count = 0;
    UTF8ToUTF16(text, byteCount, units.data(), &count);
    AppendUnits(builder, units.data(), count);
}

int32_t KestromStringBuilderLength(const KestromStringBuilder* builder)
{
    return builder->m_ChunkLength;
}

int32_t KestromStringBuilderCapacity(const KestromStringBuilder* builder)
{
    return static_cast<int32_t>(builder->m_ChunkChars->length);
}

KestromString* KestromStringBuilderToString(const KestromStringBuilder* builder)
{
    // Sized by the used length, not the capacity. The result is a copy, so later appends to the
    // builder do not change it.
    KestromString* string = KestromAllocateString(builder->m_ChunkLength);
    if (string != nullptr && builder->m_ChunkLength != 0)
        memcpy(string->chars, Chars(builder->m_ChunkChars), builder->m_ChunkLength * sizeof(uint16_t));
    return string;
}

std::string KestromStringToUTF8(const KestromString* string)
{
    if (string == nullptr || string->length <= 0)
        return std::string();
    core::string text;
    UTF16ToUTF8(string->chars, size_t(string->length), text);
    // Passing the size keeps text after an embedded zero character, which a plain C string copy
    // would cut off.
    return std::string(text.c_str(), text.size());
}
