// Random hierarchies up to depth 10 with non-uniform and mirrored scales,
// changed and re-parented at random (fixed seed): every local and world value
// and matrix must agree with the double-precision reference model.
#include "Runtime/Objects/Transforms/Tests/TransformReference.h"
#include "Runtime/Objects/Transforms/Tests/TransformTestSupport.h"

#include <cmath>
#include <cstring>
#include <random>

namespace
{
// Near multiplies this by the expected magnitude once that exceeds 1, so it is an absolute bound
// for small values and a relative one for large values.
const double kTolerance = 5e-5;
const int kMaxDepth = 9; // ten levels: the root is depth 0

// Keeps real transforms and the reference model in step: an index into m_Ref.nodes names the same
// node in both, and whatever moves or changes a transform has to update the model too. All choices
// come from one generator, so an added or dropped draw changes everything that follows it.
class TransformPropertyTest : public TransformTest
{
protected:
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_Random); }
    bool Chance(double probability) { return std::bernoulli_distribution(probability)(m_Random); }
    // The distribution includes both ends, hence count - 1. The count must be at least 1.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_Random); }

    Vector3f RandomPosition() { return Vector3f(Uniform(-5, 5), Uniform(-5, 5), Uniform(-5, 5)); }
    // Four normal values point in a uniformly random direction in four dimensions, which makes
    // every rotation equally likely. The result is not of unit length, while the reference
    // formulas expect unit quaternions; that is why SetRandomLocals reads back what the transform
    // stored.
    Quaternionf RandomRotation()
    {
        std::normal_distribution<float> normal;
        return Quaternionf(normal(m_Random), normal(m_Random), normal(m_Random), normal(m_Random));
    }
    // Magnitudes stay between 0.5 and 1.5, so no axis collapses and the inverse stays bounded: ten
    // levels at 0.5 give about 0.001, whose inverse is 1024.
    Vector3f RandomScale()
    {
        Vector3f scale(Uniform(0.5f, 1.5f), Uniform(0.5f, 1.5f), Uniform(0.5f, 1.5f));
        // Equal axes are forced now and then, since three independent draws would hardly ever
        // match and Reparent's check of the full world scale would rarely run. Signs are flipped
        // afterwards, so such a scale can still be mirrored.
        if (Chance(0.3))
            scale.y = scale.z = scale.x;
        for (int k = 0; k < 3; ++k)
        {
            if (Chance(0.15))
                scale[k] = -scale[k];
        }
        return scale;
    }

    // Number of levels below the node, 0 for a leaf. Nodes know just their parent, so all of them
    // are scanned.
    int Height(int node) const
    {
        int height = 0;
        for (size_t n = 0; n < m_Ref.nodes.size(); ++n)
        {
            if (int(n) != node && m_Ref.IsInSubtree(int(n), node))
                height = std::max(height, m_Ref.Depth(int(n)) - m_Ref.Depth(node));
        }
        return height;
    }

    void SetRandomLocals(int node)
    {
        m_Ref.nodes[size_t(node)].transform->SetLocalPositionRotationScale(RandomPosition(), RandomRotation(),
                                                                           RandomScale());
        // The model takes over the floats the transform really holds. Later differences then come
        // from computing world values and not from how the inputs were stored.
        m_Ref.ReadLocals(node);
    }

    void AddNode()
    {
        std::vector<int> candidates;
        for (size_t n = 0; n < m_Ref.nodes.size(); ++n)
        {
            if (m_Ref.Depth(int(n)) < kMaxDepth)
                candidates.push_back(int(n));
        }
        // The test for an empty list comes first, so the very first node becomes a root without a
        // draw and Pick is not called with 0. Later nodes become new roots one time in ten.
        const int parent = candidates.empty() || Chance(0.1) ? -1 : candidates[size_t(Pick(int(candidates.size())))];
        RefNode node;
        node.parent = parent;
        node.transform = NewTransform(parent == -1 ? nullptr : m_Ref.nodes[size_t(parent)].transform);
        // The node has to be in the list before its locals are set, because SetRandomLocals finds
        // it by index.
        m_Ref.nodes.push_back(node);
        SetRandomLocals(int(m_Ref.nodes.size()) - 1);
    }

    // Compares every world-space getter of one transform with the model. The points and directions
    // are drawn from the shared generator, so the number of checks made also affects the random
    // steps that come after.
    void CheckNode(int node)
    {
        const Transform& t = *m_Ref.nodes[size_t(node)].transform;
        const RefMatrix4 localToWorld = m_Ref.LocalToWorld(node);
        const RefMatrix4 worldToLocal = m_Ref.WorldToLocal(node);

        const Vector3f position = t.GetPosition();
        EXPECT_TRUE(Near("position", position.GetPtr(), Translation(localToWorld).data(), 3, kTolerance));
        const Quaternionf rotation = t.GetRotation();
        // Compared component by component. A quaternion and its negative describe the same
        // rotation but would fail here, so the sign has to agree as well.
        EXPECT_TRUE(Near("rotation", rotation.GetPtr(), m_Ref.WorldRotation(node).data(), 4, kTolerance));
        Vector3f bothPosition;
        Quaternionf bothRotation;
        t.GetPositionAndRotation(bothPosition, bothRotation);
        // The combined getter has to agree with the separate ones by ==, without tolerance.
        EXPECT_EQ(bothPosition, position);
        EXPECT_EQ(bothRotation, rotation);

        const RefMatrix3 rotationScale = m_Ref.WorldRotationAndScale(node);
        const Matrix3x3f actualRotationScale = t.GetWorldRotationAndScale();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_TRUE(Near("rotation-scale", &actualRotationScale.Get(r, c), &rotationScale[size_t(r * 3 + c)], 1,
                                 kTolerance));
        const Vector3f lossy = t.GetWorldScaleLossy();
        // The lossy scale is the diagonal of the 3x3 rotation-scale matrix; the skew in the other
        // six entries is what gets lost.
        const double expectedLossy[3] = {rotationScale[0], rotationScale[4], rotationScale[8]};
        EXPECT_TRUE(Near("lossy scale", lossy.GetPtr(), expectedLossy, 3, kTolerance));

        const Matrix4x4f actualLocalToWorld = t.GetLocalToWorldMatrix();
        const Matrix4x4f actualWorldToLocal = t.GetWorldToLocalMatrix();
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 4; ++c)
            {
                EXPECT_TRUE(Near("local-to-world", &actualLocalToWorld.Get(r, c), &localToWorld[size_t(r * 4 + c)], 1,
                                 kTolerance));
                EXPECT_TRUE(Near("world-to-local", &actualWorldToLocal.Get(r, c), &worldToLocal[size_t(r * 4 + c)], 1,
                                 kTolerance));
            }
        }
        // The bottom row of an affine matrix is 0, 0, 0, 1 and is expected without any rounding.
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(actualLocalToWorld.Get(3, c), c == 3 ? 1.0f : 0.0f);
            EXPECT_EQ(actualWorldToLocal.Get(3, c), c == 3 ? 1.0f : 0.0f);
        }

        const Vector3f point = RandomPosition();
        EXPECT_TRUE(Near("point", t.TransformPoint(point).GetPtr(), MultiplyPoint(localToWorld, ToRef(point)).data(), 3,
                         kTolerance));
        EXPECT_TRUE(Near("inverse point", t.InverseTransformPoint(point).GetPtr(),
                         MultiplyPoint(worldToLocal, ToRef(point)).data(), 3, kTolerance));
        const Vector3f direction = RandomPosition();
        const Vector3f worldDirection = t.TransformDirection(direction);
        EXPECT_TRUE(Near("direction", worldDirection.GetPtr(), m_Ref.TransformDirection(node, ToRef(direction)).data(),
                         3, kTolerance));
        // The round trip has to return the original direction. This works without regard to scale,
        // because directions are rotated and mirrored but not stretched.
        EXPECT_TRUE(Near("inverse direction", t.InverseTransformDirection(worldDirection).GetPtr(),
                         ToRef(direction).data(), 3, kTolerance));
    }

    void CheckAll()
    {
        for (size_t n = 0; n < m_Ref.nodes.size(); ++n)
        {
            CheckNode(int(n));
            // Each tree is checked once, from its root.
            if (m_Ref.nodes[n].parent == -1)
                ExpectHierarchyConsistent(*m_Ref.nodes[n].transform);
        }
    }

    // Moves a random node and predicts the outcome with the model. The world values have to be
    // captured before SetParent, since they describe the placement to be kept.
    void Reparent(bool keepWorld)
    {
        const int node = Pick(int(m_Ref.nodes.size()));
        std::vector<int> candidates = {-1};
        const int height = Height(node);
        for (size_t n = 0; n < m_Ref.nodes.size(); ++n)
        {
            // The node's own subtree is excluded to avoid a cycle, and the deepest descendant must
            // still fit. With height 3, a parent at depth 5 is allowed (5 + 1 + 3 = 9) and one at
            // depth 6 is not. Becoming a root is always possible, so the list is never empty.
            if (!m_Ref.IsInSubtree(int(n), node) && m_Ref.Depth(int(n)) + 1 + height <= kMaxDepth)
                candidates.push_back(int(n));
        }
        const int parent = candidates[size_t(Pick(int(candidates.size())))];
        RefNode& moved = m_Ref.nodes[size_t(node)];
        Transform* parentTransform = parent == -1 ? nullptr : m_Ref.nodes[size_t(parent)].transform;

        const RefVector worldPosition = Translation(m_Ref.LocalToWorld(node));
        const RefQuaternion worldRotation = m_Ref.WorldRotation(node);
        const RefMatrix3 worldRotationScale = m_Ref.WorldRotationAndScale(node);
        // A rotated child below a non-uniform scale is skewed, and no local scale can express
        // skew. This has to be asked while the model still holds the old parent.
        const bool wasUniform = m_Ref.HasUniformAncestors(node);
        RefVector expectedPosition;
        RefQuaternion expectedRotation;
        RefVector expectedScale;
        m_Ref.PlacementUnder(parent, worldPosition, worldRotation, worldRotationScale, expectedPosition,
                             expectedRotation, expectedScale);
        // A copy, because moved refers to the entry in the model that is updated below.
        const RefNode before = moved;

        // A fatal assertion leaves just this function; the loop in the test notices it through
        // HasFailure.
        ASSERT_TRUE(moved.transform->SetParent(parentTransform, keepWorld ? Transform::kWorldPositionStays
                                                                          : Transform::kLocalPositionStays));
        moved.parent = parent;
        if (!keepWorld)
        {
            // Nothing may touch the local values in this mode, so they are compared without
            // tolerance.
            EXPECT_EQ(ToRef(moved.transform->GetLocalPosition()), before.translation);
            EXPECT_EQ(ToRef(moved.transform->GetLocalRotation()), before.rotation);
            EXPECT_EQ(ToRef(moved.transform->GetLocalScale()), before.scale);
            return;
        }
        EXPECT_TRUE(Near("kept local position", moved.transform->GetLocalPosition().GetPtr(), expectedPosition.data(),
                         3, kTolerance));
        EXPECT_TRUE(Near("kept local rotation", moved.transform->GetLocalRotation().GetPtr(), expectedRotation.data(),
                         4, kTolerance));
        EXPECT_TRUE(
            Near("kept local scale", moved.transform->GetLocalScale().GetPtr(), expectedScale.data(), 3, kTolerance));
        // The model adopts the rounded locals, so the small errors of one move do not add up over
        // hundreds of steps.
        m_Ref.ReadLocals(node);
        EXPECT_TRUE(
            Near("kept world position", moved.transform->GetPosition().GetPtr(), worldPosition.data(), 3, kTolerance));
        EXPECT_TRUE(
            Near("kept world rotation", moved.transform->GetRotation().GetPtr(), worldRotation.data(), 4, kTolerance));
        // Without skew on either side the whole world rotation-scale is representable and kept.
        if (wasUniform && m_Ref.HasUniformAncestors(node))
        {
            const Matrix3x3f after = moved.transform->GetWorldRotationAndScale();
            // k runs over the matrix row by row: k = 5 is row 1, column 2.
            for (int k = 0; k < 9; ++k)
                EXPECT_TRUE(
                    Near("kept world scale", &after.Get(k / 3, k % 3), &worldRotationScale[size_t(k)], 1, kTolerance));
        }
    }

    std::mt19937 m_Random{20240611u};
    TransformReference m_Ref;
};
} // namespace

