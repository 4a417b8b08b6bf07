// NAT punch-through: the client plugin and the facilitator's.
#include "StandIns/NetKit/NatPunchthroughClient.h"

#include <chrono>
#include <cstring>

#include "StandIns/NetKit/PacketIdentifiers.h"
#include "StandIns/NetKit/UnconnectedDatagrams.h"

namespace NetKit
{
namespace
{
// Reads the steady clock, which does not go backwards, so the unsigned subtraction in Update
// cannot wrap when the wall clock is changed.
uint64_t NowMs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Where to punch, as the facilitator tells it: 68, address, port, GUID, initiator byte.
void WriteConnectAt(BitStream& stream, const SystemAddress& address, NetGUID guid, bool initiator)
{
    stream.Write<uint8_t>(ID_NAT_CONNECT_AT);
    stream.Write<uint32_t>(address.binaryAddress);
    stream.Write<uint16_t>(address.port);
    stream.Write<uint64_t>(guid.g);
    stream.Write<uint8_t>(initiator ? 1 : 0);
}
} // namespace

// True means that the request was handed to the peer, not that a route exists. No attempt is
// recorded here; it begins when the facilitator's answer reaches OnReceive.
bool NatPunchthroughClient::OpenNAT(NetGUID target, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(facilitator))
        return false;
    BitStream request;
    request.Write<uint8_t>(ID_NAT_PUNCHTHROUGH_REQUEST);
    request.Write<uint64_t>(target.g);
    return m_Peer->Send(request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false);
}

PluginReceiveResult NatPunchthroughClient::OnReceive(Packet* packet)
{
    // The length test comes first so that an empty packet's identifier is not read. Other messages
    // pass on to the next plugin or the caller.
    if (packet->length < 1 || packet->data[0] != ID_NAT_CONNECT_AT)
        return RR_CONTINUE_PROCESSING;
    BitStream stream(packet->data, packet->length);
    stream.IgnoreBits(8);
    Attempt attempt;
    uint8_t initiator = 0;
    // A truncated message fails one of these reads and starts no attempt, but the packet is still
    // consumed below.
    if (stream.Read(attempt.address.binaryAddress) && stream.Read(attempt.address.port) &&
        stream.Read(attempt.guid.g) && stream.Read(initiator))
    {
        attempt.initiator = initiator != 0;
        // The first punch goes out at once and sets the count to 1 and the time stamp, so the copy
        // stored next already waits a full interval before Update punches again.
        Punch(attempt);
        m_Attempts.push_back(attempt);
    }
    return RR_STOP_PROCESSING_AND_DEALLOCATE;
}

