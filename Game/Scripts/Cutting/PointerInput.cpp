// The pointer input base: its interface, the state dispatch, the capture slot and the level-load reset.
#include "Game/Scripts/Cutting/PointerInput.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
// Runs the state machine behind pointer drags and guards the single capture slot that they share.
// Tick picks a handler by state and calls it through virtual dispatch, so subclasses decide how a
// press becomes a drag and then a release. The slot is a managed static field, reached through one
// accessor and changed by capture, release, reset and level loading. Construct subscribes an input
// to the level-loading event when a scene flow exists, and Dispose must run to undo that.
const uint32_t kAbstractPointerCall = kKestromMethodVirtual | kKestromMethodAbstract;
KestromField* s_CaptureField = nullptr;

// The field handle is null until the class has been built, so ManagedClass has to run before it is
// used. The result is a reference to the slot itself, which lets callers assign through it.
PointerInput*& Capture()
{
    PointerInput::ManagedClass();
    return ManagedStatic<PointerInput*>(s_CaptureField);
}

// Construct and StopListening each ask for a handler, so unsubscribing relies on two delegates for
// the same input and method comparing equal.
SceneFlow::FlowEvent* LoadingHandlerOf(PointerInput* input)
{
    return ManagedDelegateTo<SceneFlow::FlowEvent, &PointerInput::OnLevelLoading>(input);
}
} // namespace

KestromClass* IPointerInput::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<IPointerInput>(GameImage(), "", "IPointerInput", nullptr,
                                              kKestromClassInterface | kKestromClassAbstract, 0xA1)
            .Method<&IPointerInput::Tick>("Tick", kAbstractPointerCall)
            .Method<&IPointerInput::Dispose>("Dispose", kAbstractPointerCall)
            .Method<&IPointerInput::IsDragging>("IsDragging", kAbstractPointerCall)
            .Method<&IPointerInput::IsReleased>("IsReleased", kAbstractPointerCall)
            .Done();
    return s_Class;
}

// These methods are not virtual in C++, so calling input->Tick() on the interface type would run
// its empty body. The static helpers look up the override of the object's actual class instead.
void IPointerInput::TickOf(KestromObject* input)
{
    ManagedVirtualOf<&IPointerInput::Tick>(input);
}
void IPointerInput::DisposeOf(KestromObject* input)
{
    ManagedVirtualOf<&IPointerInput::Dispose>(input);
}
bool IPointerInput::IsDraggingOf(KestromObject* input)
{
    return ManagedVirtualOf<&IPointerInput::IsDragging>(input);
}
bool IPointerInput::IsReleasedOf(KestromObject* input)
{
    return ManagedVirtualOf<&IPointerInput::IsReleased>(input);
}

KestromClass* PointerInput::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    // Class and static field are made in one initialiser, so no caller can get the class while
    // s_CaptureField is still null.
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<PointerInput>(GameImage(), "", "PointerInput", nullptr)
                                  .Field<&PointerInput::owner>("owner", kKestromFieldPrivate)
                                  .Field<&PointerInput::state>("state", kKestromFieldPrivate)
                                  .Method<&PointerInput::Construct>(".ctor")
                                  .Method<&PointerInput::Tick>("Tick", kVirtual)
                                  .Method<&PointerInput::Dispose>("Dispose", kVirtual)
                                  .Method<&PointerInput::CleanUp>("CleanUp", kVirtual)
                                  .Method<&PointerInput::IsDragging>("IsDragging", kVirtual)
                                  .Method<&PointerInput::IsReleased>("IsReleased", kVirtual)
                                  .Method<&PointerInput::TryCapture>("TryCapture")
                                  .Method<&PointerInput::ReleaseIfCurrent>("ReleaseIfCurrent")
                                  .Method<&PointerInput::Reset>("Reset")
                                  .Method<&PointerInput::OnLevelLoading>("OnLevelLoading")
                                  .Method<&PointerInput::StopListening>("StopListening")
                                  .Method<&PointerInput::OnIdle>("OnIdle", kVirtual)
                                  .Method<&PointerInput::OnPressed>("OnPressed", kVirtual)
                                  .Method<&PointerInput::ForceDrag>("ForceDrag", kVirtual)
                                  .Method<&PointerInput::OnDragging>("OnDragging", kVirtual)
                                  .Method<&PointerInput::OnReleased>("OnReleased", kVirtual)
                                  .Method<&PointerInput::get_Capture>("get_Capture")
                                  .Method<&PointerInput::set_Capture>("set_Capture")
                                  .Implementing(ManagedClassOf<IPointerInput>())
                                  .Done();
        s_CaptureField = AddManagedStaticField<PointerInput*>(klass, "capture");
        return klass;
    }();
    return s_Class;
}

