// The managed 2D body, collider and joint API's internal calls: found by their managed names,
// forwarding to the components behind the wrappers, raising the managed exceptions for a missing
// target and for the path arguments they check, and handing back wrappers and new arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Modules/Physics2D/Bindings/Collider2DBindings.h"
#include "Modules/Physics2D/Bindings/Joint2DBindings.h"
#include "Modules/Physics2D/Bindings/Rigidbody2DBindings.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2DistanceJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"
#include "Runtime/Graphics/Materials/Bindings/TestSupport/WrapperStandIn.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

// Fake stacks would hide the managed objects' roots from the collector.
extern "C" const char* __asan_default_options()
{
    // The sanitizer's runtime looks this function up by its C name while it starts, before main,
    // so the setting holds from the first test on. In a build without the sanitizer it is an
    // ordinary function that nothing here calls.
    return "detect_stack_use_after_return=0";
}

namespace
{
// The managed classes the tests need, defined once in a test image and shared by the two seam
// callbacks and the array helpers below.
struct ManagedClasses
{
    KestromClass* rigidbody;
    KestromClass* collider;
    KestromClass* vector2;
};

const ManagedClasses& Classes()
{
    // Built by the lambda on the first call and kept for the whole run. The classes are therefore
    // defined once however many tests run, and class pointers can be compared by identity, as the
    // lookup test does with Classes().rigidbody.
    static const ManagedClasses classes = []
    {
        KestromImage* image = KestromDefineImage("Physics2DBindingsTests.dll");
        const KestromCorlibClasses& corlib = KestromCorlib();
        ManagedClasses c;
        c.rigidbody = KestromDefineClass(image, "OrvixEngine", "Rigidbody2D", nullptr);
        KestromAddField(c.rigidbody, "m_CachedPtr", &corlib.intPtrClass->type, 0x3);
        c.collider = KestromDefineClass(image, "OrvixEngine", "Collider2D", nullptr);
        KestromAddField(c.collider, "m_CachedPtr", &corlib.intPtrClass->type, 0x3);
        // A value type, so that an array of it holds the vectors themselves and not references to
        // them. Its two single fields, x then y, have to line up with Vector2f, because the array
        // helpers below cast element addresses straight to that type.
        c.vector2 = KestromDefineClass(image, "OrvixEngine", "Vector2", nullptr, kKestromClassValueType, 0x9);
        KestromAddField(c.vector2, "x", &corlib.singleClass->type);
        KestromAddField(c.vector2, "y", &corlib.singleClass->type);
        return c;
    }();
    return classes;
}

// The seam's lookup by name. Assembly, namespace and class name must all match; the assembly asked
// for is the core module even though the class was defined in the test image. Every other request
// gets null, which is how the rest of the core list comes to be missing.
ScriptingClassPtr FindClass(const char* assembly, const char* nameSpace, const char* name)
{
    return std::string(assembly) == "OrvixEngine.CoreModule.dll" && std::string(nameSpace) == "OrvixEngine" &&
                   std::string(name) == "Vector2"
               ? Classes().vector2
               : nullptr;
}

// Bodies and colliders have managed classes here; joints are only ever targets.
ScriptingClassPtr ClassForNativeType(const ObjectTypeInfo* type)
{
    // Records are compared by identity, with no walk up the base types: the body's and the base
    // collider's own records match, while a derived collider's own record gives null from this
    // function.
    if (type == Rigidbody2D::GetClassTypeRecord())
        return Classes().rigidbody;
    if (type == Collider2D::GetClassTypeRecord())
        return Classes().collider;
    return nullptr;
}

// Copies the elements out by value, so the result can be compared with a plain vector and no
// longer depends on the managed array. The element size given here must be the one the array was
// created with, or the addresses after element 0 would be wrong.
std::vector<Vector2f> ReadVector2Array(ScriptingArrayPtr array)
{
    std::vector<Vector2f> points;
    for (uint32_t i = 0; i < GetScriptingArraySizeOrZero(array); ++i)
        points.push_back(*static_cast<const Vector2f*>(GetScriptingArrayElementPtr(array, i, sizeof(Vector2f))));
    return points;
}

// The counterpart of ReadVector2Array: a new managed array with the same length and order, where
// an empty vector asks for a length of zero. Plain writes through the element address are enough
// because the elements are floats and hold no references the collector would have to know of.
ScriptingArrayPtr NewVector2Array(const std::vector<Vector2f>& points)
{
    ScriptingArrayPtr array = CreateScriptingArray(Classes().vector2, sizeof(Vector2f), int64_t(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        *static_cast<Vector2f*>(GetScriptingArrayElementPtr(array, uint32_t(i), sizeof(Vector2f))) = points[i];
    return array;
}

// Gives each test a fresh scripting layer and a fresh physics world. Nothing managed or native is
// carried from one test to the next except the class definitions behind Classes().
class Physics2DBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the handle backend first, then the seam, then the core class list,
        // which is looked up through the seam's findClass, and the world last, when everything
        // that may make wrappers is in place.
        InstallScriptingGCHandleBackend();
        ScriptingManagerSeam seam;
        seam.findClass = &FindClass;
        seam.getClassForNativeType = &ClassForNativeType;
        SetScriptingManagerSeam(&seam);
        {
            // The core list finds only Vector2 here; its missing required classes are expected.
            LogCapture quiet;
            GetCoreScriptingClasses();
        }
        m_World = std::make_unique<Physics2DTestWorld>();
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp. The world goes first, so that its
        // bodies and colliders are destroyed while the class list, the seam and the handle backend
        // are still installed.
        m_World.reset();
        FreeCoreScriptingClasses();
        SetScriptingManagerSeam(nullptr);
        RemoveScriptingGCHandleBackend();
    }

    // Adds the component to the game object that the given component sits on. The downcast holds
    // because the type record asked for is T's own; the overload below does the same for a bare
    // game object.
    template <class T> static T* Add(Orvix::Component& on)
    {
        return static_cast<T*>(AddComponentUnchecked(on.GetGameObject(), T::GetClassTypeRecord()));
    }
    template <class T> static T* Add(GameObject* on)
    {
        return static_cast<T*>(AddComponentUnchecked(*on, T::GetClassTypeRecord()));
    }

    // Held by pointer so that TearDown can destroy the world at a chosen moment. A plain member
    // would live until the fixture's destructor, after the scripting layer is already gone.
    std::unique_ptr<Physics2DTestWorld> m_World;
};
} // namespace

