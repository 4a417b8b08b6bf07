// The swipe poker, the poke reaction, the pointer follower and the mouse swipe source.
#include "Game/Scripts/Cutting/PointerBehaviours.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Cutting/CutInputFactory.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Cutting/PointerInput.h"
#include "Game/Scripts/Cutting/SnapCutInput.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Input.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Joint2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Input;
using OrvixEngine::Vector3;

// Turns pointer movement into pokes, following and swipe distances. A swipe casts a ray along the
// pointer's path for the frame and calls React on the reactors it meets; a reactor also calls its
// own React when hovered with the pointer held or when its drag input starts dragging. React ends
// that drag input and sets the animator's trigger, while Detach and DestroySelf take the object
// apart. The held state comes from the shared input service, and pointer positions become world
// points through the main camera.
const char* const PokeReactor::kPokedTrigger = "Poke";

namespace
{
const uint32_t kAbstractSwipeCall = kKestromMethodVirtual | kKestromMethodAbstract;
// The depth at which the pointer meets the game's plane.
const float kPointerPlaneDepth = 10.0f;

// ScreenToWorldPoint reads z as the distance from the camera, so a depth has to be supplied: with
// z at 0 a perspective camera would give its own position wherever the pointer was. A main camera
// must exist when this runs.
Vector3 PointerInWorld()
{
    const Vector3 pointer = Input::get_mousePosition();
    return NotNull(OrvixEngine::Camera::get_main())
        ->ScreenToWorldPoint(Vector3{pointer.x, pointer.y, kPointerPlaneDepth});
}
} // namespace

KestromClass* ISwipeSource::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ISwipeSource>(GameImage(), "", "ISwipeSource", nullptr,
                                             kKestromClassInterface | kKestromClassAbstract, 0xA1)
            .Method<&ISwipeSource::Update>("Update", kAbstractSwipeCall)
            .Method<&ISwipeSource::LateUpdate>("LateUpdate", kAbstractSwipeCall)
            .Method<&ISwipeSource::IsTouching>("IsTouching", kAbstractSwipeCall)
            .Method<&ISwipeSource::GetDelta>("GetDelta", kAbstractSwipeCall)
            .Done();
    return s_Class;
}

KestromClass* SwipePoker::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<SwipePoker>(GameImage(), "", "SwipePoker", ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&SwipePoker::tracking>("tracking", kKestromFieldPrivate)
            .Field<&SwipePoker::last>("last", kKestromFieldPrivate)
            .Method<&SwipePoker::Update>("Update")
            .Done();
    return s_Class;
}

void SwipePoker::Update()
{
    KestromObject* service = InputAccess::get_Instance();
    if (service == nullptr || IInputService::IsLockedOf(service))
        return;
    // A drag captured by a snap cut input is a cut, so it must not poke as well. Clearing tracking
    // makes the next held frame only record its position; otherwise a ray would run from where the
    // last swipe ended to where the new one begins.
    if (!IInputService::PointerHeldOf(service) || SnapCutInput::IsCaptureSnapInput())
    {
        tracking = false;
        return;
    }
    const Vector3 world = PointerInWorld();
    const Vector2 p{world.x, world.y};
    if (tracking)
    {
        // The ray covers the whole path since the last recorded point, so a fast swipe does not
        // jump over a small body. With last at (0, 0) and p at (3, 4) it goes in direction (0.6,
        // 0.8) for a length of 5.
        const Vector2 d = Subtract(p, last);
        ManagedArray<OrvixEngine::RaycastHit2D>* hits =
            OrvixEngine::Physics2D::RaycastAll(last, d.GetNormalized(), d.GetMagnitude());
        for (uint64_t i = 0; hits != nullptr && i < hits->Length(); ++i)
        {
            OrvixEngine::Collider2D* collider = hits->Elements()[i].m_Collider;
            // A collider with no rigidbody is passed over. The reactor is looked up on the body's
            // object, so a hit on a child's collider still reaches it.
            OrvixEngine::Rigidbody2D* body =
                OrvixEngine::Object::op_Implicit(collider) ? collider->get_attachedRigidbody() : nullptr;
            if (!OrvixEngine::Object::op_Implicit(body))
                continue;
            if (PokeReactor* reactor = body->get_gameObject()->GetComponent<PokeReactor>())
                reactor->React();
        }
    }
    last = p;
    tracking = true;
}

KestromClass* PokeReactor::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<PokeReactor>(GameImage(), "", "PokeReactor",
                                                                       ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&PokeReactor::sound>("sound")
                                       .Field<&PokeReactor::animator>("animator", kKestromFieldPrivate)
                                       .Field<&PokeReactor::dragInput>("dragInput", kKestromFieldPrivate)
                                       .Method<&PokeReactor::Construct>(".ctor")
                                       .Method<&PokeReactor::Awake>("Awake")
                                       .Method<&PokeReactor::Start>("Start")
                                       .Method<&PokeReactor::Update>("Update")
                                       .Method<&PokeReactor::OnMouseHover>("OnMouseHover")
                                       .Method<&PokeReactor::OnDestroy>("OnDestroy")
                                       .Method<&PokeReactor::React>("React")
                                       .Method<&PokeReactor::Detach>("Detach")
                                       .Method<&PokeReactor::DestroySelf>("DestroySelf")
                                       .Done();
    return s_Class;
}

void PokeReactor::Awake()
{
    animator = get_gameObject()->GetComponent<OrvixEngine::Animator>();
}

