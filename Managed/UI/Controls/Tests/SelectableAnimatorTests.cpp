// The animation transition with the real animator: a controller authored with the four default
// trigger names, each leading from any state to a state of its own. A press sets the pressed
// trigger and resets the other three; an animator without a controller, disabled or inactive is
// not touched. Expected values are the transition's documented behaviour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/UI/Controls/Tests/ControlsWorld.h"
#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorScriptCalls.h"
#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Authoring/ClipClassesWorld.h"
#include "Modules/Animation/Authoring/ControllerAssetAuthoring.h"
#include "Modules/Animation/Authoring/ControllerAuthoring.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Modules/Animation/Module/GenericAnimationBindingCache.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/Animator.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace UITest
{
namespace
{
using OrvixEngine::UI::SelectionState;
using OrvixEngine::UI::TransitionMode;

const char* const kTriggers[] = {"Normal", "Highlighted", "Pressed", "Disabled"};

void RegisterAnimatorClasses()
{
    RegisterClipAuthoringClasses();
}

template <class T> T* Produced()
{
    auto* object = static_cast<T*>(
        ::Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    object->SetDefaultValues();
    return object;
}

// A looping clip holding the root's local x still.
AnimationClip* StillClip()
{
    AuthoredClip authored;
    authored.loop = true;
    AuthoredCurve curve;
    curve.path = "";
    curve.type = ::Transform::GetClassTypeRecord();
    for (const char* axis : {"m_LocalPosition.x", "m_LocalPosition.y", "m_LocalPosition.z"})
    {
        curve.attribute = axis;
        curve.keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
        authored.curves.push_back(curve);
    }
    AnimationClip* clip = Produced<AnimationClip>();
    std::string error;
    EXPECT_TRUE(AuthorAnimationClip(authored, *clip, &error)) << error;
    return clip;
}

// A state per trigger name, each reached from any state by its trigger; "Normal" first.
AuthoredController FourTriggers()
{
    AuthoredController controller;
    controller.clipCount = 1;
    controller.layers = {{"Base Layer", 0, 1.0f, motivra::kLayerOverride}};
    AuthoredStateMachine machine;
    machine.name = "Base";
    for (const char* name : kTriggers)
    {
        controller.parameters.push_back({name, motivra::kTriggerType, 0.0f});
        AuthoredState state;
        state.name = name;
        state.loop = true;
        machine.states.push_back(state);
        AuthoredTransition to;
        to.destination = name;
        to.conditions = {{motivra::kConditionIf, name, 0.0f}};
        machine.anyStateTransitions.push_back(to);
    }
    controller.stateMachines = {machine};
    return controller;
}

class SelectableAnimatorTest : public ControlsWorld
{
protected:
    SelectableAnimatorTest() : ControlsWorld(&RegisterAnimatorClasses) {}
    void SetUp() override
    {
        CreatePlayableGraphManager();
        SetGenericAnimationBindingCache(&m_Cache);
        ControlsWorld::SetUp();
        // The animation module's image joins the engine's, so a native animator gets its wrapper.
        OrvixEngine::Animator::ManagedClass();
        m_Manager->m_AssemblyNames.push_back(core::string(kAnimationModuleImage));
        m_Manager->LoadAssemblies();
        m_Manager->BuildNativeTypeTables();
        // The animator's calls, as the module's registration adds them when the runtime starts.
        RegisterAnimatorBindings();
        ScriptingRuntime::RegisterInternalCalls();
    }
    void TearDown() override
    {
        ControlsWorld::TearDown();
        SetGenericAnimationBindingCache(nullptr);
        DestroyPlayableGraphManager();
    }

    // A control with the animation transition and a native animator, with the controller or none.
    Selectable* NewAnimatedControl(bool withController, ::Animator** animatorOut)
    {
        Selectable* control = NewControl<Selectable>("Animated", {0.0f, 0.0f});
        control->set_transition(TransitionMode::Animation);
        ::Animator* animator = Produced<::Animator>();
        if (withController)
        {
            auto* controller = Produced<AnimatorController>();
            std::string error;
            EXPECT_TRUE(AuthorAnimatorController(FourTriggers(), {StillClip()}, *controller, &error)) << error;
            controller->AwakeAfterLoad(0);
            animator->GetStoredFields().m_Controller.m_InstanceID = controller->GetInstanceID();
        }
        static_cast<::GameObject*>(control->get_gameObject()->GetNativePointer())->AddComponentInternal(animator);
        animator->AwakeAfterLoad(0);
        *animatorOut = animator;
        return control;
    }
    // Each trigger's value, in kTriggers order, as "0100".
    static std::string Triggers(::Animator* animator)
    {
        std::string values;
        for (const char* name : kTriggers)
        {
            bool value = false;
            animator->GetControllerPlayable()->GetBool(uint32_t(::Animator::StringToHash(name)), value);
            values += value ? '1' : '0';
        }
        return values;
    }
    static uint32_t StateHash(::Animator* animator)
    {
        AnimatorStateInfo info;
        return animator->GetCurrentAnimatorStateInfo(0, info) ? uint32_t(info.m_ShortNameHash) : 0;
    }

    GenericAnimationBindingCache m_Cache;
};

TEST_F(SelectableAnimatorTest, APressSetsThePressedTriggerAndResetsTheOthers)
{
    NewEventSystem();
    ::Animator* animator = nullptr;
    Selectable* control = NewAnimatedControl(true, &animator);
    ASSERT_TRUE(animator->HasBoundPlayables());
    control->OnPointerEnter(NewPointer(PointerButton::Left));
    EXPECT_EQ(Triggers(animator), "0100") << "hovered";
    control->OnPointerDown(NewPointer(PointerButton::Left));
    EXPECT_EQ(Triggers(animator), "0010") << "pressed: the highlighted trigger went";
    StepAnimatorFrame(0.1f);
    EXPECT_EQ(StateHash(animator), ControllerNameHash("Pressed")) << "the next frame's state";
}

TEST_F(SelectableAnimatorTest, AnAnimatorWithoutPlayablesDisabledOrInactiveIsNotTouched)
{
    // The engine's own setters answer such an animator with "not bound" and no log line, so what
    // shows here is that the looks run without a failure or a line, and that the animator, once
    // back, is still in its first state: no pressed trigger reached it.
    struct Case
    {
        const char* what;
        bool controller;
        void (*spoil)(::Animator*, bool back);
        const char* triggersBack;
    } cases[] = {
        {"no controller, nothing bound", false, [](::Animator*, bool) {}, ""},
        {"disabled", true, [](::Animator* a, bool back) { a->SetEnabled(back); }, "0000"},
        // Activated again, the control's own enabling shows the normal look.
        {"inactive", true, [](::Animator* a, bool back) { a->GetGameObject().SetActive(back); }, "1000"},
    };
    for (const Case& c : cases)
    {
        ::Animator* animator = nullptr;
        Selectable* control = NewAnimatedControl(c.controller, &animator);
        const size_t lines = Logged().size();
        c.spoil(animator, false);
        control->ApplyStateTransition(SelectionState::Pressed, false);
        control->ApplyStateTransition(SelectionState::Highlighted, true);
        EXPECT_EQ(Logged().size(), lines) << c.what;
        if (c.controller)
        {
            c.spoil(animator, true);
            StepAnimatorFrame(0.1f);
            EXPECT_EQ(Triggers(animator), c.triggersBack) << c.what;
            EXPECT_EQ(StateHash(animator), ControllerNameHash("Normal")) << c.what;
        }
        else
        {
            EXPECT_FALSE(animator->HasBoundPlayables()) << c.what;
        }
        Destroy(control->get_gameObject());
    }
}
} // namespace
} // namespace UITest