TEST_F(Physics2DBindingsTest, CallsAreRegisteredUnderTheirManagedNames)
{
    // All three groups are registered before the first lookup, so the check for distinct functions
    // below also covers pairs from different groups, such as a collider call bound to a joint's
    // function.
    RegisterJoint2DInternalCalls();
    RegisterCollider2DInternalCalls();
    RegisterRigidbody2DInternalCalls();
    // The managed side binds by these exact names; each resolves to its own function.
    const char* const names[] = {
        "OrvixEngine.AnchoredJoint2D::INTERNAL_get_anchor",
        "OrvixEngine.AnchoredJoint2D::INTERNAL_set_anchor",
        "OrvixEngine.AnchoredJoint2D::INTERNAL_get_connectedAnchor",
        "OrvixEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor",
        "OrvixEngine.Collider2D::get_attachedRigidbody",
        "OrvixEngine.Collider2D::INTERNAL_get_bounds",
        "OrvixEngine.Joint2D::get_connectedBody",
        "OrvixEngine.Joint2D::set_connectedBody",
        "OrvixEngine.Physics2D::GetRigidbodyFromInstanceID",
        "OrvixEngine.Physics2D::GetColliderFromInstanceID",
        "OrvixEngine.PolygonCollider2D::get_points",
        "OrvixEngine.PolygonCollider2D::SetPath",
        "OrvixEngine.PolygonCollider2D::set_pathCount",
        "OrvixEngine.Rigidbody2D::INTERNAL_get_velocity",
        "OrvixEngine.Rigidbody2D::INTERNAL_set_velocity",
        "OrvixEngine.Rigidbody2D::get_angularVelocity",
        "OrvixEngine.Rigidbody2D::set_angularVelocity",
        "OrvixEngine.Rigidbody2D::set_mass",
        "OrvixEngine.Rigidbody2D::get_drag",
        "OrvixEngine.Rigidbody2D::set_drag",
        "OrvixEngine.Rigidbody2D::get_angularDrag",
        "OrvixEngine.Rigidbody2D::set_angularDrag",
        "OrvixEngine.Rigidbody2D::get_bodyType",
        "OrvixEngine.Rigidbody2D::set_bodyType",
        "OrvixEngine.Rigidbody2D::WakeUp",
        "OrvixEngine.Rigidbody2D::AddTorque",
        "OrvixEngine.SpringJoint2D::set_distance",
        "OrvixEngine.SpringJoint2D::set_dampingRatio",
        "OrvixEngine.SpringJoint2D::set_frequency",
    };
    std::vector<const void*> functions;
    for (const char* name : names)
    {
        const void* function = RuntimeLookupInternalCall(name);
        EXPECT_NE(function, nullptr) << name;
        // Searches only the functions of the earlier names, so it must come before the push_back
        // or each function would find itself. A name bound to another name's function fails here
        // with the later of the two names in the message.
        EXPECT_EQ(std::find(functions.begin(), functions.end(), function), functions.end()) << name;
        functions.push_back(function);
    }
    // The spring's distance has a registered setter but no getter. The null also shows that the
    // lookup reports an unknown name, which the loop above could not tell from a lookup that
    // answers everything.
    EXPECT_EQ(RuntimeLookupInternalCall("OrvixEngine.SpringJoint2D::get_distance"), nullptr);
}

