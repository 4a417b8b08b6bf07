// Adding components under the conflict, single-instance and requirement rules,
// by type and by name, and creating game objects with named components.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/GameObjects/Tests/NamedTestComponents.h"

#include "Runtime/Objects/GameObjects/ComponentAddition.h"

namespace
{

typedef NamedComponent<54> Rigidbody;
typedef NamedComponent<50> Rigidbody2D;
typedef NamedComponent<53> Collider2D;
typedef NamedComponent<61> BoxCollider2D;
typedef NamedComponent<230> Joint2D;
typedef NamedComponent<229> AnchoredJoint2D;
typedef NamedComponent<233> HingeJoint2D;

// No class is registered as "Transform": the rows requiring it do not apply,
// and the test transform stands in for it.
class ComponentAdditionTest : public GameObjectTest
{
protected:
    // A base is registered before the classes derived from it, because its type record is passed
    // on as their base. The numbers equal the template arguments of the typedefs above. The last
    // argument marks a class as abstract: Collider2D has true here and is refused for that reason
    // in the refusal table below.
    void RegisterExtraClasses() override
    {
        const ObjectTypeInfo* component = TestComponent::GetClassTypeRecord();
        RegisterNamedComponent<Rigidbody>("Rigidbody", 54, component, false);
        RegisterNamedComponent<Rigidbody2D>("Rigidbody2D", 50, component, false);
        RegisterNamedComponent<Collider2D>("Collider2D", 53, component, true);
        RegisterNamedComponent<BoxCollider2D>("BoxCollider2D", 61, Collider2D::GetClassTypeRecord(), false);
        RegisterNamedComponent<Joint2D>("Joint2D", 230, component, true);
        RegisterNamedComponent<AnchoredJoint2D>("AnchoredJoint2D", 229, Joint2D::GetClassTypeRecord(), true);
        RegisterNamedComponent<HingeJoint2D>("HingeJoint2D", 233, AnchoredJoint2D::GetClassTypeRecord(), false);
    }

    // Walks the components by index, so comparing the result checks order as well as presence. The
    // transform created with the game object is included and comes first.
    static std::vector<std::string> ClassNames(const GameObject& gameObject)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
            names.push_back(gameObject.GetComponentAt(i)->GetTypeRecord()->className);
        return names;
    }
};
} // namespace

// HingeJoint2D needs a Rigidbody2D, which the new game object lacks, so one call must add two
// components and return the joint, not the body.
TEST_F(ComponentAdditionTest, RequiredComponentIsCreatedFirst)
{
    GameObject* gameObject = NewGameObject("go");
    // Drops whatever was reported while the game object was created, leaving just the two awakes
    // caused by the call below.
    TestEvents().clear();
    core::string error;
    Orvix::Component* joint = AddComponent(*gameObject, HingeJoint2D::GetClassTypeRecord(), &error);
    ASSERT_NE(nullptr, joint);
    // Each awakened once, as added at run time, the required one first.
    EXPECT_EQ((std::vector<std::string>{"c awake 4", "c awake 4"}), TestEvents());
    EXPECT_EQ(HingeJoint2D::GetClassTypeRecord(), joint->GetTypeRecord());
    EXPECT_EQ((std::vector<std::string>{"TestTransform", "Rigidbody2D", "HingeJoint2D"}), ClassNames(*gameObject));
    EXPECT_TRUE(error.empty());

    // Already there: nothing more is brought along.
    AddComponent(*gameObject, HingeJoint2D::GetClassTypeRecord(), &error);
    // The list grows from three to four: the existing Rigidbody2D meets the requirement, and a
    // second HingeJoint2D is allowed because the joint is not limited to one per game object.
    EXPECT_EQ((std::vector<std::string>{"TestTransform", "Rigidbody2D", "HingeJoint2D", "HingeJoint2D"}),
              ClassNames(*gameObject));
}

