#pragma once
// NAT punch-through over a facilitator both sides are connected to. The client asks the
// facilitator for a route to a GUID; the facilitator tells both sides where the other is; each
// sends punches outside the connection until the other answers. The result comes as a packet:
// 74 (byte 1: we initiated) from the other side's address, 73 (first bit after the identifier: we
// initiated) with the other side's GUID when no answer came, and from the facilitator 69 (the
// target's GUID follows) when the target is not connected to it.
#include <cstdint>
#include <vector>

#include "StandIns/NetKit/RakPeerInterface.h"

namespace NetKit
{
class NatPunchthroughClient : public PluginInterface
{
public:
    // False when the peer is not connected to the facilitator.
    bool OpenNAT(NetGUID target, const SystemAddress& facilitator);

    void Update() override;
    PluginReceiveResult OnReceive(Packet* packet) override;
    bool OnUnconnectedDatagram(const SystemAddress& from, const uint8_t* data, uint32_t length) override;
    void OnDetach() override;

    // Punches sent before an attempt fails, one each Update at most every interval.
    static const uint32_t kPunchCount = 20;
    static const uint32_t kPunchIntervalMs = 100;

private:
    struct Attempt
    {
        SystemAddress address;
        NetGUID guid;
        bool initiator = false;
        uint32_t punches = 0;
        uint64_t lastPunchMs = 0;
    };
    void Punch(Attempt& attempt);
    void Finish(const Attempt& attempt, bool succeeded);

    std::vector<Attempt> m_Attempts;
};

// The facilitator's side: answers route requests between the peers connected to it.
class NatPunchthroughFacilitator : public PluginInterface
{
public:
    PluginReceiveResult OnReceive(Packet* packet) override;
};
} // namespace NetKit