TEST_F(Physics2DBindingsTest, ANullOrDeadTargetRaisesAnEmptyNullReferenceException)
{
    // A wrapper of the wrong kind counts as no target too.
    Rigidbody2D* body = Physics2DTestWorld::NewBody("body", Vector3f::zero);
    // A live managed object whose native pointer is null, as opposed to a null reference. The
    // calls have to treat both as having no target.
    WrapperStandIn dead(nullptr);
    WrapperStandIn wrongKind(body);
    // The lambdas capture nothing, so they convert to plain function pointers, and the target
    // comes in as their argument. The other arguments are kept valid on purpose: SetPath gets
    // index 0, because a negative index raises an ArgumentException even for a null target and
    // would hide the exception looked for here. The same care gives set_pathCount a count of 1.
    const std::pair<const char*, void (*)(ScriptingObjectPtr)> calls[] = {
        {"get_velocity",
         [](ScriptingObjectPtr s)
         {
             Vector2f out;
             Rigidbody2D_CUSTOM_INTERNAL_get_velocity(s, &out);
         }},
        {"set_velocity",
         [](ScriptingObjectPtr s)
         {
             Vector2f in;
             Rigidbody2D_CUSTOM_INTERNAL_set_velocity(s, &in);
         }},
        {"get_angularVelocity", [](ScriptingObjectPtr s) { Rigidbody2D_Get_Custom_PropAngularVelocity(s); }},
        {"set_mass", [](ScriptingObjectPtr s) { Rigidbody2D_Set_Custom_PropMass(s, 2.0f); }},
        {"get_bodyType", [](ScriptingObjectPtr s) { Rigidbody2D_Get_Custom_PropBodyType(s); }},
        {"WakeUp", [](ScriptingObjectPtr s) { Rigidbody2D_CUSTOM_WakeUp(s); }},
        {"AddTorque", [](ScriptingObjectPtr s) { Rigidbody2D_CUSTOM_AddTorque(s, 1.0f, 0); }},
        {"get_attachedRigidbody", [](ScriptingObjectPtr s) { Collider2D_Get_Custom_PropAttachedRigidbody(s); }},
        {"get_bounds",
         [](ScriptingObjectPtr s)
         {
             AABB out;
             Collider2D_CUSTOM_INTERNAL_get_bounds(s, &out);
         }},
        {"get_points", [](ScriptingObjectPtr s) { PolygonCollider2D_Get_Custom_PropPoints(s); }},
        {"SetPath", [](ScriptingObjectPtr s) { PolygonCollider2D_CUSTOM_SetPath(s, 0, nullptr); }},
        {"set_pathCount", [](ScriptingObjectPtr s) { PolygonCollider2D_Set_Custom_PropPathCount(s, 1); }},
        {"get_connectedBody", [](ScriptingObjectPtr s) { Joint2D_Get_Custom_PropConnectedBody(s); }},
        {"set_connectedBody", [](ScriptingObjectPtr s) { Joint2D_Set_Custom_PropConnectedBody(s, nullptr); }},
        {"get_anchor",
         [](ScriptingObjectPtr s)
         {
             Vector2f out;
             AnchoredJoint2D_CUSTOM_INTERNAL_get_anchor(s, &out);
         }},
        {"set_connectedAnchor",
         [](ScriptingObjectPtr s)
         {
             Vector2f in;
             AnchoredJoint2D_CUSTOM_INTERNAL_set_connectedAnchor(s, &in);
         }},
        {"set_distance", [](ScriptingObjectPtr s) { SpringJoint2D_Set_Custom_PropDistance(s, 1.0f); }},
        {"set_frequency", [](ScriptingObjectPtr s) { SpringJoint2D_Set_Custom_PropFrequency(s, 1.0f); }},
    };
    for (const auto& call : calls)
    {
        // Each call runs once with a null reference and once with the dead wrapper. Class name and
        // message are both compared, so an exception of the right class that carries a text would
        // fail as well.
        for (ScriptingObjectPtr target : {ScriptingObjectPtr(nullptr), dead.Get()})
        {
            const RaisedException raised = CatchRaised([&] { call.second(target); });
            EXPECT_EQ(raised.className, "NullReferenceException") << call.first;
            EXPECT_EQ(raised.message, "") << call.first;
        }
    }
    // The body is not a collider, a polygon or a joint.
    for (const auto& call : calls)
    {
        // Leaves out the calls for which a body is the right kind of target, since they would
        // succeed instead of raising. Searching for "elocity" without its first letter catches
        // both get_velocity and get_angularVelocity, whose V differs in case. What remains are the
        // collider, polygon and joint calls.
        if (std::string(call.first).find("elocity") != std::string::npos || std::string(call.first) == "set_mass" ||
            std::string(call.first) == "get_bodyType" || std::string(call.first) == "WakeUp" ||
            std::string(call.first) == "AddTorque")
            continue;
        EXPECT_EQ(CatchRaised([&] { call.second(wrongKind.Get()); }).className, "NullReferenceException") << call.first;
    }
}

