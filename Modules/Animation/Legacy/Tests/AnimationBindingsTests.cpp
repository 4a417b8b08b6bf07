// The managed Animation and AnimationState through their typed face and the module's internal calls:
// every slot of the two classes has its native function, the calls reach the component and its
// states, and a dead component or state raises NullReferenceException.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Modules/Animation/Clip/Tests/AnimationClipTestSupport.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationBindings.h"
#include "Modules/Animation/Legacy/AnimationManager.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/Animation.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// The managed class of the one engine class these calls hand out.
ScriptingClassPtr ManagedClassOfNativeType(const ObjectTypeInfo* type)
{
    return type == AnimationClip::GetClassTypeRecord() ? OrvixEngine::AnimationClip::ManagedClass() : nullptr;
}

// Gives each test a handle backend, a class lookup, an animation manager and registered internal
// calls on top of the clip fixture. Global state that was there before is put back: the saved
// scripting classes are restored, and the manager is cleaned up only if this fixture created it.
class AnimationBindingsTest : public AnimationClipTest
{
protected:
    void SetUp() override
    {
        AnimationClipTest::SetUp();
        InstallScriptingGCHandleBackend();
        ScriptingManagerSeam seam;
        seam.getClassForNativeType = &ManagedClassOfNativeType;
        SetScriptingManagerSeam(&seam);
        // Once InitializeAnimationManager has run, the pointer no longer tells who created the
        // manager, so this is read first.
        m_OwnManager = GetAnimationManager() == nullptr;
        InitializeAnimationManager();
        // A copy, not a reference: the global record is changed right after, and TearDown writes
        // this copy back.
        m_SavedClasses = GetAnimationScriptingClasses();
        GetAnimationScriptingClasses().animationState = OrvixEngine::AnimationState::ManagedClass();
        RegisterAnimationBindings();
        ScriptingRuntime::RegisterInternalCalls();
        // Filling the class list the first time reports the module classes this test does not define.
        m_Log.reset();
        m_Log = std::make_unique<LogCapture>();
    }
    void TearDown() override
    {
        // The base fixture goes first, while the manager, the class lookup and the handle backend
        // are still in place; they are taken away only afterwards.
        AnimationClipTest::TearDown();
        GetAnimationScriptingClasses() = m_SavedClasses;
        if (m_OwnManager)
            CleanupAnimationManager();
        SetScriptingManagerSeam(nullptr);
        RemoveScriptingGCHandleBackend();
    }

    // A legacy clip of one second moving "child".
    static AnimationClip* LegacyClip(const char* name)
    {
        AnimationClip* clip = NewClip(name);
        clip->m_Legacy = true;
        clip->m_FloatCurves.push_back(MakeFloatCurveRecord(
            "m_Speed", "child", AnimatedTestComponent::GetClassTypeRecord(), {{0.0f, 1.0f}, {1.0f, 2.0f}}));
        // The fields are filled in by hand, then AwakeAfterLoad is called as after a load; the
        // keys at 0 and 1 make the clip one second long.
        clip->AwakeAfterLoad(0);
        return clip;
    }

    // The component with the clips on a new game object, and its managed wrapper.
    OrvixEngine::Animation* ManagedAnimation(std::initializer_list<AnimationClip*> clips, Animation*& native)
    {
        GameObject* owner = GameObjectWorld::NewGameObject("walker");
        native = NewObject<Animation>();
        for (AnimationClip* clip : clips)
            native->m_Animations.push_back(PPtr<AnimationClip>(clip));
        native->m_Animation = PPtr<AnimationClip>(*clips.begin());
        native->m_PlayAutomatically = false;
        owner->AddComponentInternal(native);
        native->AwakeAfterLoad(0);
        KestromObject* wrapper = CreateScriptingObject(OrvixEngine::Animation::ManagedClass());
        // Without this link the calls made on the wrapper would find no native component.
        BindScriptingWrapperToObject(wrapper, native);
        return static_cast<OrvixEngine::Animation*>(wrapper);
    }

    bool m_OwnManager = false;
    AnimationScriptingClasses m_SavedClasses = {};
};

KestromString* Text(const char* text)
{
    return KestromStringFromUTF8(text);
}
} // namespace

TEST_F(AnimationBindingsTest, EverySlotOfTheManagedClassesHasItsNativeFunction)
{
    OrvixEngine::Animation::ManagedClass();
    int found = 0;
    // Walks the declared slots rather than a list kept here, so a slot added to one of the three
    // classes is checked too and changes the count below.
    for (const InternalCallSlot* slot : InternalCallSlot::All())
    {
        const std::string name = slot->Name();
        // rfind with position 0 is a prefix test; the :: keeps Animation from also matching
        // AnimationState and AnimationClip.
        if (name.rfind("OrvixEngine.Animation::", 0) != 0 && name.rfind("OrvixEngine.AnimationState::", 0) != 0 &&
            name.rfind("OrvixEngine.AnimationClip::", 0) != 0)
            continue;
        ++found;
        if (name.rfind("OrvixEngine.AnimationClip::", 0) == 0)
            continue; // the clip's calls register with the clips
        EXPECT_NE(RuntimeLookupInternalCall(name.c_str()), nullptr) << slot->Signature() << " has no native function";
    }
    EXPECT_EQ(found, 13) << "eight calls of Animation, three of AnimationState, the clip's length and constructor";
}

