// Decoding follows the Unicode recommendation for replacement (the "maximal
// subpart" rule): a lead byte whose sequence breaks off yields one U+FFFD and
// decoding resumes at the byte that broke it.
#include "Runtime/Core/Strings/UTF8.h"

// Converts text both ways by rebuilding each code point and encoding it again. When decoding, the
// lead byte fixes how many continuation bytes must follow and the range of the first; the result
// goes through PutCodePoint, which advances the caller's unit count. When encoding, surrogate
// pairs are joined before the byte length is chosen. Nothing is kept between calls, so a sequence
// split across two calls is not joined.
static inline void PutCodePoint(uint32_t cp, uint16_t* output, size_t& n)
{
    if (cp < 0x10000)
    {
        output[n++] = uint16_t(cp);
        return;
    }
    cp -= 0x10000;
    // The 20 bits left after the subtraction are split in two halves: U+1F600 leaves 0xF600,
    // giving 0xD83D and 0xDE00.
    output[n++] = uint16_t(0xD800 + (cp >> 10));
    output[n++] = uint16_t(0xDC00 + (cp & 0x3FF));
}

void UTF8ToUTF16(const char* utf8, size_t byteCount, uint16_t* output, size_t* outUnitCount)
{
    const uint8_t* s = reinterpret_cast<const uint8_t*>(utf8);
    size_t n = 0;
    size_t i = 0;
    while (i < byteCount)
    {
        uint8_t lead = s[i++];
        if (lead < 0x80)
        {
            output[n++] = lead;
            continue;
        }

        // The allowed range of the first continuation byte excludes overlong
        // forms, UTF-8-encoded surrogates and values above U+10FFFF.
        int need;
        uint32_t cp;
        uint8_t lower = 0x80, upper = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            need = 1;
            cp = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            need = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0)
                lower = 0xA0;
            else if (lead == 0xED)
                upper = 0x9F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            need = 3;
            cp = lead & 0x07;
            if (lead == 0xF0)
                lower = 0x90;
            else if (lead == 0xF4)
                upper = 0x8F;
        }
        else
        {
            // Reached by stray continuation bytes (80-BF) and by C0, C1 and F5-FF; each is
            // replaced on its own, without looking at the byte after it.
            output[n++] = kUnicodeReplacementCharacter;
            continue;
        }

        bool complete = true;
        for (int k = 0; k < need; ++k)
        {
            // The offending byte is not consumed, so the outer loop reads it as a lead: E2 82 41
            // gives U+FFFD, then 'A'. Input that ends early takes the same path.
            if (i >= byteCount || s[i] < lower || s[i] > upper)
            {
                complete = false;
                break;
            }
            cp = (cp << 6) | (s[i] & 0x3F);
            ++i;
            // Only the first continuation byte has a narrowed range; later ones may be anything in
            // 80-BF.
            lower = 0x80;
            upper = 0xBF;
        }
        PutCodePoint(complete ? cp : kUnicodeReplacementCharacter, output, n);
    }
    if (outUnitCount)
        *outUnitCount = n;
}

void UTF16ToUTF8(const uint16_t* units, size_t count, core::string& out)
{
    // Three bytes per unit is the worst case: a single unit needs at most three, a surrogate pair
    // four for its two units.
    out.reserve(out.size() + count * 3);
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600; the extra increment skips
            // the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        else if (cp >= 0xD800 && cp <= 0xDFFF)
        {
            cp = kUnicodeReplacementCharacter;
        }

        char buf[4];
        size_t len;
        if (cp < 0x80)
        {
            buf[0] = char(cp);
            len = 1;
        }
        else if (cp < 0x800)
        {
            buf[0] = char(0xC0 | (cp >> 6));
            buf[1] = char(0x80 | (cp & 0x3F));
            len = 2;
        }
        else if (cp < 0x10000)
        {
            // U+20AC becomes E2 82 AC: its top 4 bits, then two groups of 6.
            buf[0] = char(0xE0 | (cp >> 12));
            buf[1] = char(0x80 | ((cp >> 6) & 0x3F));
            buf[2] = char(0x80 | (cp & 0x3F));
            len = 3;
        }
        else
        {
            buf[0] = char(0xF0 | (cp >> 18));
            buf[1] = char(0x80 | ((cp >> 12) & 0x3F));
            buf[2] = char(0x80 | ((cp >> 6) & 0x3F));
            buf[3] = char(0x80 | (cp & 0x3F));
            len = 4;
        }
        out.append(buf, len);
    }
}
