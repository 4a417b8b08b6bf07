// The legacy component's curve bindings and blending: every distinct animated property of its
// clips bound once into the hierarchy, each state's curve table, and the blend of the states by
// layer and weight written into transforms, fields and materials.
#include <xxhash.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "Modules/Animation/Legacy/Animation.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// Mixed into both halves of a binding hash. CurveKeyTable compares hashes made with this one seed,
// and the hashes are stored in the curve records, so the value has to stay the same while those
// records live.
constexpr uint32_t kBindingHashSeed = 0x8F37154Bu;
constexpr float kDegreesToRadians = 0.017453292f;

// The class ID is fixed to the transform's even for float curves of other types. Two properties
// that differ in type or script therefore share a hash, and CurveKeyTable::Find has to compare the
// full key.
uint32_t BindingHash(const core::string& path, const core::string& attribute)
{
    uint32_t hash = XXH32(path.c_str(), path.size(), kBindingHashSeed) ^ uint32_t(kClassIDTransform) ^
                    XXH32(attribute.c_str(), attribute.size(), kBindingHashSeed);
    // CachedHash reads 0 as "not computed yet", so a hash that came out as 0 would be recomputed
    // on each call. Both 0 and 1 become 2; the extra collision is harmless because lookups compare
    // the whole key.
    return hash == 0 || hash == 1 ? 2 : hash;
}

// Stores the hash in the clip's own record, which is why the record is taken by non-const
// reference. RebuildBindings later reads bindingHash directly and relies on this having run.
template <class Curve> uint32_t CachedHash(Curve& record, const char* attribute)
{
    if (record.bindingHash == 0)
        record.bindingHash = BindingHash(record.path, core::string(attribute));
    return record.bindingHash;
}

uint32_t CachedHash(FloatCurve& record)
{
    if (record.bindingHash == 0)
        record.bindingHash = BindingHash(record.path, record.attribute);
    return record.bindingHash;
}

// A curve without keys is rejected before its range is asked for. An infinite or NaN bound also
// rejects it, so that such a value can't spread through the weighted sums into a transform or
// field.
template <class Curve> bool IsValidCurve(const Curve& curve)
{
    if (curve.GetKeyCount() == 0)
        return false;
    const std::pair<float, float> range = curve.GetRange();
    return std::isfinite(range.first) && std::isfinite(range.second);
}

// Indexed by BoundCurveType, so the order must follow kinds 1 to 4. Slot 0 stands for the unbound
// kind and is skipped by the search in BindToHierarchy.
const char* const kTransformAttributes[] = {"", "m_LocalPosition", "m_LocalRotation", "m_LocalScale", "m_LocalEuler"};

bool StartsWith(const core::string& text, const char* prefix)
{
    return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// "[n].name.c" picks material n (0 without the prefix), the property and its component.
bool ParseMaterialAttribute(const core::string& attribute, int32_t& materialIndex, int32_t& kind, int32_t& component,
                            core::string& property)
{
    // Two traces: "[2]._Color.g" gives material 2, property "_Color", component 1;
    // "_MainTex.offset.y" gives material 0, property "_MainTex", the scale-offset kind and
    // component 3. On a false return the outputs may be partly filled and must not be used.
    const char* text = attribute.c_str();
    materialIndex = 0;
    if (*text == '[')
    {
        char* end = nullptr;
        const long index = std::strtol(text + 1, &end, 10);
        // Rejects a prefix with no digits, one not closed by "]." and an index that doesn't fit
        // int32_t. The tests run left to right, so end[1] is read only when end[0] is the bracket
        // and not the terminator.
        if (end == text + 1 || end[0] != ']' || end[1] != '.' || index < 0 || index > 0x7FFFFFFF)
            return false;
        materialIndex = int32_t(index);
        text = end + 2;
    }
    const char* dot = std::strchr(text, '.');
    // With no dot left after the prefix, the rest is the name of a plain float property.
    if (dot == nullptr)
    {
        property = text;
        kind = kBoundCurveMaterialFloat;
        component = 0;
        return !property.empty();
    }
    property = core::string(text, size_t(dot - text));
    const char selector = dot[1];
    const char last = attribute.empty() ? '\0' : attribute[attribute.size() - 1];
    kind = kBoundCurveMaterialVectorComponent;
    switch (selector)
    {
    case 'r':
        // An 'r' must be the last character, so a longer word that starts with r isn't taken for
        // the red component.
        if (dot[2] != '\0')
            return false;
        component = 0;
        break;
    case 'x':
        component = 0;
        break;
    case 'g':
    case 'y':
        component = 1;
        break;
    case 'b':
    case 'z':
        component = 2;
        break;
    case 'a':
    case 'w':
        component = 3;
        break;
    case 's':
        kind = kBoundCurveMaterialScaleOffset;
        // Scale and offset share one four-component value: scale x and y are 0 and 1, offset x and
        // y are 2 and 3. The axis comes from the attribute's last character, and anything but 'x'
        // counts as y.
        component = last == 'x' ? 0 : 1;
        break;
    case 'o':
        kind = kBoundCurveMaterialScaleOffset;
        component = last == 'x' ? 2 : 3;
        break;
    default:
        return false;
    }
    return !property.empty();
}
} // namespace

