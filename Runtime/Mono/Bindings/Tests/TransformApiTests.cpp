// OrvixEngine.Transform and RectTransform through their internal calls on real engine transforms:
// child enumeration, moves and turns in either space, the checked child index, rotation
// normalisation, LookAt's no-op cases, parenting rules and the rect setters' tolerance. Expected
// values are geometric (a quarter turn about y maps x to -z) or the documented messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using OrvixEngine::Quaternion;
using OrvixEngine::Space;
using OrvixEngine::Vector2;
using OrvixEngine::Vector3;
typedef OrvixEngine::Transform ManagedTransform;

const char kOutOfBounds[] = "Transform child out of bounds";

// The tolerance absorbs the rounding of sines and cosines: after a quarter turn a component that
// should be 0 may come out as a tiny non-zero value.
void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Compares bit by bit, so it also fails when a rotation was rewritten with a value that is merely
// close, or with the negated quaternion that stands for the same turn.
bool Unchanged(const Quaternion& before, const Quaternion& after)
{
    return std::memcmp(&before, &after, sizeof(before)) == 0;
}

class TransformApiTest : public ::testing::Test, protected CoreApiWorld
{
protected:
    // The rect transform class is registered in addition to the usual ones because
    // NewRectGameObject produces objects of that type.
    void SetUp() override { StartWithEngineClasses("Assembly-TransformApiTests.dll", &RegisterRectTransformClass); }
    void TearDown() override { StopWithEngineClasses(); }

    ManagedTransform* NewTransform(const char* name, ::GameObject* parent = nullptr)
    {
        return Wrap(NewGameObject(name, parent));
    }
    // Takes component 0 to be the transform, and the cast doesn't check it. NewRectGameObject
    // keeps to this by adding its rect transform as the first component.
    static ManagedTransform* Wrap(::GameObject* gameObject)
    {
        return static_cast<ManagedTransform*>(GetOrCreateScriptingWrapper(gameObject->GetComponentAt(0)));
    }
    // Goes from the wrapper back to the engine object through the cached pointer and dereferences
    // it unchecked, so the transform must still be alive.
    static ::GameObject* GameObjectOf(ManagedTransform* transform)
    {
        return static_cast<::Transform*>(transform->m_CachedPointer)->GetGameObjectPtr();
    }
    // A game object whose transform is a rect transform.
    static ::GameObject* NewRectGameObject(const char* name)
    {
        ::GameObject* gameObject = static_cast<::GameObject*>(Object::Produce(::GameObject::GetClassTypeRecord(),
                                                                              ::GameObject::GetClassTypeRecord(), 0,
                                                                              kMemBaseObject, kCreateObjectDefault));
        gameObject->SetDefaultValues();
        gameObject->SetName(name);
        gameObject->AddComponentInternal(static_cast<UI::RectTransform*>(
            Object::Produce(UI::RectTransform::GetClassTypeRecord(), UI::RectTransform::GetClassTypeRecord(), 0,
                            kMemBaseObject, kCreateObjectDefault)));
        // Activated last, once the name and the transform are in place.
        gameObject->Activate();
        return gameObject;
    }
    // Reads on from wherever the enumerator stands and leaves it at the end. A caller that has
    // already stepped gets the remaining names, and a second full pass needs Reset first.
    static std::vector<std::string> Enumerate(ManagedTransform::ChildEnumerator* children)
    {
        std::vector<std::string> names;
        while (children->MoveNext())
            names.push_back(GameObjectOf(static_cast<ManagedTransform*>(children->get_Current()))->GetName());
        return names;
    }
};

