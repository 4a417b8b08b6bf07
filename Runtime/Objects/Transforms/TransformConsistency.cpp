// Repair of a loaded transform. The tree links of one transform are made to
// agree with its neighbours' (a child is listed exactly once, by its own
// parent), so that after every transform of a load was checked the child lists
// are exactly the inverse of the parent links and no parent chain loops.
#include "Runtime/Objects/Transforms/TransformConsistency.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Objects/Transforms/Transform.h"

static float ZeroIfNotFinite(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) == 0x7F800000u ? 0.0f : value;
}

static Vector3f ZeroNonFinite(const Vector3f& v)
{
    return Vector3f(ZeroIfNotFinite(v.x), ZeroIfNotFinite(v.y), ZeroIfNotFinite(v.z));
}

static void RepairStagingValues(Transform& transform)
{
    const Quaternionf& stored = transform.GetStagingRotation();
    Quaternionf rotation(ZeroIfNotFinite(stored.x), ZeroIfNotFinite(stored.y), ZeroIfNotFinite(stored.z),
                         ZeroIfNotFinite(stored.w));
    const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                                   rotation.w * rotation.w);
    rotation = length >= 0.00001f ? rotation / length : Quaternionf::identity;
    transform.SetStagingValues(ZeroNonFinite(transform.GetStagingPosition()), rotation,
                               ZeroNonFinite(transform.GetStagingScale()));
}

static void RemoveAllEntries(Transform::TransformList& list, const Transform* entry)
{
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
}

// Two walkers at one and two steps per turn meet inside a loop when the chain
// has one, so the walk ends even when a loop further up excludes the transform.
bool IsOnParentLoop(const Transform& transform)
{
    const Transform* slow = &transform;
    const Transform* fast = &transform;
    for (;;)
    {
        if (fast->GetParent() == nullptr || fast->GetParent()->GetParent() == nullptr)
            return false;
        slow = slow->GetParent();
        fast = fast->GetParent()->GetParent();
        if (slow == fast)
            break;
    }
    const Transform* member = slow;
    do
    {
        if (member == &transform)
            return true;
        member = member->GetParent();
    } while (member != slow);
    return false;
}

// Building the hierarchy walks up to the root, which a loop never reaches: the
// transform leaves its parent and heads its own tree.
static void BreakParentLoop(Transform& transform)
{
    if (transform.GetParent() == nullptr || !IsOnParentLoop(transform))
        return;
    ErrorStringObject("CheckConsistency: Transform parent links form a loop; made it a root",
                      transform.GetInstanceID());
    RemoveAllEntries(transform.GetParent()->GetChildrenInternal(), &transform);
    transform.SetParentInternal(nullptr);
}

// Duplicates are rare; one sort tells whether the per-entry scan is needed.
static bool HasDuplicateEntries(const Transform::TransformList& children)
{
    const size_t count = children.size();
    if (count < 2)
        return false;
    ENGINE_ALLOC_TEMP(sorted, Transform*, count);
    std::copy(children.begin(), children.end(), sorted);
    std::sort(sorted, sorted + count);
    return std::adjacent_find(sorted, sorted + count) != sorted + count;
}

static void CheckChildren(Transform& transform)
{
    Transform::TransformList& children = transform.GetChildrenInternal();
    const bool mayHaveDuplicates = HasDuplicateEntries(children);
    size_t i = 0;
    while (i < children.size())
    {
        Transform* child = children[i];
        if (child == nullptr)
        {
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", transform.GetInstanceID());
            children.erase(children.begin() + i);
            continue;
        }
        if (child->GetParent() != &transform)
        {
            ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            children.erase(children.begin() + i);
            continue;
        }
        if (mayHaveDuplicates)
        {
            Transform** later = children.begin() + i + 1;
            Transform** kept = std::remove(later, children.end(), child);
            if (kept != children.end())
            {
                children.erase(kept, children.end());
                ErrorStringObject(
                    "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links "
                    "from parent",
                    child->GetInstanceID());
            }
        }
        ++i;
    }
}

void CheckTransformConsistency(Transform& transform)
{
    transform.Orvix::Component::CheckConsistency();
    RepairStagingValues(transform);
    BreakParentLoop(transform);
    if (Transform* parent = transform.GetParent())
        if (parent->FindChildSlot(&transform) == parent->GetChildrenInternal().end())
            parent->GetChildrenInternal().push_back(&transform);
    CheckChildren(transform);
}

void Transform::CheckConsistency()
{
    CheckTransformConsistency(*this);
}
