// Address texts and resolution, and the sleep primitive.
#include "StandIns/NetKit/NetTypes.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace NetKit
{
const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;

std::string SystemAddress::ToString(bool withPort) const
{
    if (IsUnassigned())
        return "UNASSIGNED_SYSTEM_ADDRESS";
    char text[32];
    if (withPort)
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u:%u", binaryAddress >> 24, (binaryAddress >> 16) & 0xFFu,
                      (binaryAddress >> 8) & 0xFFu, binaryAddress & 0xFFu, port);
    else
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u", binaryAddress >> 24, (binaryAddress >> 16) & 0xFFu,
                      (binaryAddress >> 8) & 0xFFu, binaryAddress & 0xFFu);
    return text;
}

// Leaves the output untouched on failure. Numeric text is tried first, so it needs no name lookup.
bool ResolveAddress(const char* host, uint16_t port, SystemAddress& out)
{
    if (host == nullptr || host[0] == '\0')
        return false;
    in_addr parsed;
    if (inet_pton(AF_INET, host, &parsed) == 1)
    {
        out = SystemAddress(ntohl(parsed.s_addr), port);
        return true;
    }
    ENetAddress resolved;
    if (enet_address_set_host(&resolved, host) != 0)
        return false;
    // ENet also gives the host in network order. The port comes from the argument, as the lookup
    // concerns the host alone.
    out = SystemAddress(ntohl(resolved.host), port);
    return true;
}

void NetSleep(uint32_t milliseconds)
{
    // Zero gives up the rest of the time slice instead of asking for a timed sleep.
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
} // namespace NetKit