TEST_F(Physics2DBindingsTest, BodyCallsForwardToTheBody)
{
    Rigidbody2D* body = Physics2DTestWorld::NewBody("body", Vector3f::zero);
    WrapperStandIn self(body);
    const Vector2f velocity(3.0f, -4.0f);
    Rigidbody2D_CUSTOM_INTERNAL_set_velocity(self.Get(), &velocity);
    Vector2f read;
    Rigidbody2D_CUSTOM_INTERNAL_get_velocity(self.Get(), &read);
    EXPECT_EQ(read, velocity);
    Rigidbody2D_Set_Custom_PropAngularVelocity(self.Get(), 90.0f);
    EXPECT_FLOAT_EQ(Rigidbody2D_Get_Custom_PropAngularVelocity(self.Get()), 90.0f);
    // The managed side speaks degrees and the solver radians, so the stored value is 90 *
    // 0.017453292, about 1.5708. Reading only through the managed getter would not show whether
    // the conversion happens, because a missing one would cancel out in both directions.
    EXPECT_FLOAT_EQ(body->GetBody()->GetAngularVelocity(), 90.0f * 0.017453292f);
    Rigidbody2D_Set_Custom_PropMass(self.Get(), 2.5f);
    EXPECT_EQ(body->GetMass(), 2.5f);
    // A negative drag is not refused with an exception but stored as 0, which the getter then
    // returns.
    Rigidbody2D_Set_Custom_PropDrag(self.Get(), -1.0f);
    EXPECT_EQ(Rigidbody2D_Get_Custom_PropDrag(self.Get()), 0.0f);
    Rigidbody2D_Set_Custom_PropAngularDrag(self.Get(), 0.5f);
    EXPECT_EQ(Rigidbody2D_Get_Custom_PropAngularDrag(self.Get()), 0.5f);
    // In force mode the torque gathers on the solver body until a step uses it. No step runs in
    // this test, so the 2 is still there to be read.
    Rigidbody2D_CUSTOM_AddTorque(self.Get(), 2.0f, kForceModeForce);
    EXPECT_EQ(body->GetBody()->GetTorque(), 2.0f);

    // The same type leaves the solver body alone (a change would wake it); another type applies.
    body->SetAwake(true);
    // Has to hold before the setter is called: if the body were awake already, the second check
    // could not tell a body left alone from one that was woken.
    ASSERT_TRUE(body->IsSleeping());
    Rigidbody2D_Set_Custom_PropBodyType(self.Get(), kRigidbodyTypeDynamic);
    EXPECT_TRUE(body->IsSleeping());
    // A real change of type is checked twice, through the managed getter and on the solver body,
    // so a setter that only stored the value would fail.
    Rigidbody2D_Set_Custom_PropBodyType(self.Get(), kRigidbodyTypeKinematic);
    EXPECT_EQ(Rigidbody2D_Get_Custom_PropBodyType(self.Get()), kRigidbodyTypeKinematic);
    EXPECT_EQ(body->GetBody()->GetType(), b2_kinematicBody);
    body->SetAwake(true);
    Rigidbody2D_CUSTOM_WakeUp(self.Get());
    EXPECT_FALSE(body->IsSleeping());

    // Misuse warns and returns normally.
    Rigidbody2D_Set_Custom_PropBodyType(self.Get(), kRigidbodyTypeStatic);
    // Starts after the change to a static body, so the log holds only what the velocity setter
    // writes. The setter is called without CatchRaised because it is expected to log and return,
    // not to raise.
    LogCapture log;
    Rigidbody2D_CUSTOM_INTERNAL_set_velocity(self.Get(), &velocity);
    EXPECT_TRUE(log.Contains("Cannot use 'velocity' on a static body."));
}

