// The generic binding cache: bindings made from names (generic animator curves, custom bindings by
// class), bound on a game object (its children's active state, native fields found through the
// class's type tree, custom bindings), and values read and written through them.
#include <gtest/gtest.h>

#include "Modules/Animation/Clip/Tests/AnimationClipTestSupport.h"
#include "Modules/Animation/Module/GenericAnimationBindingCache.h"
#include "Modules/Animation/Module/MotivraAnimation.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
// A custom binding of one float property, "fake.value", kept in the binding itself.
class FakeBinding : public PlayerAnimationBinding
{
public:
    // Reads and writes go to the binding's own members and ignore the bound curve, so a test can
    // follow a value through the cache without a real component.
    float GetFloatValue(const BoundCurve&) const override { return value; }
    bool SetFloatValue(const BoundCurve&, float v) const override
    {
        // The result tells whether the value changed: writing 4 over 0 gives true, writing 4 again
        // gives false.
        const bool changed = v != value;
        value = v;
        return changed;
    }
    void SetPPtrValue(const BoundCurve&, int32_t id) const override { reference = id; }
    int32_t GetPPtrValue(const BoundCurve&) const override { return reference; }
    bool GenerateBinding(const core::string& path, bool isPPtrCurve, GenericBinding& binding) const override
    {
        // Only a float curve of this one name is claimed; for other input the binding is left
        // untouched and the cache has to look elsewhere.
        if (path != "fake.value" || isPPtrCurve)
            return false;
        // BindValue accepts only this number, so a bind succeeds only if the cache carried the
        // attribute over from GenerateBinding.
        binding.attribute = 77;
        return true;
    }
    const ObjectTypeInfo* BindValue(Object*, const GenericBinding& binding, int32_t& index) const override
    {
        // An arbitrary index that the test expects to find again in the bound value's customIndex.
        index = 3;
        return binding.attribute == 77 ? &PseudoTypes::Float : nullptr;
    }

    // Mutable because the interface's setters are const.
    mutable float value = 0.0f;
    mutable int32_t reference = 0;
};

// Gives each test a root with one child, the animated component on the child, and a cache with
// nothing registered by an earlier test.
class BindingCacheTest : public AnimationClipTest
{
protected:
    void SetUp() override
    {
        AnimationClipTest::SetUp();
        root = GameObjectWorld::NewGameObject("root");
        child = GameObjectWorld::NewGameObject("child", root);
        component = NewObject<AnimatedTestComponent>();
        component->SetDefaultValues();
        child->AddComponentInternal(component);
    }

    GenericAnimationBindingCache cache;
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    AnimatedTestComponent* component = nullptr;
};
} // namespace

// Each row makes a binding from names and binds it on the child. The expected kind is 0 when
// nothing binds, and the target selects the checks that follow.
TEST_F(BindingCacheTest, NamesBindToActiveStateNativeFieldsAndCustomBindings)
{
    FakeBinding fake;
    // Registered for Behaviour but used below with a type derived from it, so the lookup must also
    // try base classes. The number 25 comes back as the kind of the bound value.
    cache.RegisterBinding(Behaviour::GetClassTypeRecord(), 25, &fake);
    enum Target
    {
        kNone,
        kChildActive,
        kSpeed,
        kVisible,
        kOffsetY,
        kFake,
    };
    const struct
    {
        const char* name;
        const ObjectTypeInfo* type;
        const char* path;
        const char* attribute;
        bool reference;
        int32_t kind;
        Target target;
    } cases[] = {
        {"a child's active state", GameObject::GetClassTypeRecord(), "child", "m_IsActive", false, 7, kChildActive},
        {"the root's own active state", GameObject::GetClassTypeRecord(), "", "m_IsActive", false, 0, kNone},
        {"a float field", AnimatedTestComponent::GetClassTypeRecord(), "child", "m_Speed", false, 5, kSpeed},
        {"a bool field", AnimatedTestComponent::GetClassTypeRecord(), "child", "m_Visible", false, 6, kVisible},
        {"a vector's float by its dotted path", AnimatedTestComponent::GetClassTypeRecord(), "child", "m_Offset.y",
         false, 5, kOffsetY},
        {"a reference curve on a float field", AnimatedTestComponent::GetClassTypeRecord(), "child", "m_Speed", true, 0,
         kNone},
        {"a float curve on a reference field", AnimatedTestComponent::GetClassTypeRecord(), "child", "m_Target", false,
         0, kNone},
        {"no such field", AnimatedTestComponent::GetClassTypeRecord(), "child", "m_Missing", false, 0, kNone},
        {"a custom binding of a base class", AnimatedTestComponent::GetClassTypeRecord(), "child", "fake.value", false,
         25, kFake},
        {"the component is not there", Transform::GetClassTypeRecord(), "child", "m_Speed", false, 0, kNone},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GenericBinding binding;
        cache.CreateGenericBinding(c.path, c.type, 0, c.attribute, c.reference, binding);
        BoundValue bound;
        // The child's transform is passed in every row, also for the root's active state. That row
        // differs from the first only by its empty path, so it is the path kept in the binding
        // that rules it out.
        const ObjectTypeInfo* type = cache.BindGeneric(binding, *GameObjectWorld::TransformOf(child), bound);
        EXPECT_EQ(bound.kind, c.kind);
        // The returned type is null exactly in the rows where nothing binds.
        EXPECT_EQ(type != nullptr, c.target != kNone);
        switch (c.target)
        {
        case kChildActive:
            EXPECT_EQ(type, &PseudoTypes::Bool);
            EXPECT_EQ(bound.targetObject, child);
            EXPECT_TRUE(SetBoundFloat(bound, 0.0f));
            EXPECT_FALSE(child->IsSelfActive());
            EXPECT_EQ(GetBoundFloat(bound), 0.0f);
            // For the active state a value clearly off zero means active, also a negative one.
            EXPECT_TRUE(SetBoundFloat(bound, -0.5f));
            EXPECT_TRUE(child->IsSelfActive());
            break;
        case kSpeed:
            // A native field is bound by its address inside the component, so a write reaches the
            // member with no further lookup.
            EXPECT_EQ(bound.targetAddress, &component->m_Speed);
            EXPECT_TRUE(SetBoundFloat(bound, 2.5f));
            // The same value again reports no change.
            EXPECT_FALSE(SetBoundFloat(bound, 2.5f));
            EXPECT_EQ(component->m_Speed, 2.5f);
            break;
        case kVisible:
            EXPECT_EQ(bound.targetAddress, &component->m_Visible);
            EXPECT_TRUE(SetBoundFloat(bound, 0.001f)) << "within 0.001 of 0 is false";
            EXPECT_FALSE(component->m_Visible);
            // Just past the limit on the negative side the field turns true again, so the distance
            // from zero counts and not the sign.
            EXPECT_TRUE(SetBoundFloat(bound, -0.0011f));
            EXPECT_TRUE(component->m_Visible);
            break;
        case kOffsetY:
            // The dotted path leads to the member inside the vector, not to the start of the
            // vector.
            EXPECT_EQ(bound.targetAddress, &component->m_Offset.y);
            break;
        case kFake:
            EXPECT_EQ(bound.customBinding, &fake);
            EXPECT_EQ(bound.customIndex, 3);
            EXPECT_TRUE(SetBoundFloat(bound, 4.0f));
            EXPECT_EQ(GetBoundFloat(bound), 4.0f);
            // Object values take the other pair of methods of the custom binding, so the 12 lands
            // in its reference and leaves the float alone.
            SetBoundObject(bound, 12);
            EXPECT_EQ(GetBoundObject(bound), 12);
            break;
        case kNone:
            EXPECT_EQ(bound.targetAddress, nullptr);
            break;
        }
    }
}

