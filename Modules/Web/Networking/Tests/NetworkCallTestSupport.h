#pragma once
// Remote procedure calls as the tests see them on the wire: a call as a peer sends it, and the name a
// recorded send calls.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "StandIns/NetKit/BitStream.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

// The name of the procedure a recorded send calls, after its optional time stamp; empty when
// the message is no call.
inline std::string CalledName(const std::vector<uint8_t>& data, bool* stamped = nullptr)
{
    NetKit::BitStream stream(data.data(), static_cast<uint32_t>(data.size()));
    uint8_t identifier = 0;
    uint64_t time = 0;
    if (!stream.Read(identifier))
        return "";
    if (stamped != nullptr)
        *stamped = identifier == NetKit::ID_TIMESTAMP;
    if (identifier == NetKit::ID_TIMESTAMP && (!stream.Read(time) || !stream.Read(identifier)))
        return "";
    uint8_t length = 0;
    char name[256] = {};
    if (identifier != NetKit::ID_RPC || !stream.Read(length) || !stream.ReadBytes(name, length))
        return "";
    return std::string(name, length);
}

// A call as a peer sends it: 11, the name, the bit count, the bits.
inline std::vector<uint8_t> Call(const char* name, const NetKit::BitStream& parameters)
{
    NetKit::BitStream call;
    call.Write<uint8_t>(NetKit::ID_RPC);
    call.Write<uint8_t>(static_cast<uint8_t>(std::strlen(name)));
    call.WriteBytes(name, static_cast<uint32_t>(std::strlen(name)));
    call.Write<uint32_t>(parameters.GetNumberOfBitsUsed());
    call.WriteBits(parameters.GetData(), parameters.GetNumberOfBitsUsed(), false);
    return std::vector<uint8_t>(call.GetData(), call.GetData() + call.GetNumberOfBytesUsed());
}