TEST_F(TransformPropertyTest, RandomHierarchiesAgreeWithTheReferenceThroughChangesAndReparenting)
{
    for (int i = 0; i < 60; ++i)
        AddNode();
    CheckAll();
    int keptWorld = 0;
    int keptLocal = 0;
    for (int step = 0; step < 300; ++step)
    {
        // Four equally likely actions give about 75 of each in 300 steps.
        switch (Pick(4))
        {
        case 0:
            SetRandomLocals(Pick(int(m_Ref.nodes.size())));
            break;
        case 1:
            Reparent(false);
            ++keptLocal;
            break;
        case 2:
            Reparent(true);
            ++keptWorld;
            break;
        default:
        {
            Transform* t = m_Ref.nodes[size_t(Pick(int(m_Ref.nodes.size())))].transform;
            // The model is left alone here, as sibling order has no influence on placement. The
            // pick can equal the number of children, one past the last index, so clamping is
            // covered too.
            if (t->GetParent() != nullptr)
                t->SetSiblingIndex(Pick(int(t->GetParent()->GetChildrenCount()) + 1), true);
            break;
        }
        }
        // A full check visits every node, so it runs on every tenth step. A wrong value reported
        // at step 20 may therefore stem from any step after 10.
        if (step % 10 == 0)
            CheckAll();
        if (HasFailure())
            FAIL() << "at step " << step;
    }
    // The last check in the loop is at step 290; this one covers the steps after it.
    CheckAll();
    // Guards against a run that passes because it hardly moved anything. The depth check below
    // does the same for trees that have become too shallow.
    EXPECT_GT(keptWorld, 30);
    EXPECT_GT(keptLocal, 30);
    int maxDepth = 0;
    for (size_t n = 0; n < m_Ref.nodes.size(); ++n)
        maxDepth = std::max(maxDepth, m_Ref.Depth(int(n)));
    EXPECT_GE(maxDepth, 6);
}