TEST_F(Physics2DBindingsTest, LookupsByInstanceIDGiveWrappersOfTheRightKindOnly)
{
    Rigidbody2D* body = Physics2DTestWorld::NewBody("body", Vector3f::zero);
    // The circle sits on the body's own game object. Both IDs thus name live objects, and the
    // crossed lookups below can return null only because of the kind.
    CircleCollider2D* circle = Add<CircleCollider2D>(*body);
    ScriptingObjectPtr bodyWrapper = Physics2D_CUSTOM_GetRigidbodyFromInstanceID(body->GetInstanceID());
    ASSERT_NE(bodyWrapper, nullptr);
    // The wrapper must point back at the very object whose ID was given, not merely at some body;
    // the next check does the same for its managed class.
    EXPECT_EQ(GetCachedPtrFromScriptingObject(bodyWrapper), body);
    EXPECT_EQ(GetScriptingObjectClass(bodyWrapper), Classes().rigidbody);
    ScriptingObjectPtr colliderWrapper = Physics2D_CUSTOM_GetColliderFromInstanceID(circle->GetInstanceID());
    ASSERT_NE(colliderWrapper, nullptr);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(colliderWrapper), circle);
    // Four ways to find nothing: the ID 0, a live collider asked for as a body, a live body asked
    // for as a collider, and an ID that belongs to no object of this test. Each gives a null
    // reference and raises nothing.
    EXPECT_EQ(Physics2D_CUSTOM_GetRigidbodyFromInstanceID(0), nullptr);
    EXPECT_EQ(Physics2D_CUSTOM_GetRigidbodyFromInstanceID(circle->GetInstanceID()), nullptr);
    EXPECT_EQ(Physics2D_CUSTOM_GetColliderFromInstanceID(body->GetInstanceID()), nullptr);
    EXPECT_EQ(Physics2D_CUSTOM_GetColliderFromInstanceID(123456), nullptr);
}

