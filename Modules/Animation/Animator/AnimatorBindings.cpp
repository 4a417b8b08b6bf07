// Binding an animation set's values to an animator's hierarchy, and writing them back.
#include "Modules/Animation/Animator/AnimatorBindings.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Core/Math/FloatUtility.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"

using namespace motivra;

namespace
{
// Constant values closer to the scene's than this are taken as equal.
constexpr float kConstantTolerance = 1e-5f;

// One pending transform of the depth-first walk in CollectAnimatorPaths. The CRC covers the path
// up to and including this transform and stays unfinished, so that each child can extend it;
// isRoot marks the one transform whose own name is part of no path.
struct PathWalk
{
    Transform* transform;
    uint32_t crc; // running, not yet ended
    bool isRoot;
};

// The collected transform with the hash; the first one collected wins.
Transform* FindPath(const dynamic_array<AnimatorPathEntry>& paths, uint32_t hash)
{
    // A linear search, run once per binding. Siblings with the same name share a path hash, so the
    // order of CollectAnimatorPaths decides which of them is bound: the earlier sibling, in
    // depth-first order.
    for (const AnimatorPathEntry& entry : paths)
        if (entry.pathHash == hash)
            return entry.transform;
    return nullptr;
}

// Picks the value array of a binding kind: 0 positions, 1 quaternions, 2 scales, 3 none. Rotation
// and Euler bindings share rank 1, so they are counted together and both read the quaternion
// array.
uint32_t RankOfKind(int32_t kind)
{
    switch (kind)
    {
    case kAnimatorBindPosition:
        return 0;
    case kAnimatorBindRotation:
    case kAnimatorBindEuler:
        return 1;
    case kAnimatorBindScale:
        return 2;
    default:
        return 3;
    }
}

// Compares component by component, so a quaternion and its negation count as different although
// they are the same rotation. That only keeps a binding that could have been dropped.
bool Differs(const float* constant, const float* scene, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (std::fabs(constant[i] - scene[i]) > kConstantTolerance)
            return true;
    return false;
}

// The scene's current value of a transform binding, as the set lists constants (Euler in degrees).
uint32_t SceneValue(const Transform& transform, int32_t kind, float* out)
{
    // The return value is the number of floats written, and 0 for an unknown kind. The caller
    // compares it with ConstantWidth, so an unknown kind never counts as a constant that needs
    // writing.
    switch (kind)
    {
    case kAnimatorBindPosition:
    {
        const Vector3f p = transform.GetLocalPosition();
        out[0] = p.x, out[1] = p.y, out[2] = p.z;
        return 3;
    }
    case kAnimatorBindRotation:
    {
        const Quaternionf q = transform.GetLocalRotation();
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        return 4;
    }
    case kAnimatorBindScale:
    {
        const Vector3f s = transform.GetLocalScale();
        out[0] = s.x, out[1] = s.y, out[2] = s.z;
        return 3;
    }
    case kAnimatorBindEuler:
    {
        const Vector3f e = QuaternionToEuler(transform.GetLocalRotation()) * kRad2Deg;
        out[0] = e.x, out[1] = e.y, out[2] = e.z;
        return 3;
    }
    default:
        return 0;
    }
}

uint32_t ConstantWidth(int32_t kind)
{
    // Euler constants take three floats although their evaluated value is a quaternion. Unknown
    // kinds also count as three, which is how far the caller's offset moves past them.
    return kind == kAnimatorBindRotation ? 4u : 3u;
}

GenericBinding ToGenericBinding(const CurveBinding& binding)
{
    GenericBinding generic;
    generic.path = binding.path;
    generic.attribute = binding.attribute;
    generic.script = binding.script;
    generic.typeID = binding.classID;
    generic.customType = binding.customType;
    generic.isPPtrCurve = binding.isPPtrCurve;
    return generic;
}

// Makes one entry per curve, bound or not, so that an entry's place in the list equals its index
// in the float or int value array. Curves without a target keep a default entry, and the code that
// reads the list skips entries of kind kBoundValueNone.
void BindGenericList(const CurveBinding* list, uint64_t count, const dynamic_array<AnimatorPathEntry>& paths,
                     dynamic_array<AnimatorGenericBinding>& out)
{
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    out.resize_initialized(size_t(count), AnimatorGenericBinding());
    for (uint64_t i = 0; i < count; ++i)
    {
        AnimatorGenericBinding& entry = out[size_t(i)];
        // Set before the early exits below, so an unbound entry still names its own slot.
        entry.valueIndex = uint32_t(i);
        // Curves of the animator's own class drive parameters, not the scene.
        if (cache == nullptr || list[i].classID == kAnimatorBindingClassID)
            continue;
        Transform* transform = FindPath(paths, list[i].path);
        if (transform == nullptr)
            continue;
        BoundValue bound;
        if (cache->BindGeneric(ToGenericBinding(list[i]), *transform, bound) != nullptr &&
            bound.kind != kBoundValueNone)
            entry.value = bound;
    }
}
} // namespace

