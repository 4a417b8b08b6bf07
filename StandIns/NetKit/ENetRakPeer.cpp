// The real peer over ENet. ENet brings the connection handshake, retries, time-outs, ordering and
// fragmentation; on top of it this peer speaks a small hello on a control channel (the password
// check, the GUIDs and the refusals) and turns what happens into the kit's packets. Datagrams
// outside every connection (pings and the plugins' punches) are caught by the host's intercept
// callback before ENet sees them.
#include <arpa/inet.h>
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>

#include "StandIns/NetKit/PacketIdentifiers.h"
#include "StandIns/NetKit/RakPeerInterface.h"
#include "StandIns/NetKit/UnconnectedDatagrams.h"

namespace NetKit
{
namespace
{
const uint8_t kUserChannel = 0;
const uint8_t kControlChannel = 1;
// Control messages: the client's hello (GUID, password), the server's acceptance (GUID) and
// refusal (the kit identifier of the reason).
const uint8_t kHello = 1;
const uint8_t kAccept = 2;
const uint8_t kRefuse = 3;
// The data of ENet disconnections: a notified close, and a refusal after a refuse message.
const uint32_t kNotifiedClose = 1;
const uint32_t kRefusedClose = 2;
const uint32_t kDefaultTimeoutMs = 10000;
const uint32_t kOccasionalPingMs = 5000;

uint32_t NowMs()
{
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

SystemAddress FromENet(const ENetAddress& address)
{
    return SystemAddress(ntohl(address.host), address.port);
}

ENetAddress ToENet(const SystemAddress& address)
{
    ENetAddress result;
    result.host = htonl(address.binaryAddress);
    result.port = address.port;
    return result;
}

bool EnsureENet()
{
    static const bool started = enet_initialize() == 0;
    return started;
}

struct Connection
{
    enum State
    {
        kConnecting,     // ours, ENet's handshake running
        kAwaitingAccept, // ours, hello sent
        kAwaitingHello,  // theirs, hello not yet arrived
        kConnected,
        kClosed, // closed by us or refused: its end reports nothing more
    };
    ENetPeer* peer = nullptr;
    SystemAddress address;
    NetGUID guid;
    State state = kConnecting;
    std::string password;
};

class ENetRakPeer;
// The peer whose host is being serviced: the intercept callback has no user pointer of its own.
thread_local ENetRakPeer* s_Servicing = nullptr;

class ENetRakPeer final : public RakPeerInterface
{
public:
    ~ENetRakPeer() override { Shutdown(0); }

    bool Startup(uint16_t maxConnections, int32_t, uint16_t port) override
    {
        if (m_Host != nullptr || !EnsureENet() || maxConnections == 0)
            return false;
        ENetAddress address;
        address.host = ENET_HOST_ANY;
        address.port = port;
        // One spare ENet slot so that a full peer can still say so (18) to one more caller.
        m_Host = enet_host_create(&address, static_cast<size_t>(maxConnections) + 1, 2, 0, 0);
        if (m_Host == nullptr)
            return false;
        m_Host->intercept = &Intercept;
        ENetAddress bound;
        m_LocalPort = enet_socket_get_address(m_Host->socket, &bound) == 0 ? bound.port : port;
        m_MaximumConnections = maxConnections;
        std::random_device random;
        m_Guid.g = (static_cast<uint64_t>(random()) << 32) ^ random();
        if (m_Guid.g == 0)
            m_Guid.g = 1;
        return true;
    }

    void Shutdown(uint32_t waitMs, uint8_t = 0, PacketPriority = LOW_PRIORITY) override
    {
        if (m_Host == nullptr)
            return;
        if (waitMs > 0)
        {
            // Connected peers get a notice; the rest are dropped. The notices are waited for until
            // ENet reports each connection ended, or the time is up.
            for (size_t i = m_Connections.size(); i-- > 0;)
            {
                Connection* connection = m_Connections[i].get();
                if (connection->state == Connection::kConnected)
                {
                    enet_peer_disconnect(connection->peer, kNotifiedClose);
                    connection->state = Connection::kClosed;
                }
                else if (connection->state != Connection::kClosed)
                {
                    enet_peer_reset(connection->peer);
                    Remove(connection);
                }
            }
            const uint32_t start = NowMs();
            while (!m_Connections.empty() && NowMs() - start < waitMs)
                ServiceHost(1);
        }
        enet_host_destroy(m_Host);
        m_Host = nullptr;
        m_Connections.clear();
        ClearPackets();
    }

    bool Connect(const char* host, uint16_t port, const char* password, int32_t passwordLength, uint32_t attempts,
                 uint32_t intervalMs) override
    {
        SystemAddress address;
        if (m_Host == nullptr || !ResolveAddress(host, port, address))
            return false;
        const Connection* existing = Find(address);
        if (existing != nullptr && existing->state != Connection::kClosed)
        {
            Packet* packet = AllocatePacket(1);
            packet->data[0] = ID_ALREADY_CONNECTED;
            packet->systemAddress = address;
            PushBackPacket(packet);
            return true;
        }
        ENetAddress target = ToENet(address);
        ENetPeer* peer = enet_host_connect(m_Host, &target, 2, 0);
        if (peer == nullptr)
            return false;
        std::unique_ptr<Connection> connection(new Connection());
        connection->peer = peer;
        connection->address = address;
        if (password != nullptr && passwordLength > 0)
            connection->password.assign(password, static_cast<size_t>(passwordLength));
        const uint32_t limit = (attempts > 0 ? attempts : 1) * (intervalMs > 0 ? intervalMs : 1);
        enet_peer_timeout(peer, 0, limit, limit);
        peer->data = connection.get();
        m_Connections.push_back(std::move(connection));
        enet_host_flush(m_Host);
        return true;
    }

    void CloseConnection(const SystemAddress& address, bool sendNotification) override
    {
        Connection* connection = Find(address);
        if (connection == nullptr)
            return;
        if (sendNotification && connection->state == Connection::kConnected)
        {
            enet_peer_disconnect(connection->peer, kNotifiedClose);
            connection->state = Connection::kClosed;
            enet_host_flush(m_Host);
        }
        else
        {
            enet_peer_reset(connection->peer);
            Remove(connection);
        }
    }

    bool IsActive() const override { return m_Host != nullptr; }
    bool IsConnected(const SystemAddress& address) const override
    {
        const Connection* connection = Find(address);
        return connection != nullptr && connection->state == Connection::kConnected;
    }
    uint16_t NumberOfConnections() const override
    {
        uint16_t count = 0;
        for (const std::unique_ptr<Connection>& connection : m_Connections)
            count += connection->state == Connection::kConnected ? 1 : 0;
        return count;
    }
    uint16_t GetMaximumNumberOfPeers() const override { return m_MaximumConnections; }
    SystemAddress GetInternalID() const override
    {
        if (m_Host == nullptr)
            return UNASSIGNED_SYSTEM_ADDRESS;
        // The socket listens on every interface; loopback is the one address every peer here reaches.
        return SystemAddress(0x7F000001u, m_LocalPort);
    }
    NetGUID GetGuid() const override { return m_Guid; }
    SystemAddress GetSystemAddressFromGuid(NetGUID guid) const override
    {
        for (const std::unique_ptr<Connection>& connection : m_Connections)
            if (connection->state == Connection::kConnected && connection->guid == guid)
                return connection->address;
        return UNASSIGNED_SYSTEM_ADDRESS;
    }
    NetGUID GetGuidFromSystemAddress(const SystemAddress& address) const override
    {
        const Connection* connection = Find(address);
        return connection != nullptr && connection->state == Connection::kConnected ? connection->guid : NetGUID();
    }

    void SetOccasionalPing(bool enabled) override
    {
        m_OccasionalPing = enabled;
        for (std::unique_ptr<Connection>& connection : m_Connections)
            enet_peer_ping_interval(connection->peer,
                                    enabled ? kOccasionalPingMs : static_cast<uint32_t>(ENET_PEER_PING_INTERVAL));
    }
    void SetTimeoutTime(uint32_t milliseconds) override { m_TimeoutMs = milliseconds > 0 ? milliseconds : 1; }

    bool Send(const uint8_t* data, uint32_t length, PacketPriority, PacketReliability reliability, uint8_t,
              const SystemAddress& address, bool broadcast) override
    {
        if (m_Host == nullptr || data == nullptr || length == 0)
            return false;
        const enet_uint32 flags = reliability == UNRELIABLE_SEQUENCED ? 0 : ENET_PACKET_FLAG_RELIABLE;
        bool sent = false;
        for (std::unique_ptr<Connection>& connection : m_Connections)
        {
            if (connection->state != Connection::kConnected || (connection->address == address) == broadcast)
                continue;
            ENetPacket* packet = enet_packet_create(data, length, flags);
            if (packet != nullptr && enet_peer_send(connection->peer, kUserChannel, packet) == 0)
                sent = true;
            else if (packet != nullptr)
                enet_packet_destroy(packet);
        }
        if (sent)
            enet_host_flush(m_Host);
        return sent;
    }

    bool Ping(const char* host, uint16_t port) override
    {
        SystemAddress address;
        if (m_Host == nullptr || !ResolveAddress(host, port, address))
            return false;
        uint8_t datagram[kUnconnectedHeaderSize + 8];
        WriteUnconnectedHeader(datagram, kUnconnectedPing);
        const uint64_t now = NowMs();
        std::memcpy(datagram + kUnconnectedHeaderSize, &now, 8);
        return SendUnconnected(address, datagram, sizeof(datagram));
    }

    bool SendUnconnected(const SystemAddress& address, const uint8_t* data, uint32_t length) override
    {
        if (m_Host == nullptr)
            return false;
        ENetAddress target = ToENet(address);
        ENetBuffer buffer;
        buffer.data = const_cast<uint8_t*>(data);
        buffer.dataLength = length;
        return enet_socket_send(m_Host->socket, &target, &buffer, 1) == static_cast<int>(length);
    }

protected:
    void Service() override { ServiceHost(0); }

private:
    void ServiceHost(uint32_t waitMs)
    {
        if (m_Host == nullptr)
            return;
        ENetRakPeer* previous = s_Servicing;
        s_Servicing = this;
        ENetEvent event;
        int result = enet_host_service(m_Host, &event, waitMs);
        while (result > 0)
        {
            HandleEvent(event);
            result = m_Host != nullptr ? enet_host_service(m_Host, &event, 0) : 0;
        }
        s_Servicing = previous;
    }

    static int Intercept(ENetHost* host, ENetEvent*)
    {
        ENetRakPeer* self = s_Servicing;
        if (self == nullptr || self->m_Host != host ||
            !IsUnconnectedDatagram(host->receivedData, static_cast<uint32_t>(host->receivedDataLength)))
            return 0;
        self->HandleUnconnected(FromENet(host->receivedAddress), host->receivedData,
                                static_cast<uint32_t>(host->receivedDataLength));
        return 1;
    }

    void HandleUnconnected(const SystemAddress& from, const uint8_t* data, uint32_t length)
    {
        const uint8_t kind = data[kUnconnectedHeaderSize - 1];
        if (kind == kUnconnectedPing && length >= kUnconnectedHeaderSize + 8)
        {
            uint8_t reply[kUnconnectedHeaderSize + 8];
            WriteUnconnectedHeader(reply, kUnconnectedPong);
            std::memcpy(reply + kUnconnectedHeaderSize, data + kUnconnectedHeaderSize, 8);
            SendUnconnected(from, reply, sizeof(reply));
        }
        else if (kind == kUnconnectedPong && length >= kUnconnectedHeaderSize + 8)
        {
            // The pong carries the time of its ping, in network order after the identifier.
            uint64_t sent = 0;
            std::memcpy(&sent, data + kUnconnectedHeaderSize, 8);
            BitStream pong;
            pong.Write<uint8_t>(ID_PONG);
            pong.Write<uint64_t>(sent);
            Packet* packet = AllocatePacket(pong.GetNumberOfBytesUsed());
            std::memcpy(packet->data, pong.GetData(), packet->length);
            packet->systemAddress = from;
            PushBackPacket(packet);
        }
        else
        {
            OfferUnconnectedDatagram(from, data, length);
        }
    }

    void HandleEvent(const ENetEvent& event)
    {
        Connection* connection = static_cast<Connection*>(event.peer->data);
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
            if (connection == nullptr)
            {
                std::unique_ptr<Connection> incoming(new Connection());
                incoming->peer = event.peer;
                incoming->address = FromENet(event.peer->address);
                incoming->state = Connection::kAwaitingHello;
                event.peer->data = incoming.get();
                connection = incoming.get();
                m_Connections.push_back(std::move(incoming));
            }
            else
            {
                SendHello(*connection);
            }
            enet_peer_timeout(event.peer, 0, m_TimeoutMs, m_TimeoutMs);
            if (m_OccasionalPing)
                enet_peer_ping_interval(event.peer, kOccasionalPingMs);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            if (connection != nullptr)
                HandleMessage(*connection, event.channelID, event.packet->data,
                              static_cast<uint32_t>(event.packet->dataLength));
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (connection != nullptr)
            {
                if (connection->state == Connection::kConnecting || connection->state == Connection::kAwaitingAccept)
                    PushEvent(ID_CONNECTION_ATTEMPT_FAILED, *connection);
                else if (connection->state == Connection::kConnected)
                    PushEvent(event.data == kNotifiedClose ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST,
                              *connection);
                Remove(connection);
            }
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }

    void HandleMessage(Connection& connection, uint8_t channel, const uint8_t* data, uint32_t length)
    {
        if (channel == kUserChannel)
        {
            if (connection.state != Connection::kConnected || length == 0)
                return;
            Packet* packet = AllocatePacket(length);
            std::memcpy(packet->data, data, length);
            packet->systemAddress = connection.address;
            packet->guid = connection.guid;
            PushBackPacket(packet);
            return;
        }
        BitStream message(data, length);
        uint8_t kind = 0;
        if (!message.Read(kind))
            return;
        if (kind == kHello && connection.state == Connection::kAwaitingHello)
        {
            uint64_t guid = 0;
            uint16_t passwordLength = 0;
            std::string password;
            if (!message.Read(guid) || !message.Read(passwordLength) ||
                passwordLength > message.GetNumberOfUnreadBits() / 8)
                return Refuse(connection, ID_MODIFIED_PACKET);
            password.resize(passwordLength);
            message.ReadBytes(password.data(), passwordLength);
            connection.guid.g = guid;
            if (password != m_IncomingPassword)
                return Refuse(connection, ID_INVALID_PASSWORD);
            if (NumberOfConnections() >= m_MaximumConnections)
                return Refuse(connection, ID_NO_FREE_INCOMING_CONNECTIONS);
            BitStream accept;
            accept.Write<uint8_t>(kAccept);
            accept.Write<uint64_t>(m_Guid.g);
            SendControl(connection, accept);
            connection.state = Connection::kConnected;
            PushEvent(ID_NEW_INCOMING_CONNECTION, connection);
        }
        else if (kind == kAccept && connection.state == Connection::kAwaitingAccept)
        {
            uint64_t guid = 0;
            if (!message.Read(guid))
                return;
            connection.guid.g = guid;
            connection.state = Connection::kConnected;
            PushEvent(ID_CONNECTION_REQUEST_ACCEPTED, connection);
        }
        else if (kind == kRefuse && connection.state == Connection::kAwaitingAccept)
        {
            uint8_t reason = ID_CONNECTION_ATTEMPT_FAILED;
            message.Read(reason);
            connection.state = Connection::kClosed;
            PushEvent(reason, connection);
        }
    }

    void SendHello(Connection& connection)
    {
        BitStream hello;
        hello.Write<uint8_t>(kHello);
        hello.Write<uint64_t>(m_Guid.g);
        const uint16_t length = static_cast<uint16_t>(std::min<size_t>(connection.password.size(), 0xFFFF));
        hello.Write<uint16_t>(length);
        hello.WriteBytes(connection.password.data(), length);
        SendControl(connection, hello);
        connection.state = Connection::kAwaitingAccept;
    }

    void Refuse(Connection& connection, uint8_t reason)
    {
        BitStream refuse;
        refuse.Write<uint8_t>(kRefuse);
        refuse.Write<uint8_t>(reason);
        SendControl(connection, refuse);
        connection.state = Connection::kClosed;
        enet_peer_disconnect_later(connection.peer, kRefusedClose);
    }

    void SendControl(Connection& connection, const BitStream& message)
    {
        ENetPacket* packet =
            enet_packet_create(message.GetData(), message.GetNumberOfBytesUsed(), ENET_PACKET_FLAG_RELIABLE);
        if (packet != nullptr && enet_peer_send(connection.peer, kControlChannel, packet) != 0)
            enet_packet_destroy(packet);
        enet_host_flush(m_Host);
    }

    void PushEvent(uint8_t identifier, const Connection& connection)
    {
        Packet* packet = AllocatePacket(1);
        packet->data[0] = identifier;
        packet->systemAddress = connection.address;
        packet->guid = connection.guid;
        PushBackPacket(packet);
    }

    Connection* Find(const SystemAddress& address) const
    {
        for (const std::unique_ptr<Connection>& connection : m_Connections)
            if (connection->address == address)
                return connection.get();
        return nullptr;
    }

    void Remove(Connection* connection)
    {
        connection->peer->data = nullptr;
        for (size_t i = 0; i < m_Connections.size(); ++i)
            if (m_Connections[i].get() == connection)
            {
                m_Connections.erase(m_Connections.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    ENetHost* m_Host = nullptr;
    uint16_t m_LocalPort = 0;
    uint16_t m_MaximumConnections = 0;
    NetGUID m_Guid;
    bool m_OccasionalPing = false;
    uint32_t m_TimeoutMs = kDefaultTimeoutMs;
    std::vector<std::unique_ptr<Connection>> m_Connections;
};
} // namespace

RakPeerInterface* CreateRakPeer()
{
    return new ENetRakPeer();
}

void DestroyRakPeer(RakPeerInterface* peer)
{
    delete peer;
}
} // namespace NetKit