// Drives the attempts from the peer's Receive. With 20 punches 100 ms apart, the first goes out at
// 0 ms, the twentieth at 1900 ms at the earliest, and failure is reported from 2000 ms on, so the
// last punch also gets an interval to be answered.
void NatPunchthroughClient::Update()
{
    const uint64_t now = NowMs();
    for (size_t i = 0; i < m_Attempts.size();)
    {
        Attempt& attempt = m_Attempts[i];
        if (now - attempt.lastPunchMs < kPunchIntervalMs)
        {
            ++i;
            continue;
        }
        if (attempt.punches >= kPunchCount)
        {
            // The result is queued before the erase, because the reference points into the vector.
            // The index stays put afterwards, since the next attempt slides into this slot.
            Finish(attempt, false);
            m_Attempts.erase(m_Attempts.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Punch(attempt);
        ++i;
    }
}

bool NatPunchthroughClient::OnUnconnectedDatagram(const SystemAddress& from, const uint8_t* data, uint32_t length)
{
    const uint8_t kind = data[kUnconnectedHeaderSize - 1];
    if (kind == kUnconnectedPunch)
    {
        // A punch is answered whether or not an attempt is known for its sender, so the other side
        // can succeed before this side has heard from the facilitator.
        uint8_t reply[kUnconnectedHeaderSize];
        WriteUnconnectedHeader(reply, kUnconnectedPunchReply);
        m_Peer->SendUnconnected(from, reply, sizeof(reply));
        return true;
    }
    if (kind != kUnconnectedPunchReply)
        return false;
    (void)length;
    // Address and port must both match. The first matching attempt succeeds and is removed, so a
    // later reply to one of its earlier punches does not report it again; such a reply is still
    // taken.
    for (size_t i = 0; i < m_Attempts.size(); ++i)
        if (m_Attempts[i].address == from)
        {
            Finish(m_Attempts[i], true);
            m_Attempts.erase(m_Attempts.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    return true;
}

void NatPunchthroughClient::OnDetach()
{
    // Pending attempts end without a result packet. They need the peer to punch and to report, and
    // the base call clears that pointer.
    m_Attempts.clear();
    PluginInterface::OnDetach();
}

void NatPunchthroughClient::Punch(Attempt& attempt)
{
    uint8_t punch[kUnconnectedHeaderSize];
    WriteUnconnectedHeader(punch, kUnconnectedPunch);
    m_Peer->SendUnconnected(attempt.address, punch, sizeof(punch));
    ++attempt.punches;
    attempt.lastPunchMs = NowMs();
}

void NatPunchthroughClient::Finish(const Attempt& attempt, bool succeeded)
{
    Packet* packet = RakPeerInterface::AllocatePacket(2);
    // The two results carry the initiator flag differently: success uses the whole byte, 1 or 0,
    // while failure uses its top bit, 0x80, which a bit stream reads as the first bit after the
    // identifier.
    packet->data[0] = succeeded ? ID_NAT_PUNCHTHROUGH_SUCCEEDED : ID_NAT_PUNCHTHROUGH_FAILED;
    if (succeeded)
        packet->data[1] = attempt.initiator ? 1 : 0;
    else
        packet->data[1] = attempt.initiator ? 0x80 : 0;
    packet->systemAddress = attempt.address;
    packet->guid = attempt.guid;
    // Queued like a received message, so the peer's Receive hands it out; from here the peer owns
    // the packet.
    m_Peer->PushBackPacket(packet);
}

PluginReceiveResult NatPunchthroughFacilitator::OnReceive(Packet* packet)
{
    if (packet->length < 1 || packet->data[0] != ID_NAT_PUNCHTHROUGH_REQUEST)
        return RR_CONTINUE_PROCESSING;
    BitStream stream(packet->data, packet->length);
    stream.IgnoreBits(8);
    NetGUID target;
    if (!stream.Read(target.g))
        return RR_STOP_PROCESSING_AND_DEALLOCATE;
    // The facilitator knows addresses just for peers connected to it, so an unassigned result
    // means there is no route to give.
    const SystemAddress targetAddress = m_Peer->GetSystemAddressFromGuid(target);
    if (targetAddress.IsUnassigned())
    {
        BitStream answer;
        answer.Write<uint8_t>(ID_NAT_TARGET_NOT_CONNECTED);
        answer.Write<uint64_t>(target.g);
        m_Peer->Send(answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet->systemAddress, false);
        return RR_STOP_PROCESSING_AND_DEALLOCATE;
    }
    BitStream toInitiator;
    // Each side gets the other's address and GUID. The requester is told it is the initiator and
    // the target that it is not, so the two result packets differ in that flag.
    WriteConnectAt(toInitiator, targetAddress, target, true);
    m_Peer->Send(toInitiator, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet->systemAddress, false);
    BitStream toTarget;
    WriteConnectAt(toTarget, packet->systemAddress, packet->guid, false);
    m_Peer->Send(toTarget, HIGH_PRIORITY, RELIABLE_ORDERED, 0, targetAddress, false);
    return RR_STOP_PROCESSING_AND_DEALLOCATE;
}
} // namespace NetKit
