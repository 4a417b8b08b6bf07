#pragma once
// Datagrams a peer sends outside every connection (pings, pongs, NAT punches): an eight-byte mark
// that no ENet datagram begins with, then the kind.
#include <cstdint>
#include <cstring>

namespace NetKit
{
const uint32_t kUnconnectedHeaderSize = 8;
enum UnconnectedKind : uint8_t
{
    kUnconnectedPing = 1,
    kUnconnectedPong = 2,
    kUnconnectedPunch = 3,
    kUnconnectedPunchReply = 4,
};

inline void WriteUnconnectedHeader(uint8_t* datagram, UnconnectedKind kind)
{
    // An ENet datagram starts with its peer ID; 0xFFFF is one that ENet never hands out.
    static const uint8_t kMark[7] = {0xFF, 0xFF, 'N', 'e', 't', 'K', 't'};
    std::memcpy(datagram, kMark, sizeof(kMark));
    datagram[7] = kind;
}

inline bool IsUnconnectedDatagram(const uint8_t* data, uint32_t length)
{
    static const uint8_t kMark[7] = {0xFF, 0xFF, 'N', 'e', 't', 'K', 't'};
    return data != nullptr && length >= kUnconnectedHeaderSize && std::memcmp(data, kMark, sizeof(kMark)) == 0;
}
} // namespace NetKit
