// The animation module's managed side over stand-in engine calls (recorded here): a new animation
// event's texts and source and its record's field places, the state enumerator, the animator's
// forwarding (play by name on layer -1 from negative infinity, the state information's length) and
// the playable wrappers' equality and handle checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/AnimationModule/Animation.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/AnimationPlayables.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/Animator.h"
#include "Runtime/Mono/ManagedApi/CoreModule/OrvixException.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using namespace OrvixEngine;
using Playables::PlayableHandle;

// The legacy animation's states: s_StateCount of them, raising as the engine does out of range.
int32_t s_StateCount = 3;
std::vector<AnimationState*> s_States;

int32_t StateCount(Animation*)
{
    return s_StateCount;
}

AnimationState* StateAtIndex(Animation*, int32_t index)
{
    if (index < 0 || index >= s_StateCount)
        KestromThrow(OrvixException::New(KestromStringFromUTF8("Animation State out of bounds!")));
    return s_States[size_t(index)];
}

// The animator's engine side: what the last Play received, and a state whose length is 2.5 s.
struct PlayCall
{
    int32_t hash = 0, layer = 0;
    float normalizedTime = 0.0f;
} s_LastPlay;

void RecordPlay(Animator*, int32_t hash, int32_t layer, float normalizedTime)
{
    s_LastPlay = {hash, layer, normalizedTime};
}

int32_t FakeHash(KestromString* name)
{
    return name == nullptr ? 0 : 1000 + name->length;
}

AnimatorStateInfo StateInfo(Animator*, int32_t layer)
{
    AnimatorStateInfo info = {};
    info.m_Name = layer;
    info.m_Length = 2.5f;
    return info;
}

// Playables: the one live node is an offset playable at version 3.
int s_LiveNode = 0;
bool IsLive(PlayableHandle* handle)
{
    return handle->m_Handle == &s_LiveNode && handle->m_Version == 3;
}

ManagedSystemType* TypeOfLiveNode(PlayableHandle*)
{
    return TypeOf<Animations::AnimationOffsetPlayable>();
}

class AnimatorApiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterInternalCall("OrvixEngine.Animation::GetStateCount", reinterpret_cast<const void*>(&StateCount));
        RegisterInternalCall("OrvixEngine.Animation::GetStateAtIndex", reinterpret_cast<const void*>(&StateAtIndex));
        RegisterInternalCall("OrvixEngine.Animator::Play", reinterpret_cast<const void*>(&RecordPlay));
        RegisterInternalCall("OrvixEngine.Animator::StringToHash", reinterpret_cast<const void*>(&FakeHash));
        RegisterInternalCall("OrvixEngine.Animator::GetCurrentAnimatorStateInfo",
                             reinterpret_cast<const void*>(&StateInfo));
        RegisterInternalCall("OrvixEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal",
                             reinterpret_cast<const void*>(&IsLive));
        RegisterInternalCall("OrvixEngine.Playables.PlayableHandle::INTERNAL_CALL_GetPlayableTypeOf",
                             reinterpret_cast<const void*>(&TypeOfLiveNode));
    }
    void SetUp() override
    {
        s_StateCount = 3;
        s_States.clear();
        for (int i = 0; i < 3; ++i)
            s_States.push_back(static_cast<AnimationState*>(KestromAllocateObject(AnimationState::ManagedClass())));
        s_LastPlay = {};
    }
};

TEST_F(AnimatorApiTest, ANewAnimationEventHasEmptyTextsAndSourceZeroAndTheEnginesFieldPlaces)
{
    AnimationEvent* event = AnimationEvent::New();
    ASSERT_NE(event->m_FunctionName, nullptr);
    ASSERT_NE(event->m_StringParameter, nullptr);
    EXPECT_EQ(event->m_FunctionName->length, 0);
    EXPECT_EQ(event->m_StringParameter->length, 0);
    EXPECT_EQ(event->m_Source, 0);
    EXPECT_EQ(event->m_StateSender, nullptr);
    EXPECT_EQ(event->m_AnimatorStateInfo.m_Length, 0.0f);

    // The engine writes the fields by name: each at its place in the engine's order and widths.
    const struct
    {
        const char* name;
        int32_t offset;
    } fields[] = {{"m_Time", 16},
                  {"m_FunctionName", 24},
                  {"m_StringParameter", 32},
                  {"m_ObjectReferenceParameter", 40},
                  {"m_FloatParameter", 48},
                  {"m_IntParameter", 52},
                  {"m_MessageOptions", 56},
                  {"m_Source", 60},
                  {"m_StateSender", 64},
                  {"m_AnimatorStateInfo", 72},
                  {"m_AnimatorClipInfo", 108}};
    const KestromClass* klass = AnimationEvent::ManagedClass();
    ASSERT_EQ(klass->fields.size(), std::size(fields));
    for (size_t i = 0; i < std::size(fields); ++i)
    {
        EXPECT_EQ(klass->fields[i]->name, fields[i].name) << i;
        EXPECT_EQ(klass->fields[i]->offset, fields[i].offset) << fields[i].name;
    }
}