// One distinct property named by path, type, attribute and script. Its index changes meaning: Add
// sets it to the key's place in the table, then BindToHierarchy replaces it with the place in
// m_BoundCurves, or -1 when the property can't be bound.
struct CurveKey
{
    core::string path;
    const ObjectTypeInfo* type = nullptr;
    core::string attribute;
    Object* script = nullptr;
    int32_t scriptInstanceID = 0;
    uint32_t hash = 0;
    int32_t index = 0;
};

// Removes duplicates among the properties of the clips, keeping them in insertion order. byHash
// stores positions in keys rather than CurveKey::index, so lookups still work after
// BindToHierarchy has rewritten the indices.
struct CurveKeyTable
{
    dynamic_array<CurveKey> keys{kMemTempAlloc};
    std::unordered_multimap<uint32_t, int32_t> byHash;

    // Returns a position in keys, or -1. Callers that want the bound curve must go on to read
    // keys[position].index, which can itself be -1.
    int32_t Find(uint32_t hash, const ObjectTypeInfo* type, const core::string& path, const core::string& attribute,
                 int32_t script) const
    {
        auto range = byHash.equal_range(hash);
        for (auto it = range.first; it != range.second; ++it)
        {
            const CurveKey& key = keys[it->second];
            if (key.type == type && key.path == path && key.attribute == attribute && key.scriptInstanceID == script)
                return it->second;
        }
        return -1;
    }
    void Add(uint32_t hash, const ObjectTypeInfo* type, const core::string& path, const core::string& attribute,
             int32_t script)
    {
        // Two clips that animate the same property end up on one key, and so on one BoundCurve
        // where their values can be blended.
        if (Find(hash, type, path, attribute, script) >= 0)
            return;
        CurveKey key;
        key.path = path;
        key.type = type;
        key.attribute = attribute;
        key.scriptInstanceID = script;
        key.hash = hash;
        key.index = int32_t(keys.size());
        byHash.emplace(hash, key.index);
        keys.push_back(key);
    }
};

// Leaves the states' curve tables alone. Those are indexed by position in m_BoundCurves, so a
// caller must also have the bindings rebuilt, as ValidateBoundCurves does through the dirty flag.
void Animation::ClearBoundCurves()
{
    m_BoundCurves.clear();
    m_AffectedTransforms.clear();
    m_AffectedTransformMask = 0;
    m_ActiveStateCount = 0;
}

void Animation::ValidateBoundCurves()
{
    // Compares the stored pointer with what the instance ID resolves to now, without dereferencing
    // the pointer, since the object may be gone. One stale target drops the whole set, because
    // removing a single entry would shift the indices used by the curve tables.
    for (const BoundCurve& bound : m_BoundCurves)
        if (PPtrResolveInstanceID(bound.targetInstanceID) != bound.targetObject)
        {
            ClearBoundCurves();
            m_DirtyFlags |= kRebuildBindings;
            return;
        }
}