TEST_F(Physics2DBindingsTest, ColliderCallsFindTheBodyUpTheHierarchyAndTheBounds)
{
    Rigidbody2D* body = Physics2DTestWorld::NewBody("body", Vector3f(1.0f, 2.0f, 0.0f));
    // The box goes on a child while the body is on the parent, so the attached body can be found
    // only by going up the hierarchy. The child's position is relative to its parent, which puts
    // it at x = 1 + 1 = 2 in the world.
    GameObject* child =
        Physics2DTestWorld::NewGameObject("child", body->GetGameObjectPtr(), Vector3f(1.0f, 0.0f, 0.0f));
    BoxCollider2D* box = Add<BoxCollider2D>(child);
    box->SetSize(Vector2f(2.0f, 1.0f));
    WrapperStandIn self(box);
    ScriptingObjectPtr attached = Collider2D_Get_Custom_PropAttachedRigidbody(self.Get());
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(attached), body);
    AABB bounds;
    Collider2D_CUSTOM_INTERNAL_get_bounds(self.Get(), &bounds);
    Vector3f centre, extents;
    // The component's own bounds serve as the reference for the managed call's AABB. The fixed
    // numbers after them guard against both being wrong in the same way: centre x is 2, and a
    // width of 2 gives an extent near 1.
    box->GetBounds(centre, extents);
    EXPECT_EQ(bounds.GetCenter(), centre);
    EXPECT_EQ(bounds.GetExtent(), extents);
    EXPECT_NEAR(bounds.GetCenter().x, 2.0f, 1e-4f);
    EXPECT_NEAR(bounds.GetExtent().x, 1.0f, 0.02f);

    // A collider without any body has none.
    WrapperStandIn lone(Add<CircleCollider2D>(Physics2DTestWorld::NewGameObject("lone")));
    // No body on its own game object and no parent to search, so the result is a null reference
    // and not an exception.
    EXPECT_EQ(Collider2D_Get_Custom_PropAttachedRigidbody(lone.Get()), nullptr);
}

