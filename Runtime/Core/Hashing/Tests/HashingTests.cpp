// The engine's hash functions against published values, and the conventions
// built on them (chaining of Hash128, CRC-32 in pieces).
#include <cstring>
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
    static std::vector<uint8_t> data = []
    {
        std::vector<uint8_t> d(1 << 20);
        const uint64_t k0 = 0xC3A5C85C97CB3127ULL;
        uint64_t a = 9, b = 777;
        for (size_t i = 0; i < d.size(); ++i)
        {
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
    for (size_t i = 0; i < length; ++i)
        m[i] = uint8_t(i + 128);
    return m;
}

uint64_t SpookyLow(const std::vector<uint8_t>& m, size_t length, uint64_t seed1 = 0, uint64_t seed2 = 0)
{
    uint64_t h1 = seed1, h2 = seed2;
    SpookyHash::Hash128(m.data(), length, &h1, &h2);
    return h1;
}
} // namespace

TEST(CityHash64, EmptyInputIsK2)
{
    EXPECT_EQ(CityHash64("", 0), 0x9AE16A3B2F90404FULL);
}

TEST(CityHash64, PublishedTestTable)
{
    // Rows of the published table: the hash of length i at offset i * i.
    const uint64_t expected[] = {0x9ae16a3b2f90404fULL, 0x541150e87f415e96ULL, 0x0f3786a4b25827c1ULL,
                                 0xef923a7a1af78eabULL, 0x11df592596f41d88ULL, 0x831f448bdc5600b3ULL,
                                 0x3eca803e70304894ULL, 0x1b5a063fb4c7f9f1ULL};
    const uint8_t* data = CityTestData().data();
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i)
        EXPECT_EQ(CityHash64(data + i * i, i), expected[i]) << "length " << i;
}

TEST(CityHash64, EveryLengthClassIsPinned)
{
    // The 17-32, 33-64 and block paths with their boundaries; values pinned from
    // this implementation, whose short path matches the published table above.
    struct Case
    {
        size_t length;
        uint64_t hash;
    };
    const Case cases[] = {
        {16, 0x03ead5f21d344056ULL},  {17, 0x6abbfde37ee03b5bULL},  {32, 0x0782fa1b08b475e7ULL},
        {33, 0xc5dc19b876d37a80ULL},  {64, 0xe88419922b87176fULL},  {65, 0x5f8209cfa60c5e5dULL},
        {128, 0x4e73bf1139b8a7ccULL}, {299, 0xb9ef7e304310adfbULL},
    };
    const uint8_t* data = CityTestData().data();
    for (const Case& c : cases)
        EXPECT_EQ(CityHash64(data + c.length * c.length, c.length), c.hash) << "length " << c.length;
    EXPECT_EQ(CityHash64(data, CityTestData().size()), 0xd3c8f6d1e3ea878fULL);
}

TEST(CityHash64, UnalignedInputHashesTheSame)
{
    std::vector<uint8_t> buffer(300);
    for (size_t length : {7u, 24u, 50u, 200u})
    {
        memcpy(buffer.data() + 1, CityTestData().data(), length);
        EXPECT_EQ(CityHash64(buffer.data() + 1, length), CityHash64(CityTestData().data(), length));
    }
}

TEST(SpookyHash, PublishedShortMessageValues)
{
    // Low 32 bits of hash1 with seed (0, 0) for messages of length 0..31 of the
    // published self-test.
    const uint32_t expected[] = {
        0x6bf50919, 0x70de1d26, 0xa2b37298, 0x35bc5fbf, 0x8223b279, 0x5bcb315e, 0x53fe88a1, 0xf9f1a233,
        0xee193982, 0x54f86f29, 0xc8772d36, 0x9ed60886, 0x5f23d1da, 0x1ed9f474, 0xf2ef0c89, 0x83ec01f9,
        0xf274736c, 0x7e9ac0df, 0xc7aed250, 0xb1015811, 0xe23470f5, 0x48ac20c4, 0xe2ab3cd5, 0x608f8363,
        0xd0639e68, 0xc4e8e7ab, 0x863c7c5b, 0x4ea63579, 0x99ae8622, 0x170c658b, 0x149ba493, 0x027bca7c,
    };
    std::vector<uint8_t> m = SpookyTestMessage(32);
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ(uint32_t(SpookyLow(m, i)), expected[i]) << "length " << i;
}

