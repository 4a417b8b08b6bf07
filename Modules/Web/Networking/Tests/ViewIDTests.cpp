// View IDs on the wire and their batches: the four forms and their limits, reads that run short,
// the texts, batch owners and refused batches.
#include <gtest/gtest.h>

#include "Modules/Web/Networking/NetworkViewID.h"
#include "Modules/Web/Networking/ViewIDBatchAllocator.h"
#include "StandIns/NetKit/BitStream.h"

namespace
{
// Writes each ID to a fresh stream and reads it back, so a row fails if either the form chosen or
// its decoding is off.
TEST(NetworkViewIDTest, EachIDTakesTheBitsOfItsForm)
{
    struct Case
    {
        NetworkViewID id;
        uint32_t bits;
    };
    // The rows sit on both sides of each limit. In 16 bits a scene ID gets 10 bits and its prefix
    // 4 (at most 1023 and 15), an allocated ID 14 (16383). In 32 bits these grow to 14 and 15
    // (16383 and 32767), and to 29 (536870911).
    const Case cases[] = {
        {NetworkViewID::SceneID(1023, 15), 16},
        {NetworkViewID::SceneID(1024, 0), 32},
        {NetworkViewID::SceneID(5, 16), 32},
        {NetworkViewID::SceneID(16383, 32767), 32},
        {NetworkViewID::AllocatedID(16383), 16},
        {NetworkViewID::AllocatedID(16384), 32},
        {NetworkViewID::AllocatedID(536870911u), 32},
        // Beyond the forms nothing is written.
        {NetworkViewID::SceneID(16384, 0), 0},
        {NetworkViewID::SceneID(0, 32768), 0},
        {NetworkViewID::AllocatedID(536870912u), 0},
    };
    for (const Case& c : cases)
    {
        NetKit::BitStream stream;
        EXPECT_EQ(WriteViewID(stream, c.id), c.bits != 0) << c.id.ToString();
        // A refused ID must leave the stream untouched, so the count is checked before such rows
        // are skipped.
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.id.ToString();
        if (c.bits == 0)
            continue;
        NetworkViewID back;
        ASSERT_TRUE(ReadViewID(stream, back)) << c.id.ToString();
        EXPECT_EQ(back, c.id) << c.id.ToString();
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    }
}

TEST(NetworkViewIDTest, ReadsThatRunShortFail)
{
    // Under 16 bits left.
    NetKit::BitStream shortStream;
    shortStream.Write<uint8_t>(0x40);
    NetworkViewID id;
    EXPECT_FALSE(ReadViewID(shortStream, id));
    // A long form with only 16 bits.
    NetKit::BitStream truncated;
    // 0xA000 begins with the bits 101, and the 16 bits here are half of what that form takes.
    truncated.Write<uint16_t>(0xA000);
    EXPECT_FALSE(ReadViewID(truncated, id));
    // The 64-bit form: 3 bits consumed, ID and prefix 0, the type from the third bit.
    NetKit::BitStream wide;
    // 0xE puts 111 at the front; once those are read, 64 - 3 = 61 bits stay unread.
    wide.Write<uint64_t>(0xE000000000000000ull);
    ASSERT_TRUE(ReadViewID(wide, id));
    EXPECT_EQ(id, NetworkViewID::AllocatedID(0));
    EXPECT_EQ(wide.GetNumberOfUnreadBits(), 61u);
}

TEST(NetworkViewIDTest, Texts)
{
    EXPECT_EQ(NetworkViewID::SceneID(7, 2).ToString(), "SceneID: 7 Level Prefix: 2");
    EXPECT_EQ(NetworkViewID::AllocatedID(149).ToString(), "AllocatedID: 149");
    EXPECT_TRUE(NetworkViewID().IsNone());
}

TEST(ViewIDBatchAllocatorTest, OwnersFollowTheBatches)
{
    ViewIDBatchAllocator server;
    server.Reset(50, 100, 0, 0);
    EXPECT_EQ(server.AllocateBatch(1), 0);
    EXPECT_EQ(server.AllocateBatch(1), 1);
    EXPECT_EQ(server.AllocateBatch(2), 2);
    // With 50 IDs a batch, 149 / 50 = 2 finds the third batch and 49 / 50 = 0 the first, while 150
    // / 50 = 3 lies past the three allocated.
    EXPECT_EQ(server.FindOwner(NetworkViewID::AllocatedID(149)), 2);
    EXPECT_EQ(server.FindOwner(NetworkViewID::AllocatedID(49)), 1);
    EXPECT_EQ(server.FindOwner(NetworkViewID::AllocatedID(150)), -1);
    EXPECT_EQ(server.FindOwner(NetworkViewID::SceneID(3, 1)), 0);

    ViewIDBatchAllocator client;
    client.Reset(50, 100, 0, 4);
    // Batch 2 covers 2 * 50 = 100 to 149. ID 150 falls in batch 3, which this client was not fed,
    // so the answer is the server's player, 0.
    EXPECT_TRUE(client.FeedBatch(2));
    ASSERT_EQ(client.GetAvailableRanges().size(), 1u);
    EXPECT_EQ(client.GetAvailableRanges()[0], std::make_pair(100, 50));
    EXPECT_EQ(client.FindOwner(NetworkViewID::AllocatedID(149)), 4);
    EXPECT_EQ(client.FindOwner(NetworkViewID::AllocatedID(150)), 0);
    // An index whose IDs would pass 32 bits is refused.
    EXPECT_FALSE(client.FeedBatch(0x7FFFFFF0));
    EXPECT_FALSE(client.FeedBatch(-1));
    EXPECT_EQ(client.GetOwnBatches().size(), 1u);

    // A batch size of 0 puts each allocated ID in batch 0, so even 999 belongs to that batch's
    // owner.
    ViewIDBatchAllocator noBatches;
    noBatches.Reset(0, 100, 0, 1);
    noBatches.AllocateBatch(3);
    EXPECT_EQ(noBatches.FindOwner(NetworkViewID::AllocatedID(999)), 3);
}
} // namespace
