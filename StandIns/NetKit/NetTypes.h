#pragma once
// The kit's addresses, peer GUIDs, packets, priorities and reliabilities.
#include <cstdint>
#include <string>

namespace NetKit
{
// An IPv4 address (host order: 127.0.0.1 is 0x7F000001) and a port. All ones is unassigned.
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFFu;

    SystemAddress() = default;
    SystemAddress(uint32_t address, uint16_t portNumber) : binaryAddress(address), port(portNumber) {}

    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFFu; }
    // "a.b.c.d", with ":port" when asked; "UNASSIGNED_SYSTEM_ADDRESS" for the unassigned address.
    std::string ToString(bool withPort = true) const;
    bool operator==(const SystemAddress& o) const { return binaryAddress == o.binaryAddress && port == o.port; }
    bool operator!=(const SystemAddress& o) const { return !(*this == o); }
};

extern const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;

// Parses a dotted IPv4 text or resolves a host name; false when neither works.
bool ResolveAddress(const char* host, uint16_t port, SystemAddress& out);

// The identity a peer draws at start-up; zero is none.
struct NetGUID
{
    uint64_t g = 0;
    bool operator==(const NetGUID& o) const { return g == o.g; }
    bool operator!=(const NetGUID& o) const { return g != o.g; }
    // Decimal digits.
    std::string ToString() const { return std::to_string(g); }
};

enum PacketPriority
{
    HIGH_PRIORITY = 1,
    LOW_PRIORITY = 3,
};

enum PacketReliability
{
    UNRELIABLE_SEQUENCED = 1,
    RELIABLE = 2,
    RELIABLE_ORDERED = 3,
};

// A received message; the first byte of `data` is its identifier.
struct Packet
{
    SystemAddress systemAddress;
    NetGUID guid;
    uint32_t length = 0;
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;
};

// The kit's sleep primitive.
void NetSleep(uint32_t milliseconds);
} // namespace NetKit