void PointerInput::Construct(OrvixEngine::GameObject* owner_)
{
    owner = owner_;
    state = PointerState::Idle;
    // Outside the levels (no scene flow) there are no level loads to hear.
    if (SceneFlow* flow = SceneFlow::get_Instance())
        flow->add_LevelLoading(LoadingHandlerOf(this));
}

void PointerInput::Tick()
{
    // The state is read once, so one handler runs per tick and a state it sets is handled on the
    // next one. An input going from Idle to Dragging in OnIdle first gets OnDragging a tick later.
    switch (state)
    {
    case PointerState::Idle:
        ManagedVirtualOf<&PointerInput::OnIdle>(this);
        break;
    case PointerState::Pressed:
        ManagedVirtualOf<&PointerInput::OnPressed>(this);
        break;
    case PointerState::Dragging:
        ManagedVirtualOf<&PointerInput::OnDragging>(this);
        break;
    case PointerState::Released:
        ManagedVirtualOf<&PointerInput::OnReleased>(this);
        break;
    default:
        break;
    }
}

void PointerInput::Dispose()
{
    ManagedVirtualOf<&PointerInput::CleanUp>(this);
}

// The level-loading subscription goes with the input: without this every input ever made would stay
// subscribed (and alive) for the rest of the run.
void PointerInput::CleanUp()
{
    ReleaseIfCurrent();
    StopListening();
}

// The first input to ask wins and goes straight to Dragging. On failure the state is left alone,
// and an input that already holds the slot also gets false.
bool PointerInput::TryCapture()
{
    PointerInput*& capture = Capture();
    if (capture != nullptr)
        return false;
    capture = this;
    state = PointerState::Dragging;
    return true;
}

// An input that does not hold the slot keeps its state here, while Reset would set it to Idle.
void PointerInput::ReleaseIfCurrent()
{
    if (Capture() == this)
        Reset();
}

void PointerInput::Reset()
{
    state = PointerState::Idle;
    PointerInput*& capture = Capture();
    // The test keeps one input's reset from ending a drag that belongs to another.
    if (capture == this)
        capture = nullptr;
}

void PointerInput::OnLevelLoading(KestromObject*, KestromObject*)
{
    // Emptied whoever holds it, so the slot is free after the first handler runs, in whatever
    // order the inputs are told. Each input then returns itself to Idle.
    Capture() = nullptr;
    Reset();
}

void PointerInput::StopListening()
{
    if (SceneFlow* flow = SceneFlow::get_Instance())
        flow->remove_LevelLoading(LoadingHandlerOf(this));
}

PointerInput* PointerInput::get_Capture()
{
    return Capture();
}

// Replaces any holder without a check and leaves the input's state alone; the caller has to test
// the slot and set Dragging itself.
void PointerInput::set_Capture(PointerInput* input)
{
    Capture() = input;
}

namespace
{
const KestromImageRegistrar s_PointerInputRegistrar(
    []
    {
        IPointerInput::ManagedClass();
        PointerInput::ManagedClass();
    });
} // namespace