// Takes and returns a running CRC, which must go through CRC32End before it is compared with a
// binding's path. For a root with child "Hips" and grandchild "Spine", the first call adds "Hips"
// and the second "/Spine", which gives the hash of "Hips/Spine".
uint32_t AnimatorChildPathHash(uint32_t parentHash, bool parentIsRoot, const char* name)
{
    uint32_t crc = parentHash;
    // Direct children of the root get no separator, because paths are relative to the root and do
    // not begin with a slash.
    if (!parentIsRoot)
        crc = CRC32Update(crc, "/", 1);
    return CRC32Update(crc, name, std::strlen(name));
}

void CollectAnimatorPaths(Transform& root, dynamic_array<AnimatorPathEntry>& paths)
{
    paths.clear();
    // The running CRC is carried down, so each transform's hash costs only its own name.
    dynamic_array<PathWalk> stack(kMemTempAlloc);
    stack.push_back(PathWalk{&root, CRC32Begin(), true});
    while (!stack.empty())
    {
        const PathWalk walk = stack.back();
        stack.pop_back();
        // The root is popped first and stored with hash 0, so a binding with path 0 resolves to
        // the root itself.
        paths.push_back(AnimatorPathEntry{walk.transform, walk.isRoot ? 0u : CRC32End(walk.crc)});
        // Children pushed last first, so they come off in order.
        for (uint32_t c = walk.transform->GetChildrenCount(); c-- > 0;)
        {
            Transform& child = walk.transform->GetChild(c);
            GameObject* gameObject = child.GetGameObjectPtr();
            // A child without a game object adds an empty name, so its path ends in the separator
            // unless its parent is the root.
            const char* name = gameObject != nullptr ? gameObject->GetName() : "";
            stack.push_back(PathWalk{&child, AnimatorChildPathHash(walk.crc, walk.isRoot, name), false});
        }
    }
}

