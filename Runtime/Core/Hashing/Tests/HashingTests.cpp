// The engine's hash functions against published values, and the conventions
// built on them (chaining of Hash128, CRC-32 in pieces).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <gtest/gtest.h>
#include <vector>

#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Core/Hashing/CityHash.h"
#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Hashing/SpookyHash.h"

namespace
{
// The data of CityHash's published self-test: a 64-bit generator seeded 9, 777.
const std::vector<uint8_t>& CityTestData()
{
    // Built on the first call and then shared, so the 1 MiB is generated once per run.
    static std::vector<uint8_t> data = []
    {
        std::vector<uint8_t> d(1 << 20);
        const uint64_t k0 = 0xC3A5C85C97CB3127ULL;
        uint64_t a = 9, b = 777;
        for (size_t i = 0; i < d.size(); ++i)
        {
            // The order matters: b takes in the new a before either is scrambled. The arithmetic
            // wraps modulo 2^64, and each output byte is bits 37 to 44 of b.
            a += b;
            b += a;
            a = (a ^ (a >> 41)) * k0;
            b = (b ^ (b >> 41)) * k0 + i;
            d[i] = uint8_t(b >> 37);
        }
        return d;
    }();
    return data;
}

// SpookyHash's published self-test message: byte i is i + 128.
std::vector<uint8_t> SpookyTestMessage(size_t length)
{
    std::vector<uint8_t> m(length);
    // The cast wraps: byte 127 is 255, byte 128 is 0, and the pattern repeats every 256 bytes.
    for (size_t i = 0; i < length; ++i)
        m[i] = uint8_t(i + 128);
    return m;
}

// Seeds are copied into locals that the hash overwrites; just the first result word is returned.
uint64_t SpookyLow(const std::vector<uint8_t>& m, size_t length, uint64_t seed1 = 0, uint64_t seed2 = 0)
{
    uint64_t h1 = seed1, h2 = seed2;
    SpookyHash::Hash128(m.data(), length, &h1, &h2);
    return h1;
}
// One published value a line, "#" lines are the description of the test data.
std::vector<uint64_t> ReadPublishedColumn(const char* name)
{
    // Without the variable, the fixtures are looked up beside this source file, by cutting
    // __FILE__ at its last slash.
    const char* root = getenv("ENGINE_TEST_FIXTURES");
    std::string folder = root != nullptr ? std::string(root) + "/Runtime/Core/Hashing/Tests"
                                         : std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/'));
    std::vector<uint64_t> values;
    FILE* file = fopen((folder + "/Fixtures/" + name).c_str(), "r");
    // ASSERT needs a void function, so a missing file is reported here and an empty list returned,
    // which then fails the size check in the calling test.
    EXPECT_NE(file, nullptr) << name;
    if (file == nullptr)
        return values;
    char line[256];
    while (fgets(line, sizeof(line), file) != nullptr)
        if (line[0] == '0')
            values.push_back(strtoull(line, nullptr, 16));
    fclose(file);
    return values;
}
} // namespace

TEST(CityHash64, EmptyInputIsK2)
{
    EXPECT_EQ(CityHash64("", 0), 0x9AE16A3B2F90404FULL);
}

// Every row of the published table (test n hashes n bytes at offset n * n, the last
// one the whole 1 MiB), once from the generated data and once from a copy that
// starts one byte past an 8-byte boundary.
TEST(CityHash64, PublishedTestTableAtAlignedAndUnalignedStarts)
{
    const std::vector<uint64_t> expected = ReadPublishedColumn("cityhash64-v1.1-published.txt");
    // 299 slices, lengths 0 to 298, plus the whole buffer. The check is fatal because the loop
    // takes its bounds from this list.
    ASSERT_EQ(expected.size(), 300u);
    const std::vector<uint8_t>& data = CityTestData();
    std::vector<uint8_t> shifted(data.size() + 9);
    // The bracketed part is the distance to the next 8-byte boundary, 0 if already on one. An
    // address with remainder 3 moves by 5 + 1 = 6; the largest move is 7 + 1 = 8, within the 9
    // spare bytes.
    uint8_t* unaligned = shifted.data() + (8 - reinterpret_cast<uintptr_t>(shifted.data()) % 8) % 8 + 1;
    memcpy(unaligned, data.data(), data.size());

    for (size_t n = 0; n < expected.size(); ++n)
    {
        // The last slice starts at 298 * 298 = 88804 and ends at 89102, well inside the 1 MiB.
        const size_t offset = n < 299 ? n * n : 0;
        const size_t length = n < 299 ? n : data.size();
        EXPECT_EQ(CityHash64(data.data() + offset, length), expected[n]) << "test " << n;
        EXPECT_EQ(CityHash64(unaligned + offset, length), expected[n]) << "unaligned test " << n;
    }
}

