// The navigation record, the state colours and the selectable base: equality rules, the
// directional search's choices, canvas-group walks, the shown looks and the pointer handlers.
// Expected values are the documented behaviour of these records and controls.
#include <gtest/gtest.h>

#include <cmath>

#include "Managed/UI/Controls/Tests/ControlsWorld.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace UITest
{
namespace
{
using OrvixEngine::UI::Navigation;
using OrvixEngine::UI::NavigationMode;
using OrvixEngine::UI::SelectionState;
using OrvixEngine::UI::TransitionColors;

// Counts the looks it is asked to show, then shows them as the base does.
struct CountingSelectable : Selectable
{
    int32_t m_Shown;
    static KestromClass* ManagedClass();
    void ApplyStateTransition(SelectionState state, bool instant)
    {
        ++m_Shown;
        Selectable::ApplyStateTransition(state, instant);
    }
};

KestromClass* CountingSelectable::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<CountingSelectable>(UIImage(), "UITest", "CountingSelectable",
                                                   ManagedClassOf<Selectable>())
            .Field<&CountingSelectable::m_Shown>("m_Shown")
            .Method<&CountingSelectable::ApplyStateTransition>("ApplyStateTransition", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

// Never interactable, whatever its flags say.
struct LockedSelectable : Selectable
{
    static KestromClass* ManagedClass();
    bool IsInteractable() { return false; }
};

KestromClass* LockedSelectable::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<LockedSelectable>(UIImage(), "UITest", "LockedSelectable", ManagedClassOf<Selectable>())
            .Method<&LockedSelectable::IsInteractable>("IsInteractable", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

class SelectableTest : public ControlsWorld
{
};

bool Near(Color a, Color b)
{
    return std::fabs(a.r - b.r) < 1e-5f && std::fabs(a.g - b.g) < 1e-5f && std::fabs(a.b - b.b) < 1e-5f &&
           std::fabs(a.a - b.a) < 1e-5f;
}

TEST_F(SelectableTest, NavigationRecordsCompareTheirModeAndLiveNeighbours)
{
    Selectable* a = NewControl<Selectable>("A", {0.0f, 0.0f});
    Selectable* doomed = NewControl<Selectable>("Doomed", {50.0f, 0.0f});
    const Navigation byHand{NavigationMode::Automatic, nullptr, nullptr, nullptr, nullptr};
    EXPECT_TRUE(Navigation::GetDefault().Equals(byHand));
    EXPECT_EQ(a->get_navigation().get_mode(), NavigationMode::Automatic) << "a new control starts with the default";

    Navigation withLeft = byHand;
    withLeft.set_selectOnLeft(a);
    EXPECT_FALSE(withLeft.Equals(byHand)) << "one neighbour differs";

    Navigation withDoomed = byHand;
    withDoomed.set_selectOnUp(doomed);
    Destroy(doomed);
    EXPECT_TRUE(withDoomed.Equals(byHand)) << "a destroyed neighbour equals null";

    // Explicit with no neighbours leads nowhere.
    a->set_navigation(Navigation{NavigationMode::Explicit, nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(a->FindSelectableOnLeft(), nullptr);
    EXPECT_EQ(a->FindSelectableOnUp(), nullptr);
}

TEST_F(SelectableTest, TransitionColorsCompareColoursNearlyAndFloatsExactly)
{
    const TransitionColors defaults = TransitionColors::DefaultColors();
    // The documented defaults: 245/255, 200/255 and alpha 128/255.
    EXPECT_TRUE(Near(defaults.m_NormalColor, Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(Near(defaults.m_HighlightedColor, Color{0.9607843f, 0.9607843f, 0.9607843f, 1.0f}));
    EXPECT_TRUE(Near(defaults.m_PressedColor, Color{0.78431374f, 0.78431374f, 0.78431374f, 1.0f}));
    EXPECT_TRUE(Near(defaults.m_DisabledColor, Color{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f}));
    EXPECT_EQ(defaults.m_ColorMultiplier, 1.0f);
    EXPECT_EQ(defaults.m_FadeDuration, 0.1f);

    TransitionColors table{};
    table.set_normalColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
    table.set_highlightedColor(Color{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f});
    table.set_pressedColor(Color{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f});
    table.set_disabledColor(Color{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f});
    table.set_colorMultiplier(1.0f);
    table.set_fadeDuration(0.1f);
    EXPECT_TRUE(TransitionColors::op_Equality(defaults, table));

    struct Case
    {
        const char* change;
        void (*apply)(TransitionColors&);
        bool equal;
    } cases[] = {
        {"a channel 0.000001 away", [](TransitionColors& c) { c.m_PressedColor.g += 0.000001f; }, true},
        {"a channel 0.01 away", [](TransitionColors& c) { c.m_PressedColor.g += 0.01f; }, false},
        {"the fade time one step away",
         [](TransitionColors& c) { c.m_FadeDuration = std::nextafter(c.m_FadeDuration, 1.0f); }, false},
        {"the multiplier one step away",
         [](TransitionColors& c) { c.m_ColorMultiplier = std::nextafter(c.m_ColorMultiplier, 2.0f); }, false},
    };
    for (const Case& c : cases)
    {
        TransitionColors changed = defaults;
        c.apply(changed);
        EXPECT_EQ(changed.Equals(defaults), c.equal) << c.change;
        EXPECT_EQ(TransitionColors::op_Inequality(changed, defaults), !c.equal) << c.change;
    }

    TransitionColors copy = defaults;
    EXPECT_TRUE(copy.EqualsObject(ManagedBox(defaults)));
    EXPECT_FALSE(copy.EqualsObject(ManagedBox(Color{1.0f, 1.0f, 1.0f, 1.0f}))) << "a boxed record of another type";
    EXPECT_FALSE(copy.EqualsObject(nullptr));
}

TEST_F(SelectableTest, TheDirectionalSearchChoosesByScore)
{
    // The searcher at the origin (20 x 20) moves right; its start point is its right edge (10, 0).
    struct Case
    {
        const char* what;
        Vector2 first, second;
        bool secondIsPlain; // the second has no rect transform
        int32_t expected;   // 0 none, 1 first, 2 second
    } cases[] = {
        {"equal scores: the earlier enabled wins", {60.0f, 20.0f}, {60.0f, -20.0f}, false, 1},
        {"the nearer along the direction wins", {80.0f, 0.0f}, {40.0f, 0.0f}, false, 2},
        {"perpendicular and behind are never chosen", {10.0f, 50.0f}, {-40.0f, 0.0f}, false, 0},
        {"a plain transform is measured from its origin", {200.0f, 0.0f}, {30.0f, 0.0f}, true, 2},
    };
    for (const Case& c : cases)
    {
        Selectable* searcher = NewControl<Selectable>("Searcher", {0.0f, 0.0f});
        Selectable* first = NewControl<Selectable>("First", c.first);
        Selectable* second = nullptr;
        if (c.secondIsPlain)
        {
            auto* plain = static_cast<GameObject*>(GetOrCreateScriptingWrapper(NewGameObject("Plain")));
            plain->get_transform()->set_localPosition(Vector3{c.second.x, c.second.y, 0.0f});
            second = Add<Selectable>(plain);
        }
        else
            second = NewControl<Selectable>("Second", c.second);
        Selectable* expected = c.expected == 1 ? first : c.expected == 2 ? second : nullptr;
        EXPECT_EQ(searcher->FindSelectableOnRight(), expected) << c.what;
        EXPECT_EQ(searcher->FindSelectableInDirection(Vector3{0.0f, 0.0f, 0.0f}), nullptr)
            << c.what << ": a zero direction finds nothing";
        for (Selectable* s : {searcher, first, second})
            Destroy(s->get_gameObject());
    }
}

TEST_F(SelectableTest, ModesLimitTheSearchAndExplicitNeighboursAreTakenAsTheyAre)
{
    Selectable* centre = NewControl<Selectable>("Centre", {0.0f, 0.0f});
    Selectable* right = NewControl<Selectable>("Right", {50.0f, 0.0f});
    Selectable* above = NewControl<Selectable>("Above", {0.0f, 50.0f});
    EXPECT_EQ(centre->FindSelectableOnRight(), right);
    EXPECT_EQ(centre->FindSelectableOnUp(), above);

    centre->set_navigation(Navigation{NavigationMode::Horizontal, nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(centre->FindSelectableOnRight(), right);
    EXPECT_EQ(centre->FindSelectableOnUp(), nullptr) << "horizontal: up finds nothing";
    EXPECT_EQ(centre->FindSelectableOnDown(), nullptr);
    centre->set_navigation(Navigation{NavigationMode::Vertical, nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(centre->FindSelectableOnRight(), nullptr) << "vertical: right finds nothing";
    EXPECT_EQ(centre->FindSelectableOnUp(), above);

    // A candidate that is not interactable or never navigated to is skipped by the search...
    centre->set_navigation(Navigation::GetDefault());
    right->set_interactable(false);
    EXPECT_EQ(centre->FindSelectableOnRight(), nullptr);
    right->set_interactable(true);
    right->set_navigation(Navigation{NavigationMode::None, nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(centre->FindSelectableOnRight(), nullptr);
    Selectable* locked = NewControl<LockedSelectable>("Locked", {40.0f, 0.0f});
    EXPECT_EQ(centre->FindSelectableOnRight(), nullptr) << "a class's own interactable query is asked";
    Destroy(locked->get_gameObject());

    // ... but an explicit neighbour comes back unchecked, and a move goes only to an active one.
    EventSystem* events = NewEventSystem();
    right->set_enabled(false);
    centre->set_navigation(Navigation{NavigationMode::Explicit, nullptr, nullptr, nullptr, right});
    EXPECT_EQ(centre->FindSelectableOnRight(), right);
    centre->OnMove(NewMove(MoveDirection::Right));
    EXPECT_EQ(events->get_selectedObject(), nullptr) << "the disabled neighbour is not selected";
    right->set_enabled(true);
    centre->OnMove(NewMove(MoveDirection::Right));
    EXPECT_EQ(events->get_selectedObject(), right->get_gameObject());
}

TEST_F(SelectableTest, ACanvasGroupAboveForbidsUnlessAGroupBetweenIgnoresItsParents)
{
    struct Case
    {
        const char* what;
        bool ignoringGroupBetween;
        bool interactable;
    } cases[] = {
        {"a non-interactable group three levels up", false, false},
        {"the same with a group between that ignores its parents", true, true},
    };
    for (const Case& c : cases)
    {
        GameObject* top = NewRectObject("Top");
        GameObject* middle = NewRectObject("Middle", top);
        GameObject* low = NewRectObject("Low", middle);
        auto* control = NewControl<Selectable>("Control", {0.0f, 0.0f}, low);
        AddCanvasGroup(top, false, false);
        if (c.ignoringGroupBetween)
            AddCanvasGroup(middle, true, true);
        control->OnCanvasGroupChanged();
        SettleFades();
        EXPECT_EQ(control->IsInteractable(), c.interactable) << c.what;
        if (!c.interactable)
        {
            EXPECT_TRUE(Near(RendererColor(control), TransitionColors::DefaultColors().m_DisabledColor))
                << c.what << ": shown disabled";
        }
        Destroy(top);
    }
}

TEST_F(SelectableTest, LooksFollowTheStateAndAnOutOfRangeStateTintsBlack)
{
    Selectable* control = NewControl<Selectable>("Control", {0.0f, 0.0f});
    const TransitionColors colors = TransitionColors::DefaultColors();
    struct Case
    {
        int32_t state;
        Color expected;
    } cases[] = {
        {2, colors.m_PressedColor}, {1, colors.m_HighlightedColor},     {3, colors.m_DisabledColor},
        {0, colors.m_NormalColor},  {7, Color{0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        control->ApplyStateTransition(SelectionState(c.state), true);
        EXPECT_TRUE(Near(RendererColor(control), c.expected)) << "state " << c.state;
    }
}

TEST_F(SelectableTest, PointerHandlersMoveTheState)
{
    NewEventSystem();
    auto* control = NewControl<CountingSelectable>("Control", {0.0f, 0.0f});
    const int32_t shownAtStart = control->m_Shown;

    control->OnPointerDown(NewPointer(PointerButton::Right));
    EXPECT_FALSE(control->get_isPointerDown()) << "a right press changes nothing";
    EXPECT_EQ(control->m_Shown, shownAtStart);
    EXPECT_EQ(EventSystem::get_current()->get_selectedObject(), nullptr);

    control->OnPointerEnter(NewPointer(PointerButton::Middle));
    EXPECT_TRUE(control->get_isPointerInside()) << "enter with any button";
    EXPECT_EQ(control->get_currentSelectionState(), SelectionState::Highlighted);

    control->OnPointerDown(NewPointer(PointerButton::Left));
    EXPECT_EQ(control->get_currentSelectionState(), SelectionState::Pressed);
    EXPECT_EQ(EventSystem::get_current()->get_selectedObject(), control->get_gameObject()) << "a press selects";
    control->OnPointerUp(NewPointer(PointerButton::Left));
    EXPECT_EQ(control->get_currentSelectionState(), SelectionState::Highlighted) << "selected and hovered";
    control->OnPointerExit(NewPointer(PointerButton::Left));
    EXPECT_EQ(control->get_currentSelectionState(), SelectionState::Highlighted) << "still selected";
    control->OnDeselect(NewPointer(PointerButton::Left));
    EXPECT_EQ(control->get_currentSelectionState(), SelectionState::Normal);

    // Setting a property to what it holds does not show the state again; a change does.
    const int32_t shown = control->m_Shown;
    control->set_colors(control->get_colors());
    control->set_transition(control->get_transition());
    control->set_navigation(control->get_navigation());
    EXPECT_EQ(control->m_Shown, shown);
    control->set_interactable(false);
    EXPECT_EQ(control->m_Shown, shown + 1);
    SettleFades();
    EXPECT_TRUE(Near(RendererColor(control), TransitionColors::DefaultColors().m_DisabledColor));
}

TEST_F(SelectableTest, EnablingListsInOrderAndDisablingClearsTheFlags)
{
    Selectable* a = NewControl<Selectable>("A", {0.0f, 0.0f});
    Selectable* b = NewControl<Selectable>("B", {50.0f, 0.0f});
    ManagedList<Selectable>* all = Selectable::get_allSelectables();
    ASSERT_EQ(all->Count(), 2);
    EXPECT_EQ((*all)[0], a);
    a->set_enabled(false);
    a->set_enabled(true);
    EXPECT_EQ((*all)[0], b) << "enable order";
    EXPECT_EQ((*all)[1], a);

    b->OnPointerEnter(NewPointer(PointerButton::Left));
    b->set_enabled(false);
    EXPECT_FALSE(b->get_isPointerInside());
    EXPECT_EQ(all->Count(), 1);
    EXPECT_TRUE(Near(RendererColor(b), Color{1.0f, 1.0f, 1.0f, 1.0f})) << "the normal look, instantly";
}
} // namespace
} // namespace UITest