TEST_F(Physics2DBindingsTest, PolygonPathsThroughTheManagedArrays)
{
    Rigidbody2D* body = Physics2DTestWorld::NewBody("body", Vector3f::zero);
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(*body);
    // Made as a script's collider whose paths were cleared.
    polygon->GetPolygonForEditing().Clear();
    // The paths were cleared directly on the polygon, so the collider has to be told of the change
    // itself; the managed calls further down need no such extra step.
    polygon->PathsChanged();
    ASSERT_EQ(polygon->GetPolygon().GetPathCount(), 0);
    WrapperStandIn self(polygon);

    // A polygon without points gives a new array of length zero and not null, so a script can loop
    // over the result without a check.
    ScriptingArrayPtr none = PolygonCollider2D_Get_Custom_PropPoints(self.Get());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(GetScriptingArrayLength(none), 0u);

    const std::vector<Vector2f> triangle = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
    // Index 0 is accepted although the polygon has no path yet, and the call creates that path.
    // Fixtures exist afterwards, so the new points have also reached the solver.
    PolygonCollider2D_CUSTOM_SetPath(self.Get(), 0, NewVector2Array(triangle));
    ASSERT_EQ(polygon->GetPolygon().GetPathCount(), 1);
    EXPECT_EQ(ReadVector2Array(PolygonCollider2D_Get_Custom_PropPoints(self.Get())), triangle);
    EXPECT_FALSE(polygon->GetFixtures().empty());

    {
        LogCapture log;
        // With one path the valid index is 0, so 1 is out of bounds. Unlike a negative index this
        // raises nothing: the call logs the message and leaves the path count at 1.
        PolygonCollider2D_CUSTOM_SetPath(self.Get(), 1, NewVector2Array(triangle));
        EXPECT_TRUE(log.Contains("Failed setting path. Index is out of bounds."));
        EXPECT_EQ(polygon->GetPolygon().GetPathCount(), 1);
    }

    // The calls are std::function objects here, not plain function pointers, because the lambdas
    // capture self and the triangle.
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    // The second case passes a null target with a negative index and still expects the
    // ArgumentException, which fixes the order of the checks in SetPath: first the index, then the
    // target.
    const Case refusals[] = {
        {"negative path index", [&] { PolygonCollider2D_CUSTOM_SetPath(self.Get(), -1, NewVector2Array(triangle)); },
         "Path -1 does not exist; negative path index is invalid."},
        {"negative path index, null target", [&] { PolygonCollider2D_CUSTOM_SetPath(nullptr, -2, nullptr); },
         "Path -2 does not exist; negative path index is invalid."},
        {"negative path count", [&] { PolygonCollider2D_Set_Custom_PropPathCount(self.Get(), -1); },
         "Path count -1 is invalid; a polygon cannot have a negative number of paths."},
    };
    for (const Case& c : refusals)
    {
        const RaisedException raised = CatchRaised(c.call);
        EXPECT_EQ(raised.className, "ArgumentException") << c.what;
        EXPECT_EQ(raised.message, c.message) << c.what;
        // A refused call must leave the polygon untouched, so after each case it still has its one
        // path with the triangle's three points.
        EXPECT_EQ(polygon->GetPolygon().GetPathCount(), 1) << c.what;
        EXPECT_EQ(polygon->GetPolygon().GetPath(0).size(), 3u) << c.what;
    }

    // Raising the count from 1 to 2 appends an empty path. Path 1 therefore adds no points to the
    // array read at the end, and clearing path 0 is enough to bring its length to zero.
    PolygonCollider2D_Set_Custom_PropPathCount(self.Get(), 2);
    ASSERT_EQ(polygon->GetPolygon().GetPathCount(), 2);
    EXPECT_TRUE(polygon->GetPolygon().GetPath(1).empty());
    // A null array sets an empty path.
    PolygonCollider2D_CUSTOM_SetPath(self.Get(), 0, nullptr);
    EXPECT_EQ(GetScriptingArrayLength(PolygonCollider2D_Get_Custom_PropPoints(self.Get())), 0u);
}

