// CityHash64 v1.1: four length classes (0-16, 17-32, 33-64 bytes, then 64-byte
// blocks with the tail hashed first). Loads are little-endian and unaligned.
#include "Runtime/Core/Hashing/CityHash.h"

#include <utility>

#include "Runtime/Core/Hashing/UnalignedLoad.h"

// Hashes a byte range to 64 bits, choosing a routine by length. The routines for up to 64 bytes
// load words from both ends of the input, letting them overlap, so every byte is read without a
// leftover loop. Longer inputs seed x, y, z and the pairs v and w from the last 64 bytes, then
// update them block by block from the start. Arithmetic wraps modulo 2^64, and a change to any
// constant, rotation or load offset changes the results.
static const uint64_t k0 = 0xC3A5C85C97CB3127ULL;
static const uint64_t k1 = 0xB492B66FBE98F273ULL;
static const uint64_t k2 = 0x9AE16A3B2F90404FULL;
static const uint64_t kMul = 0x9DDFEA08EB382D69ULL;

static inline uint64_t Rotate(uint64_t v, int shift)
{
    // A zero shift is answered apart because v << 64 would be undefined.
    return shift == 0 ? v : ((v >> shift) | (v << (64 - shift)));
}

static inline uint64_t ShiftMix(uint64_t v)
{
    return v ^ (v >> 47);
}

// The multiplier is a parameter so that the short classes can pass one that depends on the length.
static inline uint64_t HashLen16(uint64_t u, uint64_t v, uint64_t mul)
{
    uint64_t a = (u ^ v) * mul;
    a ^= (a >> 47);
    uint64_t b = (v ^ a) * mul;
    b ^= (b >> 47);
    return b * mul;
}

static inline uint64_t HashLen16(uint64_t u, uint64_t v)
{
    return HashLen16(u, v, kMul);
}

// Length 0 returns k2 without touching s.
static uint64_t HashLen0to16(const uint8_t* s, size_t len)
{
    if (len >= 8)
    {
        // k2 is odd and len * 2 is even, so the multiplier stays odd and multiplying by it loses
        // no information modulo 2^64.
        uint64_t mul = k2 + len * 2;
        uint64_t a = LoadUnaligned64(s) + k2;
        // At length 12 the first load covers bytes 0 to 7 and this one bytes 4 to 11; at length 8
        // both read the same bytes.
        uint64_t b = LoadUnaligned64(s + len - 8);
        uint64_t c = Rotate(b, 37) * mul + a;
        uint64_t d = (Rotate(a, 25) + b) * mul;
        return HashLen16(c, d, mul);
    }
    if (len >= 4)
    {
        uint64_t mul = k2 + len * 2;
        uint64_t a = LoadUnaligned32(s);
        return HashLen16(len + (a << 3), LoadUnaligned32(s + len - 4), mul);
    }
    if (len > 0)
    {
        uint8_t a = s[0];
        // Length 1 reads byte 0 three times, length 2 reads bytes 0, 1, 1, and length 3 reads
        // bytes 0, 1, 2.
        uint8_t b = s[len >> 1];
        uint8_t c = s[len - 1];
        uint32_t y = uint32_t(a) + (uint32_t(b) << 8);
        uint32_t z = uint32_t(len) + (uint32_t(c) << 2);
        return ShiftMix(y * k2 ^ z * k0) * k2;
    }
    return k2;
}

// Takes the first 16 and the last 16 bytes: at length 20 these are 0 to 15 and 4 to 19.
static uint64_t HashLen17to32(const uint8_t* s, size_t len)
{
    uint64_t mul = k2 + len * 2;
    uint64_t a = LoadUnaligned64(s) * k1;
    uint64_t b = LoadUnaligned64(s + 8);
    uint64_t c = LoadUnaligned64(s + len - 8) * mul;
    uint64_t d = LoadUnaligned64(s + len - 16) * k2;
    return HashLen16(Rotate(a + b, 43) + Rotate(c, 30) + d, a + Rotate(b + k2, 18) + c, mul);
}

