// Action conditions: the fraction condition's lists, the component condition's guards, and the
// action's condition following its kind through the game's class list.
#include <gtest/gtest.h>

#include "Game/Scripts/Actions/ComponentCondition.h"
#include "Game/Scripts/Actions/FractionCondition.h"
#include "Game/Scripts/Pieces/MergingPiece.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Game/Scripts/Tests/TestAction.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collision2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
// The collision's other collider, found by its instance ID; bodies are never found.
oe::Collider2D* s_OtherCollider = nullptr;
oe::Collider2D* ColliderFromID(int32_t id)
{
    return id != 0 ? s_OtherCollider : nullptr;
}
oe::Rigidbody2D* NoBodyFromID(int32_t)
{
    return nullptr;
}

class ActionConditionTest : public PieceWorld
{
protected:
    static EventArgs* ValueArgs(float v)
    {
        EventArgs* args = NewEventArgs();
        PutEventArg(args, EventArgKeys::kAmount, ManagedBox<float>(v));
        return args;
    }
    static FractionCondition* NewFractionCondition(std::vector<float> accepted, std::vector<float> rejected)
    {
        auto* condition = OrvixEngine::ScriptableObject::CreateInstance<FractionCondition>();
        for (float v : accepted)
            condition->accepted->Add(v);
        for (float v : rejected)
            condition->rejected->Add(v);
        return condition;
    }
};

