// The component requirement table and map, and the removal check built on them.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/GameObjects/Tests/NamedTestComponents.h"

#include <set>

#include "Runtime/Objects/GameObjects/ComponentRequirementTable.h"
#include "Runtime/Objects/GameObjects/ComponentRequirements.h"

namespace
{
// Components registered under the names the table uses.

typedef NamedComponent<4> Transform;
typedef NamedComponent<50> Rigidbody2D;
typedef NamedComponent<230> Joint2D;
typedef NamedComponent<229> AnchoredJoint2D;
typedef NamedComponent<233> HingeJoint2D;
typedef NamedComponent<231> SpringJoint2D;
typedef NamedComponent<20> Camera;
typedef NamedComponent<124> FlareLayer;

// Decides which rows of the requirement table count in these tests, since a row needs both of its
// classes registered. Registering another class that the table names can change the usable total
// of 11 checked below.
class ComponentRequirementTest : public GameObjectTest
{
protected:
    // Joint2D and AnchoredJoint2D come before the classes that take their type records as base.
    void RegisterExtraClasses() override
    {
        const ObjectTypeInfo* component = TestComponent::GetClassTypeRecord();
        RegisterNamedComponent<Transform>("Transform", 4, component, false);
        RegisterNamedComponent<Rigidbody2D>("Rigidbody2D", 50, component, false);
        RegisterNamedComponent<Joint2D>("Joint2D", 230, component, true);
        RegisterNamedComponent<AnchoredJoint2D>("AnchoredJoint2D", 229, Joint2D::GetClassTypeRecord(), true);
        RegisterNamedComponent<HingeJoint2D>("HingeJoint2D", 233, AnchoredJoint2D::GetClassTypeRecord(), false);
        RegisterNamedComponent<SpringJoint2D>("SpringJoint2D", 231, AnchoredJoint2D::GetClassTypeRecord(), false);
        RegisterNamedComponent<Camera>("Camera", 20, component, false);
        RegisterNamedComponent<FlareLayer>("FlareLayer", 124, component, false);
    }

    // The set drops order and duplicates, so a pair listed twice would go unnoticed here. That is
    // why the size of the list itself is checked separately for SpringJoint2D.
    static std::set<std::string> RequiredNames(const ObjectTypeInfo* type)
    {
        std::set<std::string> names;
        for (const ObjectTypeInfo* required : GetRequiredComponents(type))
            names.insert(required->className);
        return names;
    }
};
} // namespace

TEST_F(ComponentRequirementTest, TableHasEveryRowAndOnlyRegisteredRowsCount)
{
    const ComponentRequirementTable table = GetComponentRequirementTable();
    // Stops the test on a different size, because the checks below read rows 76 and 31 by fixed
    // index.
    ASSERT_EQ(table.count, 95u);
    // Compares addresses: the row must hold the very type record under which the class was
    // registered, not just one with an equal name.
    EXPECT_EQ(table.rows[76].component, HingeJoint2D::GetClassTypeRecord());
    EXPECT_EQ(table.rows[76].required, Rigidbody2D::GetClassTypeRecord());
    // A class this build does not register keeps its name and is never numbered.
    EXPECT_STREQ(table.rows[31].component->className, "Joint");
    EXPECT_FALSE(table.rows[31].component->IsRegisteredAndNumbered());
    // Both sides of a row must be registered for it to count. Three single rows and four joints
    // with two rows each give 3 + 4 * 2 = 11.
    size_t usable = 0;
    for (size_t i = 0; i < table.count; ++i)
        usable +=
            table.rows[i].component->IsRegisteredAndNumbered() && table.rows[i].required->IsRegisteredAndNumbered();
    // Camera, FlareLayer, Rigidbody2D and the four joints (two rows each, HingeJoint2D and SpringJoint2D too).
    EXPECT_EQ(usable, 11u);
}

