#pragma once
// The payload every message callback receives: the payload's type record (null
// when the message carries nothing), 8 bytes of value (int, float, bool or an
// object pointer, as the type says) and 8 bytes that script-side payloads use.
#include <cstdint>
#include <cstring>

struct ObjectTypeInfo;
class Object;

struct MessageData
{
    const ObjectTypeInfo* type = nullptr;
    uint64_t payload = 0;
    uint64_t extra = 0;

    template <typename T> void SetData(T value, const ObjectTypeInfo* valueType)
    {
        static_assert(sizeof(T) <= sizeof(payload), "message payloads hold at most 8 bytes");
        payload = 0;
        memcpy(&payload, &value, sizeof(T));
        type = valueType;
    }

    template <typename T> T GetData() const
    {
        static_assert(sizeof(T) <= sizeof(payload), "message payloads hold at most 8 bytes");
        T value;
        memcpy(&value, &payload, sizeof(T));
        return value;
    }
};

// A native message callback and the script handler: (receiver, message ID, data).
typedef void (*MessageCallback)(Object* receiver, int32_t messageID, MessageData& data);
// Does the receiver's script handle the message?
typedef bool (*MessageQuery)(Object* receiver, int32_t messageID, MessageData& data);
