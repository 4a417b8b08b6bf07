#include <gtest/gtest.h>

#include "Managed/UI/EventSystems/Tests/UIWorld.h"

#include <map>
#include <stdexcept>

#include "Managed/UI/EventSystems/Receivers.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace UITest
{
namespace
{
// The camera stand-ins' depths; every other camera answer is the same for all of them: a 64 x 64
// view looking down +z from z = -10, planes 0.3 and 1000, every layer.
std::map<const Camera*, float>& Depths()
{
    // Keyed by the address of the camera wrapper. SetUp empties the map, so a later camera at a
    // reused address does not inherit an old depth.
    static std::map<const Camera*, float> s_Depths;
    return s_Depths;
}
float CameraDepth(Camera* camera)
{
    // A camera that has no entry gets one here, with depth 0.
    return Depths()[camera];
}
void CameraPixelRect(Camera*, Rect* rect)
{
    *rect = Rect{0.0f, 0.0f, 64.0f, 64.0f};
}
// One pixel is one world unit and the rays are parallel: screen point (10, 10) gives a ray from
// (10, 10, -10) along +z, whatever the position's own z.
void CameraScreenPointToRay(Camera*, Vector3* position, Ray* ray)
{
    *ray = Ray{Vector3{position->x, position->y, -10.0f}, Vector3{0.0f, 0.0f, 1.0f}};
}
float CameraNear(Camera*)
{
    return 0.3f;
}
float CameraFar(Camera*)
{
    return 1000.0f;
}
int32_t CameraMask(Camera*)
{
    // All 32 bits are set, so no layer is masked out.
    return -1;
}
// There is no main camera in this world; a test hands its own camera from NewCamera to the
// raycaster.
Camera* NoMainCamera()
{
    return nullptr;
}
// Layer values equal their IDs here.
int32_t LayerValue(int32_t id)
{
    return id;
}

// Appends "Child:Enter" for an Enter on the object named Child. The cast is unchecked, so self
// must be a component, and its game object must still be there to give the name.
void Hear(KestromObject* self, const char* event)
{
    auto* component = static_cast<Component*>(self);
    Heard().push_back(KestromStringToUTF8(component->get_gameObject()->get_name()) + ":" + event);
}

// Returns the definition still open: the caller chains its methods and interfaces onto it and
// closes it with Done.
template <class C> ManagedClassDefinition<C> ListenerDefinition(const char* name)
{
    return ManagedClassDefinition<C>(UIImage(), "UITest", name, ManagedClassOf<MonoBehaviour>());
}
} // namespace

// Entries stand in the order of the calls, across all listeners, so a test can check the order
// between objects too. Tests that compare several steps clear it in between.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

// The class is built on the first call and then reused by later tests. The Implementing lines
// decide which events the listener is a receiver for; it has no drag interface, so drags are left
// to DragListener.
KestromClass* Listener::ManagedClass()
{
    static KestromClass* s_Class = ListenerDefinition<Listener>("Listener")
                                       .Field<&Listener::m_Throw>("m_Throw")
                                       .Method<&Listener::OnPointerEnter>("OnPointerEnter")
                                       .Method<&Listener::OnPointerExit>("OnPointerExit")
                                       .Method<&Listener::OnPointerDown>("OnPointerDown")
                                       .Method<&Listener::OnPointerUp>("OnPointerUp")
                                       .Method<&Listener::OnPointerClick>("OnPointerClick")
                                       .Method<&Listener::OnDrop>("OnDrop")
                                       .Method<&Listener::OnSelect>("OnSelect")
                                       .Method<&Listener::OnDeselect>("OnDeselect")
                                       .Implementing(ManagedClassOf<IPointerEnterReceiver>())
                                       .Implementing(ManagedClassOf<IPointerExitReceiver>())
                                       .Implementing(ManagedClassOf<IPointerDownReceiver>())
                                       .Implementing(ManagedClassOf<IPointerUpReceiver>())
                                       .Implementing(ManagedClassOf<IPointerClickReceiver>())
                                       .Implementing(ManagedClassOf<IDropReceiver>())
                                       .Implementing(ManagedClassOf<ISelectReceiver>())
                                       .Implementing(ManagedClassOf<IDeselectReceiver>())
                                       .Done();
    return s_Class;
}
void Listener::OnPointerEnter(PointerEventInfo*)
{
    Hear(this, "Enter");
}
void Listener::OnPointerExit(PointerEventInfo*)
{
    Hear(this, "Exit");
}
void Listener::OnPointerDown(PointerEventInfo*)
{
    // Recorded before the throw, so the list shows that the press arrived even when the receiver
    // then fails.
    Hear(this, "Down");
    if (m_Throw)
        KestromThrowCorlib("InvalidOperationException", "a receiver that fails");
}
void Listener::OnPointerUp(PointerEventInfo*)
{
    Hear(this, "Up");
}
void Listener::OnPointerClick(PointerEventInfo* data)
{
    // The count is part of the text, so a second quick click reads "Click2" and a test can tell it
    // from a fresh "Click1".
    Hear(this, ("Click" + std::to_string(data->m_ClickCount)).c_str());
}
void Listener::OnDrop(PointerEventInfo*)
{
    Hear(this, "Drop");
}
void Listener::OnSelect(UIEventData*)
{
    Hear(this, "Select");
}
void Listener::OnDeselect(UIEventData*)
{
    Hear(this, "Deselect");
}

// Receives clicks alone: the presses and releases that lead to a click leave nothing in the list,
// which keeps click-count tests short.
KestromClass* ClickListener::ManagedClass()
{
    static KestromClass* s_Class = ListenerDefinition<ClickListener>("ClickListener")
                                       .Method<&ClickListener::OnPointerClick>("OnPointerClick")
                                       .Implementing(ManagedClassOf<IPointerClickReceiver>())
                                       .Done();
    return s_Class;
}
void ClickListener::OnPointerClick(PointerEventInfo* data)
{
    Hear(this, ("Click" + std::to_string(data->m_ClickCount)).c_str());
}

// Receives the press alone, so an object can take a press without being a click receiver.
KestromClass* DownListener::ManagedClass()
{
    static KestromClass* s_Class = ListenerDefinition<DownListener>("DownListener")
                                       .Method<&DownListener::OnPointerDown>("OnPointerDown")
                                       .Implementing(ManagedClassOf<IPointerDownReceiver>())
                                       .Done();
    return s_Class;
}
void DownListener::OnPointerDown(PointerEventInfo*)
{
    Hear(this, "Down");
}

// Receives press, release and click but not enter or exit, so the lists expected in drag tests
// hold no hover events.
KestromClass* ButtonListener::ManagedClass()
{
    static KestromClass* s_Class = ListenerDefinition<ButtonListener>("ButtonListener")
                                       .Method<&ButtonListener::OnPointerDown>("OnPointerDown")
                                       .Method<&ButtonListener::OnPointerUp>("OnPointerUp")
                                       .Method<&ButtonListener::OnPointerClick>("OnPointerClick")
                                       .Implementing(ManagedClassOf<IPointerDownReceiver>())
                                       .Implementing(ManagedClassOf<IPointerUpReceiver>())
                                       .Implementing(ManagedClassOf<IPointerClickReceiver>())
                                       .Done();
    return s_Class;
}
void ButtonListener::OnPointerDown(PointerEventInfo*)
{
    Hear(this, "Down");
}
void ButtonListener::OnPointerUp(PointerEventInfo*)
{
    Hear(this, "Up");
}
void ButtonListener::OnPointerClick(PointerEventInfo* data)
{
    Hear(this, ("Click" + std::to_string(data->m_ClickCount)).c_str());
}

// Takes the four drag steps and no press or click. On a parent of a ButtonListener, it lets a test
// see the drag and the button's own events apart.
KestromClass* DragListener::ManagedClass()
{
    static KestromClass* s_Class = ListenerDefinition<DragListener>("DragListener")
                                       .Method<&DragListener::OnInitializePotentialDrag>("OnInitializePotentialDrag")
                                       .Method<&DragListener::OnBeginDrag>("OnBeginDrag")
                                       .Method<&DragListener::OnDrag>("OnDrag")
                                       .Method<&DragListener::OnEndDrag>("OnEndDrag")
                                       .Implementing(ManagedClassOf<IInitializePotentialDragReceiver>())
                                       .Implementing(ManagedClassOf<IBeginDragReceiver>())
                                       .Implementing(ManagedClassOf<IDragReceiver>())
                                       .Implementing(ManagedClassOf<IEndDragReceiver>())
                                       .Done();
    return s_Class;
}
void DragListener::OnInitializePotentialDrag(PointerEventInfo*)
{
    Hear(this, "PotentialDrag");
}
void DragListener::OnBeginDrag(PointerEventInfo*)
{
    Hear(this, "BeginDrag");
}
void DragListener::OnDrag(PointerEventInfo*)
{
    Hear(this, "Drag");
}
void DragListener::OnEndDrag(PointerEventInfo*)
{
    Hear(this, "EndDrag");
}

KestromClass* ListRaycaster::ManagedClass()
{
    // Each Overriding applies to the Method just before it and puts it in place of the base
    // raycaster's virtual one, so the order of these lines matters.
    static KestromClass* s_Class =
        ManagedClassDefinition<ListRaycaster>(UIImage(), "UITest", "ListRaycaster", ManagedClassOf<RaycasterBase>())
            .Field<&ListRaycaster::m_Targets>("m_Targets")
            .Field<&ListRaycaster::m_Distances>("m_Distances")
            .Field<&ListRaycaster::m_Camera>("m_Camera")
            .Field<&ListRaycaster::m_SortingLayer>("m_SortingLayer")
            .Method<&ListRaycaster::Raycast>("Raycast", kKestromMethodVirtual)
            .Overriding()
            .Method<&ListRaycaster::get_eventCamera>("get_eventCamera", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

// Reports every target as hit wherever the pointer is, in the order of m_Targets and without
// sorting. Both lists must exist, as NewRaycaster sees to.
void ListRaycaster::Raycast(PointerEventInfo* eventData, ManagedValueList<RaycastResult>* results)
{
    for (int32_t i = 0; i < m_Targets->Count(); ++i)
    {
        RaycastResult hit{};
        hit.m_GameObject = (*m_Targets)[i];
        hit.raycaster = this;
        // Distances are optional: with two targets and the single distance 5, the hits lie at 5
        // and 1.
        hit.distance = i < m_Distances->get_Count() ? m_Distances->_items->Elements()[i] : 1.0f;
        // Counts on from what the list already holds, so hits of several raycasters in one list
        // get different indices: after three earlier hits, the first one here gets 3.
        hit.index = float(results->get_Count());
        hit.sortingLayer = m_SortingLayer;
        hit.screenPosition = eventData->m_Position;
        results->Add(hit);
    }
}

KestromClass* ScriptedInput::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    // As in ListRaycaster, each Overriding belongs to the Method above it; together they put
    // scripted answers in place of the input source's own.
    static KestromClass* s_Class =
        ManagedClassDefinition<ScriptedInput>(UIImage(), "UITest", "ScriptedInput", ManagedClassOf<InputSource>())
            .Method<&ScriptedInput::get_mousePresent>("get_mousePresent", kVirtual)
            .Overriding()
            .Method<&ScriptedInput::get_touchSupported>("get_touchSupported", kVirtual)
            .Overriding()
            .Method<&ScriptedInput::get_touchCount>("get_touchCount", kVirtual)
            .Overriding()
            .Method<&ScriptedInput::GetTouch>("GetTouch", kVirtual)
            .Overriding()
            .Method<&ScriptedInput::GetMouseButtonDown>("GetMouseButtonDown", kVirtual)
            .Overriding()
            .Method<&ScriptedInput::GetMouseButtonUp>("GetMouseButtonUp", kVirtual)
            .Overriding()
            .Method<&ScriptedInput::get_mousePosition>("get_mousePosition", kVirtual)
            .Overriding()
            .Method<&ScriptedInput::GetAxisRaw>("GetAxisRaw", kVirtual)
            .Overriding()
            .Method<&ScriptedInput::GetButtonDown>("GetButtonDown", kVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

// One mouse for every ScriptedInput, so a test can script it without holding the component. A
// button flag stays set until the test clears it.
ScriptedMouse& ScriptedInput::Mouse()
{
    static ScriptedMouse s_Mouse;
    return s_Mouse;
}

// Shared like the mouse. A touch stays in the list for the following frames too, until a test
// replaces or clears it.
std::vector<Touch>& ScriptedInput::Touches()
{
    static std::vector<Touch> s_Touches;
    return s_Touches;
}

Touch MakeTouch(int32_t phase, float x, float y, int32_t fingerId)
{
    // Starts from zeros, so the fields not set below, among them any movement, are 0. Tests use
    // phase 0 for a press, 1 for a move and 3 for a release.
    Touch touch{};
    touch.m_FingerId = fingerId;
    touch.m_Position = Vector2{x, y};
    touch.m_Phase = phase;
    return touch;
}

void UIWorld::SetUp()
{
    // The calls matter, not the pointers: each defines its class on first use, so these classes
    // exist before the engine classes start.
    for (KestromClass* klass : {Listener::ManagedClass(), ClickListener::ManagedClass(), DownListener::ManagedClass(),
                                ButtonListener::ManagedClass(), DragListener::ManagedClass(),
                                ListRaycaster::ManagedClass(), ScriptedInput::ManagedClass()})
        (void)klass;
    StartWithEngineClasses(kUIImage, &RegisterTimeManagerClass);
    RegisterInternalCall("OrvixEngine.Camera::get_depth", reinterpret_cast<const void*>(&CameraDepth));
    RegisterInternalCall("OrvixEngine.Camera::INTERNAL_get_pixelRect", reinterpret_cast<const void*>(&CameraPixelRect));
    RegisterInternalCall("OrvixEngine.Camera::INTERNAL_CALL_ScreenPointToRay",
                         reinterpret_cast<const void*>(&CameraScreenPointToRay));
    RegisterInternalCall("OrvixEngine.Camera::get_nearClipPlane", reinterpret_cast<const void*>(&CameraNear));
    RegisterInternalCall("OrvixEngine.Camera::get_farClipPlane", reinterpret_cast<const void*>(&CameraFar));
    RegisterInternalCall("OrvixEngine.Camera::get_cullingMask", reinterpret_cast<const void*>(&CameraMask));
    RegisterInternalCall("OrvixEngine.Camera::get_main", reinterpret_cast<const void*>(&NoMainCamera));
    RegisterInternalCall("OrvixEngine.SortingLayer::GetLayerValueFromID", reinterpret_cast<const void*>(&LayerValue));
    // Starts with the frame time as it is now. A test may still change m_FrameTime later, because
    // RunFrame reads it anew for each frame.
    m_Clock.Start(m_FrameTime);
    Heard().clear();
    ScriptedInput::Touches().clear();
    ScriptedInput::Mouse() = ScriptedMouse{};
    Depths().clear();
}

void UIWorld::TearDown()
{
    // The last frame needs the running clock and may still deliver events, so it comes before the
    // lists are cleared and the clock stops.
    RunFrame();
    KestromCollect();
    Heard().clear();
    ScriptedInput::Touches().clear();
    m_Clock.Stop();
    StopWithEngineClasses();
    // The registry and the system list are the package's statics: what this world enabled is gone.
    RaycasterRegistry::GetRaycasters()->Clear();
    EventSystem::EventSystems()->Clear();
}

// Time moves on first, then the frame runs, so behaviours see the new time. With m_FrameTime at
// 0.05, six calls are 0.3 s. The frame number goes up by one each time and is never used twice in
// a world.
void UIWorld::RunFrame()
{
    m_Clock.Advance(m_FrameTime);
    clock.time = m_Clock.Time()->GetCurTime() - 0.02;
    Frame(++m_Frame);
}

void UIWorld::RunFrames(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        RunFrame();
}

// Makes the native object first and returns its managed wrapper. Without a parent the object is a
// root; a parent must still have its native object.
GameObject* UIWorld::NewObject(const char* name, GameObject* parent)
{
    ::GameObject* native =
        NewGameObject(name, parent != nullptr ? static_cast<::GameObject*>(parent->GetNativePointer()) : nullptr);
    return static_cast<GameObject*>(GetOrCreateScriptingWrapper(native));
}

// Attaches the script to the native object and returns the wrapper of the new behaviour, not of
// the game object. gameObject must not be null.
KestromObject* UIWorld::AddBehaviour(GameObject* gameObject, KestromClass* klass)
{
    ::MonoBehaviour* behaviour = AddScript(*static_cast<::GameObject*>(gameObject->GetNativePointer()), klass);
    return GetOrCreateScriptingWrapper(static_cast<::Object*>(behaviour));
}

// Makes a managed camera with no native camera behind it; its answers come from the calls
// registered in SetUp.
Camera* UIWorld::NewCamera(const char* name, float depth)
{
    GameObject* holder = NewObject(name);
    auto* camera = static_cast<Camera*>(KestromAllocateObject(Camera::ManagedClass()));
    // Points at the holder's transform, which is enough for get_gameObject to find the holder.
    // Native code must not take this pointer for a camera.
    camera->m_CachedPointer = static_cast<::Object*>(holder->get_transform()->GetNativePointer());
    Depths()[camera] = depth;
    return camera;
}

// Puts the system, its input and its module on one object. m_Module is the module of the latest
// call: a test that makes a second system no longer reaches the first one's module through it.
EventSystem* UIWorld::NewEventSystem()
{
    GameObject* holder = NewObject("EventSystem");
    auto* system = Add<EventSystem>(holder);
    auto* input = Add<ScriptedInput>(holder);
    m_Module = Add<StandaloneInputModule>(holder);
    // Without the override the module would not read the scripted touches and mouse.
    m_Module->set_inputOverride(input);
    return system;
}

// Each raycaster gets an object of its own. The camera may be null, and the order of targets
// becomes the order of hits.
ListRaycaster* UIWorld::NewRaycaster(std::initializer_list<GameObject*> targets, Camera* camera)
{
    auto* raycaster = Add<ListRaycaster>(NewObject("Raycaster"));
    raycaster->m_Targets = ManagedList<GameObject>::New();
    // Starts empty, so each hit lies at distance 1 until the test adds distances, which pair with
    // the targets by position.
    raycaster->m_Distances = ManagedValueList<float>::New(4);
    raycaster->m_Camera = camera;
    for (GameObject* target : targets)
        raycaster->m_Targets->Add(target);
    return raycaster;
}
} // namespace UITest
