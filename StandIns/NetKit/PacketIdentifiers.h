#pragma once
// The kit's message identifiers: the first byte of every packet it delivers. Engine messages use
// the values from kUserPacketEnum up.
#include <cstdint>

namespace NetKit
{
enum PacketIdentifier : uint8_t
{
    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_RSA_PUBLIC_KEY_MISMATCH = 21,
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_MODIFIED_PACKET = 26,
    // Followed by a 64-bit millisecond time, then the message's own identifier.
    ID_TIMESTAMP = 27,
    ID_PONG = 28,
    // NAT punch-through, between the client plugin and a facilitator: a route request and the
    // facilitator's answer telling both sides where to punch (kit-internal).
    ID_NAT_PUNCHTHROUGH_REQUEST = 67,
    ID_NAT_CONNECT_AT = 68,
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71,
    ID_NAT_PUNCHTHROUGH_FAILED = 73,
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74,
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
    ID_NAT_TYPE_DETECTION_RESULT = 108,
    kUserPacketEnum = 127,
};
} // namespace NetKit
