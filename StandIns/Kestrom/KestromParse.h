#pragma once
// The class library's standard number and truth parses (Int32.Parse, Single.Parse, Boolean.Parse)
// with invariant formatting: leading and trailing white space and a sign allowed. Null text raises
// ArgumentNullException, malformed text FormatException, an integer out of range OverflowException.
#include <cstdint>

struct KestromString;

int32_t KestromParseInt32(const KestromString* text);
float KestromParseSingle(const KestromString* text);
bool KestromParseBoolean(const KestromString* text);
