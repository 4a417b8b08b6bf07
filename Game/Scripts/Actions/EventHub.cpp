/*
 * Turns what happens to an object into numbered events: enabling, disabling, leaving the scene,
 * rescaling and cutting each raise one channel of the hub's set, with arguments where there is
 * something to tell. Channels are made on demand, so raising works before anything has listened.
 * Disabling raises first, then unsubscribes and finally releases the bulk channels; a cut trims
 * the new pieces' hubs, raises, then empties the disable channel. A listener's exception leaves
 * the handler at once, so the steps after that raise are skipped.
 */
#include "Game/Scripts/Actions/EventHub.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Game/Scripts/Pieces/CutInterfaces.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

using OrvixEngine::GameObject;

namespace
{
// ECMA-335 type attributes: public, serializable, before-field-init.
const uint32_t kSerializableClass = 0x102001;

// Lets a channel be reached by number, channel n at index n - 1. The order therefore matters, and
// an entry left out would still compile, with a null member pointer at the end.
EventChannel* ChannelSet::*const kFields[ChannelSet::kCount] = {
    &ChannelSet::channel1,  &ChannelSet::channel2,  &ChannelSet::channel3,  &ChannelSet::channel4,
    &ChannelSet::channel5,  &ChannelSet::channel6,  &ChannelSet::channel7,  &ChannelSet::channel8,
    &ChannelSet::channel9,  &ChannelSet::channel10, &ChannelSet::channel11, &ChannelSet::channel12,
    &ChannelSet::channel13,
};
} // namespace

KestromClass* ChannelSet::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ChannelSet>(GameImage(), "", "ChannelSet", nullptr, 0, kSerializableClass)
            .Field<&ChannelSet::channel1>("channel1")
            .Field<&ChannelSet::channel2>("channel2")
            .Field<&ChannelSet::channel3>("channel3")
            .Field<&ChannelSet::channel4>("channel4")
            .Field<&ChannelSet::channel5>("channel5")
            .Field<&ChannelSet::channel6>("channel6")
            .Field<&ChannelSet::channel7>("channel7")
            .Field<&ChannelSet::channel8>("channel8")
            .Field<&ChannelSet::channel9>("channel9")
            .Field<&ChannelSet::channel10>("channel10")
            .Field<&ChannelSet::channel11>("channel11")
            .Field<&ChannelSet::channel12>("channel12")
            .Field<&ChannelSet::channel13>("channel13")
            .Done();
    return s_Class;
}

ChannelSet* ChannelSet::New()
{
    return static_cast<ChannelSet*>(KestromAllocateObject(ManagedClass()));
}

// n has to be 1 to 13, as it indexes the table directly: 9 reads kFields[8], which is channel9.
// The reference lets callers store into the set.
EventChannel*& ChannelSet::Field(int32_t n)
{
    return this->*kFields[n - 1];
}

EventChannel* ChannelSet::Channel(int32_t n)
{
    EventChannel*& field = Field(n);
    field = ChannelOps::OrNew(field);
    return field;
}

KestromClass* EventHub::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<EventHub>(GameImage(), "", "EventHub", ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&EventHub::channels>("channels")
            .Field<&EventHub::shape>("shape", kKestromFieldPrivate)
            .Field<&EventHub::started>("started", kKestromFieldPrivate)
            .Method<&EventHub::Construct>(".ctor")
            .Method<&EventHub::Awake>("Awake")
            .Method<&EventHub::OnEnable>("OnEnable")
            .Method<&EventHub::OnDisable>("OnDisable")
            .Method<&EventHub::OnSceneLeaving>("OnSceneLeaving")
            .Method<&EventHub::OnShapeScaled>("OnShapeScaled")
            .Method<&EventHub::OnCut>("OnCut")
            .Method<&EventHub::OnCutFinished>("OnCutFinished")
            .Method<&EventHub::OnSiblingCreated>("OnSiblingCreated")
            .Method<&EventHub::RaiseWithObject1>("RaiseWithObject1")
            .Method<&EventHub::RaiseWithObject2>("RaiseWithObject2")
            .Method<&EventHub::RaiseChannel3>("RaiseChannel3")
            .Method<&EventHub::RaiseChannel5>("RaiseChannel5")
            .Method<&EventHub::ClearChannel2>("ClearChannel2")
            .Method<&EventHub::ReleaseChannels>("ReleaseChannels", kKestromMethodVirtual)
            .Method<&EventHub::CompactChannels>("CompactChannels")
            .Method<&EventHub::FilterChannels>("FilterChannels")
            .Method<&EventHub::RefreshChannels>("RefreshChannels")
            .Implementing(ManagedClassOf<ICutListener>())
            .Done();
    return s_Class;
}

void EventHub::Construct()
{
    channels = ChannelSet::New();
}

void EventHub::Awake()
{
    shape = get_gameObject()->GetComponentInChildren<PolygonShape>();
    // Both searches may find nothing; the shape then stays null, and enabling and disabling skip
    // its event.
    if (shape == nullptr)
        shape = get_gameObject()->GetComponent<PolygonShape>();
}

