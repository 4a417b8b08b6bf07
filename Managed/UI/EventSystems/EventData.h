#pragma once
// The records that travel with UI events: the base record (used flag), the event record bound to
// its event system, the navigation record of a move, the per-pointer record an input module keeps
// across frames, and the hit record raycasters append.
#include <cstdint>

#include "Managed/UI/EventSystems/UIComponentBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

namespace OrvixEngine
{
struct Camera;
}

namespace OrvixEngine::EventSystems
{
struct EventSystem;
struct InputModuleBase;
struct RaycasterBase;

enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};
enum class PointerButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};
KestromClass* MoveDirectionClass();
KestromClass* PointerButtonClass();

struct UIEventRecord : KestromObject
{
    bool m_Used;

    static KestromClass* ManagedClass();
    void Reset() { m_Used = false; }
    void Use() { m_Used = true; }
    bool get_used() { return m_Used; }
};

struct UIEventData : UIEventRecord
{
    EventSystem* m_EventSystem;

    static KestromClass* ManagedClass();
    static UIEventData* New(EventSystem* eventSystem);
    void Construct(EventSystem* eventSystem);

    EventSystem* get_eventSystem();
    InputModuleBase* get_activeInputModule();
    GameObject* get_selectedObject();
    // Through the event system's SetSelection, so the deselect and select events carry this record.
    void set_selectedObject(GameObject* value);
};

struct MoveEventInfo : UIEventData
{
    Vector2 m_MoveVector;
    MoveDirection m_MoveDirection;

    static KestromClass* ManagedClass();
    static MoveEventInfo* New(EventSystem* eventSystem);
    void Construct(EventSystem* eventSystem);
};

// The first hit under a pointer, and what the sort orders hits by.
struct RaycastResult
{
    GameObject* m_GameObject;
    RaycasterBase* raycaster;
    float distance;
    float index;
    int32_t depth;
    int32_t sortingLayer;
    int32_t sortingOrder;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    static KestromClass* ManagedClass();
    GameObject* get_gameObject() const { return m_GameObject; }
    void set_gameObject(GameObject* value) { m_GameObject = value; }
    RaycasterBase* get_raycaster() const { return raycaster; }
    void set_raycaster(RaycasterBase* value) { raycaster = value; }
    bool get_isValid() const;
    void Clear();
    // Empty when not valid; else a line per value, the raycaster's priorities among them.
    KestromString* ToString() const;
};
static_assert(sizeof(RaycastResult) == 72, "two references, then the keys and the positions");

struct PointerEventInfo : UIEventData
{
    GameObject* m_EnteredObject;
    GameObject* m_PressedObject;
    GameObject* m_LastPressedObject;
    GameObject* m_RawPressedObject;
    GameObject* m_DragObject;
    RaycastResult m_PointerCurrentRaycast;
    RaycastResult m_PointerPressRaycast;
    ManagedList<GameObject>* hoveredObjects;
    bool m_CanClick;
    int32_t m_PointerId;
    Vector2 m_Position;
    Vector2 m_Delta;
    Vector2 m_PressPosition;
    Vector3 m_WorldPosition;
    Vector3 m_WorldNormal;
    float m_LastClickTime;
    int32_t m_ClickCount;
    Vector2 m_ScrollDelta;
    bool m_ApplyDragThreshold;
    bool m_IsDragging;
    PointerButton m_Button;

    static KestromClass* ManagedClass();
    static PointerEventInfo* New(EventSystem* eventSystem);
    void Construct(EventSystem* eventSystem);

    GameObject* get_pressedObject() { return m_PressedObject; }
    // Engine equality: setting the object already held (or null over a destroyed one) keeps the
    // last pressed object.
    void set_pressedObject(GameObject* value);
    bool IsMoving() const { return m_Delta.x * m_Delta.x + m_Delta.y * m_Delta.y > 0.0f; }
    bool IsScrolling() const { return m_ScrollDelta.x * m_ScrollDelta.x + m_ScrollDelta.y * m_ScrollDelta.y > 0.0f; }
    Camera* get_enteredCamera();
    Camera* get_pressCamera();
    // A line per value, then the current and the press hits, each under a heading line.
    KestromString* ToString();
};
} // namespace OrvixEngine::EventSystems

template <> struct ManagedTypeOf<OrvixEngine::EventSystems::MoveDirection>
{
    static KestromClass* Class() { return OrvixEngine::EventSystems::MoveDirectionClass(); }
    static std::string Name() { return "OrvixEngine.EventSystems.MoveDirection"; }
};
template <> struct ManagedTypeOf<OrvixEngine::EventSystems::PointerButton>
{
    static KestromClass* Class() { return OrvixEngine::EventSystems::PointerButtonClass(); }
    static std::string Name() { return "OrvixEngine.EventSystems.PointerButton"; }
};
