#pragma once
// One value of an event's arguments, boxed, with typed readers; and the arguments themselves, a
// dictionary from key to value built by the raiser for each raise.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringDictionary.h"

struct EventValue : KestromObject
{
    KestromObject* value;

    static KestromClass* ManagedClass();
    static EventValue* New(KestromObject* value);
    void Construct(KestromObject* boxed) { value = boxed; }

    // A number of another type is a cast error, as an unboxing is.
    float AsFloat() const;
    int32_t AsInt() const;
    // Null when the value is not of the type.
    KestromString* AsString() const;
    OrvixEngine::GameObject* AsGameObject() const;
};
static_assert(sizeof(EventValue) == 24, "the value follows the header");

typedef ManagedStringDictionary<EventValue*> EventArgs;

namespace EventArgKeys
{
// The keys the hubs raise with and the conditions read.
extern const char* const kObject;
extern const char* const kValue;
extern const char* const kCutObject;
extern const char* const kSecondPiece;
extern const char* const kAmountOwner;
extern const char* const kAmount;
extern const char* const kCount;
extern const char* const kCollision;
} // namespace EventArgKeys

// A new argument dictionary and its one entry helpers.
EventArgs* NewEventArgs();
void PutEventArg(EventArgs* args, const char* key, KestromObject* value);
// The value under the key, or null when there is none (or no dictionary).
EventValue* FindEventArg(const EventArgs* args, const char* key);