// Requirements come down from base classes but are not followed further: FlareLayer lists Camera
// and not the Transform that Camera needs. SpringJoint2D collects two rows each from itself,
// AnchoredJoint2D and Joint2D, six in all, which shrink to two entries. A null type gives an empty
// list.
TEST_F(ComponentRequirementTest, ClassesRequireWhatTheirBasesRequire)
{
    const struct
    {
        const ObjectTypeInfo* type;
        std::set<std::string> required;
    } cases[] = {
        {HingeJoint2D::GetClassTypeRecord(), {"Transform", "Rigidbody2D"}},
        {SpringJoint2D::GetClassTypeRecord(), {"Transform", "Rigidbody2D"}},
        {Joint2D::GetClassTypeRecord(), {"Transform", "Rigidbody2D"}},
        {Rigidbody2D::GetClassTypeRecord(), {"Transform"}},
        {FlareLayer::GetClassTypeRecord(), {"Camera"}},
        {Camera::GetClassTypeRecord(), {"Transform"}},
        {Transform::GetClassTypeRecord(), {}},
        {TestComponent::GetClassTypeRecord(), {}},
        {nullptr, {}},
    };
    // The label needs its own null check because the last row has no type to take a name from.
    for (const auto& c : cases)
        EXPECT_EQ(RequiredNames(c.type), c.required) << (c.type != nullptr ? c.type->className : "null");
    // A pair named by two rows appears once.
    EXPECT_EQ(GetRequiredComponents(SpringJoint2D::GetClassTypeRecord()).size(), 2u);
    // The first argument is the class that depends, the second the one it needs; swapping them
    // gives the opposite answer.
    EXPECT_TRUE(IsComponentRequiredBy(HingeJoint2D::GetClassTypeRecord(), Rigidbody2D::GetClassTypeRecord()));
    EXPECT_FALSE(IsComponentRequiredBy(Rigidbody2D::GetClassTypeRecord(), HingeJoint2D::GetClassTypeRecord()));
}

// CanRemoveComponent answers without removing anything, so the same components can be asked about
// repeatedly.
TEST_F(ComponentRequirementTest, RequiredComponentCannotBeRemovedWhileItIsTheOnlyOne)
{
    GameObject* gameObject = NewGameObject("go");
    Rigidbody2D* body = AddNew<Rigidbody2D>(gameObject, "body");
    HingeJoint2D* hinge = AddNew<HingeJoint2D>(gameObject, "hinge");
    // Starts with old text so that both outcomes are visible: a refusal must overwrite it, and a
    // permitted removal must leave it empty.
    core::string error("stale");
    EXPECT_FALSE(CanRemoveComponent(*body, &error));
    EXPECT_EQ(std::string(error.c_str()), "Can't remove Rigidbody2D because HingeJoint2D depends on it");
    EXPECT_TRUE(CanRemoveComponent(*hinge, &error));
    EXPECT_TRUE(error.empty());

    // AddComponent refuses a second Rigidbody2D, so this one is put in place with AddNew. With two
    // present, either may go, since the other still serves the joint. The error pointer may be
    // null.
    Rigidbody2D* second = AddNew<Rigidbody2D>(gameObject, "second");
    EXPECT_TRUE(CanRemoveComponent(*body, nullptr));
    EXPECT_TRUE(CanRemoveComponent(*second, nullptr));
}

TEST_F(ComponentRequirementTest, TransformAndDetachedComponentsCannotBeRemoved)
{
    GameObject* gameObject = NewGameObject("Hero");
    core::string error;
    EXPECT_FALSE(CanRemoveComponent(*TransformOf(gameObject), &error));
    EXPECT_EQ(std::string(error.c_str()),
              "Can't destroy Transform component of 'Hero'. If you want to destroy the game object, please call "
              "'Destroy' on the game object instead. Destroying the transform component is not allowed.");
    // A component without a game object is refused without a reason, so the old text has to be
    // cleared rather than kept.
    error = "stale";
    EXPECT_FALSE(CanRemoveComponent(*NewDetached<TestComponent>(), &error));
    EXPECT_TRUE(error.empty());
}

// Clearing must not lose requirements: the next query fills the map again and finds the one entry
// of FlareLayer, its Camera.
TEST_F(ComponentRequirementTest, MapIsRebuiltAfterBeingCleared)
{
    EXPECT_EQ(GetRequiredComponents(FlareLayer::GetClassTypeRecord()).size(), 1u);
    ClearComponentRequirementMap();
    EXPECT_EQ(GetRequiredComponents(FlareLayer::GetClassTypeRecord()).size(), 1u);
}
