// The transform's reads and writes at the edges: roots, scaled and mirrored
// parents, flat axes, rotation normalisation and the change flags the setters
// deliver.
#include "Runtime/Objects/Transforms/Tests/TransformTestSupport.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Exercises world and local access on small trees whose results can be worked out by hand, and
// records what listeners hear when values change. World reads combine a transform's local values
// with those of its ancestors, and world writes are turned back into local values through the
// parent. Setters come in two kinds: some notify listeners at once, others leave pending flags in
// the hierarchy until FlushChangeFlags delivers them. Listeners append each delivery to
// m_ChangedFlags, so a test clears that list before the step it wants to observe.
typedef TransformTest TransformSpatialTest;

const float kPi = 3.14159265f;

// A positive quarter turn takes +z to +x and +x to -z. The signs expected in the mirroring and
// no-scale tests rest on this.
Quaternionf AboutY(float degrees)
{
    return AxisAngleToQuaternion(Vector3f::yAxis, degrees * kPi / 180.0f);
}
} // namespace

TEST_F(TransformSpatialTest, RootWorldValuesAreItsLocalValues)
{
    Transform* root = NewTransform();
    root->SetLocalPositionRotationScale(Vector3f(1, 2, 3), AboutY(30), Vector3f(2, 3, 4));
    EXPECT_EQ(root->GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(root->GetRotation(), root->GetLocalRotation());
    root->SetPosition(Vector3f(-4, 5, 6.5f));
    EXPECT_EQ(root->GetLocalPosition(), Vector3f(-4, 5, 6.5f));
    root->SetRotation(AboutY(45));
    // The setter stores a normalised rotation, and normalising can change the last bits even of a
    // nearly unit quaternion. The exact comparison therefore needs the same normalisation on the
    // expected side.
    EXPECT_EQ(root->GetLocalRotation(), NormalizeSafe(AboutY(45)));
}

TEST_F(TransformSpatialTest, ScaledParentScalesChildPositions)
{
    Transform* parent = NewTransform();
    Transform* child = NewTransform(parent, Vector3f(1, 0, 0));
    parent->SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(child->GetPosition(), Vector3f(2, 0, 0));
    EXPECT_EQ(parent->InverseTransformPoint(Vector3f(2, 0, 0)), Vector3f(1, 0, 0));
    // The parent's scale is divided out when a world position is stored: (4, 2, 0) under a scale
    // of 2 becomes the local (2, 1, 0).
    child->SetPosition(Vector3f(4, 2, 0));
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(2, 1, 0));
}

TEST_F(TransformSpatialTest, MirroredParentReflectsChildRotation)
{
    Transform* parent = NewTransform();
    Transform* child = NewTransform(parent);
    parent->SetLocalScale(Vector3f(-1, 1, 1));
    child->SetLocalRotation(AboutY(90));
    // The child turns +z to +x and the parent's mirroring then flips that to -x. A quaternion
    // cannot hold a reflection, so the world rotation is the one with the opposite angle, -90
    // degrees, which also takes +z to -x.
    const Quaternionf world = child->GetRotation();
    EXPECT_TRUE(CompareApproximately(world, AboutY(-90)))
        << world.x << " " << world.y << " " << world.z << " " << world.w;
    EXPECT_NEAR(Magnitude(world), 1.0f, 1e-6f);
    // The mirrored world axes agree with the matrix: x flips, y stays.
    const Matrix4x4f matrix = child->GetLocalToWorldMatrix();
    const Vector3f mapped = matrix.MultiplyVector3(Vector3f(0, 0, 1));
    EXPECT_NEAR(mapped.x, -1.0f, 1e-6f);
    EXPECT_TRUE(CompareApproximately(child->TransformDirection(Vector3f(0, 0, 1)), Vector3f(-1, 0, 0)));
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(world, Vector3f(0, 0, 1)), Vector3f(-1, 0, 0)));
}

TEST_F(TransformSpatialTest, FlatAxisGivesZeroInsteadOfInfinity)
{
    Transform* parent = NewTransform();
    Transform* child = NewTransform(parent, Vector3f(0, 1, 0));
    parent->SetLocalScale(Vector3f(0, 1, 1));
    // The x axis has scale 0 and no inverse. Zero is used in place of 1/0, so x comes out as 0
    // while y and z pass through unchanged.
    const Vector3f local = parent->InverseTransformPoint(Vector3f(3, 4, 5));
    EXPECT_EQ(local, Vector3f(0, 4, 5));
    const Matrix4x4f worldToLocal = child->GetWorldToLocalMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(worldToLocal[i])) << i;
    EXPECT_EQ(worldToLocal.Get(0, 0), 0.0f);
    // The world x of 7 cannot be reached under a flat parent. It is stored as 0 rather than as
    // infinity or NaN, which would spread to everything below.
    child->SetPosition(Vector3f(7, 2, 0));
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(0, 2, 0));
}