// Works in three passes: collect the distinct properties of the clips, bind each to an object,
// then give each state a table with one slot per bound curve. Lookups by hash in the last pass
// need the hashes cached in the first.
void Animation::RebuildBindings()
{
    CurveKeyTable table;
    GameObject* gameObject = GetGameObjectPtr();
    const ObjectTypeInfo* transformType = Transform::GetClassTypeRecord();
    // Without a transform the table stays empty. The binding pass then still clears the old
    // curves, and the states get tables of size zero.
    if (gameObject != nullptr && gameObject->GetTransformComponent() != nullptr)
    {
        // Disabled states are collected too, so enabling or fading in a state later needs no new
        // binding, just a new active-state cache.
        for (AnimationState* state : m_States)
        {
            AnimationClip* clip = state->GetClip();
            if (clip == nullptr)
                continue;
            for (QuaternionCurve& c : clip->m_RotationCurves)
                table.Add(CachedHash(c, "m_LocalRotation"), transformType, c.path, core::string("m_LocalRotation"), 0);
            for (Vector3Curve& c : clip->m_EulerCurves)
                table.Add(CachedHash(c, "m_LocalEuler"), transformType, c.path, core::string("m_LocalEuler"), 0);
            for (Vector3Curve& c : clip->m_PositionCurves)
                table.Add(CachedHash(c, "m_LocalPosition"), transformType, c.path, core::string("m_LocalPosition"), 0);
            for (Vector3Curve& c : clip->m_ScaleCurves)
                table.Add(CachedHash(c, "m_LocalScale"), transformType, c.path, core::string("m_LocalScale"), 0);
            for (FloatCurve& c : clip->m_FloatCurves)
                table.Add(CachedHash(c), c.classID.type, c.path, c.attribute, c.script.GetInstanceID());
        }
    }
    BindToHierarchy(table);

    for (AnimationState* state : m_States)
    {
        if (state->HasFlag(AnimationState::kIsClone) && !state->HasFlag(AnimationState::kOwnsCurves))
            continue; // a queued clone keeps its source's table
        state->ReleaseCurves();
        // Slot k belongs to m_BoundCurves[k]. A null slot means the state doesn't animate that
        // property, which is what the sampling code tests for.
        state->AllocateCurves(int(m_BoundCurves.size()));
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr)
            continue;
        void** curves = state->GetCurves();
        auto place = [&](auto& record, const ObjectTypeInfo* type, const core::string& attribute, int32_t script,
                         bool isTransform)
        {
            // The property stays bound for other states; this state's slot is left null. It also
            // means that a curve found in a table has at least one key, which the additive pass
            // needs for GetKey(0).
            if (!IsValidCurve(record.curve))
                return;
            const int32_t k = table.Find(record.bindingHash, type, record.path, attribute, script);
            if (k < 0 || table.keys[k].index < 0)
                return;
            const BoundCurve& bound = m_BoundCurves[table.keys[k].index];
            // A transform left out of the state's mixing set gets no curve from this state, while
            // other states may still animate it. Float curves skip this test because their target
            // needn't be a transform.
            if (isTransform && !state->ShouldMixTransform(static_cast<Transform*>(bound.targetObject)))
                return;
            // The slot points at the record inside the clip, not at a copy. The clip's curve
            // arrays must not move or shrink while the table is in use, or the bindings have to be
            // rebuilt first.
            curves[table.keys[k].index] = &record;
        };
        const core::string rotation("m_LocalRotation"), euler("m_LocalEuler"), position("m_LocalPosition"),
            scale("m_LocalScale");
        for (QuaternionCurve& c : clip->m_RotationCurves)
            place(c, transformType, rotation, 0, true);
        for (Vector3Curve& c : clip->m_EulerCurves)
            place(c, transformType, euler, 0, true);
        for (Vector3Curve& c : clip->m_PositionCurves)
            place(c, transformType, position, 0, true);
        for (Vector3Curve& c : clip->m_ScaleCurves)
            place(c, transformType, scale, 0, true);
        for (FloatCurve& c : clip->m_FloatCurves)
            place(c, c.classID.type, c.attribute, c.script.GetInstanceID(), false);
    }
    // Queued clones share the (new) table of the state they were cloned from.
    for (AnimationState* clone : m_States)
        if (clone->HasFlag(AnimationState::kIsClone) && !clone->HasFlag(AnimationState::kOwnsCurves))
            for (AnimationState* source : m_States)
                if (!source->HasFlag(AnimationState::kIsClone) && source->GetName() == clone->GetParentName())
                {
                    // Runs in a loop of its own because the source may come after the clone in
                    // m_States, and its new table must exist before it can be shared.
                    clone->ShareCurves(*source);
                    break;
                }
    // The new bound curves start with an empty stateMask. Without this reset, an unchanged list of
    // active states would make RebuildActiveStateCache return early and the blend would skip each
    // curve.
    m_ActiveStateCount = 0;
    m_DirtyFlags &= ~uint32_t(kRebuildBindings);
}