// Every row of the published 512-row table, at an aligned and an unaligned start.
TEST(SpookyHash, PublishedTestTableAtAlignedAndUnalignedStarts)
{
    const std::vector<uint64_t> expected = ReadPublishedColumn("spookyhash-v2-published.txt");
    ASSERT_EQ(expected.size(), 512u);
    const std::vector<uint8_t> m = SpookyTestMessage(expected.size());
    std::vector<uint8_t> shifted(m.size() + 9);
    uint8_t* unaligned = shifted.data() + (8 - reinterpret_cast<uintptr_t>(shifted.data()) % 8) % 8 + 1;
    memcpy(unaligned, m.data(), m.size());

    // Lengths 0 to 511 cover the short path, the switch at 192 and several block counts of the
    // long one.
    for (size_t n = 0; n < expected.size(); ++n)
    {
        uint64_t h1 = 0, h2 = 0;
        SpookyHash::Hash128(unaligned, n, &h1, &h2);
        // The table is compared with the low 32 bits of the first result word, hence the cast.
        EXPECT_EQ(uint32_t(SpookyLow(m, n)), expected[n]) << "length " << n;
        EXPECT_EQ(uint32_t(h1), expected[n]) << "unaligned length " << n;
    }
}

TEST(SpookyHash, ShortPathIsHash128BelowItsLimitForAnySeed)
{
    std::vector<uint8_t> m = SpookyTestMessage(512);
    // 15 and 16, and 31 and 32, lie on either side of the steps in Short; 191 is the longest
    // length Hash128 passes to it.
    for (size_t length : {0u, 15u, 16u, 31u, 32u, 100u, 191u})
    {
        // The two seeds differ, so words exchanged between the paths would show.
        uint64_t a1 = 5, a2 = 7, b1 = 5, b2 = 7;
        SpookyHash::Hash128(m.data(), length, &a1, &a2);
        SpookyHash::Short(m.data(), length, &b1, &b2);
        EXPECT_EQ(a1, b1);
        EXPECT_EQ(a2, b2);
    }
}

TEST(SpookyHash, SeedAndEveryByteMatter)
{
    std::vector<uint8_t> m = SpookyTestMessage(300);
    // 191 and 192 fall on either side of the switch between the two paths.
    for (size_t length : {1u, 20u, 191u, 192u, 290u})
    {
        EXPECT_NE(SpookyLow(m, length, 0, 0), SpookyLow(m, length, 1, 0)) << length;
        EXPECT_NE(SpookyLow(m, length, 0, 0), SpookyLow(m, length, 0, 1)) << length;
        std::vector<uint8_t> changed = m;
        // Changes one bit of the last byte hashed, which passes through the tail handling.
        changed[length - 1] ^= 1;
        EXPECT_NE(SpookyLow(m, length), SpookyLow(changed, length)) << length;
    }
}

TEST(Hash128, ChainingDiffersFromConcatenation)
{
    const char a[] = "first piece";
    const char b[] = "second piece";
    // sizeof counts the terminating zero, so it is hashed too, here and in the appends below.
    Hash128 chained = ComputeHash128(b, sizeof(b), ComputeHash128(a, sizeof(a)));

    Hash128 running;
    AppendToHash128(a, sizeof(a), running);
    AppendToHash128(b, sizeof(b), running);
    EXPECT_EQ(running, chained);

    char joined[sizeof(a) + sizeof(b)];
    memcpy(joined, a, sizeof(a));
    memcpy(joined + sizeof(a), b, sizeof(b));
    // Each piece is finished with its own length and final mixing before the next begins, so where
    // the pieces are split affects the result.
    EXPECT_NE(ComputeHash128(joined, sizeof(joined)), chained);
}

