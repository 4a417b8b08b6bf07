#pragma once
// Tests: the graphics' test world with the canvas module's native canvas groups (and their calls)
// and an event system, for the controls: each control over a quad graphic with a renderer stand-in.
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/EventSystems/EventSystem.h"
#include "Managed/UI/Graphics/MaskableGraphic.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Runtime/Mono/Bindings/TestSupport/FixedFrameClock.h"

namespace OrvixEngine
{
struct CanvasGroup;
}

namespace UITest
{
using OrvixEngine::EventSystems::EventSystem;
using OrvixEngine::EventSystems::MoveDirection;
using OrvixEngine::EventSystems::MoveEventInfo;
using OrvixEngine::EventSystems::PointerButton;
using OrvixEngine::EventSystems::PointerEventInfo;

// A maskable graphic drawing one quad of its rectangle.
struct ControlQuad : MaskableGraphic
{
    static KestromClass* ManagedClass();
};

class ControlsWorld : public GraphicWorld
{
protected:
    ControlsWorld();
    void SetUp() override;
    void TearDown() override;

    // A rect object of the size whose centre sits at the position in its parent's space, with a
    // quad graphic (given a renderer) and then the control.
    template <class T>
    T* NewControl(const char* name, Vector2 position, GameObject* parent = nullptr, Vector2 size = {20.0f, 20.0f})
    {
        GameObject* holder = NewRectObject(name, parent, size);
        holder->get_transform()->set_localPosition(Vector3{position.x, position.y, 0.0f});
        GiveRenderer(Add<ControlQuad>(holder));
        return Add<T>(holder);
    }
    // A canvas group on the object (a native one, through its wrapper).
    void AddCanvasGroup(GameObject* holder, bool interactable, bool ignoreParentGroups);
    EventSystem* NewEventSystem();
    PointerEventInfo* NewPointer(PointerButton button);
    MoveEventInfo* NewMove(MoveDirection direction);
    void Destroy(OrvixEngine::Object* object);
    // One frame of the fixed clock (1/30 s, unscaled as well), coroutines and tweens stepped.
    void AdvanceFrame();
    // Frames enough for a default fade (0.1 s) to end.
    void SettleFades();
    Color RendererColor(Selectable* control);

    FixedFrameClock m_Clock;
    int32_t m_Frame = 0;
};
} // namespace UITest
