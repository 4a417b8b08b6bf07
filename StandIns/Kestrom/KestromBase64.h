#pragma once
// System.Convert (a class of "mscorlib.dll" defined with the images): Base64 text of bytes (RFC 4648, with '=' padding,
// no line breaks), both ways.
#include <cstdint>
#include <string>
#include <vector>

#include "StandIns/Kestrom/KestromLayout.h"

std::string KestromBase64Encode(const uint8_t* bytes, size_t count);
// False for text that is not whole Base64 groups (white space is not skipped).
bool KestromBase64Decode(const std::string& text, std::vector<uint8_t>& bytes);

// Convert.ToBase64String (byte[]): ArgumentNullException for null.
KestromString* KestromConvertToBase64String(KestromArray* bytes);
// Convert.FromBase64String (string): FormatException for text that is not Base64.
KestromArray* KestromConvertFromBase64String(KestromString* text);

struct KestromClass;
KestromClass* KestromConvertClass();
