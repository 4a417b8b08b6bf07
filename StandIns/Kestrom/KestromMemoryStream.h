#pragma once
// System.IO.MemoryStream: a System.IO.Stream over a growing byte array (doubled when a write does
// not fit, at least to what it needs), read and written at its position.
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"

struct KestromCorlibClasses;
struct KestromImage;

struct KestromMemoryStream
{
    KestromObject object;
    KestromArray* _buffer;
    int32_t _length;
    int32_t _position;
};

KestromClass* KestromMemoryStreamClass();
// A negative capacity raises ArgumentOutOfRangeException.
KestromMemoryStream* KestromMemoryStreamNew(int32_t capacity);
void KestromMemoryStreamWriteByte(KestromMemoryStream* stream, uint8_t value);
// Null bytes raise ArgumentNullException, a range outside them ArgumentException.
void KestromMemoryStreamWrite(KestromMemoryStream* stream, KestromArray* bytes, int32_t offset, int32_t count);
// count bytes from native memory, at the position.
void KestromMemoryStreamWriteBytes(KestromMemoryStream* stream, const uint8_t* bytes, int32_t count);
// A new array of the stream's length.
KestromArray* KestromMemoryStreamToArray(KestromMemoryStream* stream);

void KestromDefineMemoryStreamClasses(KestromImage* image, KestromCorlibClasses* corlib);
