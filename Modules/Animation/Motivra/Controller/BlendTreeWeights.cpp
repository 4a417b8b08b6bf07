/*
 * Turns a blend tree and the current float parameters into weighted clip leaves in one forward
 * pass over the node list. Node 0 starts with weight 1; an inner node gets its children's shares
 * from the weight function for its blend type, and each share times the node's own weight goes
 * into that child's workspace slot. A node's weight is read when the loop reaches it, so children
 * must come after their parent in the list. The workspace's child weights and points are scratch
 * that the next node overwrites.
 */
#include "Modules/Animation/Motivra/Controller/BlendTreeWeights.h"

#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

#include <algorithm>
#include <cmath>

namespace motivra
{

namespace
{

constexpr float kPi = 3.14159265358979f;

// The id leads to a value description, whose m_Index is the slot among the floats. On failure
// value is left untouched, and the caller chooses the fallback.
bool FindFloatParameter(const BlendTreeInput& input, uint32_t id, float& value)
{
    const int32_t found = FindValueIndex(input.m_Values, id);
    if (found < 0 || input.m_Parameters == nullptr)
        return false;
    const uint32_t index = input.m_Values->m_ValueArray[found].m_Index;
    if (index >= input.m_Parameters->m_FloatCount)
        return false;
    value = input.m_Parameters->m_FloatValues[index];
    return true;
}

// Blends the two children whose thresholds enclose x; expects at least one child and ascending
// thresholds. With thresholds 0, 1 and 3 and x = 1.5, child 0 gets 0 because x is past child 1,
// child 1 gets (1.5 - 3) / (1 - 3) = 0.75 and child 2 gets (1.5 - 1) / (3 - 1) = 0.25.
void OneDimensionalWeights(const BlendTreeNodeConstant& node, float* weights, float x)
{
    const uint32_t n = node.m_ChildCount;
    const float* t = node.m_Blend1dData->m_ChildThresholdArray.Get();
    x = std::min(std::max(x, t[0]), t[n - 1]);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (x >= t[i])
        {
            if (i == n - 1)
                weights[i] = 1.0f;
            else if (x > t[i + 1])
                weights[i] = 0.0f;
            else
                weights[i] = t[i] == t[i + 1] ? 1.0f : (x - t[i + 1]) / (t[i] - t[i + 1]);
        }
        else if (i == 0)
            weights[i] = 1.0f;
        else if (x < t[i - 1])
            weights[i] = 0.0f;
        else
            weights[i] = t[i] == t[i - 1] ? 1.0f : (x - t[i - 1]) / (t[i] - t[i - 1]);
    }
}

bool AtOrigin(const Vector2f& p)
{
    return p.x == 0.0f && p.y == 0.0f;
}

// Picks the two children whose directions enclose the input and solves input = v * a + w * b. What
// v and w leave of 1 goes to the child at the origin, or evenly to all children if there is none.
// With children at (1, 0), (0, 1) and (0, 0) and input (0.25, 0.5), v is 0.25, w is 0.5 and the
// centre gets 0.25.
void SimpleDirectionalWeights(const BlendTreeNodeConstant& node, float* weights, float x, float y)
{
    const uint32_t n = node.m_ChildCount;
    const Vector2f* positions = node.m_Blend2dData->m_ChildPositionArray.Get();
    std::fill(weights, weights + n, 0.0f);
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    int32_t centre = -1;
    if (x == 0.0f && y == 0.0f)
    {
        for (uint32_t i = 0; i < n && centre < 0; ++i)
            if (AtOrigin(positions[i]))
                centre = int32_t(i);
        if (centre >= 0)
            weights[centre] = 1.0f;
        else
            std::fill(weights, weights + n, 1.0f / float(n));
        return;
    }
    // a becomes the nearest child by angle on the clockwise side of the input, b the nearest on
    // the other side; a child exactly in line with the input counts for b.
    int32_t a = -1, b = -1;
    float bestA = -100000.0f, bestB = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const Vector2f& p = positions[i];
        if (AtOrigin(p))
        {
            if (centre >= 0)
                return; // a second child at the origin: all weights 0
            centre = int32_t(i);
            continue;
        }
        const float length = std::sqrt(p.x * p.x + p.y * p.y);
        const float dx = p.x / length, dy = p.y / length;
        const float s = dx * x + dy * y;
        if (dx * y - dy * x > 0.0f)
        {
            if (s > bestA)
                bestA = s, a = int32_t(i);
        }
        else if (s > bestB)
            bestB = s, b = int32_t(i);
    }
    // Without a child on both sides h stays 1, so the whole weight goes to the centre or is spread
    // evenly.
    float h = 1.0f;
    if (a >= 0 && b >= 0)
    {
        const Vector2f& pa = positions[a];
        const Vector2f& pb = positions[b];
        const float u = pa.x * pb.y - pa.y * pb.x;
        float v = (pb.y * x - pb.x * y) / u;
        float w = (pa.x * y - pa.y * x) / u;
        h = 1.0f - v - w;
        // The input lies beyond the line through a and b, so only the ratio of v to w is kept:
        // input (1, 1) with children (1, 0) and (0, 1) gives v = w = 1 and ends as 0.5 each.
        if (h < 0.0f)
        {
            h = 0.0f;
            const float sum = v + w;
            v /= sum;
            w /= sum;
        }
        else if (h > 1.0f)
        {
            h = 1.0f;
            v = w = 0.0f;
        }
        weights[a] = v;
        weights[b] = w;
    }
    if (centre >= 0)
        weights[centre] = h;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += h / float(n);
}