// Turns each key into a BoundCurve or marks it unbound with -1. Transform attributes and renderer
// materials are tried first, and whatever they don't accept falls through to the generic binding.
void Animation::BindToHierarchy(CurveKeyTable& table)
{
    m_BoundCurves.clear();
    m_AffectedTransforms.clear();
    m_AffectedTransformMask = 0;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
    dynamic_array<Transform*> animated(kMemTempAlloc);
    for (CurveKey& key : table.keys)
    {
        BoundCurve bound;
        Transform* transform =
            root == nullptr ? nullptr : (key.path.empty() ? root : root->Find(key.path.c_str(), false));
        bool ok = false;
        if (transform != nullptr && key.type != nullptr)
        {
            if (key.type == Transform::GetClassTypeRecord() || key.type->IsDerivedFrom(Transform::GetClassTypeRecord()))
            {
                for (int32_t kind = kBoundCurveLocalPosition; kind <= kBoundCurveLocalEuler && !ok; ++kind)
                    if (key.attribute == kTransformAttributes[kind])
                    {
                        bound.kind = kind;
                        bound.targetObject = transform;
                        ok = true;
                    }
            }
            else if (key.type == Material::GetClassTypeRecord())
            {
                GameObject* owner = transform->GetGameObjectPtr();
                Renderer* renderer =
                    owner != nullptr
                        ? static_cast<Renderer*>(owner->FindComponentOfType(Renderer::GetClassTypeRecord()))
                        : nullptr;
                int32_t kind = 0, component = 0, materialIndex = 0;
                core::string property;
                if (renderer != nullptr &&
                    ParseMaterialAttribute(key.attribute, materialIndex, kind, component, property))
                {
                    // The kind fits in the low four bits and the component sits above it.
                    // "_Color.g" gives 11 | (1 << 28) = 0x1000000B; readers get 11 back with & 0xF
                    // and 1 with (kind >> 28) & 3.
                    bound.kind = kind | (component << 28);
                    bound.materialIndex = materialIndex;
                    bound.property.Init(property.c_str());
                    bound.targetObject = renderer;
                    ok = true;
                }
            }
            if (!ok)
            {
                // Fields of game objects, transforms and every other class go through the module's
                // generic binding (type-tree fields, the active state, custom bindings).
                if (GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache())
                {
                    GenericBinding binding;
                    cache->CreateGenericBinding(key.path, key.type, key.scriptInstanceID, key.attribute, false,
                                                binding);
                    BoundValue value;
                    if (cache->BindGeneric(binding, *transform, value) != nullptr && value.kind != kBoundValueNone &&
                        value.targetObject != nullptr)
                    {
                        bound.kind = value.kind;
                        bound.value = value;
                        bound.target = value.targetAddress;
                        bound.targetObject = value.targetObject;
                        // Blending yields a float, so a generic value that takes a whole curve or
                        // an object reference is turned down here and its key ends up unbound.
                        ok = value.kind != kBoundValueGenericCurve && value.kind != kBoundValueObjectReference;
                    }
                }
            }
        }
        if (!ok)
        {
            // Makes the placing step in RebuildBindings skip this property for each state.
            key.index = -1;
            continue;
        }
        // Kept beside the pointer so that ValidateBoundCurves can tell whether the object still
        // exists before the next sample uses it.
        bound.targetInstanceID = bound.targetObject->GetInstanceID();
        if (Transform* target = dynamic_object_cast<Transform>(bound.targetObject))
        {
            // One mask is built up for the whole component rather than per transform. Matching by
            // prefix lets an attribute with a component suffix, such as "m_LocalRotation.x", set
            // its flag as well.
            if ((m_AffectedTransformMask & kRotationChanged) == 0 &&
                (StartsWith(key.attribute, "m_LocalRotation") || StartsWith(key.attribute, "m_LocalEuler")))
                m_AffectedTransformMask |= kRotationChanged;
            if ((m_AffectedTransformMask & kPositionChanged) == 0 && StartsWith(key.attribute, "m_LocalPosition"))
                m_AffectedTransformMask |= kPositionChanged;
            if ((m_AffectedTransformMask & kScaleChanged) == 0 && StartsWith(key.attribute, "m_LocalScale"))
                m_AffectedTransformMask |= kScaleChanged;
            if (m_AffectedTransformMask != 0 && std::find(animated.begin(), animated.end(), target) == animated.end())
                animated.push_back(target);
        }
        key.index = int32_t(m_BoundCurves.size());
        m_BoundCurves.push_back(bound);
    }
    // The written transforms, a parent before its children.
    if (root != nullptr && !animated.empty())
    {
        dynamic_array<Transform*> stack(kMemTempAlloc);
        stack.push_back(root);
        while (!stack.empty())
        {
            Transform* transform = stack.back();
            stack.pop_back();
            if (std::find(animated.begin(), animated.end(), transform) != animated.end())
                m_AffectedTransforms.push_back(transform);
            // Children are pushed last to first, so they are popped in their normal order, and
            // each one is reached after its parent.
            for (uint32_t c = transform->GetChildrenCount(); c > 0; --c)
                stack.push_back(&transform->GetChild(c - 1));
        }
    }
}

