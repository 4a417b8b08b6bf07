#pragma once
// Selectable: the base of every interactive control. It keeps the pointer and selection flags,
// turns them into one of four looks (colour tint of the target graphic, sprite swap on the target
// image or animator triggers) and finds the neighbour a move event leads to. Every enabled
// selectable is in s_AllSelectables, in enable order: the directional search's candidates.
// The search and the navigation are in SelectableSearch.cpp.
#include <cstdint>
#include <string>

#include "Managed/UI/Controls/Navigation.h"
#include "Managed/UI/Controls/TransitionColors.h"
#include "Managed/UI/EventSystems/EventData.h"
#include "Managed/UI/EventSystems/UIComponentBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"
#include "StandIns/Kestrom/KestromMetadata.h"

namespace OrvixEngine
{
struct Animator;
struct CanvasGroup;
struct RectTransform;
} // namespace OrvixEngine

namespace OrvixEngine::UI
{
struct Graphic;
struct Image;

// A private field the scene does not store (the field attributes' NotSerialized bit).
constexpr uint32_t kControlFieldNotStored = kKestromFieldPrivate | 0x80;

enum class SelectionState : int32_t
{
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Disabled = 3,
};

enum class TransitionMode : int32_t
{
    None = 0,
    ColorTint = 1,
    SpriteSwap = 2,
    Animation = 3,
};

// The sprites of the swap transition; the normal look is the image's own sprite.
struct SpriteState
{
    Sprite* m_HighlightedSprite;
    Sprite* m_PressedSprite;
    Sprite* m_DisabledSprite;

    static KestromClass* ManagedClass();
    Sprite* get_highlightedSprite() { return m_HighlightedSprite; }
    void set_highlightedSprite(Sprite* value) { m_HighlightedSprite = value; }
    Sprite* get_pressedSprite() { return m_PressedSprite; }
    void set_pressedSprite(Sprite* value) { m_PressedSprite = value; }
    Sprite* get_disabledSprite() { return m_DisabledSprite; }
    void set_disabledSprite(Sprite* value) { m_DisabledSprite = value; }
    // Engine equality per sprite: a destroyed sprite equals null.
    bool Equals(SpriteState other);
    bool operator==(const SpriteState& other) const { return const_cast<SpriteState*>(this)->Equals(other); }
};
static_assert(sizeof(SpriteState) == 24, "three references");

struct Selectable : EventSystems::UIComponentBehaviour
{
    Navigation m_Navigation;
    TransitionMode m_Transition;
    TransitionColors m_Colors;
    SpriteState m_SpriteState;
    TransitionTriggerNames* m_AnimationTriggers;
    bool m_Interactable;
    Graphic* m_TargetGraphic;
    bool m_CanvasGroupsAllowInteraction;
    SelectionState m_SelectionState;
    bool m_PointerInside;
    bool m_PointerDown;
    bool m_HasSelection;
    ManagedList<CanvasGroup>* m_CanvasGroupBuffer;

    // Declared first: the navigation record names it.
    static KestromClass* DeclaredClass();
    static KestromClass* ManagedClass();
    void Construct();

    // The list object itself, in enable order.
    static ManagedList<Selectable>* get_allSelectables();
    // An empty list again, for a runtime that starts again (tests).
    static void ResetStatics();

    Navigation get_navigation() { return m_Navigation; }
    void set_navigation(Navigation value);
    TransitionMode get_transition() { return m_Transition; }
    void set_transition(TransitionMode value);
    TransitionColors get_colors() { return m_Colors; }
    void set_colors(TransitionColors value);
    SpriteState get_spriteState() { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    TransitionTriggerNames* get_animationTriggers() { return m_AnimationTriggers; }
    void set_animationTriggers(TransitionTriggerNames* value);
    Graphic* get_targetGraphic() { return m_TargetGraphic; }
    void set_targetGraphic(Graphic* value);
    bool get_interactable() { return m_Interactable; }
    void set_interactable(bool value);
    bool get_isPointerInside() { return m_PointerInside; }
    void set_isPointerInside(bool value) { m_PointerInside = value; }
    bool get_isPointerDown() { return m_PointerDown; }
    void set_isPointerDown(bool value) { m_PointerDown = value; }
    bool get_hasSelection() { return m_HasSelection; }
    void set_hasSelection(bool value) { m_HasSelection = value; }
    Image* get_image();
    void set_image(Image* value);
    Animator* get_animator();
    SelectionState get_currentSelectionState() { return m_SelectionState; }

    // Virtual, in slot order.
    bool IsInteractable() { return m_CanvasGroupsAllowInteraction && m_Interactable; }
    void ClearStateInstantly();
    void ApplyStateTransition(SelectionState state, bool instant);
    Selectable* FindSelectableOnLeft();
    Selectable* FindSelectableOnRight();
    Selectable* FindSelectableOnUp();
    Selectable* FindSelectableOnDown();
    void OnMove(EventSystems::MoveEventInfo* eventData);
    void OnPointerDown(EventSystems::PointerEventInfo* eventData);
    void OnPointerUp(EventSystems::PointerEventInfo* eventData);
    void OnPointerEnter(EventSystems::PointerEventInfo* eventData);
    void OnPointerExit(EventSystems::PointerEventInfo* eventData);
    void OnSelect(EventSystems::UIEventData* eventData);
    void OnDeselect(EventSystems::UIEventData* eventData);
    void Select();

    bool IsPressed() { return IsActiveVirtual() && m_PointerInside && m_PointerDown; }
    bool IsHighlighted(EventSystems::UIEventData* eventData);
    Selectable* FindSelectableInDirection(Vector3 direction);
    static void NavigateTo(EventSystems::MoveEventInfo* eventData, Selectable* selectable);
    static Vector3 PointOnRectEdge(RectTransform* rect, Vector2 direction);

    // The base's hooks.
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDidApplyAnimationProperties() { RefreshVisualState(false); }
    void OnCanvasGroupChanged();

    // Through the class's overrides.
    bool IsInteractableVirtual();
    void ApplyStateTransitionVirtual(SelectionState state, bool instant);
    Selectable* FindSelectableOnLeftVirtual();
    Selectable* FindSelectableOnRightVirtual();
    Selectable* FindSelectableOnUpVirtual();
    Selectable* FindSelectableOnDownVirtual();
    void ClearStateInstantlyVirtual();

protected:
    void ComputeSelectionState(EventSystems::UIEventData* eventData);
    void EvaluateAndTransition(EventSystems::UIEventData* eventData);
    void RefreshVisualState(bool instant);
    void TweenColor(Color targetColor, bool instant);
    void SwapSprite(Sprite* sprite);
    void FireTrigger(KestromString* triggerName);
    // The search along an axis bit of the mode, with the unit vector turned by the world rotation.
    Selectable* FindAlong(NavigationMode axisBit, Selectable* explicitNeighbour, Vector3 unit);
};
} // namespace OrvixEngine::UI

template <> struct ManagedTypeOf<OrvixEngine::UI::SelectionState>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.SelectionState"; }
};
template <> struct ManagedTypeOf<OrvixEngine::UI::TransitionMode>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.TransitionMode"; }
};