// Each child's weight from `childWeight`, then divided by their sum; a sum that is not positive
// spreads the weight evenly.
template <class F> void NormalisedChildWeights(float* weights, uint32_t n, F childWeight)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        weights[i] = childWeight(i);
        sum += weights[i];
    }
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0.0f ? weights[i] / sum : 1.0f / float(n);
}

// Angle in radians from p to (x, y), positive counter-clockwise: from (1, 0) it is pi / 2 to (0,
// 1) and -pi / 2 to (0, -1). A zero length has no direction and gives 0.
float SignedAngle(const Vector2f& p, float x, float y, float inputLength)
{
    const float length = std::sqrt(p.x * p.x + p.y * p.y);
    if (inputLength == 0.0f || length == 0.0f)
        return 0.0f;
    // Rounding can push the quotient slightly past 1 or -1, where acos returns NaN.
    const float cosine = std::min(1.0f, std::max(-1.0f, (p.x * x + p.y * y) / (length * inputLength)));
    const float angle = std::acos(cosine);
    return p.x * y - p.y * x < 0.0f ? -angle : angle;
}

// A child's weight starts from its angle to the input and is lowered to the smallest h among its
// listed neighbours, where h drops as the input moves from child i towards neighbour j in angle
// and length. m_Points must hold one entry per child.
void FreeformDirectionalWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights,
                                float x, float y)
{
    const uint32_t n = node.m_ChildCount;
    const Blend2dDataConstant& data = *node.m_Blend2dData;
    const float g = std::sqrt(x * x + y * y);
    Vector2f* pairs = workspace.m_Points; // (angle_i, g - magnitude_i)
    for (uint32_t i = 0; i < n; ++i)
        pairs[i] = Vector2f(SignedAngle(data.m_ChildPositionArray[i], x, y, g), g - data.m_ChildMagnitudeArray[i]);
    NormalisedChildWeights(weights, n,
                           [&](uint32_t i)
                           {
                               float weight = 1.0f - std::fabs(pairs[i].x) / kPi;
                               const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
                               for (uint32_t k = 0; k < neighbours.m_Count; ++k)
                               {
                                   const uint32_t j = neighbours.m_NeighborArray[k];
                                   // The order of the pair matters: with n = 3, i = 1 and j = 2
                                   // read entry 7, while i = 2 and j = 1 read entry 5.
                                   const uint32_t pair = i + j * n;
                                   float c = data.m_ChildPairVectorArray[pair].x;
                                   const float d = data.m_ChildPairVectorArray[pair].y;
                                   const float f = data.m_ChildPairAvgMagInvArray[pair];
                                   // A child at the origin has no angle of its own, so the pair's
                                   // angle is replaced by the other child's angle to the input.
                                   if (AtOrigin(data.m_ChildPositionArray[i]))
                                       c = pairs[j].x;
                                   else if (AtOrigin(data.m_ChildPositionArray[j]))
                                       c = pairs[i].x;
                                   float angle = pairs[i].x;
                                   // SignedAngle gave 0 for a zero-length input; taking c instead
                                   // makes the angle part count in full.
                                   if (c == 0.0f || g == 0.0f)
                                       angle = c;
                                   const float e = pairs[i].y;
                                   const float h = 1.0f - (d * (e * f) + c * angle) / (d * d + c * c);
                                   // Seen from i, the input is level with j or past it. No later
                                   // neighbour could raise the minimum again, so the loop can
                                   // stop.
                                   if (h <= 0.0f)
                                       return 0.0f;
                                   weight = std::min(weight, h);
                               }
                               return weight;
                           });
}

