#pragma once
// A relayed peer's address as the proxy messages (132, 134, 135) carry it: the bitwise inverse of
// the IPv4 address, then the port, both in network byte order.
#include "StandIns/NetKit/BitStream.h"
#include "StandIns/NetKit/NetTypes.h"

inline void WriteRelayedAddress(NetKit::BitStream& stream, const NetKit::SystemAddress& address)
{
    stream.Write<uint32_t>(~address.binaryAddress);
    stream.Write<uint16_t>(address.port);
}

inline bool ReadRelayedAddress(NetKit::BitStream& stream, NetKit::SystemAddress& address)
{
    uint32_t inverted = 0;
    uint16_t port = 0;
    if (!stream.Read(inverted) || !stream.Read(port))
        return false;
    address = NetKit::SystemAddress(~inverted, port);
    return true;
}