// An animator curve whose name is in the generic table gets custom type 8 and a table number as
// its attribute: "RootQ.w" gives 13 and "MotionT.x" gives 0. Other names keep custom type 0 and
// the CRC32 of the name. A reference curve keeps the hash even when its name is in the table.
TEST_F(BindingCacheTest, AnimatorCurvesOfTheGenericTableBecomeCustomTypeEight)
{
    const struct
    {
        const char* attribute;
        bool reference;
        uint8_t customType;
        uint32_t attributeValue;
    } cases[] = {
        {"RootQ.w", false, 8, 13},
        {"MotionT.x", false, 8, 0},
        {"Spine Front-Back", false, 8, 42},
        {"LeftHand.Thumb.1 Stretched", false, 8, 97},
        {"RightShoulderTDOF.z", false, 8, 160},
        // A parameter of the controller, not a generic curve: the hash stays.
        {"Speed", false, 0, ComputeCRC32("Speed", 5)},
        {"RootQ.w", true, 0, ComputeCRC32("RootQ.w", 7)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        GenericBinding binding;
        cache.CreateGenericBinding("", AnimatorType(), 0, c.attribute, c.reference, binding);
        EXPECT_EQ(binding.customType, c.customType);
        EXPECT_EQ(binding.attribute, c.attributeValue);
        EXPECT_EQ(binding.typeID, kClassIDAnimator);
    }
    // A binding without a class keeps its hashes and binds nothing.
    GenericBinding none;
    // Path and script are still filled in without a class, but the type ID stays -1, and binding
    // such a value returns null.
    cache.CreateGenericBinding("a/b", nullptr, 5, "x", false, none);
    EXPECT_EQ(none.path, ComputeCRC32("a/b", 3));
    EXPECT_EQ(none.script, 5);
    EXPECT_EQ(none.typeID, -1);
    BoundValue bound;
    EXPECT_EQ(cache.BindGeneric(none, *GameObjectWorld::TransformOf(child), bound), nullptr);
}

// Works on the installed module object and not on the fixture's cache, so it must leave the global
// slot as it found it.
TEST_F(BindingCacheTest, TheModuleObjectKeepsBindingsInItsCacheAndAnswersClipTables)
{
    // Kept because creating the module object replaces what is in the slot and destroying it
    // leaves null there. The last line puts this one back for later tests.
    IAnimation* previous = GetIAnimation();
    CreateMotivraAnimation();
    IAnimation* animation = GetIAnimation();
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation, previous);
    FakeBinding fake;
    animation->RegisterGenericBinding(AnimatedTestComponent::GetClassTypeRecord(), 26, &fake);
    // Registering through the interface has to reach the same cache that the global getter
    // returns.
    EXPECT_EQ(GetGenericAnimationBindingCache()->GetBinding(26), &fake);
    // The binding is a local object of this test, so the cache must not keep its address.
    animation->UnregisterGenericBinding(26);
    EXPECT_EQ(GetGenericAnimationBindingCache()->GetBinding(26), nullptr);

    AnimationClip* clip = NewClip();
    // The answer is the address of the clip's own member, not of a copy, so it is good only as
    // long as the clip lives.
    EXPECT_EQ(animation->GetClipBindingConstant(clip), &clip->m_ClipBindingConstant);
    EXPECT_EQ(animation->GetClipBindingConstant(nullptr), nullptr);
    const uint32_t bones[1] = {1};
    int16_t indices[1] = {7};
    EXPECT_FALSE(animation->GetSkeletonIndices(nullptr, bones, 1, indices)) << "no animator keeps a skeleton yet";
    DestroyMotivraAnimation();
    EXPECT_EQ(GetIAnimation(), nullptr);
    SetIAnimation(previous);
}