// Projects the offset from child i to the input onto each pair vector and keeps the smallest
// remainder. For children at (0, 0) and (2, 0), with pair vectors (2, 0) and (-2, 0) and stored
// factors of 0.25, input (0.5, 0) gives 1 - 0.5 * 2 * 0.25 = 0.75 and 1 - 1.5 * 2 * 0.25 = 0.25.
void FreeformCartesianWeights(const BlendTreeNodeConstant& node, float* weights, float x, float y)
{
    const uint32_t n = node.m_ChildCount;
    const Blend2dDataConstant& data = *node.m_Blend2dData;
    // A sum of 0 (no child near the input) spreads the weight evenly rather than dividing by zero.
    NormalisedChildWeights(weights, n,
                           [&](uint32_t i)
                           {
                               const float vx = x - data.m_ChildPositionArray[i].x;
                               const float vy = y - data.m_ChildPositionArray[i].y;
                               float weight = 1.0f;
                               for (uint32_t j = 0; j < n; ++j)
                               {
                                   if (j == i)
                                       continue;
                                   const uint32_t pair = i + j * n;
                                   const Vector2f& pv = data.m_ChildPairVectorArray[pair];
                                   const float h =
                                       1.0f - (vx * pv.x + vy * pv.y) * data.m_ChildPairAvgMagInvArray[pair];
                                   if (h < 0.0f)
                                       return 0.0f;
                                   weight = std::min(weight, h);
                               }
                               return weight;
                           });
}

} // namespace

void ComputeBlendChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* childWeights,
                              float x, float y)
{
    if (node.m_ChildCount == 0)
        return;
    switch (node.m_BlendType)
    {
    case kBlendSimple1D:
        OneDimensionalWeights(node, childWeights, x);
        break;
    case kBlendSimpleDirectional2D:
        SimpleDirectionalWeights(node, childWeights, x, y);
        break;
    case kBlendFreeformDirectional2D:
        FreeformDirectionalWeights(node, workspace, childWeights, x, y);
        break;
    case kBlendFreeformCartesian2D:
        FreeformCartesianWeights(node, childWeights, x, y);
        break;
    default:
        std::fill(childWeights, childWeights + node.m_ChildCount, 0.0f);
        break;
    }
}

