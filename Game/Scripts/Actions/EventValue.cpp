// The boxed event value, its readers and the argument keys.
#include "Game/Scripts/Actions/EventValue.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace EventArgKeys
{
// Raisers and readers meet only through this text: PutEventArg and FindEventArg each make a
// managed string from the key, so both sides should use the same constant rather than a literal of
// their own.
const char* const kObject = "object";
const char* const kValue = "value";
const char* const kCutObject = "cutObject";
const char* const kSecondPiece = "secondPiece";
const char* const kAmountOwner = "amountOwner";
const char* const kAmount = "amount";
const char* const kCount = "count";
const char* const kCollision = "collision";
} // namespace EventArgKeys

KestromClass* EventValue::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<EventValue>(GameImage(), "", "EventValue", nullptr)
                                       .Field<&EventValue::value>("value")
                                       .Method<&EventValue::Construct>(".ctor")
                                       .Method<&EventValue::AsFloat>("AsFloat")
                                       .Method<&EventValue::AsInt>("AsInt")
                                       .Method<&EventValue::AsString>("AsString")
                                       .Method<&EventValue::AsGameObject>("AsGameObject")
                                       .Done();
    return s_Class;
}

EventValue* EventValue::New(KestromObject* boxed)
{
    // Allocation and construction are separate steps: the object comes from the heap by its class
    // record, and Construct then stores the box in it.
    auto* made = static_cast<EventValue*>(KestromAllocateObject(ManagedClass()));
    made->Construct(boxed);
    return made;
}

float EventValue::AsFloat() const
{
    // The box must hold exactly a float. A boxed int32 of 3 raises the cast error here and does
    // not become 3.0; AsInt is as strict the other way round.
    return ManagedUnbox<float>(value);
}

int32_t EventValue::AsInt() const
{
    return ManagedUnbox<int32_t>(value);
}

KestromString* EventValue::AsString() const
{
    // The reference readers are lenient where the number readers are not: a value of another type
    // gives null, so callers test the result.
    return ManagedAsString(value);
}

OrvixEngine::GameObject* EventValue::AsGameObject() const
{
    return ManagedAs<OrvixEngine::GameObject>(value);
}

EventArgs* NewEventArgs()
{
    return EventArgs::New();
}

void PutEventArg(EventArgs* args, const char* key, KestromObject* value)
{
    // A null value is wrapped as well. FindEventArg then returns an EventValue whose value field
    // is null, which is not the same answer as the nullptr for a key that was never put. Unlike
    // FindEventArg, this has no test for missing arguments.
    args->set_Item(KestromStringFromUTF8(key), EventValue::New(value));
}

EventValue* FindEventArg(const EventArgs* args, const char* key)
{
    if (args == nullptr)
        return nullptr;
    // The lookup gives a position, negative when the key is absent. The position is used at once,
    // before anything can change the dictionary.
    const int32_t at = args->IndexOf(KestromStringFromUTF8(key));
    return at < 0 ? nullptr : args->ValueAt(at);
}

namespace
{
const KestromImageRegistrar s_EventValueRegistrar([] { EventValue::ManagedClass(); });
} // namespace