namespace
{
// The weight threshold keeps states that have almost faded out from taking a cache slot. Additive
// states are left to SampleAdditive.
bool IsBlendable(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > 0.0001f &&
           state.GetBlendMode() == kAnimationBlendModeBlend;
}

// Weights by layer: each layer group takes what the higher groups left, then all are normalised.
template <class Participates>
void ComputeLayerWeights(AnimationState* const* states, int count, Participates participates, float* weights)
{
    // At most one group per state; scratch on the stack while it is small, as every sample makes it.
    const size_t slots = size_t(count) + 1;
    // One slot more than the states keeps sums[0] valid when count is 0.
    ENGINE_ALLOC_TEMP(sums, float, slots);
    ENGINE_ALLOC_TEMP(groups, int32_t, slots);
    int32_t group = 0;
    sums[0] = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        if (!participates(i))
        {
            weights[i] = 0.0f;
            groups[i] = group;
            continue;
        }
        if (i > 0 && states[i]->GetLayer() != states[i - 1]->GetLayer())
            sums[++group] = 0.0f;
        groups[i] = group;
        weights[i] = states[i]->GetWeight();
        sums[group] += weights[i];
    }
    // Each group's factor replaces its sum.
    float remaining = 1.0f;
    // Example: group sums 0.6 then 1.0. The first factor is 1 / max(0.6, 1) = 1, leaving 0.4, so
    // the second group is scaled by 0.4 and the shares are 0.6 and 0.4. A sum above 1 is scaled
    // down to fit: 2.0 gives a factor of 0.5 and leaves nothing.
    for (int32_t g = 0; g <= group; ++g)
    {
        const float sum = sums[g];
        sums[g] = remaining / std::max(sum, 1.0f);
        remaining = remaining - sum * remaining;
        // The remainder turns negative when a sum exceeds 1, which would give later groups
        // negative weights. The negated test also turns NaN into 0.
        if (!(remaining > 0.0f))
            remaining = 0.0f;
    }
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        weights[i] *= sums[groups[i]];
        total += weights[i];
    }
    // A lone state with weight 0.3 is raised to 1, so a partial weight doesn't pull the property
    // towards zero. With next to no total, the weights become 0 and WriteBlended leaves the
    // property untouched.
    for (int i = 0; i < count; ++i)
        weights[i] = total > 0.0001f ? weights[i] / total : 0.0f;
}

// The kind decides what the untyped pointer really is: a Vector3Curve holding degrees, or a
// QuaternionCurve. It must match the bound curve whose slot the pointer came from.
Quaternionf SampleRotation(const void* curve, int32_t kind, float time)
{
    if (kind == kBoundCurveLocalEuler)
    {
        const Vector3f euler = static_cast<const Vector3Curve*>(curve)->curve.EvaluateClamp(time) * kDegreesToRadians;
        return EulerToQuaternion(euler, kOrderZXY);
    }
    return static_cast<const QuaternionCurve*>(curve)->curve.EvaluateClamp(time);
}