// Parameter values serve directly as weights. With normalisation on, 1.5 and 0.5 total 2 and
// become 0.75 and 0.25, while 0.3 and 0.2 stay as they are because their total is not above 1.
void ComputeDirectBlendWeights(const BlendTreeNodeConstant& node, const BlendTreeInput& input, float* childWeights)
{
    const BlendDirectDataConstant& data = *node.m_BlendDirectData;
    float total = 0.0f;
    for (uint32_t j = 0; j < node.m_ChildCount; ++j)
    {
        float f = 0.0f;
        const uint32_t id = data.m_ChildBlendEventIDArray[j];
        if (id != kNoBlendEvent && !FindFloatParameter(input, id, f))
            f = 0.0f;
        childWeights[j] = std::max(f, 0.0f);
        total += f;
    }
    if (total > 1.0f && data.m_NormalizedBlendValues)
        for (uint32_t j = 0; j < node.m_ChildCount; ++j)
            childWeights[j] /= total;
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet* animationSet)
{
    for (uint32_t i = 0; i < output.m_Count; ++i)
        output.m_Leaves[i].m_ClipID = -1;
    output.m_Duration = 0.0f;
    if (tree.m_NodeCount == 0 || tree.m_NodeCount > workspace.m_Capacity)
    {
        output.m_Duration = 1.0f;
        return;
    }
    // Nodes the root does not reach keep weight 0.
    std::fill(workspace.m_NodeWeights, workspace.m_NodeWeights + tree.m_NodeCount, 0.0f);
    workspace.m_NodeWeights[0] = 1.0f;
    float sum = 0.0f;
    uint32_t slot = 0;
    int32_t leafIndex = 0;
    for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[n];
        const float weight = workspace.m_NodeWeights[n];
        if (node.m_ClipID != kNoClip)
        {
            // Entries are filled without gaps; once the output is full, further leaves count
            // neither towards the sum nor towards the duration.
            if (weight > 0.0f && slot < output.m_Count)
            {
                BlendTreeLeaf& leaf = output.m_Leaves[slot++];
                leaf.m_Weight = weight;
                leaf.m_ClipID = int32_t(node.m_ClipID);
                leaf.m_ReciprocalDuration = node.m_Duration == 0.0f ? 1.0f : 1.0f / node.m_Duration;
                leaf.m_Mirror = node.m_Mirror;
                leaf.m_CycleOffset = node.m_CycleOffset;
                leaf.m_LeafIndex = leafIndex;
                output.m_Duration +=
                    std::fabs(GetAnimationSetClipLength(animationSet, node.m_ClipID) * node.m_Duration) * weight;
                sum += weight;
            }
            // Counted for leaves of weight 0 too, so a leaf keeps its index whatever the
            // parameters are.
            ++leafIndex;
            continue;
        }
        if (node.m_ChildCount == 0)
            continue;
        float* childWeights = workspace.m_ChildWeights;
        float x = 0.0f, y = 0.0f;
        if (node.m_BlendType == kBlendDirect)
            ComputeDirectBlendWeights(node, input, childWeights);
        else if (FindFloatParameter(input, node.m_BlendEventID, x) &&
                 (node.m_BlendType == kBlendSimple1D || FindFloatParameter(input, node.m_BlendEventYID, y)))
            ComputeBlendChildWeights(node, workspace, childWeights, x, y);
        else
            // A missing parameter gives the children nothing, as a direct blend does.
            std::fill(childWeights, childWeights + node.m_ChildCount, 0.0f);
        for (uint32_t j = 0; j < node.m_ChildCount; ++j)
            workspace.m_NodeWeights[node.m_ChildIndices[j]] = childWeights[j] * weight;
    }
    // Missing parameters or low direct weights can leave the sum below 1; dividing by it restores
    // a weighted mean. A single leaf of length 2 at weight 0.5 adds 1, and 1 / 0.5 gives 2 again.
    if (sum == 0.0f)
        output.m_Duration = 1.0f;
    else if (sum < 1.0f)
        output.m_Duration /= sum;
}

} // namespace motivra
