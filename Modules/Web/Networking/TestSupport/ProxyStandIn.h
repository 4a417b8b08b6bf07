#pragma once
// Tests: a relay proxy on loopback over the kit. A server asks it for a relay port (136); a client
// names the server it wants (132) and the proxy passes its traffic on as 135 with the client's
// address; what the server sends as 134 goes to the client named there. A client leaving reaches
// the server as a relayed 19. Step it between the managers' frames.
#include <cstdint>
#include <vector>

#include "StandIns/NetKit/RakPeerInterface.h"

class ProxyStandIn
{
public:
    // `relayPort` is what it answers a server's relay request with (0: none available).
    explicit ProxyStandIn(uint16_t relayPort = 40001);
    ~ProxyStandIn();
    ProxyStandIn(const ProxyStandIn&) = delete;
    ProxyStandIn& operator=(const ProxyStandIn&) = delete;

    bool IsRunning() const;
    NetKit::SystemAddress GetAddress() const;
    void Step();
    void SetPassword(const char* password);

private:
    struct Route
    {
        NetKit::SystemAddress client;
        NetKit::SystemAddress server;
    };
    void Relay(const NetKit::Packet& packet);
    const Route* RouteOfClient(const NetKit::SystemAddress& client) const;

    NetKit::RakPeerInterface* m_Peer;
    uint16_t m_RelayPort;
    bool m_Running;
    std::vector<Route> m_Routes;
};

// Tests: a NAT facilitator on loopback over the kit's facilitator plugin.
class FacilitatorStandIn
{
public:
    FacilitatorStandIn();
    ~FacilitatorStandIn();
    FacilitatorStandIn(const FacilitatorStandIn&) = delete;
    FacilitatorStandIn& operator=(const FacilitatorStandIn&) = delete;

    NetKit::SystemAddress GetAddress() const;
    void Step();

private:
    NetKit::RakPeerInterface* m_Peer;
    class NetKit::NatPunchthroughFacilitator* m_Plugin;
};
