#pragma once
// Tests: the graphics' test world with the canvas module's native canvas groups (and their calls)
// and an event system, for the controls: each control over a quad graphic with a renderer stand-in.
#include <string>
#include <vector>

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

// A maskable graphic drawing one quad of its rectangle; it counts the alpha fades asked of it.
struct ControlQuad : MaskableGraphic
{
    int32_t m_AlphaFades;
    static KestromClass* ManagedClass();
    void FadeAlphaTo(float alpha, float duration, bool ignoreTimeScale)
    {
        ++m_AlphaFades;
        MaskableGraphic::FadeAlphaTo(alpha, duration, ignoreTimeScale);
    }
};

// Hears the controls' events (the Heard lines): "click", "bool:1", "float:0.25" lines in order. A click disables
// m_DisableOnClick when it is set.
struct ControlListener : KestromObject
{
    Selectable* m_DisableOnClick;
    int32_t m_Tag; // when not 0, lines start with it: "2:bool:0"

    static KestromClass* ManagedClass();
    static ControlListener* New();
    static std::vector<std::string>& Heard();
    void OnClick();
    void OnBool(bool value);
    void OnFloat(float value);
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
    static PointerEventInfo* NewPointer(PointerButton button);
    static MoveEventInfo* NewMove(MoveDirection direction);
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