namespace
{
// A fixed scene from a linear congruential sequence, so no library
// distribution enters the result.
struct SceneSequence
{
    uint32_t state = 12345u;
    float Next(float low, float high)
    {
        // Unsigned arithmetic wraps at 32 bits, as the sequence requires. The upper 24 bits fit a
        // float exactly, so the fraction lies in [0, 1) without rounding: a state of 0x80000000
        // gives 0.5, which Next(-3, 3) turns into 0.
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * float(state >> 8) / float(1u << 24);
    }
};

uint64_t HashBits(uint64_t hash, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        uint32_t bits;
        // Copies the bit pattern, so values that compare equal can still differ here: 0.0 and -0.0
        // give different hashes.
        memcpy(&bits, &values[i], sizeof(bits));
        // Multiplying after each value makes the result depend on the order of the values, not
        // just on the set of them.
        hash = (hash ^ bits) * 1099511628211ull;
    }
    return hash;
}
} // namespace

// The world values of a fixed scene are pinned bit for bit: a change of
// evaluation order or of the floating-point flags shows up here. No reference
// gives these values: the hash was taken from this code's own output, so it
// tells that the bits changed, not that they were right (the other tests here
// check the values themselves).
TEST_F(TransformTest, WorldValuesOfAFixedSceneArePinned)
{
    SceneSequence sequence;
    std::vector<Transform*> transforms;
    for (int i = 0; i < 40; ++i)
    {
        // Steps back one to four places, so the parent already exists: i = 5 gives 5 - 1 - 35 % 4
        // = 1. For small i, the min keeps the index from going below 0; i = 0 is handled apart
        // because it would mean a modulus of 0.
        Transform* parent = i == 0 ? nullptr : transforms[size_t(i - 1 - (i * 7) % std::min(i, 4))];
        Transform* t = NewTransform(parent);
        // The y scale is always negative, so every level is mirrored and the code for reflections
        // takes part in the pinned values.
        t->SetLocalPositionRotationScale(
            Vector3f(sequence.Next(-3, 3), sequence.Next(-3, 3), sequence.Next(-3, 3)),
            Quaternionf(sequence.Next(-1, 1), sequence.Next(-1, 1), sequence.Next(-1, 1), sequence.Next(-1, 1)),
            Vector3f(sequence.Next(0.5f, 1.5f), sequence.Next(-1.5f, -0.5f), sequence.Next(0.5f, 1.5f)));
        transforms.push_back(t);
    }
    transforms[5]->SetParent(transforms[30], Transform::kWorldPositionStays);
    uint64_t hash = 14695981039346656037ull;
    for (const Transform* t : transforms)
    {
        const Vector3f position = t->GetPosition();
        const Quaternionf rotation = t->GetRotation();
        const Matrix4x4f toWorld = t->GetLocalToWorldMatrix();
        const Matrix4x4f toLocal = t->GetWorldToLocalMatrix();
        const Vector3f scale = t->GetLocalScale();
        // 42 floats per transform enter the hash, each call continuing from the last. Another
        // order, another getter or another scene gives another number, so such a change needs a
        // newly taken value below.
        hash = HashBits(hash, position.GetPtr(), 3);
        hash = HashBits(hash, rotation.GetPtr(), 4);
        hash = HashBits(hash, toWorld.GetPtr(), 16);
        hash = HashBits(hash, toLocal.GetPtr(), 16);
        hash = HashBits(hash, scale.GetPtr(), 3);
    }
    EXPECT_EQ(hash, 15573251806857098407ull);
}