TEST(SpookyHash, ShortAndLongPathsMeetAt192Bytes)
{
    std::vector<uint8_t> m = SpookyTestMessage(512);
    // Pinned from this implementation; 191 takes the short path, 192 the long one.
    EXPECT_EQ(uint32_t(SpookyLow(m, 191)), 0xe13d9e19u);
    EXPECT_EQ(uint32_t(SpookyLow(m, 192)), 0x77e012bdu);

    // Below 192 bytes Hash128 is exactly the short path, for any seed.
    for (size_t length : {0u, 15u, 16u, 31u, 32u, 100u, 191u})
    {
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
    for (size_t length : {1u, 20u, 191u, 192u, 290u})
    {
        EXPECT_NE(SpookyLow(m, length, 0, 0), SpookyLow(m, length, 1, 0)) << length;
        EXPECT_NE(SpookyLow(m, length, 0, 0), SpookyLow(m, length, 0, 1)) << length;
        std::vector<uint8_t> changed = m;
        changed[length - 1] ^= 1;
        EXPECT_NE(SpookyLow(m, length), SpookyLow(changed, length)) << length;
    }
}

TEST(Hash128, ChainingDiffersFromConcatenation)
{
    const char a[] = "first piece";
    const char b[] = "second piece";
    Hash128 chained = ComputeHash128(b, sizeof(b), ComputeHash128(a, sizeof(a)));

    Hash128 running;
    AppendToHash128(a, sizeof(a), running);
    AppendToHash128(b, sizeof(b), running);
    EXPECT_EQ(running, chained);

    char joined[sizeof(a) + sizeof(b)];
    memcpy(joined, a, sizeof(a));
    memcpy(joined + sizeof(a), b, sizeof(b));
    EXPECT_NE(ComputeHash128(joined, sizeof(joined)), chained);
}

TEST(Hash128, CombineAndFoldHashEachValueAsItsSixteenBytes)
{
    Hash128 x(1, 2), y(3, 4);
    Hash128 manual;
    AppendToHash128(&x, 16, manual);
    AppendToHash128(&y, 16, manual);
    EXPECT_EQ(CombineHash128(x, y), manual);
    const Hash128 list[] = {x, y};
    EXPECT_EQ(FoldHash128(list, 2), manual);
    EXPECT_EQ(FoldHash128(list, 0), Hash128());
    EXPECT_NE(CombineHash128(x, y, Hash128(9, 9)), manual);
}

TEST(Hash128, TextFormAndHash32)
{
    Hash128 h(0x0706050403020100ULL, 0x0F0E0D0C0B0A0908ULL);
    EXPECT_STREQ(h.ToHexString().c_str(), "000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(h.Hash32(), 0x03020100u ^ 0x07060504u ^ 0x0B0A0908u ^ 0x0F0E0D0Cu);
    EXPECT_FALSE(Hash128().IsValid());
}

namespace
{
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
    EXPECT_EQ(ComputeCRC32("", 0), 0u);
}

TEST(CRC32, PiecesGiveTheWholeAndMatchTheBitwiseDefinition)
{
    std::vector<uint8_t> data(5000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 131 + (i >> 3));
    const uint32_t whole = ComputeCRC32(data.data(), data.size());
    EXPECT_EQ(whole, BitwiseCRC32(data.data(), data.size()));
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
    EXPECT_EQ(ComputeStringCRC32(ascii, 9), 0xCBF43926u);

    // "é€" is checksummed as its UTF-8 bytes.
    const uint16_t accented[] = {0x00E9, 0x20AC};
    const uint8_t utf8[] = {0xC3, 0xA9, 0xE2, 0x82, 0xAC};
    EXPECT_EQ(ComputeStringCRC32(accented, 2), ComputeCRC32(utf8, sizeof(utf8)));

    std::vector<uint16_t> longAscii(1000, 'x');
    std::vector<uint8_t> longBytes(1000, 'x');
    EXPECT_EQ(ComputeStringCRC32(longAscii.data(), 1000), ComputeCRC32(longBytes.data(), 1000));
}
