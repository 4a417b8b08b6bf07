// The mouse input service: its record, registration and the queries.
#include "Game/Scripts/Cutting/MouseInput.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Input.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using OrvixEngine::Input;

namespace
{
// Answers the input service queries from the engine's mouse and keyboard, with one flag that
// silences the pointer queries. The component puts itself in the InputAccess slot in Awake and
// subscribes to the scene flow's level-loading event in Start, so the lock is dropped when a level
// loads. OnDestroy takes that subscription back through the same helper that made it.
SceneFlow::FlowEvent* LoadingHandlerOf(MouseInput* input)
{
    return ManagedDelegateTo<SceneFlow::FlowEvent, &MouseInput::OnLevelLoading>(input);
}
} // namespace

KestromClass* MouseInput::ManagedClass()
{
    // Naming IInputService as implemented is what lets the interface's Of helpers reach these
    // methods on a MouseInput.
    static KestromClass* s_Class =
        ManagedClassDefinition<MouseInput>(GameImage(), "", "MouseInput", ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&MouseInput::locked>("locked", kKestromFieldPrivate)
            .Method<&MouseInput::Awake>("Awake")
            .Method<&MouseInput::Start>("Start")
            .Method<&MouseInput::OnDestroy>("OnDestroy")
            .Method<&MouseInput::OnLevelLoading>("OnLevelLoading")
            .Method<&MouseInput::IsLocked>("IsLocked")
            .Method<&MouseInput::SetLocked>("SetLocked")
            .Method<&MouseInput::PointerDown>("PointerDown")
            .Method<&MouseInput::SecondaryDown>("SecondaryDown")
            .Method<&MouseInput::PointerUp>("PointerUp")
            .Method<&MouseInput::PointerHeld>("PointerHeld")
            .Method<&MouseInput::BackAvailable>("BackAvailable")
            .Method<&MouseInput::BackRequested>("BackRequested")
            .Method<&MouseInput::UsesDragInputs>("UsesDragInputs")
            .Implementing(ManagedClassOf<IInputService>())
            .Done();
    return s_Class;
}

void MouseInput::Awake()
{
    // If another service is already in the slot, this one replaces it and the replacement is
    // logged.
    InputAccess::set_Instance(this);
}

void MouseInput::Start()
{
    // Without a scene flow there is no subscription, and the lock then changes only through
    // SetLocked.
    if (SceneFlow* flow = SceneFlow::get_Instance())
        flow->add_LevelLoading(LoadingHandlerOf(this));
}

void MouseInput::OnDestroy()
{
    // The handler is asked for again instead of being stored, so removal relies on it matching the
    // added one by target and method.
    if (SceneFlow* flow = SceneFlow::get_Instance())
        flow->remove_LevelLoading(LoadingHandlerOf(this));
}

bool MouseInput::PointerDown()
{
    return !locked && Input::GetMouseButtonDown(0);
}

bool MouseInput::SecondaryDown()
{
    return !locked && Input::GetMouseButtonDown(1);
}

bool MouseInput::PointerUp()
{
    // A release under the lock is not reported later: button pressed, lock set, button let go,
    // lock cleared gives no PointerUp at all. Code that tracks a drag cannot count on seeing one.
    return !locked && Input::GetMouseButtonUp(0);
}

bool MouseInput::PointerHeld()
{
    return !locked && Input::GetMouseButton(0);
}

// The lock does not hold the back key: a locked screen (the pause menu) still goes back.
bool MouseInput::BackRequested()
{
    // Either key is enough, and GetKeyDown answers for the frame of the press, so holding the key
    // does not repeat the request.
    return Input::GetKeyDown(kBackspaceKey) || Input::GetKeyDown(kEscapeKey);
}

namespace
{
const KestromImageRegistrar s_MouseInputRegistrar([] { MouseInput::ManagedClass(); });
} // namespace