// Resolves the set's bindings against the hierarchy under root, then creates the value arrays and
// fills them from the scene. The bindings passed in should be fresh or released: boundMask is only
// added to here, and the root indices are only set when a root binding is found. When it returns
// false, no value arrays are left in them.
bool BuildAnimatorControllerBindings(const AnimationSetBindings& set, Transform& root, bool constantOptimization,
                                     memory::Allocator& allocator, AnimatorControllerBindings& bindings)
{
    if (set.m_AnimationSet == nullptr || set.m_AnimationSet->m_Values == nullptr)
        return false;
    dynamic_array<AnimatorPathEntry> paths(kMemTempAlloc);
    CollectAnimatorPaths(root, paths);

    // Constants come after the animated transform values; those after the last one the scene
    // does not already hold need no writes.
    uint64_t kept = set.m_TransformBindingCount;
    if (constantOptimization)
    {
        // Only a tail of constants can be dropped, because the kept bindings are a prefix of the
        // set's list. With 5 animated bindings and constants at 5 to 8, of which only 6 differs
        // from the scene, kept becomes 7: binding 5 stays although it matches, while 7 and 8 go.
        // If none differs, kept is 5.
        uint64_t lastNeeded = uint64_t(set.m_AnimatedTransformCount);
        bool anyNeeded = false;
        uint64_t offset = 0;
        for (uint64_t t = uint64_t(set.m_AnimatedTransformCount); t < set.m_TransformBindingCount; ++t)
        {
            const int32_t kind = int32_t(set.m_TransformBindings[t].attribute);
            const uint32_t width = ConstantWidth(kind);
            // Keeps the comparison below from reading past the end of the constant values.
            if (offset + width > set.m_ConstantValueCount)
                break;
            Transform* target = FindPath(paths, set.m_TransformBindings[t].path);
            float scene[4] = {};
            // A constant whose transform is not found does not count as needed, since there is
            // nothing to write it to.
            if (target != nullptr && SceneValue(*target, kind, scene) == width &&
                Differs(set.m_ConstantValues + offset, scene, width))
            {
                lastNeeded = t + 1;
                anyNeeded = true;
            }
            // Constants are packed one after another with different widths, so the offset moves on
            // for unresolved bindings too. A position, a rotation and a scale start at 0, 3 and 7.
            offset += width;
        }
        kept = lastNeeded;
        bindings.allConstantsMatch = !anyNeeded;
    }

    // One counter per rank, because a value index counts within its own array and not within the
    // binding list. The kinds position, rotation, Euler, position, scale get the indices 0, 0, 1,
    // 1, 0.
    uint32_t running[3] = {0, 0, 0};
    bindings.transforms.resize_initialized(size_t(kept), AnimatorTransformBinding());
    for (uint64_t t = 0; t < kept; ++t)
    {
        AnimatorTransformBinding& entry = bindings.transforms[size_t(t)];
        entry.kind = int32_t(set.m_TransformBindings[t].attribute);
        const uint32_t rank = RankOfKind(entry.kind);
        // Counted before the target is checked: a binding without a transform still owns its slot,
        // and skipping it would shift the index of each later binding of that rank.
        entry.valueIndex = rank < 3 ? running[rank]++ : 0;
        entry.target = FindPath(paths, set.m_TransformBindings[t].path);
        if (entry.target == nullptr)
            continue;
        bindings.boundMask |= kAnimatorBoundTransform;
        if (entry.kind == kAnimatorBindScale)
            bindings.boundMask |= kAnimatorBoundScale;
        // Remembers where the root's own values lie, so they can be read without searching the
        // list. An index stays as it was when the root has no binding of that rank.
        if (entry.target == &root)
        {
            if (rank == 0)
                bindings.rootPositionIndex = int32_t(entry.valueIndex);
            else if (rank == 1)
                bindings.rootRotationIndex = int32_t(entry.valueIndex);
            else if (rank == 2)
                bindings.rootScaleIndex = int32_t(entry.valueIndex);
        }
    }
    BindGenericList(set.m_FloatBindings, set.m_FloatBindingCount, paths, bindings.floats);
    BindGenericList(set.m_ObjectBindings, set.m_ObjectBindingCount, paths, bindings.objects);

    const ValueArrayConstant& layout = *set.m_AnimationSet->m_Values;
    // Both arrays come from the caller's allocator, and the same one must be given to
    // ReleaseAnimatorControllerBindings.
    bindings.values = CreateValueArray(layout, allocator);
    bindings.defaults = CreateValueArray(layout, allocator);
    if (bindings.values == nullptr || bindings.defaults == nullptr)
    {
        // Also empties the lists and resets the mask and indices filled above, so a failed build
        // leaves nothing half bound.
        ReleaseAnimatorControllerBindings(bindings, allocator);
        return false;
    }
    // The defaults are what the scene holds now.
    ValueArray& defaults = *bindings.defaults;
    // The index checks below guard against a layout that has fewer slots of a type than the set
    // has bindings.
    for (const AnimatorTransformBinding& entry : bindings.transforms)
    {
        if (entry.target == nullptr)
            continue;
        switch (RankOfKind(entry.kind))
        {
        case 0:
            if (entry.valueIndex < defaults.m_PositionCount)
            {
                const Vector3f p = entry.target->GetLocalPosition();
                defaults.m_PositionValues[entry.valueIndex] = Float3Storage{p.x, p.y, p.z, 0.0f};
            }
            break;
        case 1:
            if (entry.valueIndex < defaults.m_QuaternionCount)
            {
                // Euler bindings come here as well, and their default is stored as a quaternion,
                // not as angles.
                const Quaternionf q = entry.target->GetLocalRotation();
                defaults.m_QuaternionValues[entry.valueIndex] = Float4Storage{q.x, q.y, q.z, q.w};
            }
            break;
        case 2:
            if (entry.valueIndex < defaults.m_ScaleCount)
            {
                const Vector3f s = entry.target->GetLocalScale();
                defaults.m_ScaleValues[entry.valueIndex] = Float3Storage{s.x, s.y, s.z, 0.0f};
            }
            break;
        default:
            break;
        }
    }
    for (const AnimatorGenericBinding& entry : bindings.floats)
        if (entry.value.kind != kBoundValueNone && entry.valueIndex < defaults.m_FloatCount)
            defaults.m_FloatValues[entry.valueIndex] = GetBoundFloat(entry.value);
    for (const AnimatorGenericBinding& entry : bindings.objects)
        if (entry.value.kind != kBoundValueNone && entry.valueIndex < defaults.m_IntCount)
            defaults.m_IntValues[entry.valueIndex] = GetBoundObject(entry.value);
    // The current values start out equal to the defaults, so a write before the first evaluation
    // puts back what the scene held when it was bound.
    ValueArrayCopy(defaults, *bindings.values);
    return true;
}

