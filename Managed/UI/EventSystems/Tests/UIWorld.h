#pragma once
// Tests: the core bindings' test world for the UI package: a time manager on a headless clock of
// 1/30 s a frame, a camera stand-in answering the camera calls the raycasters and the sort make,
// listeners that record the events they receive, a raycaster over a list of objects and an input
// source replaying scripted touches.
#include <string>
#include <vector>

#include "Managed/UI/EventSystems/EventSystem.h"
#include "Managed/UI/EventSystems/RaycasterBase.h"
#include "Managed/UI/EventSystems/StandaloneInputModule.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/Bindings/TestSupport/FixedFrameClock.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/PhysicsModule/Physics.h"

class TimeManager;

namespace UITest
{
using namespace OrvixEngine::EventSystems;
// The managed classes, over the engine's native ones of the same names.
using OrvixEngine::Camera;
using OrvixEngine::Collider;
using OrvixEngine::Component;
using OrvixEngine::GameObject;
using OrvixEngine::MonoBehaviour;
using OrvixEngine::Object;
using OrvixEngine::Ray;
using OrvixEngine::RaycastHit;
using OrvixEngine::Rect;
using OrvixEngine::Touch;
using OrvixEngine::Vector2;
using OrvixEngine::Vector3;

// "name:Event" lines, in the order the events arrived.
std::vector<std::string>& Heard();

// Receives enter, exit, press, release, click, drop, select and deselect and records them; throws from its down
// receiver while m_Throw is set.
struct Listener : MonoBehaviour
{
    bool m_Throw;
    static KestromClass* ManagedClass();
    void OnPointerEnter(PointerEventInfo* data);
    void OnPointerExit(PointerEventInfo* data);
    void OnPointerDown(PointerEventInfo* data);
    void OnPointerUp(PointerEventInfo* data);
    void OnPointerClick(PointerEventInfo* data);
    void OnDrop(PointerEventInfo* data);
    void OnSelect(UIEventData* data);
    void OnDeselect(UIEventData* data);
};

// Receives clicks only.
struct ClickListener : MonoBehaviour
{
    static KestromClass* ManagedClass();
    void OnPointerClick(PointerEventInfo* data);
};

// Receives presses only.
struct DownListener : MonoBehaviour
{
    static KestromClass* ManagedClass();
    void OnPointerDown(PointerEventInfo* data);
};

// A button: presses, releases and clicks.
struct ButtonListener : MonoBehaviour
{
    static KestromClass* ManagedClass();
    void OnPointerDown(PointerEventInfo* data);
    void OnPointerUp(PointerEventInfo* data);
    void OnPointerClick(PointerEventInfo* data);
};

// Drags: the potential drag, its start, each step and its end.
struct DragListener : MonoBehaviour
{
    static KestromClass* ManagedClass();
    void OnInitializePotentialDrag(PointerEventInfo* data);
    void OnBeginDrag(PointerEventInfo* data);
    void OnDrag(PointerEventInfo* data);
    void OnEndDrag(PointerEventInfo* data);
};

// Hits every object of its list, one result each at the distance given beside it.
struct ListRaycaster : RaycasterBase
{
    ManagedList<GameObject>* m_Targets;
    ManagedValueList<float>* m_Distances;
    Camera* m_Camera;
    int32_t m_SortingLayer;

    static KestromClass* ManagedClass();
    void Raycast(PointerEventInfo* eventData, ManagedValueList<RaycastResult>* results);
    Camera* get_eventCamera() { return m_Camera; }
};

// The left mouse button of the test's script this frame.
struct ScriptedMouse
{
    bool present = false;
    bool down = false;
    bool up = false;
    Vector2 position{0.0f, 0.0f};
};

// Touches and the mouse from the test's script; no axes, no buttons.
struct ScriptedInput : InputSource
{
    static KestromClass* ManagedClass();
    static std::vector<Touch>& Touches();
    static ScriptedMouse& Mouse();
    bool get_mousePresent() { return Mouse().present; }
    bool get_touchSupported() { return true; }
    int32_t get_touchCount() { return int32_t(Touches().size()); }
    Touch GetTouch(int32_t index) { return Touches()[size_t(index)]; }
    bool GetMouseButtonDown(int32_t button) { return button == 0 && Mouse().down; }
    bool GetMouseButtonUp(int32_t button) { return button == 0 && Mouse().up; }
    Vector2 get_mousePosition() { return Mouse().position; }
    float GetAxisRaw(KestromString*) { return 0.0f; }
    bool GetButtonDown(KestromString*) { return false; }
};

Touch MakeTouch(int32_t phase, float x, float y, int32_t fingerId = 0);

class UIWorld : public ::testing::Test, protected CoreApiWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    void RunFrame();
    void RunFrames(int32_t count);
    GameObject* NewObject(const char* name, GameObject* parent = nullptr);
    template <class T> T* Add(GameObject* gameObject)
    {
        return static_cast<T*>(AddBehaviour(gameObject, ManagedClassOf<T>()));
    }
    KestromObject* AddBehaviour(GameObject* gameObject, KestromClass* klass);
    // A camera stand-in of the depth (its calls answer from the test's table); its transform is
    // the object's.
    Camera* NewCamera(const char* name, float depth);
    // An event system with a standalone module reading the scripted touches, and a raycaster of
    // the targets.
    EventSystem* NewEventSystem();
    ListRaycaster* NewRaycaster(std::initializer_list<GameObject*> targets, Camera* camera = nullptr);

    float m_FrameTime = 1.0f / 30.0f;
    int32_t m_Frame = 0;
    FixedFrameClock m_Clock;
    StandaloneInputModule* m_Module = nullptr;
};
} // namespace UITest