Quaternionf FirstKeyRotation(const void* curve, int32_t kind)
{
    if (kind == kBoundCurveLocalEuler)
    {
        const Vector3f euler = static_cast<const Vector3Curve*>(curve)->curve.GetKey(0).value * kDegreesToRadians;
        return EulerToQuaternion(euler, kOrderZXY);
    }
    return static_cast<const QuaternionCurve*>(curve)->curve.GetKey(0).value;
}
} // namespace

// Fills m_ActiveStates and each curve's stateMask, or returns false when there are more blendable
// states than mask bits. In that case the old cache is left as it was and Sample uses the uncached
// path.
bool Animation::RebuildActiveStateCache()
{
    AnimationState* active[kMaxActiveStates];
    int count = 0;
    for (AnimationState* state : m_States)
    {
        if (!IsBlendable(*state))
            continue;
        if (count == kMaxActiveStates)
            return false;
        active[count++] = state;
    }
    // Compares pointers and their order, because bit k of a mask means position k. A change of
    // curve tables doesn't show here, so code that changes them sets m_ActiveStateCount to 0.
    bool changed = count != m_ActiveStateCount;
    for (int k = 0; k < count && !changed; ++k)
        changed = active[k] != m_ActiveStates[k];
    if (!changed)
        return true;
    m_ActiveStateCount = count;
    for (int k = 0; k < count; ++k)
        m_ActiveStates[k] = active[k];
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        uint32_t mask = 0;
        // If active states 0 and 2 have a curve for this entry, the mask is binary 101, that is 5.
        for (int k = 0; k < count; ++k)
            if (m_ActiveStates[k]->GetCurves() != nullptr && m_ActiveStates[k]->GetCurves()[c] != nullptr)
                mask |= 1u << k;
        m_BoundCurves[c].stateMask = mask;
    }
    return true;
}

// Blends one property over the states and writes it once. When no state has both a curve and a
// weight above the threshold, nothing is written and the property keeps its value.
void Animation::WriteBlended(const BoundCurve& bound, size_t c, const float* weights, AnimationState* const* states,
                             int count, uint64_t extraSystems, Object*& notified)
{
    const int32_t kind = bound.kind & 0xF;
    bool contributed = false;
    if (kind == kBoundCurveLocalPosition || kind == kBoundCurveLocalScale)
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < count; ++i)
            if (weights[i] > 0.0001f && states[i]->GetCurves() != nullptr && states[i]->GetCurves()[c] != nullptr)
            {
                const auto* curve = static_cast<const Vector3Curve*>(states[i]->GetCurves()[c]);
                sum += curve->curve.EvaluateClamp(states[i]->GetWrappedTime()) * weights[i];
                contributed = true;
            }
        if (!contributed)
            return;
        Transform& transform = *static_cast<Transform*>(bound.targetObject);
        if (kind == kBoundCurveLocalPosition)
            transform.SetLocalPosition(sum, extraSystems);
        else
            transform.SetLocalScale(sum, extraSystems);
        return;
    }
    if (kind == kBoundCurveLocalRotation || kind == kBoundCurveLocalEuler)
    {
        Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
        for (int i = 0; i < count; ++i)
            if (weights[i] > 0.0001f && states[i]->GetCurves() != nullptr && states[i]->GetCurves()[c] != nullptr)
            {
                Quaternionf q = SampleRotation(states[i]->GetCurves()[c], kind, states[i]->GetWrappedTime());
                // q and -q are the same rotation, but summing them with opposite signs would
                // cancel them out. The first sample is never flipped, as its dot product with the
                // zero sum is 0.
                if (Dot(q, sum) < 0.0f)
                    q = -q;
                sum += q * weights[i];
                contributed = true;
            }
        if (!contributed)
            return;
        // A weighted sum of unit quaternions is generally shorter than one, so it is normalised
        // before use as a rotation.
        static_cast<Transform*>(bound.targetObject)->SetLocalRotation(NormalizeSafe(sum), extraSystems);
        return;
    }
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        if (weights[i] > 0.0001f && states[i]->GetCurves() != nullptr && states[i]->GetCurves()[c] != nullptr)
        {
            sum += static_cast<const FloatCurve*>(states[i]->GetCurves()[c])
                       ->curve.EvaluateClamp(states[i]->GetWrappedTime()) *
                   weights[i];
            contributed = true;
        }
    if (!contributed)
        return;
    // Groups notifications by runs of curves with the same target. For targets A, A, B, object A
    // is notified when B is reached, after both of its values are written; SampleBlend notifies
    // the last object.
    if ((kind == kBoundCurveFloat || kind == kBoundCurveBool) && bound.value.customBinding == nullptr &&
        bound.targetObject != notified)
    {
        if (notified != nullptr)
            NotifyAnimatedObject(notified);
        notified = bound.targetObject;
    }
    WriteFloatValue(bound, sum);
}