// Returns the bindings to the empty state that a new build expects. The index -1 means that the
// root has no binding of that rank.
void ReleaseAnimatorControllerBindings(AnimatorControllerBindings& bindings, memory::Allocator& allocator)
{
    DestroyValueArray(bindings.values, allocator);
    DestroyValueArray(bindings.defaults, allocator);
    bindings.values = nullptr;
    bindings.defaults = nullptr;
    bindings.transforms.clear();
    bindings.floats.clear();
    bindings.objects.clear();
    bindings.boundMask = 0;
    bindings.rootPositionIndex = bindings.rootRotationIndex = bindings.rootScaleIndex = -1;
    bindings.allConstantsMatch = false;
}

// Clears the references to one object but keeps the entries, so the value indices and the order of
// the lists stay valid. The pointer is only compared, never followed. Later writes skip the
// cleared entries.
void ForgetAnimatorTarget(AnimatorControllerBindings& bindings, const Object* target)
{
    for (AnimatorTransformBinding& entry : bindings.transforms)
        if (entry.target == target)
            entry.target = nullptr;
    for (dynamic_array<AnimatorGenericBinding>* list : {&bindings.floats, &bindings.objects})
        for (AnimatorGenericBinding& entry : *list)
            if (entry.value.targetObject == target)
                entry.value = BoundValue();
}

// Adds each bound object once, even when several curves drive it. The list is not cleared first,
// and objects already in it count as known.
void CollectAnimatorTargets(const AnimatorControllerBindings& bindings, dynamic_array<Object*>& targets)
{
    auto add = [&targets](Object* object)
    {
        if (object == nullptr)
            return;
        for (Object* known : targets)
            if (known == object)
                return;
        targets.push_back(object);
    };
    for (const AnimatorTransformBinding& entry : bindings.transforms)
        add(entry.target);
    for (const dynamic_array<AnimatorGenericBinding>* list : {&bindings.floats, &bindings.objects})
        for (const AnimatorGenericBinding& entry : *list)
            add(entry.value.targetObject);
}

