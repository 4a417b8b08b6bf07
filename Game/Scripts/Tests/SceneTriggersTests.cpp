// The random animator trigger and the joint watcher, over a stand-in animator and delayed calls.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Game/Scripts/Screens/SceneTriggers.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Runtime/Core/Utilities/Random.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
std::vector<std::pair<std::string, bool>> s_Bools;
std::vector<std::string> s_Triggers;
std::vector<std::pair<std::string, float>> s_Invokes;

void SetBool(oe::Animator*, KestromString* name, bool value)
{
    s_Bools.emplace_back(KestromStringToUTF8(name), value);
}
void SetTrigger(oe::Animator*, KestromString* name)
{
    s_Triggers.push_back(KestromStringToUTF8(name));
}
// Only notes the request. Nothing is ever called after the delay, so a test that wants the delayed
// method to run has to call it itself.
void InvokeLater(oe::MonoBehaviour*, KestromString* name, float delay)
{
    s_Invokes.emplace_back(KestromStringToUTF8(name), delay);
}

class SceneTriggersTest : public PieceWorld
{
protected:
    void SetUp() override
    {
        PieceWorld::SetUp();
        s_Bools.clear();
        s_Triggers.clear();
        s_Invokes.clear();
        const InternalCallEntry calls[] = {
            InternalCallOf("OrvixEngine.Animator::SetBoolString", &SetBool),
            InternalCallOf("OrvixEngine.Animator::SetTriggerString", &SetTrigger),
            InternalCallOf("OrvixEngine.MonoBehaviour::Invoke", &InvokeLater),
        };
        RegisterInternalCallTable(calls);
        InternalCallSlot::ForgetAllResolved();
    }

    // Makes a trigger on an object that already has an animator. The flags are set before Start is
    // called by hand, because Start acts on them at once: it sets the animator's bool and may ask
    // for the first delayed call.
    RandomTrigger* NewTrigger(bool flagOn, bool repeat)
    {
        oe::GameObject* object = NewObject("blinker");
        m_Fakes->Add<oe::Animator>(object);
        auto* trigger = object->AddComponent<RandomTrigger>();
        trigger->flagOn = flagOn;
        trigger->repeat = repeat;
        trigger->Start();
        return trigger;
    }
};

TEST_F(SceneTriggersTest, ARandomTriggerFiresOnlyWhenOnAndRepeating)
{
    const struct
    {
        bool flagOn, repeat;
        size_t invokes;
    } cases[] = {{false, true, 0}, {true, false, 0}, {false, false, 0}, {true, true, 1}};
    for (const auto& c : cases)
    {
        // SetUp runs once for the whole test and not for each case, so the records of the previous
        // case must go before the counts are checked.
        s_Bools.clear();
        s_Invokes.clear();
        NewTrigger(c.flagOn, c.repeat);
        // An ASSERT, because the next line reads the first element and must not run on an empty
        // list.
        ASSERT_EQ(s_Bools.size(), 1u);
        EXPECT_EQ(s_Bools[0].second, c.flagOn);
        EXPECT_EQ(s_Invokes.size(), c.invokes) << c.flagOn << c.repeat;
    }
}

TEST_F(SceneTriggersTest, FiringSetsItsTriggerAndCallsItselfAgain)
{
    // A fixed seed makes the random delays the same in every run.
    GetGlobalRand().SetSeed(3);
    RandomTrigger* trigger = NewTrigger(true, true);
    ASSERT_EQ(s_Invokes.size(), 1u);
    EXPECT_EQ(s_Invokes[0].first, RandomTrigger::kTriggerName);
    EXPECT_GE(s_Invokes[0].second, 4.0f);
    EXPECT_LE(s_Invokes[0].second, 16.0f);
    // Stands in for the delayed calls, which are only recorded: fifty calls must give fifty
    // triggers.
    for (int32_t i = 0; i < 50; ++i)
        trigger->Fire();
    EXPECT_EQ(s_Triggers.size(), 50u);
    EXPECT_EQ(s_Triggers[0], RandomTrigger::kTriggerName);
    // Starts at 1 because entry 0 is the delay asked for by Start, between 4 and 16. The delays
    // asked for by Fire lie between 9 and 25.
    for (size_t i = 1; i < s_Invokes.size(); ++i)
    {
        EXPECT_GE(s_Invokes[i].second, 9.0f);
        EXPECT_LE(s_Invokes[i].second, 25.0f);
    }
}

TEST_F(SceneTriggersTest, AJointWatcherRemovesItsObjectOnceTheBodyIsGone)
{
    oe::GameObject* held = NewObject("held");
    oe::GameObject* body = NewObject("body");
    auto* joint = m_Fakes->Add<oe::Joint2D>(held);
    FakeComponents::Of(joint).connectedBody = m_Fakes->Add<oe::Rigidbody2D>(body);
    auto* watcher = held->AddComponent<JointWatcher>();
    watcher->Start();
    watcher->Update();
    // Destruction takes effect with the frame, so one must pass before the check can show that the
    // object was spared.
    RunFrame();
    EXPECT_TRUE(oe::Object::op_Implicit(held));
    // Only the joint's link is cleared; the body's object stays in the scene. The missing link
    // alone must make the watcher remove its own object.
    FakeComponents::Of(joint).connectedBody = nullptr;
    watcher->Update();
    RunFrame();
    EXPECT_FALSE(oe::Object::op_Implicit(held));
}
} // namespace