void EventHub::OnEnable()
{
    channels->Channel(1)->Raise(nullptr);
    // The engine's conversion is also false for a destroyed object, which a plain pointer test
    // would take for a live one.
    if (OrvixEngine::Object::op_Implicit(shape))
        shape->add_Scaled(ManagedDelegateTo<ShapeScaledHandler, &EventHub::OnShapeScaled>(this));
    if (SceneFlow* flow = SceneFlow::get_Instance())
        flow->add_SceneLeaving(ManagedDelegateTo<SceneFlow::FlowEvent, &EventHub::OnSceneLeaving>(this));
    // Set last, so a scene-leaving event counts only once an enable has run through. Disabling
    // does not clear it.
    started = true;
}

void EventHub::OnSceneLeaving(KestromObject*, KestromObject*)
{
    if (started)
        channels->Channel(1)->Raise(nullptr);
}

void EventHub::OnDisable()
{
    // Has to precede the release below, which drops this channel's listeners.
    channels->Channel(2)->Raise(nullptr);
    // The delegate is a new object, yet it matches the one added on enable, since delegates are
    // equal when their target and method are.
    if (OrvixEngine::Object::op_Implicit(shape))
        shape->remove_Scaled(ManagedDelegateTo<ShapeScaledHandler, &EventHub::OnShapeScaled>(this));
    if (SceneFlow* flow = SceneFlow::get_Instance())
        flow->remove_SceneLeaving(ManagedDelegateTo<SceneFlow::FlowEvent, &EventHub::OnSceneLeaving>(this));
    // Goes through the virtual table so that a subclass's override runs. With the release defined
    // here, channels 3 to 5 keep their listeners, while a later enable raises a fresh, empty
    // channel 1 unless something was added in between.
    ManagedVirtualOf<&EventHub::ReleaseChannels>(this);
}

void EventHub::OnShapeScaled(KestromObject*, ShapeScaledArgs* args)
{
    EventArgs* parameters = NewEventArgs();
    PutEventArg(parameters, EventArgKeys::kAmountOwner, get_gameObject());
    if (args != nullptr)
        PutEventArg(parameters, EventArgKeys::kAmount, ManagedBox<float>(float(args->ratioAfter)));
    channels->Channel(9)->Raise(parameters);
}

void EventHub::OnCut(GameObject* first, GameObject* second)
{
    EventArgs* parameters = NewEventArgs();
    PutEventArg(parameters, EventArgKeys::kCutObject, get_gameObject());
    PutEventArg(parameters, EventArgKeys::kObject, first);
    PutEventArg(parameters, EventArgKeys::kSecondPiece, second);
    // Trimmed before the raise, so listeners that channel 6's handlers add to a piece's hub are
    // kept. A missing or destroyed piece, or one without a hub, is passed over.
    for (GameObject* piece : {first, second})
        if (OrvixEngine::Object::op_Implicit(piece))
            if (EventHub* hub = piece->GetComponent<EventHub>())
                hub->FilterChannels();
    channels->Channel(6)->Raise(parameters);
    ClearChannel2();
}

// kObject is the hub's own object here and kValue the one passed in, whereas in a cut kObject is
// the first piece.
void EventHub::RaiseWithObject(int32_t n, GameObject* object)
{
    EventArgs* parameters = NewEventArgs();
    PutEventArg(parameters, EventArgKeys::kObject, get_gameObject());
    PutEventArg(parameters, EventArgKeys::kValue, object);
    channels->Channel(n)->Raise(parameters);
}

void EventHub::RaiseWithObject1(GameObject* object)
{
    // The suffix is not the channel number: RaiseWithObject1 raises channel 7 and RaiseWithObject2
    // channel 8.
    RaiseWithObject(7, object);
}

void EventHub::RaiseWithObject2(GameObject* object)
{
    RaiseWithObject(8, object);
}

void EventHub::RaiseChannel3()
{
    channels->Channel(3)->Raise(nullptr);
}

void EventHub::RaiseChannel5()
{
    channels->Channel(5)->Raise(nullptr);
}

void EventHub::ClearChannel2()
{
    // Empties the channel but leaves it in its field, and makes one first if there was none.
    channels->Channel(2)->Release();
}

void EventHub::ReleaseChannels()
{
    // The parameter is a reference, so the returned null reaches the set's field; the next use
    // makes a fresh channel.
    channels->ForBulk([](EventChannel*& channel) { channel = ChannelOps::Release(channel); });
}

void EventHub::CompactChannels()
{
    // Works on the fields as they are, so channels not yet used stay null.
    channels->ForBulk([](EventChannel*& channel) { ChannelOps::Compact(channel); });
}

void EventHub::FilterChannels()
{
    channels->ForBulk([](EventChannel*& channel) { ChannelOps::KeepPersistent(channel); });
}

void EventHub::RefreshChannels()
{
    channels->ForBulk([](EventChannel*& channel) { ChannelOps::PrepareAll(channel); });
}

KestromClass* ObjectEventHub::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ObjectEventHub>(GameImage(), "", "ObjectEventHub", ManagedClassOf<EventHub>()).Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_EventHubRegistrar(
    []
    {
        ChannelSet::ManagedClass();
        EventHub::ManagedClass();
        ObjectEventHub::ManagedClass();
    });
} // namespace
