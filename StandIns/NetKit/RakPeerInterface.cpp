// What both peers share: the packet queue, plugins and named remote procedures.
#include "StandIns/NetKit/RakPeerInterface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "StandIns/NetKit/PacketIdentifiers.h"

namespace NetKit
{
namespace
{
// Names longer than this are refused, so that a call always fits its length byte.
const size_t kMaximumProcedureName = 255;
} // namespace

RakPeerInterface::~RakPeerInterface()
{
    ClearPackets();
    // Clears each plugin's peer pointer, so a plugin that outlives the peer does not call
    // DetachPlugin on it from its own destructor. The derived peer is already gone here, so an
    // OnDetach override must not send through it.
    for (PluginInterface* plugin : m_Plugins)
        plugin->OnDetach();
}

void RakPeerInterface::SetIncomingPassword(const char* password, int32_t length)
{
    // A null or empty password means none. The explicit length keeps zero bytes inside a password.
    if (password == nullptr || length <= 0)
        m_IncomingPassword.clear();
    else
        m_IncomingPassword.assign(password, static_cast<size_t>(length));
}

bool RakPeerInterface::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
                            uint8_t channel, const SystemAddress& address, bool broadcast)
{
    if (stream.GetNumberOfBytesUsed() == 0)
        return false;
    // Whole bytes are sent, so 20 used bits travel as 3 bytes and the receiver cannot tell padding
    // from data by the length alone.
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, channel, address, broadcast);
}

Packet* RakPeerInterface::AllocatePacket(uint32_t length)
{
    Packet* packet = new Packet();
    packet->length = length;
    packet->bitSize = length * 8;
    // At least one zeroed byte is allocated, so a zero-length packet still has a buffer.
    // DeallocatePacket must release it with free to match.
    packet->data = static_cast<uint8_t*>(std::calloc(length > 0 ? length : 1, 1));
    return packet;
}

void RakPeerInterface::DeallocatePacket(Packet* packet)
{
    if (packet == nullptr)
        return;
    std::free(packet->data);
    delete packet;
}

void RakPeerInterface::PushBackPacket(Packet* packet)
{
    m_Packets.push_back(packet);
}

void RakPeerInterface::ClearPackets()
{
    for (Packet* packet : m_Packets)
        DeallocatePacket(packet);
    m_Packets.clear();
}

// Does the network work, lets plugins update, then offers queued packets to the plugins in attach
// order until one is left for the caller. Results that a plugin queues in Update can therefore
// come out of the same call. The caller owns the returned packet and gives it back through
// DeallocatePacket.
Packet* RakPeerInterface::Receive()
{
    Service();
    // Indexing with a fresh size check keeps the loop valid when a plugin attaches another one and
    // the vector reallocates.
    for (size_t i = 0; i < m_Plugins.size(); ++i)
        m_Plugins[i]->Update();
    while (!m_Packets.empty())
    {
        Packet* packet = m_Packets.front();
        // Removed before the plugins see it, so a ClearPackets during OnReceive cannot free the
        // packet being handled.
        m_Packets.pop_front();
        bool taken = false;
        for (size_t i = 0; i < m_Plugins.size() && !taken; ++i)
            taken = m_Plugins[i]->OnReceive(packet) == RR_STOP_PROCESSING_AND_DEALLOCATE;
        if (!taken)
            return packet;
        DeallocatePacket(packet);
    }
    return nullptr;
}

bool RakPeerInterface::OfferUnconnectedDatagram(const SystemAddress& from, const uint8_t* data, uint32_t length)
{
    // The first plugin to take the datagram ends the search, so attach order decides between
    // plugins that accept the same kind.
    for (size_t i = 0; i < m_Plugins.size(); ++i)
        if (m_Plugins[i]->OnUnconnectedDatagram(from, data, length))
            return true;
    return false;
}

void RakPeerInterface::RegisterAsRemoteProcedureCall(const char* name, RPCFunction function)
{
    if (name == nullptr || std::strlen(name) > kMaximumProcedureName)
        return;
    // Registering a name again replaces its function. A null function makes the name count as
    // unknown in HandleRPCPacket.
    m_Procedures[name] = function;
}

