// Hex encoding of byte ranges.
#include "Runtime/Core/Strings/HexString.h"

// Converts between raw bytes and hex text in buffers the caller sizes; the encoder looks its
// digits up in a table, the decoder rebuilds each byte through HexDigitValue.
void BytesToHexString(const void* bytes, size_t count, char* output)
{
    static const char kDigits[] = "0123456789abcdef";
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        output[2 * i] = kDigits[in[i] >> 4];
        output[2 * i + 1] = kDigits[in[i] & 0xF];
    }
}

static inline uint8_t HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return uint8_t(c - '0');
    // Subtracting 55 maps 'A' (65) to 10, as 87 does for 'a' (97), so both cases decode alike.
    if (c >= 'A' && c <= 'Z')
        return uint8_t(c - 55);
    if (c >= 'a' && c <= 'z')
        return uint8_t(c - 87);
    return 0;
}

void HexStringToBytes(const char* text, size_t count, void* output)
{
    uint8_t* out = static_cast<uint8_t*>(output);
    for (size_t i = 0; i < count; ++i)
        out[i] = uint8_t((HexDigitValue(text[2 * i]) << 4) + HexDigitValue(text[2 * i + 1]));
}