TEST_F(TransformSpatialTest, RotationsAreNormalisedAndZeroBecomesIdentity)
{
    GameObject* gameObject = NewGameObject("a");
    TransformListener* listener = AddListener(gameObject, "a");
    Transform* transform = TransformOf(gameObject);
    // Moves the rotation away from identity first; otherwise the zero quaternion, which is stored
    // as identity, would count as no change and deliver nothing.
    transform->SetLocalRotationAndNotify(AboutY(10));
    listener->m_ChangedFlags.clear();

    transform->SetLocalRotationAndNotify(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(transform->GetLocalRotation(), Quaternionf::identity);
    EXPECT_EQ(listener->m_ChangedFlags, std::vector<int32_t>{kRotationChanged});
    // (0, 0, 0, 2) normalises to the identity already stored. The comparison for a change is made
    // on the normalised value, so the listener's list stays at one entry.
    transform->SetLocalRotationAndNotify(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(listener->m_ChangedFlags.size(), 1u);
    transform->SetLocalRotation(Quaternionf(0, 0, 3, 0));
    EXPECT_EQ(transform->GetLocalRotation(), Quaternionf(0, 0, 1, 0));
}

TEST_F(TransformSpatialTest, SettersDeliverTheirFlagsOnceAndOnlyOnChange)
{
    GameObject* parentObject = NewGameObject("parent");
    GameObject* childObject = NewGameObject("child", parentObject);
    GameObject* loneObject = NewGameObject("lone");
    TransformListener* parentListener = AddListener(parentObject, "parent");
    TransformListener* childListener = AddListener(childObject, "child");
    TransformListener* loneListener = AddListener(loneObject, "lone");
    Transform* parent = TransformOf(parentObject);
    Transform* child = TransformOf(childObject);
    Transform* lone = TransformOf(loneObject);

    struct Case
    {
        const char* name;
        std::function<void(Transform&)> write;
        int32_t flags;
    };
    // The order of the cases matters, since each one starts from the values the previous one left.
    // The scale (-1, 1, 1) set by the third case is still in place for the seventh, which
    // therefore reports 0x03 and no scale change. That case also passes the same rotation as the
    // one before it, yet the combined setter reports position and rotation together. Only the last
    // case alters the scale again and gets 0x0B.
    const Case cases[] = {
        {"local position", [](Transform& t) { t.SetLocalPositionAndNotify(Vector3f(1, 2, 3)); }, 0x01},
        {"local rotation", [](Transform& t) { t.SetLocalRotationAndNotify(AboutY(20)); }, 0x02},
        {"local scale", [](Transform& t) { t.SetLocalScaleAndNotify(Vector3f(-1, 1, 1)); }, 0x0B},
        {"world position", [](Transform& t) { t.SetPosition(Vector3f(5, 0, 0)); }, 0x01},
        {"world rotation", [](Transform& t) { t.SetRotation(AboutY(50)); }, 0x02},
        {"position and rotation", [](Transform& t) { t.SetPositionAndRotation(Vector3f(0, 1, 0), AboutY(60)); }, 0x03},
        {"local TRS, no scale change",
         [](Transform& t) { t.SetLocalPositionRotationScale(Vector3f(0, 2, 0), AboutY(60), Vector3f(-1, 1, 1)); },
         0x03},
        {"local TRS with scale",
         [](Transform& t) { t.SetLocalPositionRotationScale(Vector3f(0, 2, 0), AboutY(60), Vector3f(2, 1, 1)); }, 0x0B},
    };
    for (const Case& c : cases)
    {
        parentListener->m_ChangedFlags.clear();
        childListener->m_ChangedFlags.clear();
        // The child's own local values are untouched. For a rotation of the parent it hears 0x02 |
        // 0x11 = 0x13: the parent's flag, the position flag and the ancestor-only bit.
        c.write(*parent);
        EXPECT_EQ(parentListener->m_ChangedFlags, std::vector<int32_t>{c.flags}) << c.name;
        // Descendants always move and hear that only an ancestor changed.
        EXPECT_EQ(childListener->m_ChangedFlags, std::vector<int32_t>{c.flags | 0x11}) << c.name;
        // Writing equal values must not notify, so the list keeps its single entry from the first
        // write.
        c.write(*parent);
        EXPECT_EQ(parentListener->m_ChangedFlags.size(), 1u) << c.name << " written twice";

        // A transform without children hears its own change alone.
        loneListener->m_ChangedFlags.clear();
        c.write(*lone);
        EXPECT_EQ(loneListener->m_ChangedFlags, std::vector<int32_t>{c.flags}) << c.name << ", lone";
        c.write(*lone);
        EXPECT_EQ(loneListener->m_ChangedFlags.size(), 1u) << c.name << " written twice, lone";
    }
    // The last case left the scale (2, 1, 1), which is non-uniform without mirroring and gives 2.
    // The mirrored scale set next gives 6, and the child, whose own scale is plain, takes over its
    // parent's type.
    EXPECT_EQ(int32_t(parent->GetCombinedTransformType()), 2);
    parent->SetLocalScaleAndNotify(Vector3f(-1, 1, 1));
    EXPECT_EQ(parent->GetHierarchy()->m_TransformTypes[parent->GetElementIndex()], 6);
    EXPECT_EQ(int32_t(child->GetCombinedTransformType()), 6);
}

TEST_F(TransformSpatialTest, DeferredSettersDeliverWhenFlushed)
{
    // The second value of each entry is the index of the parent within this list, with -1 for a
    // root, so this builds a chain of three.
    const std::vector<ListenedObject> tree = NewListenedTree({{"parent", -1}, {"child", 0}, {"grandchild", 1}});
    Transform* parent = tree[0].transform;
    Transform* child = tree[1].transform;
    Transform* grandchild = tree[2].transform;
    TransformListener* parentListener = tree[0].listener;
    TransformListener* childListener = tree[1].listener;
    TransformListener* grandchildListener = tree[2].listener;

    // These setters only record pending flags. The writes run out of tree order on purpose of
    // coverage: the flush has to combine a node's own flags with those from above whichever was
    // written first.
    child->SetLocalPosition(Vector3f(1, 0, 0));
    grandchild->SetLocalScale(Vector3f(2, 2, 2));
    parent->SetLocalRotation(AboutY(5));
    EXPECT_TRUE(parentListener->m_ChangedFlags.empty());
    EXPECT_TRUE(childListener->m_ChangedFlags.empty());

    // The parent hears its pending 0x02 plus the 0x40 passed in, but not the 0x01. The child ends
    // up with 0x43 and the grandchild, through its scale change, with 0x4B. Afterwards the pending
    // flags of all three are zero, so a second flush would not repeat them.
    parent->FlushChangeFlags(0x40 | 0x01);
    EXPECT_EQ(parentListener->m_ChangedFlags, std::vector<int32_t>{0x42});
    // Own pending changes clear the ancestor-only bit.
    EXPECT_EQ(childListener->m_ChangedFlags, std::vector<int32_t>{0x40 | 0x03});
    EXPECT_EQ(grandchildListener->m_ChangedFlags, std::vector<int32_t>{0x40 | 0x0B});
    const TransformHierarchy& hierarchy = *parent->GetHierarchy();
    for (Transform* t : {parent, child, grandchild})
        EXPECT_EQ(hierarchy.m_ChangeFlags[t->GetElementIndex()], 0);

    parentListener->m_ChangedFlags.clear();
    childListener->m_ChangedFlags.clear();
    grandchildListener->m_ChangedFlags.clear();
    grandchild->SetLocalPosition(Vector3f(0, 1, 0));
    // Started at the root with no extra flags, the flush still reaches the pending change two
    // levels down. Nodes with nothing pending are passed over without a message.
    parent->FlushChangeFlags(0);
    EXPECT_TRUE(parentListener->m_ChangedFlags.empty());
    EXPECT_TRUE(childListener->m_ChangedFlags.empty());
    EXPECT_EQ(grandchildListener->m_ChangedFlags, std::vector<int32_t>{0x01});
}

TEST_F(TransformSpatialTest, HandlerBitFollowsTheGameObjectsComponents)
{
    GameObject* gameObject = NewGameObject("a");
    Transform* transform = TransformOf(gameObject);
    EXPECT_FALSE(transform->GetHierarchy()->HasChangedMessageHandler(transform->GetElementIndex()));
    EXPECT_EQ(transform->GetSupportedMessages(), 0u);
    TransformListener* listener = AddListener(gameObject, "a");
    EXPECT_TRUE(transform->GetHierarchy()->HasChangedMessageHandler(transform->GetElementIndex()));
    EXPECT_NE(transform->GetSupportedMessages(), 0u);
    // Removing the component detaches the listener but does not destroy it, so the test has to
    // free it at the end.
    gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(listener));
    EXPECT_FALSE(transform->GetHierarchy()->HasChangedMessageHandler(transform->GetElementIndex()));
    DestroyAndFreeObject(listener);
}

TEST_F(TransformSpatialTest, MatricesWithoutScaleHoldOnlyWorldRotationAndPosition)
{
    Transform* parent = NewTransform();
    Transform* child = NewTransform(parent, Vector3f(1, 2, 3));
    // The child's world position still includes the parent's scale: (1, 2, 3) times 3 is (3, 6,
    // 9), turned about y it is (9, 6, -3), and moved by 4 it is (13, 6, -3). Leaving out the scale
    // affects the axes of the matrix, not its position.
    parent->SetLocalPositionRotationScale(Vector3f(4, 0, 0), AboutY(90), Vector3f(3, 3, 3));
    const Matrix4x4f toWorld = child->GetLocalToWorldMatrixNoScale();
    const Matrix4x4f toLocal = child->GetWorldToLocalMatrixNoScale();
    const Vector3f position = child->GetPosition();
    EXPECT_TRUE(CompareApproximately(toWorld.GetPosition(), position));
    EXPECT_TRUE(CompareApproximately(toLocal.MultiplyPoint3(position), Vector3f::zero, 1e-8f));
    // The mapped axis has length 1, not 3, which shows that the parent's scale is absent from the
    // rotation part.
    EXPECT_TRUE(CompareApproximately(toWorld.MultiplyVector3(Vector3f(0, 0, 1)), Vector3f(1, 0, 0)));
    const Vector3f lossy = child->GetWorldScaleLossy();
    EXPECT_TRUE(CompareApproximately(lossy, Vector3f(3, 3, 3), 1e-8f));
}

// The one-walk read gives the matrix of GetLocalToWorldMatrix bit for bit and the combined type of
// the scale kinds: a mirroring below another cancels it, a non-uniform scale anywhere above wins.
TEST_F(TransformSpatialTest, MatrixAndTypeInOneWalkAreTheTwoReadsResults)
{
    struct Case
    {
        const char* name;
        Vector3f topScale, middleScale, leafScale;
        int32_t topType, middleType, leafType;
    };
    // In the two-mirrorings row the top alone gives 6, and the middle's own flip cancels the
    // mirroring but stays non-uniform, so it gives 2. The leaf's uniform scale then changes
    // nothing. In the last row the uniform top gives 1 and the single mirroring below it raises
    // the others to 6.
    const Case cases[] = {
        {"plain", Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, 1, 1), 0, 0, 0},
        {"uniform below non-uniform", Vector3f(1, 1, 1), Vector3f(1, 2, 1), Vector3f(3, 3, 3), 0, 2, 2},
        {"two mirrorings", Vector3f(1, 1, -1), Vector3f(-1, 1, 1), Vector3f(3, 3, 3), 6, 2, 2},
        {"one mirroring under a uniform scale", Vector3f(2, 2, 2), Vector3f(-1, 1, 1), Vector3f(3, 3, 3), 1, 6, 6},
    };
    Transform* top = NewTransform();
    Transform* middle = NewTransform(top, Vector3f(1, 2, 3));
    Transform* leaf = NewTransform(middle, Vector3f(-2, 0, 5));
    // Rotations and offsets are set once and stay the same for all cases; only the scales are
    // replaced in the loop.
    top->SetLocalRotation(AboutY(30));
    middle->SetLocalRotation(AboutY(-75));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        top->SetLocalScale(c.topScale);
        middle->SetLocalScale(c.middleScale);
        leaf->SetLocalScale(c.leafScale);
        const std::pair<Transform*, int32_t> expected[] = {
            {top, c.topType}, {middle, c.middleType}, {leaf, c.leafType}};
        for (const auto& [transform, type] : expected)
        {
            Matrix4x4f matrix;
            EXPECT_EQ(int32_t(transform->GetLocalToWorldMatrixAndType(matrix)), type);
            EXPECT_EQ(int32_t(transform->GetCombinedTransformType()), type);
            const Matrix4x4f separate = transform->GetLocalToWorldMatrix();
            // Comparing bytes is stricter than comparing floats: it also tells 0 from -0, so both
            // reads have to arrive at identical bits.
            EXPECT_EQ(std::memcmp(matrix.m_Data, separate.m_Data, sizeof(matrix.m_Data)), 0);
        }
    }
}