void Animation::SampleBlend(bool cached)
{
    const uint64_t extraSystems = 0;
    Object* notified = nullptr;
    if (cached)
    {
        const int count = m_ActiveStateCount;
        float weights[kMaxActiveStates] = {};
        uint32_t lastMask = 0;
        for (size_t c = 0; c < m_BoundCurves.size(); ++c)
        {
            const uint32_t mask = m_BoundCurves[c].stateMask;
            // No active state animates this entry. Skipping zero masks also makes it sound to
            // start lastMask at 0, since the first curve that gets through then differs from it
            // and computes the weights.
            if (mask == 0)
                continue;
            // With the state list fixed for this sample, the weights depend on the mask alone, so
            // neighbouring curves animated by the same states reuse them.
            if (mask != lastMask)
            {
                ComputeLayerWeights(
                    m_ActiveStates, count, [mask](int k) { return (mask & (1u << k)) != 0; }, weights);
                lastMask = mask;
            }
            WriteBlended(m_BoundCurves[c], c, weights, m_ActiveStates, count, extraSystems, notified);
        }
    }
    else
    {
        const int count = int(m_States.size());
        ENGINE_ALLOC_TEMP(weights, float, size_t(count));
        for (size_t c = 0; c < m_BoundCurves.size(); ++c)
        {
            // Here there can be more states than mask bits, so participation is tested per curve
            // and the weights are computed anew for each one.
            ComputeLayerWeights(
                m_States.data(), count,
                [this, c](int i)
                {
                    const AnimationState& s = *m_States[i];
                    return IsBlendable(s) && s.GetCurves() != nullptr && s.GetCurves()[c] != nullptr;
                },
                weights);
            WriteBlended(m_BoundCurves[c], c, weights, m_States.data(), count, extraSystems, notified);
        }
    }
    if (notified != nullptr)
        NotifyAnimatedObject(notified);
}

// Adds each additive state's change since its first key on top of the value now in the transform,
// so it has to run after the blend. Weights are clamped to 0..1 but not shared out by layer or
// normalised.
void Animation::SampleAdditive()
{
    dynamic_array<AnimationState*> additive(kMemTempAlloc);
    for (AnimationState* state : m_States)
        if (state->GetBlendMode() == kAnimationBlendModeAdditive && state->GetClip() != nullptr && state->IsEnabled() &&
            state->GetWeight() > 0.0001f)
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        const BoundCurve& bound = m_BoundCurves[c];
        const int32_t kind = bound.kind;
        // Float, bool and material properties get no additive contribution. The kind is compared
        // unmasked, which is enough because material kinds are above this range with or without a
        // packed component.
        if (kind < kBoundCurveLocalPosition || kind > kBoundCurveLocalEuler)
            continue;
        Transform& transform = *static_cast<Transform*>(bound.targetObject);
        bool contributed = false;
        if (kind == kBoundCurveLocalPosition || kind == kBoundCurveLocalScale)
        {
            Vector3f value =
                kind == kBoundCurveLocalPosition ? transform.GetLocalPosition() : transform.GetLocalScale();
            for (AnimationState* state : additive)
                if (state->GetCurves() != nullptr && state->GetCurves()[c] != nullptr)
                {
                    const auto& curve = static_cast<const Vector3Curve*>(state->GetCurves()[c])->curve;
                    const float w = std::min(std::max(state->GetWeight(), 0.0f), 1.0f);
                    // With a first key of 1.0, a current value of 1.5 and a weight of 0.5, this
                    // adds 0.25. At the first key's value the state adds nothing.
                    value += (curve.EvaluateClamp(state->GetWrappedTime()) - curve.GetKey(0).value) * w;
                    contributed = true;
                }
            if (contributed)
            {
                if (kind == kBoundCurveLocalPosition)
                    transform.SetLocalPosition(value);
                else
                    transform.SetLocalScale(value);
            }
            continue;
        }
        Quaternionf value = transform.GetLocalRotation();
        for (AnimationState* state : additive)
            if (state->GetCurves() != nullptr && state->GetCurves()[c] != nullptr)
            {
                const void* curve = state->GetCurves()[c];
                const float w = std::min(std::max(state->GetWeight(), 0.0f), 1.0f);
                // The rotation that leads from the first key to the current pose, in the first
                // key's own frame. It is therefore multiplied on the right of the current value
                // below.
                Quaternionf delta =
                    Conjugate(FirstKeyRotation(curve, kind)) * SampleRotation(curve, kind, state->GetWrappedTime());
                // Picks the sign nearer to identity. Without it, a delta with w = -1, which is no
                // rotation at all, would at half weight blend to 0.5 * (-1 - 1) + 1 = 0, a zero
                // quaternion.
                if (delta.w < 0.0f)
                    delta = -delta;
                // Linear blend from identity (0, 0, 0, 1) to the delta: weight 0 gives identity
                // and weight 1 the full delta. The result is normalised before it is applied.
                Quaternionf blended(w * delta.x, w * delta.y, w * delta.z, w * (delta.w - 1.0f) + 1.0f);
                value = NormalizeSafe(value * NormalizeSafe(blended));
                contributed = true;
            }
        if (contributed)
            transform.SetLocalRotation(NormalizeSafe(value));
    }
}