// Takes the first 32 and the last 32 bytes, which together cover any length up to 64.
static uint64_t HashLen33to64(const uint8_t* s, size_t len)
{
    uint64_t mul = k2 + len * 2;
    uint64_t a = LoadUnaligned64(s) * k2;
    uint64_t b = LoadUnaligned64(s + 8);
    uint64_t c = LoadUnaligned64(s + len - 24);
    uint64_t d = LoadUnaligned64(s + len - 32);
    uint64_t e = LoadUnaligned64(s + 16) * k2;
    uint64_t f = LoadUnaligned64(s + 24) * 9;
    uint64_t g = LoadUnaligned64(s + len - 8);
    uint64_t h = LoadUnaligned64(s + len - 16) * mul;
    uint64_t u = Rotate(a + g, 43) + (Rotate(b, 30) + c) * 9;
    uint64_t v = ((a + g) ^ d) + f + 1;
    uint64_t w = __builtin_bswap64((u + v) * mul) + h;
    uint64_t x = Rotate(e + f, 42) + c;
    uint64_t y = (__builtin_bswap64((v + w) * mul) + g) * mul;
    uint64_t z = e + f + c;
    a = __builtin_bswap64((x + z) * mul + y) + b;
    b = ShiftMix((z + a) * mul + d + h) * mul;
    return b + x;
}

typedef std::pair<uint64_t, uint64_t> HashPair;

static inline HashPair WeakHashLen32WithSeeds(const uint8_t* s, uint64_t a, uint64_t b)
{
    uint64_t w = LoadUnaligned64(s);
    uint64_t x = LoadUnaligned64(s + 8);
    uint64_t y = LoadUnaligned64(s + 16);
    uint64_t z = LoadUnaligned64(s + 24);
    a += w;
    b = Rotate(b + a + z, 21);
    uint64_t c = a;
    a += x;
    a += y;
    b += Rotate(a, 44);
    return HashPair(a + z, b + c);
}

uint64_t CityHash64(const void* data, size_t len)
{
    const uint8_t* s = static_cast<const uint8_t*>(data);
    if (len <= 16)
        return HashLen0to16(s, len);
    if (len <= 32)
        return HashLen17to32(s, len);
    if (len <= 64)
        return HashLen33to64(s, len);

    // The tail is hashed first; the loop then keeps 56 bytes of state.
    uint64_t x = LoadUnaligned64(s + len - 40);
    // Loads reaching back from the end stay inside the input because len is above 64 here.
    uint64_t y = LoadUnaligned64(s + len - 16) + LoadUnaligned64(s + len - 56);
    uint64_t z = HashLen16(LoadUnaligned64(s + len - 48) + len, LoadUnaligned64(s + len - 24));
    HashPair v = WeakHashLen32WithSeeds(s + len - 64, len, z);
    HashPair w = WeakHashLen32WithSeeds(s + len - 32, y + k1, x);
    x = x * k1 + LoadUnaligned64(s);

    // Rounds len - 1 down to a multiple of 64: 65 and 128 give 64, 129 gives 128. The bytes the
    // loop does not reach lie in the last 64, already hashed above. The result is at least 64, so
    // the do-while ends exactly at 0.
    len = (len - 1) & ~size_t(63);
    do
    {
        x = Rotate(x + y + v.first + LoadUnaligned64(s + 8), 37) * k1;
        y = Rotate(y + v.second + LoadUnaligned64(s + 48), 42) * k1;
        x ^= w.second;
        y += v.first + LoadUnaligned64(s + 40);
        z = Rotate(z + w.first, 33) * k1;
        // v must be updated before w, since it reads the old w.first; the swap has to wait until
        // both have used x and z.
        v = WeakHashLen32WithSeeds(s, v.second * k1, x + w.first);
        w = WeakHashLen32WithSeeds(s + 32, z + w.second, y + LoadUnaligned64(s + 16));
        std::swap(z, x);
        s += 64;
        len -= 64;
    } while (len != 0);
    return HashLen16(HashLen16(v.first, w.first) + ShiftMix(y) * k1 + z, HashLen16(v.second, w.second) + x);
}
