#pragma once
// The record the engine gives the sound kit as the user data of a channel or a sound: a type tag, the
// object, and the type's name text. A record belongs to a type only when its tag is that type's tag,
// so a callback can tell a channel instance's record from any other user data.
#include <cstdint>
#include <cstring>

#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Runtime/Core/Hashing/CRC32.h"

class SoundChannelInstance;

struct SoundUserData
{
    uint32_t tag = 0;
    void* object = nullptr;
    const char* typeName = nullptr;
};

template <class T> struct SoundUserDataGeneric
{
    // The type's name text: the signature text of this function for that type (below).
    static const char* GetUserDataString();

    static uint32_t GetTag()
    {
        static const uint32_t tag = ComputeCRC32(GetUserDataString(), std::strlen(GetUserDataString()));
        return tag;
    }

    static SoundUserData Make(T* object) { return SoundUserData{GetTag(), object, GetUserDataString()}; }

    // The object of a record of this type, else null.
    static T* Get(const void* userData)
    {
        const SoundUserData* record = static_cast<const SoundUserData*>(userData);
        if (record == nullptr || record->tag != GetTag())
            return nullptr;
        return static_cast<T*>(record->object);
    }
};

template <> inline const char* SoundUserDataGeneric<SoundChannelInstance>::GetUserDataString()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
}

template <> inline const char* SoundUserDataGeneric<SoundHandle::Instance>::GetUserDataString()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";
}
