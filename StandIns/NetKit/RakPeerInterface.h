#pragma once
// The kit's peer: connections to other peers with a password hello, the kit's connection events as
// packets, reliable and unreliable messages, named remote procedures and plugins. Two peers exist:
// the real one over ENet (CreateRakPeer) and one fed from memory for tests and fuzzing
// (MemoryRakPeer.h). Main thread only: the real peer does its network work inside Receive and
// Send, so no thread runs behind it.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "StandIns/NetKit/BitStream.h"
#include "StandIns/NetKit/NetTypes.h"

namespace NetKit
{
class RakPeerInterface;
class PluginInterface;

struct RPCParameters
{
    const uint8_t* input = nullptr;
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    // The sender's time stamp, 0 when the call carried none.
    uint64_t remoteTimestamp = 0;
    const char* functionName = nullptr;
    RakPeerInterface* recipient = nullptr;
};
typedef void (*RPCFunction)(RPCParameters* parameters);

class RakPeerInterface
{
public:
    virtual ~RakPeerInterface();

    // One socket on `port` (0: any free port) for up to `maxConnections` connections.
    virtual bool Startup(uint16_t maxConnections, int32_t threadSleepMs, uint16_t port) = 0;
    // Closes every connection (with notices only when `waitMs` is above 0, waiting up to that long
    // for them to go out) and the socket. Queued packets are dropped.
    virtual void Shutdown(uint32_t waitMs, uint8_t channel = 0, PacketPriority priority = LOW_PRIORITY) = 0;
    // Starts a connection attempt; its outcome arrives as a packet (14, 15, 16, 18, 23). False when
    // the attempt could not start (not started up, unresolvable host, no free slot).
    virtual bool Connect(const char* host, uint16_t port, const char* password, int32_t passwordLength,
                         uint32_t attempts = 12, uint32_t intervalMs = 500) = 0;
    virtual void CloseConnection(const SystemAddress& address, bool sendNotification) = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsConnected(const SystemAddress& address) const = 0;
    virtual uint16_t NumberOfConnections() const = 0;
    virtual uint16_t GetMaximumNumberOfPeers() const = 0;
    // This peer's own address; its port is the local port.
    virtual SystemAddress GetInternalID() const = 0;
    virtual NetGUID GetGuid() const = 0;
    virtual SystemAddress GetSystemAddressFromGuid(NetGUID guid) const = 0;
    // A connected peer's GUID; zero when none is connected at the address.
    virtual NetGUID GetGuidFromSystemAddress(const SystemAddress& address) const = 0;

    void SetIncomingPassword(const char* password, int32_t length);
    const std::string& GetIncomingPassword() const { return m_IncomingPassword; }
    // There is no encryption layer: security is always off.
    void DisableSecurity() {}
    // Keeps a ping going to every connection (every 5 s), which keeps round-trip times known.
    virtual void SetOccasionalPing(bool enabled) = 0;
    // How long a silent connection lasts before it is reported lost (default 10 s).
    virtual void SetTimeoutTime(uint32_t milliseconds) = 0;

    // One message to `address`, or with `broadcast` to every connection but `address`. False when
    // there is nobody to send it to.
    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, uint8_t channel,
              const SystemAddress& address, bool broadcast);
    virtual bool Send(const uint8_t* data, uint32_t length, PacketPriority priority, PacketReliability reliability,
                      uint8_t channel, const SystemAddress& address, bool broadcast) = 0;
    // An unconnected ping; the answer arrives as a pong packet (28) from that address.
    virtual bool Ping(const char* host, uint16_t port) = 0;
    // A datagram outside every connection, for plugins.
    virtual bool SendUnconnected(const SystemAddress& address, const uint8_t* data, uint32_t length) = 0;

    // The next packet, null when none is waiting; RPC packets (11) come back unhandled.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);
    // Plugins and the peers themselves queue packets for Receive through these.
    static Packet* AllocatePacket(uint32_t length);
    void PushBackPacket(Packet* packet);

    void RegisterAsRemoteProcedureCall(const char* name, RPCFunction function);
    // Calls a registered procedure of the peer at `address` with the parameter bits; `timestamp`
    // (when given) travels with it, `prefix` (when given) is sent in front of the call, for a
    // relay that forwards it.
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             uint8_t channel, const SystemAddress& address, bool broadcast, const uint64_t* timestamp,
             const BitStream* prefix = nullptr);
    // Runs the procedure a received RPC packet names. Null on success, else an error text (valid
    // until the next call).
    const char* HandleRPCPacket(const uint8_t* data, uint32_t length, const SystemAddress& sender);

    void AttachPlugin(PluginInterface* plugin);
    void DetachPlugin(PluginInterface* plugin);
    bool IsAttached(const PluginInterface* plugin) const;

    void SetUserData(void* data) { m_UserData = data; }
    void* GetUserData() const { return m_UserData; }

protected:
    // Network work: takes in what arrived and turns it into queued packets.
    virtual void Service() = 0;
    // Datagrams outside every connection go to the plugins; true when one took it.
    bool OfferUnconnectedDatagram(const SystemAddress& from, const uint8_t* data, uint32_t length);
    void ClearPackets();

    std::string m_IncomingPassword;
    std::vector<PluginInterface*> m_Plugins;

private:
    std::deque<Packet*> m_Packets;
    std::map<std::string, RPCFunction> m_Procedures;
    std::string m_RPCError;
    void* m_UserData = nullptr;
};

// The real peer over ENet.
RakPeerInterface* CreateRakPeer();
void DestroyRakPeer(RakPeerInterface* peer);

enum PluginReceiveResult
{
    RR_CONTINUE_PROCESSING,
    RR_STOP_PROCESSING_AND_DEALLOCATE,
};

class PluginInterface
{
public:
    // A plugin that goes first leaves its peer.
    virtual ~PluginInterface()
    {
        if (m_Peer != nullptr)
            m_Peer->DetachPlugin(this);
    }
    virtual void OnAttach(RakPeerInterface* peer) { m_Peer = peer; }
    virtual void OnDetach() { m_Peer = nullptr; }
    // Once per Receive, before the next packet is handed out.
    virtual void Update() {}
    virtual PluginReceiveResult OnReceive(Packet*) { return RR_CONTINUE_PROCESSING; }
    // A datagram outside every connection; true when the plugin took it.
    virtual bool OnUnconnectedDatagram(const SystemAddress&, const uint8_t*, uint32_t) { return false; }
    RakPeerInterface* GetPeer() const { return m_Peer; }

protected:
    RakPeerInterface* m_Peer = nullptr;
};
} // namespace NetKit