// Custom bindings are handled first whatever their kind, so the material branch below can take
// targetObject to be the renderer stored by BindToHierarchy.
void Animation::WriteFloatValue(const BoundCurve& bound, float value)
{
    const int32_t kind = bound.kind & 0xF;
    if (kind < kBoundCurveMaterialFloat || bound.value.customBinding != nullptr)
    {
        SetBoundFloat(bound.value, value);
        return;
    }
    Renderer* renderer = static_cast<Renderer*>(bound.targetObject);
    // The renderer's material list can shrink after binding, so the index is tested on each write.
    // It can't be negative, because ParseMaterialAttribute rejects that.
    if (bound.materialIndex >= renderer->GetMaterialCount())
        return;
    Material* material = renderer->GetMaterialInstance(bound.materialIndex, true);
    if (material == nullptr)
        return;
    const int component = (bound.kind >> 28) & 3;
    if (kind == kBoundCurveMaterialFloat)
        material->SetFloat(bound.property, value);
    else if (kind == kBoundCurveMaterialVectorComponent)
        material->SetColorComponent(bound.property, component, value);
    else
        material->SetTextureScaleOffsetComponent(bound.property, component, value);
}

// Gives each listed transform the combined flags: if one is rotated and another moved, both are
// marked as rotated and moved. The list order reaches parents before their children.
void Animation::ApplyTransformChanges()
{
    const int32_t flags = m_AffectedTransformMask | (m_AnimatePhysics ? kAnimatedChange : 0);
    for (Transform* transform : m_AffectedTransforms)
        transform->SetChangedFlags(flags);
}

// The order matters: validation may request a rebuild, the rebuild makes the curve tables, and the
// state cache then reads those tables by bound-curve index.
void Animation::Sample()
{
    ValidateBoundCurves();
    if ((m_DirtyFlags & kRebuildBindings) != 0)
        RebuildBindings();
    if ((m_DirtyFlags & kStatesChanged) != 0)
    {
        // ComputeLayerWeights compares the layers of neighbouring states, so it depends on this
        // order. The masks depend on it too, hence the reset of the active count below.
        SortStates();
        m_DirtyFlags &= ~uint32_t(kStatesChanged);
        m_ActiveStateCount = 0;
    }
    if (m_BoundCurves.empty())
        return;
    // False means more than kMaxActiveStates blendable states, and the slower path handles them.
    // With none at all the blend is skipped, but additive states are still applied.
    const bool cached = RebuildActiveStateCache();
    if (!cached)
        SampleBlend(false);
    else if (m_ActiveStateCount > 0)
        SampleBlend(true);
    SampleAdditive();
    ApplyTransformChanges();
}
