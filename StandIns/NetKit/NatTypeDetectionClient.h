#pragma once
// NAT type detection against a connection-tester service the peer is connected to: the client
// asks (107, kit-internal), the service answers 108 with the NAT type in the second byte.
#include <cstdint>

#include "StandIns/NetKit/RakPeerInterface.h"

namespace NetKit
{
enum NATTypeDetectionResult : uint8_t
{
    NAT_TYPE_NONE = 0,
    NAT_TYPE_FULL_CONE = 1,
    NAT_TYPE_ADDRESS_RESTRICTED = 2,
    NAT_TYPE_PORT_RESTRICTED = 3,
    NAT_TYPE_SYMMETRIC = 4,
};

const uint8_t kNatTypeDetectionRequest = 107;

class NatTypeDetectionClient : public PluginInterface
{
public:
    // False when the peer is not connected to the service.
    bool DetectNATType(const SystemAddress& service);
};

// The service's answer to a request.
void WriteNatTypeResult(BitStream& stream, uint8_t natType);
} // namespace NetKit
