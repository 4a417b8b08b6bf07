#pragma once
// Managed strings from UTF-8 text.
#include <cstddef>

#include "StandIns/Kestrom/KestromLayout.h"

// Ill-formed UTF-8 becomes U+FFFD; null text gives null.
KestromString* KestromStringFromUTF8(const char* text);
KestromString* KestromStringFromUTF8Length(const char* text, size_t byteCount);
