#pragma once
// Managed strings from UTF-8 text, and System.Text.StringBuilder, the class library's growing text
// buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "StandIns/Kestrom/KestromLayout.h"

// Ill-formed UTF-8 becomes U+FFFD; null text gives null.
KestromString* KestromStringFromUTF8(const char* text);
KestromString* KestromStringFromUTF8Length(const char* text, size_t byteCount);
// The string's text as UTF-8 (a lone surrogate becomes U+FFFD); null gives "".
std::string KestromStringToUTF8(const KestromString* string);

// System.Text.StringBuilder: fields in order m_ChunkChars (char[]), m_ChunkLength. One buffer,
// doubled (at least to what is needed) when an append does not fit.
struct KestromStringBuilder
{
    KestromObject object;
    KestromArray* m_ChunkChars;
    int32_t m_ChunkLength;
};
KestromClass* KestromStringBuilderClass();
// Room for capacity characters; a negative one raises ArgumentOutOfRangeException.
KestromStringBuilder* KestromStringBuilderNew(int32_t capacity);
// A null string appends nothing; UTF-8 text is decoded as KestromStringFromUTF8 does.
void KestromStringBuilderAppend(KestromStringBuilder* builder, const KestromString* string);
void KestromStringBuilderAppendUTF8(KestromStringBuilder* builder, const char* text);
int32_t KestromStringBuilderLength(const KestromStringBuilder* builder);
int32_t KestromStringBuilderCapacity(const KestromStringBuilder* builder);
KestromString* KestromStringBuilderToString(const KestromStringBuilder* builder);
