// The object pointer input and its relay behaviour.
#include "Game/Scripts/Cutting/ObjectPointerInput.h"

#include "Game/Scripts/Common/GameException.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/UnsavedMarks.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

// Ties a pointer input to mouse messages on one game object by adding a relay component to that
// object. Construct links the two both ways: the input keeps the relay so it can remove it, and
// the relay keeps the input so it can pass on presses and releases. CleanUp undoes this from the
// input's side, and the relay then ignores further messages because its input is null. The two
// overrides are recorded as virtual so that calls made through PointerInput reach them.
KestromClass* ObjectPointerInput::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    static KestromClass* s_Class = ManagedClassDefinition<ObjectPointerInput>(GameImage(), "", "ObjectPointerInput",
                                                                              ManagedClassOf<PointerInput>())
                                       .Field<&ObjectPointerInput::relay>("relay", kKestromFieldPrivate)
                                       .Method<&ObjectPointerInput::Construct>(".ctor")
                                       .Method<&ObjectPointerInput::CleanUp>("CleanUp", kVirtual)
                                       .Overriding()
                                       .Method<&ObjectPointerInput::ForceDrag>("ForceDrag", kVirtual)
                                       .Overriding()
                                       .Done();
    return s_Class;
}

ObjectPointerInput* ObjectPointerInput::New(OrvixEngine::GameObject* owner)
{
    // Allocation does not run the constructor, so Construct must follow before the object is used.
    auto* input = static_cast<ObjectPointerInput*>(KestromAllocateObject(ManagedClass()));
    input->Construct(owner);
    return input;
}

void ObjectPointerInput::Construct(OrvixEngine::GameObject* owner_)
{
    // The base part is set up first, before the relay is given a pointer to this object.
    PointerInput::Construct(owner_);
    relay = owner_->AddComponent<PointerInputRelay>();
    relay->set_Input(this);
    UnsavedMarks::MarkUnsaved(relay);
}

void ObjectPointerInput::CleanUp()
{
    // Asks the engine whether the relay still exists. It may have been destroyed along with its
    // object, which a plain pointer test would not show.
    if (OrvixEngine::Object::op_Implicit(relay))
        relay->DestroySelf();
    // With the pointer cleared, a second CleanUp skips the relay and goes straight to the base.
    relay = nullptr;
    PointerInput::CleanUp();
}

void ObjectPointerInput::ForceDrag()
{
    // Throws on every call, so code that works with a general PointerInput must not force a drag
    // on this kind.
    GameException::Throw("");
}

KestromClass* PointerInputRelay::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PointerInputRelay>(GameImage(), "", "PointerInputRelay",
                                                  ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&PointerInputRelay::input>("input", kKestromFieldPrivate)
            .Method<&PointerInputRelay::set_Input>("set_Input")
            .Method<&PointerInputRelay::DestroySelf>("DestroySelf")
            .Method<&PointerInputRelay::OnMousePress>("OnMousePress")
            .Method<&PointerInputRelay::OnMouseRelease>("OnMouseRelease")
            .Done();
    return s_Class;
}

void PointerInputRelay::DestroySelf()
{
    // The link is cut before Destroy because the engine removes the component later; a mouse
    // message that arrives in between finds no input and does nothing.
    input = nullptr;
    OrvixEngine::Object::Destroy(this);
}

void PointerInputRelay::OnMousePress()
{
    // Asking the service as well makes the lock count here: a locked MouseInput answers false, so
    // the press captures nothing.
    if (input != nullptr && IInputService::PointerHeldOf(InputAccess::get_Instance()))
        input->TryCapture();
}

void PointerInputRelay::OnMouseRelease()
{
    // The service is not asked here, so a capture is given back even if input was locked after the
    // press.
    if (input != nullptr)
        input->ReleaseIfCurrent();
}

namespace
{
const KestromImageRegistrar s_ObjectPointerInputRegistrar(
    []
    {
        ObjectPointerInput::ManagedClass();
        PointerInputRelay::ManagedClass();
    });
} // namespace