// Writes one evaluated value per resolved binding. The values must have the layout the bindings
// were built from, because valueIndex is used directly. `skip` names a transform to leave
// untouched; null leaves out none, as entries without a target are passed over anyway.
void WriteAnimatorTransformValues(const AnimatorControllerBindings& bindings, const ValueArray& values,
                                  const Transform* skip, uint64_t extraSystems)
{
    for (const AnimatorTransformBinding& entry : bindings.transforms)
    {
        Transform* target = entry.target;
        if (target == nullptr || target == skip)
            continue;
        switch (RankOfKind(entry.kind))
        {
        case 0:
            if (entry.valueIndex < values.m_PositionCount)
            {
                const Float3Storage& p = values.m_PositionValues[entry.valueIndex];
                target->SetLocalPosition(Vector3f(p.x, p.y, p.z), extraSystems);
            }
            break;
        case 1:
            if (entry.valueIndex < values.m_QuaternionCount)
            {
                const Float4Storage& q = values.m_QuaternionValues[entry.valueIndex];
                // Blending can leave a quaternion that is not of unit length, so it is normalized
                // before it reaches the transform.
                target->SetLocalRotation(NormalizeSafe(Quaternionf(q.x, q.y, q.z, q.w)), extraSystems);
            }
            break;
        case 2:
            if (entry.valueIndex < values.m_ScaleCount)
            {
                const Float3Storage& s = values.m_ScaleValues[entry.valueIndex];
                target->SetLocalScale(Vector3f(s.x, s.y, s.z), extraSystems);
            }
            break;
        default:
            break;
        }
    }
}

// Sets the float values, then the object values, and notifies each target after a run of
// consecutive writes to it instead of after each value. For the targets A, A, B among the floats
// and B among the objects, A is notified once before B's first write and B once at the end.
// Targets in the order A, B, A would notify A twice.
void WriteAnimatorGenericValues(const AnimatorControllerBindings& bindings, const ValueArray& values)
{
    Object* pending = nullptr;
    auto flush = [&pending](Object* next)
    {
        // The previous object is notified only when the target changes, so by then all values of
        // its run are set.
        if (pending != nullptr && pending != next)
            NotifyAnimatedObject(pending);
        pending = next;
    };
    for (const AnimatorGenericBinding& entry : bindings.floats)
    {
        if (entry.value.kind == kBoundValueNone || entry.valueIndex >= values.m_FloatCount)
            continue;
        flush(entry.value.targetObject);
        SetBoundFloat(entry.value, values.m_FloatValues[entry.valueIndex]);
    }
    for (const AnimatorGenericBinding& entry : bindings.objects)
    {
        if (entry.value.kind == kBoundValueNone || entry.valueIndex >= values.m_IntCount)
            continue;
        flush(entry.value.targetObject);
        SetBoundObject(entry.value, values.m_IntValues[entry.valueIndex]);
    }
    // Ends the last run; without this call the last object written would get no notification.
    flush(nullptr);
}

// Gives each bound transform a single SetChangedFlags call that combines the flags of its bindings
// with extraFlags. A transform with position and rotation bindings gets both flags at once. The
// flags come from the bindings and not from comparing values, so an unchanged value is reported
// too.
void DispatchAnimatorTransformChanges(const AnimatorControllerBindings& bindings, int32_t extraFlags)
{
    // Indexed by the result of RankOfKind, so the order here must follow its ranks. The rank check
    // in the loop keeps unknown kinds from reading past the end.
    static const int32_t kFlagOfRank[3] = {kPositionChanged, kRotationChanged, kScaleChanged};
    // Bindings of one transform are neighbours in the set's order only by chance: collect first.
    dynamic_array<std::pair<Transform*, int32_t>> changed(kMemTempAlloc);
    for (const AnimatorTransformBinding& entry : bindings.transforms)
    {
        const uint32_t rank = RankOfKind(entry.kind);
        if (entry.target == nullptr || rank > 2)
            continue;
        bool found = false;
        for (auto& known : changed)
            if (known.first == entry.target)
            {
                known.second |= kFlagOfRank[rank];
                found = true;
            }
        if (!found)
            changed.push_back({entry.target, kFlagOfRank[rank]});
    }
    for (const auto& entry : changed)
        entry.first->SetChangedFlags(entry.second | extraFlags);
}