TEST_F(AnimatorApiTest, TheStateEnumeratorYieldsEveryStateInIndexOrderAskingTheCountEachStep)
{
    Animation* animation = static_cast<Animation*>(KestromAllocateObject(Animation::ManagedClass()));
    Animation::Enumerator* states = animation->GetEnumerator();
    std::vector<KestromObject*> seen;
    while (states->MoveNext())
        seen.push_back(states->get_Current());
    ASSERT_EQ(seen.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(seen[i], static_cast<KestromObject*>(s_States[i])) << i;

    // Past the end the current state is out of range; a reset starts over, and a state added
    // meanwhile is seen.
    const RaisedException past = CatchRaised([&] { states->get_Current(); });
    EXPECT_EQ(past.className, "OrvixException");
    EXPECT_EQ(past.message, "Animation State out of bounds!");
    states->Reset();
    s_States.push_back(static_cast<AnimationState*>(KestromAllocateObject(AnimationState::ManagedClass())));
    s_StateCount = 4;
    int steps = 0;
    while (states->MoveNext())
        ++steps;
    EXPECT_EQ(steps, 4);

    Animation::Enumerator* orphan = Animation::Enumerator::New(nullptr);
    EXPECT_EQ(CatchRaised([&] { orphan->MoveNext(); }).className, "NullReferenceException");
}

TEST_F(AnimatorApiTest, PlayByNamePassesTheHashOnLayerMinusOneFromNegativeInfinity)
{
    Animator* animator = static_cast<Animator*>(KestromAllocateObject(Animator::ManagedClass()));
    animator->PlayByName(KestromStringFromUTF8("Blink"));
    EXPECT_EQ(s_LastPlay.hash, 1005);
    EXPECT_EQ(s_LastPlay.layer, -1);
    EXPECT_TRUE(std::isinf(s_LastPlay.normalizedTime) && s_LastPlay.normalizedTime < 0);

    animator->PlayByName(KestromStringFromUTF8("Dim"), 2, 0.25f);
    EXPECT_EQ(s_LastPlay.hash, 1003);
    EXPECT_EQ(s_LastPlay.layer, 2);
    EXPECT_EQ(s_LastPlay.normalizedTime, 0.25f);
    EXPECT_EQ(Animator::StringToHash(nullptr), 0);
}

TEST_F(AnimatorApiTest, TheStateInformationsLengthIsItsFifthField)
{
    Animator* animator = static_cast<Animator*>(KestromAllocateObject(Animator::ManagedClass()));
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(1);
    EXPECT_EQ(info.m_Name, 1);
    EXPECT_EQ(info.get_length(), 2.5f);
    EXPECT_EQ(reinterpret_cast<const float*>(&info)[4], 2.5f);
    EXPECT_EQ(AnimatorStateInfo::LengthOfBoxed(ManagedBox(info)), 2.5f);
    EXPECT_EQ(CatchRaised([] { AnimatorStateInfo::LengthOfBoxed(nullptr); }).className, "NullReferenceException");
}

TEST_F(AnimatorApiTest, PlayableWrappersCompareHandlesAndRefuseAPlayableOfAnotherType)
{
    using namespace Animations;
    const PlayableHandle live{&s_LiveNode, 3};
    AnimationOffsetPlayable a{}, b{};
    a.Construct(live);
    b.Construct(live);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.Equals(AnimationOffsetPlayable::get_Null()));
    EXPECT_EQ(AnimationOffsetPlayable::get_Null().GetHandle().m_Version, 10);

    // The live node is an offset playable: a layer mixer refuses it; a handle that is not valid is
    // stored unchecked.
    AnimationLayerMixerPlayable mixer{};
    EXPECT_EQ(CatchRaised([&] { mixer.Construct(live); }).className, "InvalidCastException");
    const PlayableHandle stale{&s_LiveNode, 4};
    mixer.Construct(stale);
    EXPECT_TRUE(PlayableHandle::op_Equality(mixer.GetHandle(), stale));

    // A controller wrapper takes one valid handle only (the type check comes second).
    AnimatorControllerPlayable controller{};
    controller.Construct(stale);
    controller.SetHandle(stale);
    EXPECT_TRUE(PlayableHandle::op_Equality(controller.GetHandle(), stale));
    EXPECT_EQ(CatchRaised([&] { controller.SetHandle(live); }).className, "InvalidCastException");
    controller.m_Handle = live;
    EXPECT_EQ(CatchRaised([&] { controller.SetHandle(stale); }).className, "InvalidOperationException");
}
} // namespace
