#pragma once
// A peer fed from memory, for tests and fuzzing: packets are queued by hand, sends are recorded,
// and the connected addresses are whatever the test says. Nothing touches the network.
#include <cstdint>
#include <vector>

#include "StandIns/NetKit/RakPeerInterface.h"

namespace NetKit
{
class MemoryRakPeer final : public RakPeerInterface
{
public:
    struct SentMessage
    {
        std::vector<uint8_t> data;
        SystemAddress address;
        bool broadcast = false;
        PacketReliability reliability = RELIABLE;
    };
    struct ConnectCall
    {
        std::string host;
        uint16_t port = 0;
        std::string password;
    };

    explicit MemoryRakPeer(SystemAddress internalID = SystemAddress(0x7F000001u, 40000)) : m_InternalID(internalID) {}

    // A packet from `from`, as the network would deliver it.
    void Deliver(const SystemAddress& from, const uint8_t* data, uint32_t length, NetGUID guid = NetGUID());
    void AddConnection(const SystemAddress& address, NetGUID guid = NetGUID());
    void RemoveConnection(const SystemAddress& address);

    std::vector<SentMessage> sent;
    std::vector<ConnectCall> connects;
    std::vector<SystemAddress> closed;
    std::vector<SystemAddress> pinged;
    bool connectResult = true;
    int shutdowns = 0;

    bool Startup(uint16_t maxConnections, int32_t, uint16_t) override;
    void Shutdown(uint32_t, uint8_t = 0, PacketPriority = LOW_PRIORITY) override;
    bool Connect(const char* host, uint16_t port, const char* password, int32_t passwordLength, uint32_t,
                 uint32_t) override;
    void CloseConnection(const SystemAddress& address, bool) override;
    bool IsActive() const override { return m_Active; }
    bool IsConnected(const SystemAddress& address) const override;
    uint16_t NumberOfConnections() const override { return static_cast<uint16_t>(m_Connections.size()); }
    uint16_t GetMaximumNumberOfPeers() const override { return m_MaximumConnections; }
    SystemAddress GetInternalID() const override { return m_InternalID; }
    NetGUID GetGuid() const override { return NetGUID{7}; }
    SystemAddress GetSystemAddressFromGuid(NetGUID guid) const override;
    NetGUID GetGuidFromSystemAddress(const SystemAddress& address) const override;
    void SetOccasionalPing(bool) override {}
    void SetTimeoutTime(uint32_t) override {}
    using RakPeerInterface::Send;
    bool Send(const uint8_t* data, uint32_t length, PacketPriority, PacketReliability reliability, uint8_t,
              const SystemAddress& address, bool broadcast) override;
    bool Ping(const char* host, uint16_t port) override;
    bool SendUnconnected(const SystemAddress&, const uint8_t*, uint32_t) override { return m_Active; }

protected:
    void Service() override {}

private:
    struct Link
    {
        SystemAddress address;
        NetGUID guid;
    };
    SystemAddress m_InternalID;
    bool m_Active = false;
    uint16_t m_MaximumConnections = 0;
    std::vector<Link> m_Connections;
};
} // namespace NetKit