TEST_F(AnimationBindingsTest, ScriptsPlayStopAndReachTheStates)
{
    AnimationClip* walk = LegacyClip("walk");
    AnimationClip* jump = LegacyClip("jump");
    Animation* native = nullptr;
    OrvixEngine::Animation* animation = ManagedAnimation({walk, jump}, native);

    EXPECT_EQ(animation->GetStateCount(), 2);
    EXPECT_FALSE(animation->get_isPlaying());
    // A name without a state returns false and logs a message; no exception is raised.
    EXPECT_FALSE(animation->Play(Text("run"))) << "no state has the name";
    EXPECT_EQ(m_Log->Messages(),
              (std::vector<std::string>{
                  "The animation state run could not be played because it couldn't be found!\nPlease attach an "
                  "animation clip with the name 'run' or call this function only for existing animations."}));
    // jump is enabled although walk is the default clip: the name decides.
    EXPECT_TRUE(animation->Play(Text("jump"), OrvixEngine::PlayMode::StopAll));
    EXPECT_TRUE(native->GetState(core::string("jump"))->IsEnabled());
    EXPECT_TRUE(animation->get_isPlaying());
    animation->Stop();
    EXPECT_FALSE(animation->get_isPlaying());
    EXPECT_TRUE(animation->Play()) << "the default clip, walk";
    EXPECT_TRUE(native->GetState(core::string("walk"))->IsEnabled());

    OrvixEngine::AnimationState* state = animation->get_Item(Text("jump"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(animation->get_Item(Text("jump")), state) << "one managed state per state";
    // Index 1 is jump, the second clip passed in, and it gives the same managed object as the
    // lookup by name.
    EXPECT_EQ(animation->GetStateAtIndex(1), state);
    EXPECT_EQ(animation->get_Item(Text("run")), nullptr);
    EXPECT_EQ(state->get_length(), 1.0f);
    state->set_speed(-1.0f);
    state->set_time(0.25f);
    AnimationState* jumping = native->GetState(core::string("jump"));
    // The setters are called on the managed object and the values read back from the native state,
    // so a wrapper keeping its own copy would fail here.
    EXPECT_EQ(jumping->GetSpeed(), -1.0f);
    EXPECT_EQ(jumping->GetTime(), 0.25);

    OrvixEngine::AnimationClip* clip = animation->get_clip();
    ASSERT_NE(clip, nullptr);
    // The managed clip is unwrapped to its native pointer, which must be the first clip, the
    // default one.
    EXPECT_EQ(GetCachedPtrFromScriptingObject(clip), walk);
}

TEST_F(AnimationBindingsTest, AStateIndexOutsideTheStatesLogsAndGivesNull)
{
    Animation* native = nullptr;
    OrvixEngine::Animation* animation = ManagedAnimation({LegacyClip("walk")}, native);
    // One state exists, so 0 is the sole valid index: -1 lies below it, 1 is the first past the
    // end and 7 is well beyond.
    for (int32_t index : {-1, 1, 7})
    {
        SCOPED_TRACE(index);
        // The log builds up over the loop, so the count is compared with the one before the call.
        const size_t logged = LogCount("Animation State out of bounds!");
        EXPECT_EQ(animation->GetStateAtIndex(index), nullptr);
        EXPECT_EQ(LogCount("Animation State out of bounds!"), logged + 1);
    }
    EXPECT_NE(animation->GetStateAtIndex(0), nullptr);
}

TEST_F(AnimationBindingsTest, ADeadComponentOrStateRaisesNullReference)
{
    Animation* native = nullptr;
    OrvixEngine::Animation* animation = ManagedAnimation({LegacyClip("walk")}, native);
    // Taken while the component is alive; the managed object outlives the destruction below and is
    // then used by the last three calls of the table.
    OrvixEngine::AnimationState* state = animation->get_Item(Text("walk"));
    ASSERT_NE(state, nullptr);
    DestroyObjectImmediate(native, false);
    // Lambdas without captures convert to plain function pointers, which lets calls of differing
    // signatures share one table. Each takes both objects and uses one of them.
    const struct
    {
        const char* name;
        void (*call)(OrvixEngine::Animation*, OrvixEngine::AnimationState*);
    } calls[] = {
        {"Play", [](OrvixEngine::Animation* a, OrvixEngine::AnimationState*) { a->Play(Text("walk")); }},
        {"Play default", [](OrvixEngine::Animation* a, OrvixEngine::AnimationState*) { a->Play(); }},
        {"Stop", [](OrvixEngine::Animation* a, OrvixEngine::AnimationState*) { a->Stop(); }},
        {"isPlaying", [](OrvixEngine::Animation* a, OrvixEngine::AnimationState*) { a->get_isPlaying(); }},
        {"state by name", [](OrvixEngine::Animation* a, OrvixEngine::AnimationState*) { a->get_Item(Text("walk")); }},
        {"state by index", [](OrvixEngine::Animation* a, OrvixEngine::AnimationState*) { a->GetStateAtIndex(0); }},
        {"state count", [](OrvixEngine::Animation* a, OrvixEngine::AnimationState*) { a->GetStateCount(); }},
        {"clip", [](OrvixEngine::Animation* a, OrvixEngine::AnimationState*) { a->get_clip(); }},
        {"a state of the destroyed component: time",
         [](OrvixEngine::Animation*, OrvixEngine::AnimationState* s) { s->set_time(0.5f); }},
        {"speed", [](OrvixEngine::Animation*, OrvixEngine::AnimationState* s) { s->set_speed(2.0f); }},
        {"length", [](OrvixEngine::Animation*, OrvixEngine::AnimationState* s) { s->get_length(); }},
    };
    for (const auto& c : calls)
    {
        SCOPED_TRACE(c.name);
        // EXPECT_EQ does not end the loop, so one run shows each call that fails to raise.
        EXPECT_EQ(CatchRaised([&] { c.call(animation, state); }).className, "NullReferenceException");
    }
}