TEST_F(TransformApiTest, ChildrenEnumerateInIndexOrderAndSeeAdditions)
{
    ::GameObject* root = NewGameObject("Root");
    ManagedTransform* rootTransform = Wrap(root);
    EXPECT_TRUE(Enumerate(rootTransform->GetEnumerator()).empty());
    for (const char* name : {"A", "B", "C"})
        NewGameObject(name, root);
    ManagedTransform::ChildEnumerator* children = rootTransform->GetEnumerator();
    EXPECT_EQ(Enumerate(children), (std::vector<std::string>{"A", "B", "C"}));
    // The enumerator was run to its end above. Reset takes it back to before the first child, so
    // the next MoveNext lands on A.
    children->Reset();
    ASSERT_TRUE(children->MoveNext());
    EXPECT_EQ(GameObjectOf(static_cast<ManagedTransform*>(children->get_Current()))->GetName(), std::string("A"));
    // The count is read on every step: a child added meanwhile comes up.
    NewGameObject("D", root);
    // A was already passed by the single step above, so the rest is B, C and the new D.
    EXPECT_EQ(Enumerate(children), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_EQ(rootTransform->get_childCount(), 4);
}

TEST_F(TransformApiTest, ChildIndexOutsideTheChildrenRaises)
{
    ::GameObject* root = NewGameObject("Root");
    NewGameObject("Only", root);
    ManagedTransform* transform = Wrap(root);
    EXPECT_NE(transform->GetChild(0), nullptr);
    // With one child the valid index is 0. The values test below the range, the first index past
    // the end, and one far outside.
    for (int32_t index : {-1, 1, 100})
    {
        const RaisedException raised = CatchRaised([&] { transform->GetChild(index); });
        EXPECT_EQ(raised.className, "OrvixException") << index;
        EXPECT_EQ(raised.message, kOutOfBounds) << index;
    }
    // A null parent raises, whereas a valid transform that isn't an ancestor just gives false two
    // lines further down.
    EXPECT_EQ(CatchRaised([&] { transform->IsChildOf(nullptr); }).className, "NullReferenceException");
    EXPECT_TRUE(transform->GetChild(0)->IsChildOf(transform));
    EXPECT_FALSE(transform->IsChildOf(transform->GetChild(0)));
    EXPECT_EQ(GameObjectOf(transform->Find(KestromStringFromUTF8("Only")))->GetName(), std::string("Only"));
    // An unknown name gives null without raising, unlike a bad index.
    EXPECT_EQ(transform->Find(KestromStringFromUTF8("Missing")), nullptr);
}

TEST_F(TransformApiTest, MovesAndTurnsInTheirSpace)
{
    ManagedTransform* body = NewTransform("Body");
    body->SetEulerAngles({0, 90, 0});
    ExpectNear(body->GetEulerAngles(), {0, 90, 0});
    // A quarter turn about y takes the body's own x axis to world -z.
    body->MoveBy({1, 0, 0});
    ExpectNear(body->get_position(), {0, 0, -1});
    // The world move ignores the body's turn: from (0, 0, -1) one step along world x gives (1, 0,
    // -1).
    body->MoveBy({1, 0, 0}, Space::World);
    ExpectNear(body->get_position(), {1, 0, -1});
    // The turn is about y, so the body's own y axis still points along world y and the self-space
    // move raises it by 2.
    body->MoveBy(0, 2, 0, Space::Self);
    ExpectNear(body->get_position(), {1, 2, -1});
    ExpectNear(body->GetForward(), {1, 0, 0});

    // About the body's own x (world -z) the forward axis tips down; about world x it stays.
    ManagedTransform* local = NewTransform("Local");
    ManagedTransform* world = NewTransform("World");
    for (ManagedTransform* t : {local, world})
        t->SetEulerAngles({0, 90, 0});
    // Both start with forward along world x. The local turn goes about world -z and swings forward
    // to -y. The world turn goes about x, the very line that forward lies on, so forward doesn't
    // move.
    local->RotateByEuler({90, 0, 0}, Space::Self);
    world->RotateByEuler({90, 0, 0}, Space::World);
    ExpectNear(local->GetForward(), {0, -1, 0});
    ExpectNear(world->GetForward(), {1, 0, 0});
}

// A script's change reaches the systems watching the transform (renderers redraw it): the local
// setters used to mark the change without queueing the hierarchy, so a scale change alone never
// showed.
TEST_F(TransformApiTest, LocalSettersReachTheSystemsWatchingTheTransform)
{
    // Remembers whether this test created the dispatcher, so that it destroys its own at the end
    // and leaves one that was already there alone.
    const bool ownDispatch = GetTransformChangeDispatch() == nullptr;
    if (ownDispatch)
        CreateTransformChangeDispatch();
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    TransformChangeDispatch::System system =
        dispatch.RegisterSystem(kTransformChangePositionBit | kTransformChangeRotationBit | kTransformChangeScaleBit);
    // Each row changes one local property through one setter, so a setter that fails to queue its
    // change can't hide behind another. The lambdas capture nothing and therefore convert to plain
    // function pointers.
    const struct
    {
        const char* what;
        void (*set)(ManagedTransform*);
    } cases[] = {
        {"localPosition",
         [](ManagedTransform* t) {
             t->set_localPosition({1, 2, 3});
         }},
        {"localRotation",
         [](ManagedTransform* t) {
             // 0.6 and 0.8 already make a unit quaternion, since 0.36 + 0.64 is 1.
             t->set_localRotation({0, 0.6f, 0, 0.8f});
         }},
        {"localScale",
         [](ManagedTransform* t) {
             t->set_localScale({2, 2, 2});
         }},
    };
    for (const auto& c : cases)
    {
        ManagedTransform* managed = NewTransform(c.what);
        ::Transform* transform = static_cast<::Transform*>(managed->m_CachedPointer);
        dispatch.SetSystemInterested(*transform->GetHierarchy(), transform->GetElementIndex(), system, true);
        dynamic_array<TransformElement> changed(kMemTempAlloc);
        // Takes away whatever was queued by creating the transform and registering interest, so
        // the second query shows the setter's change alone.
        dispatch.GetChangedTransforms(system, changed);
        c.set(managed);
        dispatch.GetChangedTransforms(system, changed);
        // Asserted, not just expected, because element 0 is read on the next line.
        ASSERT_EQ(changed.size(), 1u) << c.what;
        // A change is reported as a hierarchy and an index, which are resolved here to the
        // transform they stand for.
        EXPECT_EQ(changed[0].hierarchy->m_Transforms[changed[0].index], transform) << c.what;
    }
    // The system is unregistered while the dispatcher still exists, since the step after it may
    // destroy the dispatcher.
    dispatch.UnregisterSystem(&system);
    if (ownDispatch)
        DestroyTransformChangeDispatch();
}

TEST_F(TransformApiTest, RotationsAreStoredNormalised)
{
    ManagedTransform* body = NewTransform("Body");
    struct Case
    {
        Quaternion set, stored;
    };
    // The first row has length 2 and is divided by it. The second has length 0, can't be divided,
    // and becomes the identity. The third has length 5, so 3 and 4 become 0.6 and 0.8.
    const Case cases[] = {
        {{0, 0, 0, 2}, {0, 0, 0, 1}},
        {{0, 0, 0, 0}, {0, 0, 0, 1}},
        {{0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}},
    };
    for (const Case& c : cases)
    {
        body->set_rotation(c.set);
        // Set as a world rotation and read as a local one. The body has no parent, so the two are
        // the same.
        const Quaternion stored = body->get_localRotation();
        EXPECT_NEAR(stored.x, c.stored.x, 1e-6f);
        EXPECT_NEAR(stored.y, c.stored.y, 1e-6f);
        EXPECT_NEAR(stored.z, c.stored.z, 1e-6f);
        EXPECT_NEAR(stored.w, c.stored.w, 1e-6f);
    }
}

TEST_F(TransformApiTest, LookAtTurnsTowardsATargetAndSkipsDegenerateOnes)
{
    ManagedTransform* eye = NewTransform("Eye");
    eye->set_position({1, 2, 3});
    // A starting turn of 30 degrees makes a skipped LookAt distinguishable from one that falls
    // back to the identity.
    eye->SetEulerAngles({0, 30, 0});
    const Quaternion before = eye->get_rotation();
    // The target is the eye's own position, so the direction has length zero and gives nothing to
    // turn towards.
    eye->LookAt(Vector3{1, 2, 3});
    EXPECT_TRUE(Unchanged(before, eye->get_rotation())) << "own position";

    ::GameObject* doomed = NewGameObject("Doomed");
    ManagedTransform* target = Wrap(doomed);
    // A place that would turn the eye if it were used, so an unchanged rotation shows that the
    // destroyed target was skipped.
    target->set_position({5, 5, 5});
    DestroyObjectImmediate(doomed, false);
    eye->LookAt(target);
    EXPECT_TRUE(Unchanged(before, eye->get_rotation())) << "destroyed target";
    eye->LookAt(static_cast<ManagedTransform*>(nullptr));

    // Ten units along x at the same height and depth, so forward must become exactly the x axis.
    eye->LookAt(Vector3{11, 2, 3});
    ExpectNear(eye->GetForward(), {1, 0, 0});
    // Straight up, parallel to the up vector: the shortest turn of forward onto it.
    eye->LookAt(Vector3{1, 12, 3});
    ExpectNear(eye->GetForward(), {0, 1, 0});
}

TEST_F(TransformApiTest, ParentingRules)
{
    ::GameObject* root = NewGameObject("Root");
    ManagedTransform* parent = Wrap(root);
    ManagedTransform* child = NewTransform("Child", root);
    // Under one's own child: refused, nothing changes.
    parent->SetParent(child);
    // Both ends of the link are checked: the parent stays at the top and the child stays under it.
    EXPECT_EQ(parent->get_parent(), nullptr);
    EXPECT_EQ(child->get_parent(), parent);

    ManagedTransform* plain = NewTransform("Plain");
    plain->set_parent(parent);
    EXPECT_EQ(plain->get_parent(), parent);

    ManagedTransform* rect = Wrap(NewRectGameObject("Panel"));
    // The logging rule below concerns rect transforms, so the wrapper must be of that class for
    // the checks to mean anything.
    ASSERT_EQ(rect->klass, OrvixEngine::RectTransform::ManagedClass());
    const size_t loggedBefore = Logged().size();
    rect->SetParent(parent);
    EXPECT_EQ(Logged().size(), loggedBefore);
    // Detached first so that the assignment after it is a real change of parent. SetParent was
    // silent above, while the property logs one message and still takes effect.
    rect->SetParent(nullptr);
    rect->set_parent(parent);
    EXPECT_EQ(rect->get_parent(), parent);
    ASSERT_EQ(Logged().size(), loggedBefore + 1);
    EXPECT_NE(Logged().back().find("SetParent"), std::string::npos);

    // Keeping local values instead of the world pose.
    parent->set_position({10, 0, 0});
    ManagedTransform* mover = NewTransform("Mover");
    mover->set_position({1, 0, 0});
    // Passing false keeps the local position (1, 0, 0), which under a parent at x = 10 gives 11 in
    // the world.
    mover->SetParent(parent, false);
    ExpectNear(mover->get_position(), {11, 0, 0});
    // Passing true keeps the world position instead, so the mover stays at 11. With the local
    // value kept it would drop back to 1.
    mover->SetParent(nullptr, true);
    ExpectNear(mover->get_position(), {11, 0, 0});
}

TEST_F(TransformApiTest, RectSettersIgnoreChangesOfAFewUlps)
{
    auto* rect = static_cast<OrvixEngine::RectTransform*>(Wrap(NewRectGameObject("Panel")));
    rect->set_sizeDelta({100, 50});
    const Vector2 stored = rect->get_sizeDelta();
    float nudged = stored.x;
    uint32_t bits;
    // For a positive float, adding 3 to its bits moves it up by three representable steps. Near
    // 100 a step is about 0.0000076, so the nudged value is roughly 100.000023.
    std::memcpy(&bits, &nudged, sizeof(bits));
    bits += 3;
    std::memcpy(&nudged, &bits, sizeof(bits));
    rect->set_sizeDelta({nudged, stored.y});
    // Exact equality shows that the nudged value wasn't stored, while the change to 101 that
    // follows has to be.
    EXPECT_EQ(rect->get_sizeDelta().x, 100.0f);
    rect->set_sizeDelta({101, 50});
    EXPECT_EQ(rect->get_sizeDelta().x, 101.0f);
    rect->set_pivot({0, 1});
    EXPECT_EQ(rect->get_pivot().y, 1.0f);
    // This rect has no parent to stretch across, so its width is the size delta itself.
    EXPECT_EQ(rect->get_rect().m_Width, 101.0f);
}
// The layout maths of the rect transform, on engine rect transforms. Expected values are the
// documented examples (a 300-wide parent, the right edge with inset 10 and size 50) and what the
// formulas give by hand for the other edges.
class RectLayoutTest : public TransformApiTest
{
protected:
    // The parent is set with local values kept and before the size is written, so the size delta
    // ends up as passed in whatever the parent's size.
    OrvixEngine::RectTransform* NewRect(const char* name, Vector2 size, OrvixEngine::Transform* parent = nullptr)
    {
        auto* rect = static_cast<OrvixEngine::RectTransform*>(Wrap(NewRectGameObject(name)));
        if (parent != nullptr)
            rect->SetParent(parent, false);
        rect->set_sizeDelta(size);
        return rect;
    }
    static ManagedArray<Vector3>* NewCorners(uint64_t length)
    {
        auto* corners = static_cast<ManagedArray<Vector3>*>(
            KestromAllocateArray(KestromArrayClass(Vector3::ManagedClass(), 1), length));
        // Fills the array with a value that none of the tests expects as a corner, so an element
        // that wasn't written can be recognised.
        for (uint64_t i = 0; i < length; ++i)
            corners->Elements()[i] = {-7, -7, -7};
        return corners;
    }
};

TEST_F(RectLayoutTest, AxisSizeKeepingAnchorsSubtractsTheAnchoredShareOfTheParent)
{
    struct Case
    {
        Vector2 anchorMin, anchorMax;
        bool rectParent;
        float expected;
    };
    // The size delta is the wanted size less the parent's size times the anchor spread: 100 - 300
    // * 1 = -200 when stretched, 100 - 300 * 0 = 100 with the anchors together, and 100 - 0 * 1 =
    // 100 under a plain transform.
    const Case cases[] = {
        {{0, 0}, {1, 1}, true, -200},      // stretched across the 300-wide parent
        {{0.5f, 0}, {0.5f, 1}, true, 100}, // both x anchors together: the size itself
        {{0, 0}, {1, 1}, false, 100},      // a plain transform parent has no size
    };
    for (const Case& c : cases)
    {
        OrvixEngine::Transform* parent = c.rectParent ? NewRect("Parent", {300, 80}) : NewTransform("Plain");
        OrvixEngine::RectTransform* child = NewRect("Child", {10, 20}, parent);
        child->set_anchorMin(c.anchorMin);
        child->set_anchorMax(c.anchorMax);
        // Axis 0 is x. The anchors are set before this call because the result depends on how far
        // apart they are.
        child->SetAxisSizeKeepingAnchors(0, 100);
        EXPECT_EQ(child->get_sizeDelta().x, c.expected) << c.anchorMin.x << " " << c.rectParent;
        EXPECT_EQ(child->get_sizeDelta().y, 20.0f) << "the other axis keeps its value";
    }
    // Without a parent the parent size reads as zero.
    EXPECT_EQ(NewRect("Orphan", {1, 1})->GetParentSize().x, 0.0f);
}

TEST_F(RectLayoutTest, PlaceAtParentEdgeAnchorsSizesAndInsetsOnTheEdgesAxis)
{
    struct Case
    {
        int32_t edge;
        int axis;
        float anchor, position;
    };
    // Inset 10, size 50, pivot 0.5: inset + size * pivot from the near edges, -inset - (1 - pivot) * size
    // from the far ones.
    const Case cases[] = {{0, 0, 0, 35}, {1, 0, 1, -35}, {2, 1, 1, -35}, {3, 1, 0, 35}};
    for (const Case& c : cases)
    {
        // The starting sizes and positions differ between x and y, and the anchors are spread
        // apart, so a value written to the wrong axis shows up in the checks below.
        OrvixEngine::RectTransform* rect = NewRect("Edge", {20, 30});
        rect->set_anchorMin({0.25f, 0.25f});
        rect->set_anchorMax({0.75f, 0.75f});
        rect->set_anchoredPosition({3, 4});
        rect->set_pivot({0.5f, 0.5f});
        rect->PlaceAtParentEdge(c.edge, 10, 50);
        const Vector2 anchorMin = rect->get_anchorMin(), anchorMax = rect->get_anchorMax();
        const Vector2 size = rect->get_sizeDelta(), position = rect->get_anchoredPosition();
        EXPECT_EQ(anchorMin.get_Item(c.axis), c.anchor) << c.edge;
        EXPECT_EQ(anchorMax.get_Item(c.axis), c.anchor) << c.edge;
        EXPECT_EQ(size.get_Item(c.axis), 50.0f) << c.edge;
        EXPECT_EQ(position.get_Item(c.axis), c.position) << c.edge;
        // Turns 0 into 1 and 1 into 0. The axis that the edge doesn't lie on must keep its
        // anchors, size and position.
        const int other = 1 - c.axis;
        EXPECT_EQ(anchorMin.get_Item(other), 0.25f) << c.edge;
        EXPECT_EQ(anchorMax.get_Item(other), 0.75f) << c.edge;
        EXPECT_EQ(size.get_Item(other), c.axis == 0 ? 30.0f : 20.0f) << c.edge;
        EXPECT_EQ(position.get_Item(other), c.axis == 0 ? 4.0f : 3.0f) << c.edge;
    }
}

TEST_F(RectLayoutTest, SettingOneOffsetMovesThatCornerAndKeepsTheOther)
{
    // offsetMin = anchoredPosition - sizeDelta * pivot, offsetMax = anchoredPosition + sizeDelta * (1 - pivot).
    auto offsets = [](OrvixEngine::RectTransform* rect)
    {
        // Works the corners out from position, size and pivot rather than asking for the offsets,
        // so the setters are checked against the formula and not against their own getters.
        const Vector2 p = rect->get_anchoredPosition(), s = rect->get_sizeDelta(), v = rect->get_pivot();
        return std::pair<Vector2, Vector2>{{p.x - s.x * v.x, p.y - s.y * v.y},
                                           {p.x + s.x * (1 - v.x), p.y + s.y * (1 - v.y)}};
    };
    OrvixEngine::RectTransform* rect = NewRect("Offsets", {40, 20});
    rect->set_pivot({0.25f, 0.5f});
    rect->set_anchoredPosition({8, 2});
    const Vector2 max = offsets(rect).second;
    // The corners start at (-2, -8) and (38, 12). To move the first to (-12, -6) with the second
    // fixed, the size must become (50, 18) and the position (0.5, 3). These are exact in binary,
    // so plain equality works.
    rect->set_offsetMin({-12, -6});
    EXPECT_EQ(offsets(rect).first.x, -12.0f);
    EXPECT_EQ(offsets(rect).first.y, -6.0f);
    EXPECT_EQ(offsets(rect).second.x, max.x);
    EXPECT_EQ(offsets(rect).second.y, max.y);
    const Vector2 min = offsets(rect).first;
    // Now the first corner stays at (-12, -6) while the second moves to (30, 16), which takes a
    // size of (42, 22) and a position of (-1.5, 5).
    rect->set_offsetMax({30, 16});
    EXPECT_EQ(offsets(rect).second.x, 30.0f);
    EXPECT_EQ(offsets(rect).second.y, 16.0f);
    EXPECT_EQ(offsets(rect).first.x, min.x);
    EXPECT_EQ(offsets(rect).first.y, min.y);
}

TEST_F(RectLayoutTest, CornersGoCounterClockwiseFromTheMinimumAndShortArraysAreLeftAlone)
{
    OrvixEngine::RectTransform* parent = NewRect("Parent", {300, 80});
    OrvixEngine::RectTransform* rect = NewRect("Corners", {40, 20}, parent);
    // A pivot at (0, 0) puts the rect's origin on its minimum corner, so the local corners start
    // at zero and reach (40, 20).
    rect->set_pivot({0, 0});
    parent->set_position({100, 50, 0});

    // One element more than the four corners, to show that the fifth is left as it was.
    ManagedArray<Vector3>* corners = NewCorners(5);
    rect->GetLocalCorners(corners);
    // With x to the right and y up, the order is bottom left, top left, top right, bottom right.
    const Vector3 local[4] = {{0, 0, 0}, {0, 20, 0}, {40, 20, 0}, {40, 0, 0}};
    for (int i = 0; i < 4; ++i)
        ExpectNear(corners->Elements()[i], local[i]);
    ExpectNear(corners->Elements()[4], {-7, -7, -7});

    rect->GetWorldCorners(corners);
    // Nothing is rotated or scaled here, so a world corner is the local one plus the rect's
    // position.
    const Vector3 offset = rect->get_position();
    for (int i = 0; i < 4; ++i)
        ExpectNear(corners->Elements()[i], {local[i].x + offset.x, local[i].y + offset.y, local[i].z + offset.z});

    // One array is an element short and the other is null. The cast gives both entries the same
    // type, which the braced list needs for its type to be deduced.
    for (ManagedArray<Vector3>* bad : {NewCorners(3), static_cast<ManagedArray<Vector3>*>(nullptr)})
    {
        const size_t loggedBefore = Logged().size();
        rect->GetLocalCorners(bad);
        rect->GetWorldCorners(bad);
        // One message from each of the two calls, for the null array as well as the short one.
        EXPECT_EQ(Logged().size(), loggedBefore + 2);
        if (bad != nullptr)
            for (int i = 0; i < 3; ++i)
                ExpectNear(bad->Elements()[i], {-7, -7, -7});
    }
}
} // namespace