// In the joint row the clash is between the required Rigidbody2D and the existing Rigidbody, yet
// the text names HingeJoint2D, the class that was asked for. The transform row needs no existing
// component, since NewGameObject already supplies a TestTransform. The last row is the counterpart
// of the second 2D body: two BoxCollider2D may share a game object.
TEST_F(ComponentAdditionTest, RefusalsLeaveTheGameObjectUnchanged)
{
    const struct
    {
        const char* name;
        // Added one after the other before the attempt, each of which has to succeed.
        std::vector<const ObjectTypeInfo*> existing;
        const ObjectTypeInfo* added;
        const char* expected; // null: accepted
    } cases[] = {
        {"2D body beside a 3D one",
         {Rigidbody::GetClassTypeRecord()},
         Rigidbody2D::GetClassTypeRecord(),
         "Can't add component 'Rigidbody2D' to go because it conflicts with the existing 'Rigidbody' derived "
         "component!"},
        {"3D body beside a 2D collider",
         {BoxCollider2D::GetClassTypeRecord()},
         Rigidbody::GetClassTypeRecord(),
         "Can't add component 'Rigidbody' to go because it conflicts with the existing 'BoxCollider2D' derived "
         "component!"},
        {"joint whose required body conflicts",
         {Rigidbody::GetClassTypeRecord()},
         HingeJoint2D::GetClassTypeRecord(),
         "Can't add component 'HingeJoint2D' to go because it conflicts with the existing 'Rigidbody' derived "
         "component!"},
        {"second 2D body",
         {Rigidbody2D::GetClassTypeRecord()},
         Rigidbody2D::GetClassTypeRecord(),
         "Can't add component 'Rigidbody2D' to go because such a component is already added to the game object!"},
        {"second transform",
         {},
         TestTransform::GetClassTypeRecord(),
         "Can't add component 'TestTransform' to go because such a component is already added to the game object!"},
        {"abstract class",
         {},
         Collider2D::GetClassTypeRecord(),
         "Cannot add component of type 'Collider2D' because it is abstract. Add component of type that is derived "
         "from 'Collider2D' instead."},
        {"not a component",
         {},
         GameObject::GetClassTypeRecord(),
         "Can't add component because 'GameObject' is not derived from Component."},
        {"second box collider", {BoxCollider2D::GetClassTypeRecord()}, BoxCollider2D::GetClassTypeRecord(), nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh game object for each row keeps one row's components from conflicting with those
        // of the next. Its name must stay "go", because the expected texts contain it.
        GameObject* gameObject = NewGameObject("go");
        for (const ObjectTypeInfo* type : c.existing)
            ASSERT_NE(nullptr, AddComponent(*gameObject, type, nullptr));
        // Counted after the existing components are in place. For the joint row this is 2, the
        // transform and the Rigidbody, and it must still be 2 afterwards, which shows that no
        // Rigidbody2D was left behind by the refused joint.
        const int32_t before = gameObject->GetComponentCount();
        core::string error;
        Orvix::Component* added = AddComponent(*gameObject, c.added, &error);
        if (c.expected == nullptr)
        {
            EXPECT_NE(nullptr, added);
            EXPECT_TRUE(error.empty());
            // An accepted row ends here, as the checks below describe a refusal.
            continue;
        }
        EXPECT_EQ(nullptr, added);
        EXPECT_EQ(std::string(c.expected), error.c_str());
        EXPECT_EQ(before, gameObject->GetComponentCount());
    }
}

// A Rigidbody2D is accepted on a game object that has just a transform, so the refusal here comes
// from the destruction state alone.
TEST_F(ComponentAdditionTest, NothingIsAddedToAGameObjectBeingDestroyed)
{
    GameObject* gameObject = NewGameObject("go");
    // Puts the game object into its being-destroyed state without freeing it, so it can still be
    // passed to AddComponent.
    gameObject->WillDestroyGameObject();
    core::string error;
    EXPECT_EQ(nullptr, AddComponent(*gameObject, Rigidbody2D::GetClassTypeRecord(), &error));
    EXPECT_EQ(std::string("Can't add component to object that is being destroyed."), error.c_str());
}

// Adding a second TestTransform is refused, but a TestRectTransform takes the place of the
// existing transform. The game object sits between a parent and a child so that the links in both
// directions can be checked after the swap.
TEST_F(ComponentAdditionTest, DerivedTransformReplacesTheTransform)
{
    GameObject* parent = NewGameObject("parent");
    GameObject* gameObject = NewGameObject("go", parent);
    GameObject* child = NewGameObject("child", gameObject);
    // The id is kept instead of the pointer, because the old transform no longer exists when it is
    // looked up below.
    const int32_t oldTransform = TransformOf(gameObject)->GetInstanceID();

    Orvix::Component* rect = AddComponent(*gameObject, TestRectTransform::GetClassTypeRecord(), nullptr);
    ASSERT_NE(nullptr, rect);
    EXPECT_EQ(rect, gameObject->GetComponentAt(0));
    // A count of 1 tells replacement from addition: had the old transform stayed, there would be
    // two.
    EXPECT_EQ(1, gameObject->GetComponentCount());
    EXPECT_FALSE(IsAlive(oldTransform));
    // The new transform has to take over its parent, and the child has to point at the new
    // transform rather than the destroyed one.
    EXPECT_EQ(TransformOf(parent), TransformOf(gameObject)->GetParent());
    EXPECT_EQ(TransformOf(gameObject), TransformOf(child)->GetParent());
}

// A class is found with or without the namespace in front. An unknown name and a known class that
// is no component give different texts. All rows share one game object, which works because
// BoxCollider2D may be added twice.
TEST_F(ComponentAdditionTest, ComponentsByName)
{
    GameObject* gameObject = NewGameObject("go");
    const struct
    {
        const char* name;
        const char* expectedError; // null: added
    } cases[] = {
        {"OrvixEngine.BoxCollider2D", nullptr},
        {"BoxCollider2D", nullptr},
        {"NoSuchThing", "Can't add component because class 'NoSuchThing' doesn't exist!"},
        {"GameObject", "Can't add component because 'GameObject' is not derived from Component."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        core::string error;
        Orvix::Component* added = AddComponentByName(*gameObject, c.name, &error);
        // Covers both outcomes in one check: a component is expected exactly when the row has no
        // error text.
        EXPECT_EQ(c.expectedError == nullptr, added != nullptr);
        EXPECT_EQ(std::string(c.expectedError != nullptr ? c.expectedError : ""), error.c_str());
    }
}

TEST_F(ComponentAdditionTest, CreatedGameObjectsGetTheirNamedComponents)
{
    // The component names end with nullptr. The unknown name stands before HingeJoint2D so that
    // the result shows whether creation carried on after the failure.
    GameObject* created = CreateGameObject("Hero", "TestTransform", "NoSuchThing", "HingeJoint2D", nullptr);
    ASSERT_NE(nullptr, created);
    EXPECT_STREQ("Hero", created->GetName());
    EXPECT_TRUE(created->IsActive());
    EXPECT_EQ((std::vector<std::string>{"TestTransform", "Rigidbody2D", "HingeJoint2D"}), ClassNames(*created));
    // A failing name is logged and the next one still tried.
    EXPECT_EQ(std::vector<std::string>{"Can't add component because class 'NoSuchThing' doesn't exist!"},
              m_Log->Messages());

    // Switched on after the first creation, so just the second one reports its transform's awake.
    TestTransform::s_ReportAwake = true;
    TestEvents().clear();
    GameObject* hidden = CreateGameObjectWithHideFlags("Camera", false, 61, "TestTransform", nullptr);
    // The game object ends up inactive, yet its transform has been awakened exactly once.
    EXPECT_EQ(std::vector<std::string>{"transform awake 4"}, TestEvents());
    ASSERT_NE(nullptr, hidden);
    EXPECT_EQ(61u, hidden->GetHideFlags());
    EXPECT_FALSE(hidden->IsActive());
    // The flags passed at creation reach the component as well as the game object.
    EXPECT_EQ(61u, hidden->GetComponentAt(0)->GetHideFlags());
}
