// SpookyHash V2: a four-word short path below 192 bytes, else twelve words of
// state mixed over 96-byte blocks. Loads are little-endian and unaligned.
#include "Runtime/Core/Hashing/SpookyHash.h"

#include <cstring>

#include "Runtime/Core/Hashing/UnalignedLoad.h"

// Turns a message and two seed words into two hash words. Messages below kBufSize go to Short,
// which works on four words; longer ones fill a SpookyState, run Mix over each whole block, add
// the padded remainder and finish with EndPartial. Both paths read the seeds through hash1 and
// hash2 and write the results to the same places, so callers must set them first. The mixing
// statements must keep their order, because later ones use words that earlier ones changed.
static const size_t kNumVars = 12;
static const size_t kBlockSize = kNumVars * 8;
// 2 * 96 = 192 bytes, so the long path has at least two whole blocks to mix.
static const size_t kBufSize = 2 * kBlockSize;
static const uint64_t kConst = 0xDEADBEEFDEADBEEFULL;

// k must be 1 to 63; with 0 the right shift would be by 64, which is undefined.
static inline uint64_t Rot64(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

// Each step is a rotation, an addition or an exclusive or that can be undone, so two different
// states cannot mix into the same one.
static inline void ShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    // clang-format off
    h2 = Rot64(h2, 50); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 52); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 30); h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 41); h1 += h2; h3 ^= h1;
    h2 = Rot64(h2, 54); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 48); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 38); h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 37); h1 += h2; h3 ^= h1;
    h2 = Rot64(h2, 62); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 34); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 5);  h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 36); h1 += h2; h3 ^= h1;
    // clang-format on
}

// Runs once, after all input has been added, to carry the last bytes in c and d into the two words
// that Short returns.
static inline void ShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    // clang-format off
    h3 ^= h2; h2 = Rot64(h2, 15); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 52); h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 26); h1 += h0;
    h2 ^= h1; h1 = Rot64(h1, 51); h2 += h1;
    h3 ^= h2; h2 = Rot64(h2, 28); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 9);  h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 47); h1 += h0;
    h2 ^= h1; h1 = Rot64(h1, 54); h2 += h1;
    h3 ^= h2; h2 = Rot64(h2, 32); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 25); h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 63); h1 += h0;
    // clang-format on
}

// Each 32-byte group adds two words to c and d, mixes, then adds two words to a and b, which the
// next ShortMix or the closing ShortEnd stirs in. A length of 100 gives three groups and a
// remainder of 4.
void SpookyHash::Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    const uint8_t* p = static_cast<const uint8_t*>(message);
    // Up to 31 here; the 16-byte step below brings it to 15 or less, which the switch relies on.
    size_t remainder = length % 32;
    uint64_t a = *hash1;
    uint64_t b = *hash2;
    uint64_t c = kConst;
    uint64_t d = kConst;

    if (length > 15)
    {
        // For lengths 16 to 31 this equals p, so the loop is skipped and just the 16-byte step
        // runs.
        const uint8_t* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            c += LoadUnaligned64(p);
            d += LoadUnaligned64(p + 8);
            ShortMix(a, b, c, d);
            a += LoadUnaligned64(p + 16);
            b += LoadUnaligned64(p + 24);
        }
        // A length of 60 leaves 28 after one group: 16 are taken here and the switch handles 12.
        if (remainder >= 16)
        {
            c += LoadUnaligned64(p);
            d += LoadUnaligned64(p + 8);
            ShortMix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }

    // The last 0..15 bytes, and the length in the top byte.
    d += uint64_t(length) << 56;
    // Each case adds its highest byte and falls through until a case loads the rest as whole
    // words. With 15 bytes, p[14], p[13] and p[12] are added singly, then bytes 8 to 11 and 0 to 7
    // as words.
    switch (remainder)
    {
    case 15:
        // Bits 48 to 55, directly below the length in the top byte.
        d += uint64_t(p[14]) << 48;
        [[fallthrough]];
    case 14:
        d += uint64_t(p[13]) << 40;
        [[fallthrough]];
    case 13:
        d += uint64_t(p[12]) << 32;
        [[fallthrough]];
    case 12:
        d += LoadUnaligned32(p + 8);
        c += LoadUnaligned64(p);
        break;
    case 11:
        d += uint64_t(p[10]) << 16;
        [[fallthrough]];
    case 10:
        d += uint64_t(p[9]) << 8;
        [[fallthrough]];
    case 9:
        d += uint64_t(p[8]);
        [[fallthrough]];
    case 8:
        c += LoadUnaligned64(p);
        break;
    case 7:
        c += uint64_t(p[6]) << 48;
        [[fallthrough]];
    case 6:
        c += uint64_t(p[5]) << 40;
        [[fallthrough]];
    case 5:
        c += uint64_t(p[4]) << 32;
        [[fallthrough]];
    case 4:
        c += LoadUnaligned32(p);
        break;
    case 3:
        c += uint64_t(p[2]) << 16;
        [[fallthrough]];
    case 2:
        c += uint64_t(p[1]) << 8;
        [[fallthrough]];
    case 1:
        c += uint64_t(p[0]);
        break;
    // No message byte is read here, so a length of 0 does not dereference the pointer.
    case 0:
        c += kConst;
        d += kConst;
    }
    ShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}

