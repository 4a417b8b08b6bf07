// The kit's bit stream and address texts: bit order, partial bytes, network byte order, reads past
// the end. Expected bytes follow from the stated order (most significant bit first, big-endian
// numbers); IEEE 754 gives the float patterns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StandIns/NetKit/BitStream.h"
#include "StandIns/NetKit/NetTypes.h"

using namespace NetKit;

namespace
{
// Includes the last partial byte, so the tests also pin the zero padding after the final bit.
std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST(BitStreamTest, NumbersGoOutInNetworkByteOrderAndComeBack)
{
    BitStream stream;
    stream.Write<uint8_t>(0xAB);
    stream.Write<int32_t>(-2);
    stream.Write<uint16_t>(0x1234);
    stream.Write<float>(1.0f);
    stream.Write<uint64_t>(0x0102030405060708ull);
    // The 1 + 4 + 2 + 4 + 8 bytes make 19. Minus two is FF FF FF FE in two's complement, and 1.0f
    // is 3F 80 00 00.
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0xAB, 0xFF, 0xFF, 0xFF, 0xFE, 0x12, 0x34, 0x3F, 0x80, 0x00, 0x00, 1,
                                                   2, 3, 4, 5, 6, 7, 8}));
    uint8_t byte = 0;
    int32_t integer = 0;
    uint16_t shortValue = 0;
    float real = 0.0f;
    uint64_t wide = 0;
    ASSERT_TRUE(stream.Read(byte) && stream.Read(integer) && stream.Read(shortValue) && stream.Read(real) &&
                stream.Read(wide));
    EXPECT_EQ(byte, 0xAB);
    EXPECT_EQ(integer, -2);
    EXPECT_EQ(shortValue, 0x1234);
    EXPECT_EQ(real, 1.0f);
    EXPECT_EQ(wide, 0x0102030405060708ull);
    // The stream is used up, so even a one-byte read has to fail.
    EXPECT_FALSE(stream.Read(byte));
}

// Puts a byte across a byte boundary and a value of uneven width between other fields, where a
// mistake in shifting or alignment would show.
TEST(BitStreamTest, BitsAndPartialBytesKeepTheirOrder)
{
    BitStream stream;
    stream.WriteBit(true);
    stream.WriteBit(false);
    // Ten bits of 0x2C5 in memory order: the low byte 0xC5, then the two low bits of 0x02.
    const uint16_t value = 0x02C5;
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&value), 10);
    stream.Write<uint8_t>(0xFF);
    // Two single bits, ten value bits and eight more make 20, which fill two bytes and half of a
    // third.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 20u);
    // 1 0 | 1100 0101 | 10 | 1111 1111
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0xB1, 0x6F, 0xF0}));

    bool first = false, second = true;
    ASSERT_TRUE(stream.ReadBit(first) && stream.ReadBit(second));
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    // Must start at zero: ten bits fill the low byte and just two bits of the high one on a
    // little-endian machine, and the comparison covers all sixteen.
    uint16_t back = 0;
    ASSERT_TRUE(stream.ReadBits(reinterpret_cast<uint8_t*>(&back), 10));
    EXPECT_EQ(back, value);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 8u);
    // Nothing is consumed by a read that does not fit.
    uint16_t tooMany = 0;
    EXPECT_FALSE(stream.ReadBits(reinterpret_cast<uint8_t*>(&tooMany), 9));
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 8u);
    stream.IgnoreBits(3);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 5u);
    // Skipping past the end stops at the end instead of wrapping the unread count.
    stream.IgnoreBits(100);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    // Rewinding brings back all 20 bits, so reading does not destroy what was written.
    stream.ResetReadPointer();
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 20u);
}

// Covers the left-aligned mode that RPC uses to append parameters and HandleRPCPacket uses to
// extract them.
TEST(BitStreamTest, LeftAlignedBitsCopyOneStreamIntoAnother)
{
    BitStream source;
    source.WriteBit(true);
    source.WriteBit(true);
    source.WriteBit(false);
    source.WriteBit(true);
    BitStream copy;
    copy.WriteBit(false);
    copy.WriteBits(source.GetData(), source.GetNumberOfBitsUsed(), false);
    // The source holds 1101. After the leading 0 the copy holds 0110 1 and three padding zeros,
    // which is 0x68.
    EXPECT_EQ(Bytes(copy), (std::vector<uint8_t>{0x68}));
    copy.IgnoreBits(1);
    uint8_t back = 0;
    ASSERT_TRUE(copy.ReadBits(&back, 4, false));
    // The four bits come back at the top of the byte, 1101 0000, and not as the number 0x0D.
    EXPECT_EQ(back, 0xD0);
}

TEST(BitStreamTest, StringsKeepToTheirMaximumLength)
{
    BitStream stream;
    stream.WriteCompressedString("game type", 32);
    // Eight characters over the maximum: the writer cuts the text to 32 instead of refusing it.
    stream.WriteCompressedString(std::string(40, 'x'), 32);
    stream.WriteCompressedString("", 32);
    std::string text;
    ASSERT_TRUE(stream.ReadCompressedString(text, 32));
    EXPECT_EQ(text, "game type");
    ASSERT_TRUE(stream.ReadCompressedString(text, 32));
    EXPECT_EQ(text, std::string(32, 'x'));
    ASSERT_TRUE(stream.ReadCompressedString(text, 32));
    EXPECT_EQ(text, "");
    // Nothing is left over, so the characters cut from the second string were not written either.
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);

    // A length above the reader's maximum, or beyond the bytes there, is refused.
    BitStream longer;
    longer.WriteCompressedString("twelve chars", 64);
    EXPECT_FALSE(longer.ReadCompressedString(text, 8));
    // The refused read also gives back the length it had looked at, so the reader stands where it
    // began.
    EXPECT_EQ(longer.GetReadOffset(), 0u);
    BitStream cut;
    // Builds a string by hand, as a 16-bit length and then the characters. It promises five but
    // holds two, so the reader must refuse it although 5 is below the maximum.
    cut.Write<uint16_t>(5);
    cut.WriteBytes("ab", 2);
    EXPECT_FALSE(cut.ReadCompressedString(text, 32));
}

TEST(SystemAddressTest, TextsAndResolution)
{
    EXPECT_EQ(UNASSIGNED_SYSTEM_ADDRESS.ToString(), "UNASSIGNED_SYSTEM_ADDRESS");
    // Pins the host-order layout, in which the top byte is the first number of the text.
    EXPECT_EQ(SystemAddress(0x7F000001u, 10746).ToString(), "127.0.0.1:10746");
    EXPECT_EQ(SystemAddress(0xC0A80102u, 1).ToString(false), "192.168.1.2");
    // A zero address with a port is an ordinary value; the unassigned one is all ones.
    EXPECT_EQ(SystemAddress(0, 50005).ToString(), "0.0.0.0:50005");
    SystemAddress resolved;
    // Numeric text resolves without a name lookup, so the test needs no network.
    ASSERT_TRUE(ResolveAddress("10.1.2.3", 7, resolved));
    EXPECT_EQ(resolved, SystemAddress(0x0A010203u, 7));
    EXPECT_FALSE(ResolveAddress("", 7, resolved));
    EXPECT_EQ(NetGUID{12345}.ToString(), "12345");
}
} // namespace
