#pragma once
// System.Text.Encoding: the UTF-8 (code page 65001) and ASCII (20127) encodings, one object each,
// made when the class library is. UTF-8 writes a lone surrogate as U+FFFD and reads ill-formed
// bytes as U+FFFD; ASCII writes "?" for each character above 127 and reads bytes above 127 as "?".
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"

struct KestromCorlibClasses;
struct KestromImage;

enum : int32_t
{
    kKestromCodePageASCII = 20127,
    kKestromCodePageUTF8 = 65001,
};

struct KestromEncoding
{
    KestromObject object;
    int32_t m_CodePage;
};

KestromClass* KestromEncodingClass();
KestromEncoding* KestromEncodingUTF8();
KestromEncoding* KestromEncodingASCII();
// Null text raises ArgumentNullException; the result is a byte array.
KestromArray* KestromEncodingGetBytes(KestromEncoding* encoding, KestromString* text);
// Null bytes raise ArgumentNullException, a range outside them ArgumentOutOfRangeException.
KestromString* KestromEncodingGetString(KestromEncoding* encoding, KestromArray* bytes);
KestromString* KestromEncodingGetStringRange(KestromEncoding* encoding, KestromArray* bytes, int32_t index,
                                             int32_t count);

void KestromDefineEncodingClasses(KestromImage* image, KestromCorlibClasses* corlib);