struct SpookyState
{
    uint64_t h[kNumVars];
};

// Reads exactly 96 bytes, one word per row. The references alias the state, so each row sees the
// neighbours that earlier rows changed, and the result carries over to the next block.
static inline void Mix(const uint8_t* data, SpookyState& st)
{
    uint64_t& s0 = st.h[0];
    uint64_t& s1 = st.h[1];
    uint64_t& s2 = st.h[2];
    uint64_t& s3 = st.h[3];
    uint64_t& s4 = st.h[4];
    uint64_t& s5 = st.h[5];
    uint64_t& s6 = st.h[6];
    uint64_t& s7 = st.h[7];
    uint64_t& s8 = st.h[8];
    uint64_t& s9 = st.h[9];
    uint64_t& s10 = st.h[10];
    uint64_t& s11 = st.h[11];
    // clang-format off
    s0 += LoadUnaligned64(data + 0);   s2 ^= s10; s11 ^= s0; s0 = Rot64(s0, 11);   s11 += s1;
    s1 += LoadUnaligned64(data + 8);   s3 ^= s11; s0 ^= s1;  s1 = Rot64(s1, 32);   s0 += s2;
    s2 += LoadUnaligned64(data + 16);  s4 ^= s0;  s1 ^= s2;  s2 = Rot64(s2, 43);   s1 += s3;
    s3 += LoadUnaligned64(data + 24);  s5 ^= s1;  s2 ^= s3;  s3 = Rot64(s3, 31);   s2 += s4;
    s4 += LoadUnaligned64(data + 32);  s6 ^= s2;  s3 ^= s4;  s4 = Rot64(s4, 17);   s3 += s5;
    s5 += LoadUnaligned64(data + 40);  s7 ^= s3;  s4 ^= s5;  s5 = Rot64(s5, 28);   s4 += s6;
    s6 += LoadUnaligned64(data + 48);  s8 ^= s4;  s5 ^= s6;  s6 = Rot64(s6, 39);   s5 += s7;
    s7 += LoadUnaligned64(data + 56);  s9 ^= s5;  s6 ^= s7;  s7 = Rot64(s7, 57);   s6 += s8;
    s8 += LoadUnaligned64(data + 64);  s10 ^= s6; s7 ^= s8;  s8 = Rot64(s8, 55);   s7 += s9;
    s9 += LoadUnaligned64(data + 72);  s11 ^= s7; s8 ^= s9;  s9 = Rot64(s9, 54);   s8 += s10;
    s10 += LoadUnaligned64(data + 80); s0 ^= s8;  s9 ^= s10; s10 = Rot64(s10, 22); s9 += s11;
    s11 += LoadUnaligned64(data + 88); s1 ^= s9;  s10 ^= s11; s11 = Rot64(s11, 46); s10 += s0;
    // clang-format on
}