TEST_F(ActionConditionTest, FractionConditionWeighsBothLists)
{
    struct Case
    {
        std::vector<float> accepted, rejected;
        float v;
        bool passes;
    };
    const Case cases[] = {
        // Accepted only: the value must be one of them, within the tolerance.
        {{0.5f}, {}, 0.5004f, true},
        {{0.5f}, {}, 0.502f, false},
        {{0.5f}, {}, 0.25f, false},
        // Rejected only: every value but the rejected one passes.
        {{}, {0.25f}, 0.25f, false},
        {{}, {0.25f}, 0.2505f, false},
        {{}, {0.25f}, 0.252f, true},
        {{}, {0.25f}, 0.5f, true},
        // Both: a value in neither list passes, a rejected one only when it is also accepted.
        {{0.5f}, {0.25f}, 0.75f, true},
        {{0.5f}, {0.25f}, 0.25f, false},
        {{0.5f}, {0.25f}, 0.5f, true},
        {{0.25f}, {0.25f}, 0.25f, true},
        // Neither: everything passes.
        {{}, {}, 0.1f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionCondition::Check(NewFractionCondition(c.accepted, c.rejected), ValueArgs(c.v)), c.passes)
            << "v = " << c.v;
}

TEST_F(ActionConditionTest, FractionConditionWithoutAValueRefusesAndLogs)
{
    FractionCondition* condition = NewFractionCondition({0.5f}, {});
    EXPECT_FALSE(ActionCondition::Check(condition, NewEventArgs()));
    EXPECT_EQ(CountLogged(kMissingValueMessage), 1);
    // Without lists the value is not even read.
    EXPECT_TRUE(ActionCondition::Check(NewFractionCondition({}, {}), NewEventArgs()));
    EventArgs* counted = NewEventArgs();
    PutEventArg(counted, EventArgKeys::kAmount, ManagedBox<int32_t>(1));
    EXPECT_EQ(CatchRaised([&] { ActionCondition::Check(condition, counted); }).className, "InvalidCastException");
}

TEST_F(ActionConditionTest, ComponentConditionNeedsACollisionOnlyWhenItNamesAClass)
{
    auto* condition = OrvixEngine::ScriptableObject::CreateInstance<ComponentCondition>();
    EXPECT_TRUE(ActionCondition::Check(condition, NewEventArgs()));
    condition->componentName = KestromStringFromUTF8("Rigidbody2D");
    EXPECT_FALSE(ActionCondition::Check(condition, NewEventArgs()));
    EventArgs* notACollision = NewEventArgs();
    PutEventArg(notACollision, EventArgKeys::kCollision, ManagedBox<float>(1.0f));
    EXPECT_EQ(CatchRaised([&] { ActionCondition::Check(condition, notACollision); }).className,
              "NullReferenceException");
}

TEST_F(ActionConditionTest, ComponentConditionAsksTheCollisionsOtherObjectForTheClassOrABase)
{
    const InternalCallEntry calls[] = {
        InternalCallOf("OrvixEngine.Physics2D::GetColliderFromInstanceID", &ColliderFromID),
        InternalCallOf("OrvixEngine.Physics2D::GetRigidbodyFromInstanceID", &NoBodyFromID),
    };
    RegisterInternalCallTable(calls);
    InternalCallSlot::ForgetAllResolved();
    oe::GameObject* other = NewObject("other");
    s_OtherCollider = m_Fakes->Add<oe::Collider2D>(other);
    // Inactive, so the piece does not start: only its class is asked for.
    other->SetActive(false);
    other->AddComponent<MergingPiece>();
    auto* collision = static_cast<oe::Collision2D*>(KestromAllocateObject(oe::Collision2D::ManagedClass()));
    collision->m_ColliderID = 1;
    EventArgs* args = NewEventArgs();
    PutEventArg(args, EventArgKeys::kCollision, collision);

    const struct
    {
        const char* componentName;
        bool passes;
    } cases[] = {
        {"MergingPiece", true},
        // A base class names the component too.
        {"PiecePhysics", true},
        {"MonoBehaviour", true},
        // A sibling class or a derived one does not.
        {"PieceBehaviour", false},
        {"SoundingPiece", false},
        {"mergingpiece", false},
    };
    auto* condition = OrvixEngine::ScriptableObject::CreateInstance<ComponentCondition>();
    for (const auto& c : cases)
    {
        condition->componentName = KestromStringFromUTF8(c.componentName);
        EXPECT_EQ(ActionCondition::Check(condition, args), c.passes) << c.componentName;
    }
    s_OtherCollider = nullptr;
}

TEST_F(ActionConditionTest, TheConditionFollowsTheKind)
{
    TestAction* action = TestAction::New();
    EXPECT_TRUE(ActionAsset::Accepts(action, ValueArgs(0.3f)));

    action->conditionKind = ConditionKind::FractionCondition;
    ActionAsset::SyncStrategy(action);
    auto* fraction = ManagedAs<FractionCondition>(action->condition);
    ASSERT_NE(fraction, nullptr);
    fraction->accepted->Add(0.5f);
    EXPECT_FALSE(ActionAsset::Accepts(action, ValueArgs(0.3f)));
    EXPECT_TRUE(ActionAsset::Accepts(action, ValueArgs(0.5f)));
    // The same kind again keeps the condition and its settings.
    ActionAsset::SyncStrategy(action);
    EXPECT_EQ(action->condition, fraction);
    EXPECT_EQ(fraction->accepted->get_Count(), 1);

    action->conditionKind = ConditionKind::ComponentCondition;
    ActionAsset::SyncStrategy(action);
    EXPECT_NE(ManagedAs<ComponentCondition>(action->condition), nullptr);
    // Back to the fraction kind: a fresh condition with default settings.
    action->conditionKind = ConditionKind::FractionCondition;
    ActionAsset::SyncStrategy(action);
    auto* fresh = ManagedAs<FractionCondition>(action->condition);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, fraction);
    EXPECT_EQ(fresh->accepted->get_Count(), 0);

    // A kind the game registered no class for leaves no condition, so the action accepts.
    action->conditionKind = ConditionKind(99);
    ActionAsset::SyncStrategy(action);
    EXPECT_EQ(action->condition, nullptr);
    EXPECT_TRUE(ActionAsset::Accepts(action, ValueArgs(0.3f)));
    action->conditionKind = ConditionKind::FractionCondition;
    ActionAsset::SyncStrategy(action);
    action->conditionKind = ConditionKind::None;
    ActionAsset::SyncStrategy(action);
    EXPECT_EQ(action->condition, nullptr);
}
} // namespace
