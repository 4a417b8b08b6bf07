// The peer fed from memory.
#include "StandIns/NetKit/MemoryRakPeer.h"

#include <cstring>

namespace NetKit
{
void MemoryRakPeer::Deliver(const SystemAddress& from, const uint8_t* data, uint32_t length, NetGUID guid)
{
    Packet* packet = AllocatePacket(length);
    if (length > 0)
        std::memcpy(packet->data, data, length);
    packet->systemAddress = from;
    packet->guid = guid;
    PushBackPacket(packet);
}

void MemoryRakPeer::AddConnection(const SystemAddress& address, NetGUID guid)
{
    if (!IsConnected(address))
        m_Connections.push_back({address, guid});
}

void MemoryRakPeer::RemoveConnection(const SystemAddress& address)
{
    for (size_t i = 0; i < m_Connections.size(); ++i)
        if (m_Connections[i].address == address)
        {
            m_Connections.erase(m_Connections.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

bool MemoryRakPeer::Startup(uint16_t maxConnections, int32_t, uint16_t)
{
    if (m_Active)
        return false;
    m_Active = true;
    m_MaximumConnections = maxConnections;
    return true;
}

void MemoryRakPeer::Shutdown(uint32_t, uint8_t, PacketPriority)
{
    ++shutdowns;
    m_Active = false;
    m_Connections.clear();
    ClearPackets();
}

bool MemoryRakPeer::Connect(const char* host, uint16_t port, const char* password, int32_t passwordLength, uint32_t,
                            uint32_t)
{
    ConnectCall call;
    call.host = host != nullptr ? host : "";
    call.port = port;
    if (password != nullptr && passwordLength > 0)
        call.password.assign(password, static_cast<size_t>(passwordLength));
    connects.push_back(call);
    return connectResult;
}

void MemoryRakPeer::CloseConnection(const SystemAddress& address, bool)
{
    closed.push_back(address);
    RemoveConnection(address);
}

bool MemoryRakPeer::IsConnected(const SystemAddress& address) const
{
    for (const Link& link : m_Connections)
        if (link.address == address)
            return true;
    return false;
}

SystemAddress MemoryRakPeer::GetSystemAddressFromGuid(NetGUID guid) const
{
    for (const Link& link : m_Connections)
        if (link.guid == guid)
            return link.address;
    return UNASSIGNED_SYSTEM_ADDRESS;
}

NetGUID MemoryRakPeer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    for (const Link& link : m_Connections)
        if (link.address == address)
            return link.guid;
    return NetGUID();
}

bool MemoryRakPeer::Send(const uint8_t* data, uint32_t length, PacketPriority, PacketReliability reliability, uint8_t,
                         const SystemAddress& address, bool broadcast)
{
    if (!m_Active || data == nullptr || length == 0)
        return false;
    // As the real peer: a message to nobody connected is not sent.
    if (!broadcast && !IsConnected(address))
        return false;
    SentMessage message;
    message.data.assign(data, data + length);
    message.address = address;
    message.broadcast = broadcast;
    message.reliability = reliability;
    sent.push_back(message);
    return true;
}

bool MemoryRakPeer::Ping(const char* host, uint16_t port)
{
    SystemAddress address;
    if (!m_Active || !ResolveAddress(host, port, address))
        return false;
    pinged.push_back(address);
    return true;
}
} // namespace NetKit