// Takes no input and just stirs the state; one pass does not spread the last block enough, hence
// the repeated calls in Hash128.
static inline void EndPartial(SpookyState& st)
{
    uint64_t& h0 = st.h[0];
    uint64_t& h1 = st.h[1];
    uint64_t& h2 = st.h[2];
    uint64_t& h3 = st.h[3];
    uint64_t& h4 = st.h[4];
    uint64_t& h5 = st.h[5];
    uint64_t& h6 = st.h[6];
    uint64_t& h7 = st.h[7];
    uint64_t& h8 = st.h[8];
    uint64_t& h9 = st.h[9];
    uint64_t& h10 = st.h[10];
    uint64_t& h11 = st.h[11];
    // clang-format off
    h11 += h1;  h2 ^= h11;  h1 = Rot64(h1, 44);
    h0 += h2;   h3 ^= h0;   h2 = Rot64(h2, 15);
    h1 += h3;   h4 ^= h1;   h3 = Rot64(h3, 34);
    h2 += h4;   h5 ^= h2;   h4 = Rot64(h4, 21);
    h3 += h5;   h6 ^= h3;   h5 = Rot64(h5, 38);
    h4 += h6;   h7 ^= h4;   h6 = Rot64(h6, 33);
    h5 += h7;   h8 ^= h5;   h7 = Rot64(h7, 10);
    h6 += h8;   h9 ^= h6;   h8 = Rot64(h8, 13);
    h7 += h9;   h10 ^= h7;  h9 = Rot64(h9, 38);
    h8 += h10;  h11 ^= h8;  h10 = Rot64(h10, 53);
    h9 += h11;  h0 ^= h9;   h11 = Rot64(h11, 42);
    h10 += h0;  h1 ^= h10;  h0 = Rot64(h0, 54);
    // clang-format on
}

void SpookyHash::Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    if (length < kBufSize)
    {
        Short(message, length, hash1, hash2);
        return;
    }

    SpookyState st;
    // Each seed fills four words and the constant the other four, in a repeating pattern of three.
    st.h[0] = st.h[3] = st.h[6] = st.h[9] = *hash1;
    st.h[1] = st.h[4] = st.h[7] = st.h[10] = *hash2;
    st.h[2] = st.h[5] = st.h[8] = st.h[11] = kConst;

    const uint8_t* p = static_cast<const uint8_t*>(message);
    // A length of 200 gives two whole blocks, 192 bytes, and a remainder of 8.
    const uint8_t* end = p + (length / kBlockSize) * kBlockSize;
    for (; p < end; p += kBlockSize)
        Mix(p, st);

    // The last partial block, zero-filled, with its length in its final byte.
    size_t remainder = length - size_t(end - static_cast<const uint8_t*>(message));
    // The remainder is 0 to 95, so the final byte is free for the length.
    uint8_t buf[kBlockSize];
    memcpy(buf, end, remainder);
    memset(buf + remainder, 0, kBlockSize - remainder);
    // Without the length, a message and the same message with one more zero byte could pad to the
    // same block.
    buf[kBlockSize - 1] = uint8_t(remainder);

    for (size_t i = 0; i < kNumVars; ++i)
        st.h[i] += LoadUnaligned64(buf + i * 8);
    // The padded block was added to the state without a Mix, so these three rounds alone spread it
    // into h[0] and h[1].
    EndPartial(st);
    EndPartial(st);
    EndPartial(st);
    *hash1 = st.h[0];
    *hash2 = st.h[1];
}