TEST_F(Physics2DBindingsTest, JointCallsReadTheStoredFieldsAndForwardTheSetters)
{
    Rigidbody2D* body = Physics2DTestWorld::NewBody("body", Vector3f(1.0f, 2.0f, 0.0f));
    Rigidbody2D* other = Physics2DTestWorld::NewBody("other", Vector3f(4.0f, 2.0f, 0.0f));
    HingeJoint2D* hinge = Add<HingeJoint2D>(*body);
    WrapperStandIn self(hinge);

    // Without a connected body the automatic connected anchor reads back as the anchor's world point.
    const Vector2f anchor(0.5f, 0.0f);
    // The body stands at (1, 2) without rotation, so the anchor (0.5, 0) lies at (1.5, 2) in the
    // world. With no connected body, that is the value the automatic connected anchor must have.
    AnchoredJoint2D_CUSTOM_INTERNAL_set_anchor(self.Get(), &anchor);
    Vector2f read;
    AnchoredJoint2D_CUSTOM_INTERNAL_get_anchor(self.Get(), &read);
    EXPECT_EQ(read, anchor);
    AnchoredJoint2D_CUSTOM_INTERNAL_get_connectedAnchor(self.Get(), &read);
    EXPECT_NEAR(read.x, 1.5f, 1e-5f);
    EXPECT_NEAR(read.y, 2.0f, 1e-5f);
    EXPECT_EQ(Joint2D_Get_Custom_PropConnectedBody(self.Get()), nullptr);

    WrapperStandIn otherWrapper(other);
    Joint2D_Set_Custom_PropConnectedBody(self.Get(), otherWrapper.Get());
    // Compared by instance ID, which is also how the disconnect below is seen: there the stored
    // reference reads 0.
    EXPECT_EQ(hinge->GetConnectedBody().GetInstanceID(), other->GetInstanceID());
    ScriptingObjectPtr connected = Joint2D_Get_Custom_PropConnectedBody(self.Get());
    ASSERT_NE(connected, nullptr);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(connected), other);
    // The anchor's world point is the same, now expressed relative to the other body at (4, 2):
    // 1.5 - 4 = -2.5 in x.
    AnchoredJoint2D_CUSTOM_INTERNAL_get_connectedAnchor(self.Get(), &read);
    EXPECT_NEAR(read.x, -2.5f, 1e-5f);
    // A wrapper without native object connects nothing.
    WrapperStandIn dead(nullptr);
    Joint2D_Set_Custom_PropConnectedBody(self.Get(), dead.Get());
    EXPECT_EQ(hinge->GetConnectedBody().GetInstanceID(), 0);

    SpringJoint2D* spring = Add<SpringJoint2D>(*body);
    WrapperStandIn springSelf(spring);
    const Vector2f connectedAnchor(1.0f, 5.0f);
    // A connected anchor that is set explicitly reads back as it was given, in contrast to the
    // hinge's, which was worked out from the anchor and the bodies.
    AnchoredJoint2D_CUSTOM_INTERNAL_set_connectedAnchor(springSelf.Get(), &connectedAnchor);
    AnchoredJoint2D_CUSTOM_INTERNAL_get_connectedAnchor(springSelf.Get(), &read);
    EXPECT_EQ(read, connectedAnchor);
    // Each value lies outside its range and is stored at the nearest limit: distance 0 becomes
    // 0.005, damping ratio 2 becomes 1 and frequency -1 becomes 0.
    SpringJoint2D_Set_Custom_PropDistance(springSelf.Get(), 0.0f);
    SpringJoint2D_Set_Custom_PropDampingRatio(springSelf.Get(), 2.0f);
    SpringJoint2D_Set_Custom_PropFrequency(springSelf.Get(), -1.0f);
    EXPECT_EQ(spring->GetDistance(), 0.005f);
    EXPECT_EQ(spring->GetDampingRatio(), 1.0f);
    EXPECT_EQ(spring->GetFrequency(), 0.0f);
    // The setters must also reach the live solver joint, and with the limited values, not the ones
    // passed in. A null joint stays null through the cast, so the assertion after it still works.
    const b2DistanceJoint* joint = static_cast<const b2DistanceJoint*>(spring->GetSolverJoint());
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetLength(), 0.005f);
    EXPECT_EQ(joint->GetDampingRatio(), 1.0f);
    EXPECT_EQ(joint->GetFrequency(), 0.0f);
}
