#pragma once
// Tests: a connection-tester service on loopback over the kit. It answers a NAT type request (107)
// with 108 and the type it was given, and a public-address test (253 with a port) by connecting
// back to that port on loopback when `reachable`, else with 254. Step it between the frames.
#include <cstdint>

#include "StandIns/NetKit/RakPeerInterface.h"

class ConnectionTesterStandIn
{
public:
    ConnectionTesterStandIn(uint8_t natType, bool reachable);
    ~ConnectionTesterStandIn();
    ConnectionTesterStandIn(const ConnectionTesterStandIn&) = delete;
    ConnectionTesterStandIn& operator=(const ConnectionTesterStandIn&) = delete;

    NetKit::SystemAddress GetAddress() const;
    void Step();

private:
    NetKit::RakPeerInterface* m_Peer;
    uint8_t m_NatType;
    bool m_Reachable;
};
