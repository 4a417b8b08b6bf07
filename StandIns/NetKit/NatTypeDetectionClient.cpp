/*
 * Sends the one-byte type request over an existing connection and writes the service's two-byte
 * answer; the client does not intercept that answer, so it reaches the caller of Receive as an
 * ordinary packet.
 */
#include "StandIns/NetKit/NatTypeDetectionClient.h"

#include "StandIns/NetKit/PacketIdentifiers.h"

namespace NetKit
{
bool NatTypeDetectionClient::DetectNATType(const SystemAddress& service)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(service))
        return false;
    BitStream request;
    request.Write<uint8_t>(kNatTypeDetectionRequest);
    return m_Peer->Send(request, HIGH_PRIORITY, RELIABLE, 0, service, false);
}

void WriteNatTypeResult(BitStream& stream, uint8_t natType)
{
    stream.Write<uint8_t>(ID_NAT_TYPE_DETECTION_RESULT);
    stream.Write<uint8_t>(natType);
}
} // namespace NetKit
