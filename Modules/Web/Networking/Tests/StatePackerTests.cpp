// The state packer: one Serialize sequence packs and unpacks each kind alike, delta messages cost
// what they should, slow drifts are never sent and a short message gives the previous values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Modules/Web/Networking/StatePacker.h"
#include "StandIns/NetKit/BitStream.h"

namespace
{
struct State
{
    bool flag = false;
    uint8_t byte = 0;
    int32_t integer = 0;
    float real = 0.0f;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    NetworkViewID view;
    uint8_t run[4] = {0, 0, 0, 0};

    void Serialize(StatePacker& packer)
    {
        packer.Serialize(flag);
        packer.Serialize(byte);
        packer.Serialize(integer);
        packer.Serialize(real, 0.00001f);
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(view);
        packer.Serialize(run, 4);
    }
};

State Sample()
{
    State s;
    s.flag = true;
    s.byte = 200;
    s.integer = -77;
    s.real = 2.5f;
    s.position = Vector3f(1.0f, -2.0f, 3.0f);
    s.rotation = Quaternionf(0.5f, 0.5f, 0.5f, 0.5f);
    s.view = NetworkViewID::AllocatedID(20000);
    std::memcpy(s.run, "abc", 4);
    return s;
}

void ExpectSame(const State& a, const State& b)
{
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.byte, b.byte);
    EXPECT_EQ(a.integer, b.integer);
    EXPECT_EQ(a.real, b.real);
    EXPECT_EQ(a.position.x, b.position.x);
    EXPECT_EQ(a.position.z, b.position.z);
    EXPECT_EQ(a.rotation.w, b.rotation.w);
    EXPECT_EQ(a.view, b.view);
    EXPECT_EQ(std::memcmp(a.run, b.run, 4), 0);
}

TEST(StatePackerTest, OneSequencePacksAndUnpacksEveryKind)
{
    for (bool delta : {false, true})
    {
        State sent = Sample();
        NetKit::BitStream stream;
        std::vector<uint8_t> senderState, receiverState;
        StatePacker writer(stream, nullptr, delta ? &senderState : nullptr, 0, false);
        sent.Serialize(writer);
        EXPECT_TRUE(writer.HasWritten());
        State received;
        stream.ResetReadPointer();
        StatePacker reader(stream, nullptr, delta ? &receiverState : nullptr, 0, true);
        received.Serialize(reader);
        EXPECT_TRUE(reader.IsOk()) << delta;
        ExpectSame(sent, received);
        // Both ends keep the same reference state: 1 + 1 + 4 + 4 + 12 + 16 + 12 + 4 + 4 bytes.
        EXPECT_EQ(senderState, receiverState);
        if (delta)
        {
            EXPECT_EQ(senderState.size(), 58u);
        }
    }
}

TEST(StatePackerTest, DeltaMessagesCostAChangeBitPerUnchangedField)
{
    struct Case
    {
        uint8_t previousByte, byte;
        bool previousFlag, flag;
        uint32_t bits;
        bool written;
    };
    const Case cases[] = {
        {5, 5, true, true, 2, false},
        {5, 6, true, true, 10, true},
        {5, 5, false, true, 2, true},
    };
    for (const Case& c : cases)
    {
        const uint8_t previous[2] = {c.previousFlag ? uint8_t(1) : uint8_t(0), c.previousByte};
        NetKit::BitStream stream;
        std::vector<uint8_t> state;
        StatePacker packer(stream, previous, &state, 2, false);
        bool flag = c.flag;
        uint8_t byte = c.byte;
        packer.Serialize(flag);
        packer.Serialize(byte);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << int(c.byte);
        EXPECT_EQ(packer.HasWritten(), c.written) << int(c.byte);
    }
}

// A step under the maximum difference is not sent: the reference keeps the last value sent, so
// the drift goes out once it adds up past the maximum, and sender and receiver keep the same
// reference throughout (the receiver never lags by more than the maximum).
TEST(StatePackerTest, ASlowDriftIsSentOnlyOnceItAddsUpPastTheMaximumDifference)
{
    std::vector<uint8_t> senderReference(4, 0), receiverReference(4, 0);
    float value = 0.0f;
    int sends = 0;
    for (int frame = 1; frame <= 100; ++frame)
    {
        value += 0.000009f;
        NetKit::BitStream stream;
        std::vector<uint8_t> senderNext, receiverNext;
        StatePacker writer(stream, senderReference.data(), &senderNext, 4, false);
        float sent = value;
        writer.Serialize(sent, 0.00001f);
        float lastSent = 0.0f;
        std::memcpy(&lastSent, senderReference.data(), 4);
        EXPECT_EQ(writer.HasWritten(), std::fabs(value - lastSent) > 0.00001f) << frame;
        sends += writer.HasWritten() ? 1 : 0;
        stream.ResetReadPointer();
        StatePacker reader(stream, receiverReference.data(), &receiverNext, 4, true);
        float received = -1.0f;
        reader.Serialize(received, 0.00001f);
        EXPECT_TRUE(reader.IsOk());
        EXPECT_LE(std::fabs(value - received), 0.00001f) << frame;
        EXPECT_EQ(senderNext, receiverNext) << frame;
        senderReference = senderNext;
        receiverReference = receiverNext;
    }
    // The first step alone is not sent; every second frame the drift has added up.
    EXPECT_EQ(sends, 50);
}

TEST(StatePackerTest, AMessageEndingEarlyGivesThePreviousValues)
{
    State previous = Sample();
    NetKit::BitStream full;
    std::vector<uint8_t> reference;
    StatePacker first(full, nullptr, &reference, 0, false);
    previous.Serialize(first);

    // Only the flag's bit and the byte's change bit arrive.
    NetKit::BitStream cut;
    cut.WriteBit(true);
    cut.WriteBit(false);
    std::vector<uint8_t> next;
    StatePacker reader(cut, reference.data(), &next, static_cast<int32_t>(reference.size()), true);
    State received;
    received.Serialize(reader);
    EXPECT_FALSE(reader.IsOk());
    ExpectSame(previous, received);
    EXPECT_EQ(next, reference);

    // Without delta a short read clears ok too.
    NetKit::BitStream empty;
    StatePacker plain(empty, nullptr, nullptr, 0, true);
    int32_t integer = 9;
    plain.Serialize(integer);
    EXPECT_FALSE(plain.IsOk());
}
} // namespace