TEST(Hash128, CombineAndFoldHashEachValueAsItsSixteenBytes)
{
    Hash128 x(1, 2), y(3, 4);
    Hash128 manual;
    // The object's address can stand for its words because Hash128 is exactly 16 bytes of them.
    AppendToHash128(&x, 16, manual);
    AppendToHash128(&y, 16, manual);
    EXPECT_EQ(CombineHash128(x, y), manual);
    const Hash128 list[] = {x, y};
    EXPECT_EQ(FoldHash128(list, 2), manual);
    EXPECT_EQ(FoldHash128(list, 0), Hash128());
    // Same values, different seed: the starting value must reach the result.
    EXPECT_NE(CombineHash128(x, y, Hash128(9, 9)), manual);
}

TEST(Hash128, TextFormAndHash32)
{
    // In little-endian storage the lowest byte comes first, so the first word is stored as 00 to
    // 07 and the digits count upwards.
    Hash128 h(0x0706050403020100ULL, 0x0F0E0D0C0B0A0908ULL);
    EXPECT_STREQ(h.ToHexString().c_str(), "000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(h.Hash32(), 0x03020100u ^ 0x07060504u ^ 0x0B0A0908u ^ 0x0F0E0D0Cu);
    EXPECT_FALSE(Hash128().IsValid());
}

namespace
{
// A bit-by-bit reference that shares no code with the zlib-based functions under test.
uint32_t BitwiseCRC32(const uint8_t* data, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
    {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
} // namespace

TEST(CRC32, StandardCheckValue)
{
    uint32_t crc = CRC32Begin();
    crc = CRC32Update(crc, "123456789", 9);
    EXPECT_EQ(CRC32End(crc), 0xCBF43926u);
    // An empty update leaves the register at all ones, and the final complement turns that into 0.
    EXPECT_EQ(ComputeCRC32("", 0), 0u);
}

TEST(CRC32, PiecesGiveTheWholeAndMatchTheBitwiseDefinition)
{
    std::vector<uint8_t> data(5000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 131 + (i >> 3));
    const uint32_t whole = ComputeCRC32(data.data(), data.size());
    EXPECT_EQ(whole, BitwiseCRC32(data.data(), data.size()));
    // 0 and 5000 make one piece empty, which must leave the running value unchanged.
    for (size_t split : {0u, 1u, 777u, 4999u, 5000u})
    {
        uint32_t crc = CRC32Update(CRC32Begin(), data.data(), split);
        crc = CRC32Update(crc, data.data() + split, data.size() - split);
        EXPECT_EQ(CRC32End(crc), whole) << split;
    }
}

TEST(CRC32, StringChecksumOfUTF16Text)
{
    EXPECT_EQ(ComputeStringCRC32(nullptr, 0), 0u);

    const uint16_t ascii[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // ASCII units are reduced to their low bytes, so the result equals the check value of the same
    // text as bytes.
    EXPECT_EQ(ComputeStringCRC32(ascii, 9), 0xCBF43926u);

    // "é€" is checksummed as its UTF-8 bytes.
    const uint16_t accented[] = {0x00E9, 0x20AC};
    const uint8_t utf8[] = {0xC3, 0xA9, 0xE2, 0x82, 0xAC};
    EXPECT_EQ(ComputeStringCRC32(accented, 2), ComputeCRC32(utf8, sizeof(utf8)));

    // 1000 units exceed the 256-byte chunk of the ASCII path: three full chunks and one of 232
    // must chain into one checksum.
    std::vector<uint16_t> longAscii(1000, 'x');
    std::vector<uint8_t> longBytes(1000, 'x');
    EXPECT_EQ(ComputeStringCRC32(longAscii.data(), 1000), ComputeCRC32(longBytes.data(), 1000));
}