// The call on the wire: [27, uint64 time], 11, name length (uint8), name, uint32 bit count, bits.
bool RakPeerInterface::RPC(const char* name, const BitStream* parameters, PacketPriority priority,
                           PacketReliability reliability, uint8_t channel, const SystemAddress& address, bool broadcast,
                           const uint64_t* timestamp, const BitStream* prefix)
{
    // A null name is treated as an empty one, and both are refused.
    const size_t nameLength = name != nullptr ? std::strlen(name) : 0;
    if (nameLength == 0 || nameLength > kMaximumProcedureName)
        return false;
    BitStream call;
    // The prefix goes in front of even the time stamp, so a relay can strip it and forward a
    // complete call.
    if (prefix != nullptr)
        call.WriteBits(prefix->GetData(), prefix->GetNumberOfBitsUsed(), false);
    if (timestamp != nullptr)
    {
        call.Write<uint8_t>(ID_TIMESTAMP);
        call.Write<uint64_t>(*timestamp);
    }
    call.Write<uint8_t>(ID_RPC);
    call.Write<uint8_t>(static_cast<uint8_t>(nameLength));
    call.WriteBytes(name, static_cast<uint32_t>(nameLength));
    const uint32_t bits = parameters != nullptr ? parameters->GetNumberOfBitsUsed() : 0;
    // The exact bit count is needed because sending rounds up to bytes. A four-letter name with 3
    // parameter bits and no time stamp or prefix takes 1 + 1 + 4 + 4 = 10 bytes and 3 bits, sent
    // as 11 bytes.
    call.Write<uint32_t>(bits);
    if (bits > 0)
        call.WriteBits(parameters->GetData(), bits, false);
    return Send(call, priority, reliability, channel, address, broadcast);
}

// Parses in the order RPC writes, without a prefix, and runs the handler before returning. Errors
// are kept in a member so that the returned text outlives this call.
const char* RakPeerInterface::HandleRPCPacket(const uint8_t* data, uint32_t length, const SystemAddress& sender)
{
    BitStream call(data, length);
    uint8_t identifier = 0;
    uint64_t timestamp = 0;
    if (!call.Read(identifier))
        return (m_RPCError = "Empty RPC packet").c_str();
    if (identifier == ID_TIMESTAMP && (!call.Read(timestamp) || !call.Read(identifier)))
        return (m_RPCError = "Truncated RPC time stamp").c_str();
    uint8_t nameLength = 0;
    // The length byte goes up to 255, so the extra element leaves room for the terminator.
    char name[kMaximumProcedureName + 1];
    uint32_t bits = 0;
    if (identifier != ID_RPC || !call.Read(nameLength) || !call.ReadBytes(name, nameLength) || !call.Read(bits))
        return (m_RPCError = "Malformed RPC packet").c_str();
    name[nameLength] = '\0';
    // The bit count is the sender's word: it must fit in what arrived.
    if (bits > call.GetNumberOfUnreadBits())
        return (m_RPCError = std::string("RPC parameters of ") + name + " run past the packet").c_str();
    std::map<std::string, RPCFunction>::const_iterator found = m_Procedures.find(name);
    if (found == m_Procedures.end() || found->second == nullptr)
        return (m_RPCError = std::string("Unknown RPC function ") + name).c_str();
    // Left-aligned, as a stream holds them, so that the handler reads them as a stream again.
    std::vector<uint8_t> input((bits + 7) / 8 + 1, 0);
    // Ten bits give (10 + 7) / 8 = 2 bytes plus a spare zero byte, which also keeps the buffer
    // non-empty for a call without parameters.
    call.ReadBits(input.data(), bits, false);
    RPCParameters parameters;
    // The input and the function name point into local buffers, so a handler that needs them after
    // it returns must copy them.
    parameters.input = input.data();
    parameters.numberOfBitsOfData = bits;
    parameters.sender = sender;
    parameters.remoteTimestamp = timestamp;
    parameters.functionName = name;
    parameters.recipient = this;
    found->second(&parameters);
    return nullptr;
}

void RakPeerInterface::AttachPlugin(PluginInterface* plugin)
{
    // A second entry for the same plugin would have it updated and offered packets twice.
    if (plugin == nullptr || IsAttached(plugin))
        return;
    m_Plugins.push_back(plugin);
    plugin->OnAttach(this);
}

void RakPeerInterface::DetachPlugin(PluginInterface* plugin)
{
    std::vector<PluginInterface*>::iterator found = std::find(m_Plugins.begin(), m_Plugins.end(), plugin);
    if (found == m_Plugins.end())
        return;
    // Taken off the list before OnDetach runs, so IsAttached is already false there. A plugin that
    // was not attached gets no OnDetach.
    m_Plugins.erase(found);
    plugin->OnDetach();
}

bool RakPeerInterface::IsAttached(const PluginInterface* plugin) const
{
    return std::find(m_Plugins.begin(), m_Plugins.end(), plugin) != m_Plugins.end();
}
} // namespace NetKit