void PokeReactor::Start()
{
    // When the service does not use drag inputs, dragInput stays null, Update does nothing, and
    // pokes come from hovering and swipes alone.
    if (IInputService::UsesDragInputsOf(InputAccess::get_Instance()))
        dragInput = GameServices::get_CutInputs()->Create(get_gameObject(), 0, nullptr);
}

void PokeReactor::Update()
{
    if (dragInput == nullptr)
        return;
    // Ticking comes before the test, so a drag that starts in this tick gives its reaction in the
    // same frame. React clears dragInput, so this path fires at most once.
    IPointerInput::TickOf(dragInput);
    if (IPointerInput::IsDraggingOf(dragInput))
        React();
}

void PokeReactor::OnMouseHover()
{
    if (IInputService::PointerHeldOf(InputAccess::get_Instance()))
        React();
}

// Dispose is where a PointerInput ends its level-loading subscription and gives back a capture it
// still holds, so dropping the reference alone is not enough. Clearing it afterwards lets
// OnDestroy follow React without disposing twice.
void PokeReactor::DropDragInput()
{
    if (dragInput == nullptr)
        return;
    IPointerInput::DisposeOf(dragInput);
    dragInput = nullptr;
}

void PokeReactor::React()
{
    DropDragInput();
    NotNull(animator)->SetTriggerByName(KestromStringFromUTF8(kPokedTrigger));
}

void PokeReactor::Detach()
{
    OrvixEngine::GameObject* self = get_gameObject();
    NotNull(self->GetComponent<OrvixEngine::Collider2D>())->set_enabled(false);
    if (OrvixEngine::Rigidbody2D* body = self->GetComponent<OrvixEngine::Rigidbody2D>())
    {
        // Joints go before the body because a Joint2D needs a Rigidbody2D on its own object.
        // Joints on other objects that connect to this body are not in the array.
        ManagedArray<OrvixEngine::Joint2D*>* joints =
            body->get_gameObject()->GetComponentsArray<OrvixEngine::Joint2D>();
        for (uint64_t i = 0; i < joints->Length(); ++i)
            OrvixEngine::Object::Destroy(joints->Elements()[i]);
        OrvixEngine::Object::Destroy(body);
    }
    // A settingsSource that is null or already destroyed means no clip; the detaching goes on
    // without it.
    if (sound != nullptr && OrvixEngine::Object::op_Implicit(sound->settingsSource))
        sound->PlayRandomClip();
    ManagedArray<SwipePoker*>* pokers = self->GetComponentsArray<SwipePoker>();
    for (uint64_t i = 0; i < pokers->Length(); ++i)
        pokers->Elements()[i]->set_enabled(false);
}

void PokeReactor::DestroySelf()
{
    OrvixEngine::Object::Destroy(get_gameObject());
}

KestromClass* PointerFollower::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<PointerFollower>(GameImage(), "", "PointerFollower",
                                                                           ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Method<&PointerFollower::Update>("Update")
                                       .Done();
    return s_Class;
}

void PointerFollower::Update()
{
    // While the pointer is not held, the object stays where the last held frame put it.
    if (IInputService::PointerHeldOf(InputAccess::get_Instance()))
        get_transform()->set_localPosition(PointerInWorld());
}

KestromClass* MouseSwipeSource::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MouseSwipeSource>(GameImage(), "", "MouseSwipeSource", nullptr)
            .Field<&MouseSwipeSource::started>("started", kKestromFieldPrivate)
            .Field<&MouseSwipeSource::last>("last", kKestromFieldPrivate)
            .Field<&MouseSwipeSource::delta>("delta", kKestromFieldPrivate)
            .Method<&MouseSwipeSource::Update>("Update")
            .Method<&MouseSwipeSource::LateUpdate>("LateUpdate")
            .Method<&MouseSwipeSource::IsTouching>("IsTouching")
            .Method<&MouseSwipeSource::GetDelta>("GetDelta")
            .Implementing(ManagedClassOf<ISwipeSource>())
            .Done();
    return s_Class;
}

MouseSwipeSource* MouseSwipeSource::New()
{
    return static_cast<MouseSwipeSource*>(KestromAllocateObject(ManagedClass()));
}

void MouseSwipeSource::Update()
{
    const Vector3 pointer = Input::get_mousePosition();
    // Without this first-call step the delta would be measured from the initial value of last:
    // with last.x at 0, a pointer at x 640 would report a swipe of 640 instead of 0.
    if (!started)
    {
        last = pointer;
        started = true;
    }
    // Sideways movement in pixels since the last LateUpdate: from 300 to 312 gives 12, and
    // leftward movement is negative. It is computed even when the pointer is not held, so a reader
    // has to ask IsTouching too.
    delta = pointer.x - last.x;
}

void MouseSwipeSource::LateUpdate()
{
    // Kept out of Update so that last still holds the previous frame's position there. If this
    // call is skipped, the next delta also includes the earlier frame's movement.
    last = Input::get_mousePosition();
}

bool MouseSwipeSource::IsTouching()
{
    return IInputService::PointerHeldOf(InputAccess::get_Instance());
}

namespace
{
// Name each new class of this file here too; one left out is defined only when some code first
// calls its ManagedClass.
const KestromImageRegistrar s_PointerBehavioursRegistrar(
    []
    {
        ISwipeSource::ManagedClass();
        SwipePoker::ManagedClass();
        PokeReactor::ManagedClass();
        PointerFollower::ManagedClass();
        MouseSwipeSource::ManagedClass();
    });
} // namespace
