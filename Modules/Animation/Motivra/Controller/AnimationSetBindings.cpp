/*
 * Merges the curve bindings of many clips into one table of distinct properties, orders that
 * table, and writes for each clip which of its curves feeds which property. The build runs in
 * passes that depend on each other: clips are screened, their bindings are merged and marked
 * constant or varying, the sorted order hands out slots, and only then can index maps of the right
 * size be made. The value layout and the binding lists are filled in that same sorted order, so a
 * slot number means the same property in all of them. A failed allocation releases everything
 * through the ordinary destroy function.
 */
#include "Modules/Animation/Motivra/Controller/AnimationSetBindings.h"

#include "Modules/Animation/Motivra/Clip/ClipRootMotion.h"
#include "Modules/Animation/Motivra/Controller/RuntimeBlocks.h"
#include "Modules/Animation/Motivra/Values/GraphPlugNames.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace motivra
{

namespace
{

// The numeric order matters: sorting puts the higher value first, so varying properties come ahead
// of constant ones.
enum Constancy : uint8_t
{
    kNotSeen = 0,
    kConstant = 2,
    kVarying = 3
};

// The values also index the slot counters in CreateAnimationSetBindings, whose array is sized by
// kKindUnbound, so that has to stay the largest.
enum BindingKind : uint32_t
{
    kKindFloat = 1,
    kKindObject = 3,
    kKindPosition = 6,
    kKindRotation = 7,
    kKindScale = 8,
    kKindUnbound = 10
};

constexpr int32_t kLargestCurveNumber = 32767;

// One distinct property. The values hold its constant as first seen and count only while constancy
// is kConstant; index is its slot among entries of the same kind, or -1 for an unbound one.
struct Entry
{
    CurveBinding binding;
    uint8_t constancy = kNotSeen;
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t kind = kKindUnbound;
    int32_t index = -1;
};

bool IsTransform(const CurveBinding& b)
{
    return b.classID == kTransformBindingClassID;
}

// Quaternion and Euler rotation count as one property, so attribute 4 is read as 2 wherever
// bindings are compared.
uint32_t RotationFolded(uint32_t attribute)
{
    return attribute == 4 ? 2 : attribute;
}

uint32_t KindOf(const CurveBinding& b)
{
    if (IsTransform(b))
    {
        switch (b.attribute)
        {
        case 1: return kKindPosition;
        case 2:
        case 4: return kKindRotation;
        case 3: return kKindScale;
        default: return kKindUnbound;
        }
    }
    if (b.isPPtrCurve)
        return kKindObject;
    // A generic curve gets no slot and no value: its entry stays unbound, though its curve is
    // still counted when curve numbers are worked out.
    if (b.classID == kAnimatorBindingClassID && b.customType == kGenericCurveCustomType)
        return kKindUnbound;
    return kKindFloat;
}

// Transform attributes in list order: positions, rotations, scales, then the rest.
uint32_t TransformAttributeRank(uint32_t attribute)
{
    switch (attribute)
    {
    case 1: return 0;
    case 2:
    case 4: return 1;
    case 3: return 2;
    default: return 3;
    }
}

// Strict ordering of the table: varying first, transforms before other bindings, then by kind and
// path, or by class, type, path, script and attribute. Slots are handed out in this order, so
// changing a key renumbers the maps, the value layout and the binding lists together.
bool SortsBefore(const Entry& a, const Entry& b)
{
    if (a.constancy != b.constancy)
        return a.constancy > b.constancy;
    const CurveBinding& x = a.binding;
    const CurveBinding& y = b.binding;
    if (IsTransform(x) != IsTransform(y))
        return IsTransform(x);
    if (IsTransform(x))
    {
        if (TransformAttributeRank(x.attribute) != TransformAttributeRank(y.attribute))
            return TransformAttributeRank(x.attribute) < TransformAttributeRank(y.attribute);
        return x.path < y.path;
    }
    if (x.classID != y.classID)
        return x.classID < y.classID;
    if (x.isPPtrCurve != y.isPPtrCurve)
        return x.isPPtrCurve < y.isPPtrCurve;
    if (x.customType != y.customType)
        return x.customType < y.customType;
    if (x.path != y.path)
        return x.path < y.path;
    if (x.script != y.script)
        return x.script < y.script;
    return RotationFolded(x.attribute) < RotationFolded(y.attribute);
}

// Curves are numbered streamed first, then dense, then constant. With 10 streamed and 4 dense
// curves the first constant one is 14, and curve 16 is found at offset 2 of the constant data.
uint32_t FirstConstantCurve(const ClipMuscleConstant& clip)
{
    const Clip* data = clip.m_Clip.Get();
    return data == nullptr ? 0 : data->m_StreamedClip.m_CurveCount + data->m_DenseClip.m_CurveCount;
}

// The distinct bindings of all clips, with their constancy.
class BindingTable
{
public:
    BindingTable(ScriptClassResolver resolver, void* user) : m_Resolver(resolver), m_User(user) {}

    uint32_t Insert(const CurveBinding& binding)
    {
        const uint32_t hash = AnimatedPropertyHash(binding);
        auto range = m_ByHash.equal_range(hash);
        // Different properties can share a hash, so each candidate is compared in full before its
        // entry is reused.
        for (auto it = range.first; it != range.second; ++it)
            if (SameAnimatedProperty(m_Entries[it->second].binding, binding, m_Resolver, m_User))
                return it->second;
        Entry entry;
        // The first binding met stands for the property from here on; later equal ones add no
        // entry, even if their custom type or script ID differs.
        entry.binding = binding;
        m_Entries.push_back(entry);
        const uint32_t index = static_cast<uint32_t>(m_Entries.size() - 1);
        m_ByHash.emplace(hash, index);
        return index;
    }
    // The reference holds only until the next Insert, which may move the entries to new storage.
    Entry& operator[](uint32_t i) { return m_Entries[i]; }
    std::vector<Entry>& Entries() { return m_Entries; }

private:
    ScriptClassResolver m_Resolver;
    void* m_User;
    std::vector<Entry> m_Entries;
    std::unordered_multimap<uint32_t, uint32_t> m_ByHash;
};

// Updates a property's constancy with one clip's curve. Varying is final, since neither branch
// below applies to it, so a single clip that samples the property or holds another constant
// settles the matter for all clips. Clips without the property have no say.
void SeeCurve(Entry& entry, const AnimationSetSourceClip& clip, uint32_t curve)
{
    const uint32_t firstConstant = FirstConstantCurve(*clip.muscleClip);
    if (curve < firstConstant || !IsTransform(entry.binding))
    {
        // Only transform constants are listed with their values; a constant float or object
        // reference is treated as varying.
        entry.constancy = kVarying;
        return;
    }
    const uint32_t count = BindingCurveCount(entry.binding);
    const ConstantClip& constants = clip.muscleClip->m_Clip->m_ConstantClip;
    const uint32_t offset = curve - firstConstant; // within the data: CurvesWithinData held
    const float* values = constants.m_Data.Get() + offset;
    if (entry.constancy == kNotSeen)
    {
        std::copy(values, values + count, entry.values);
        entry.constancy = kConstant;
    }
    else if (entry.constancy == kConstant)
    {
        for (uint32_t i = 0; i < count; ++i)
            if (std::fabs(values[i] - entry.values[i]) > 0.000001f)
                entry.constancy = kVarying;
    }
}

template <class T> bool CopyList(const std::vector<T>& list, T*& target, uint64_t& count, memory::Allocator& allocator)
{
    count = list.size();
    if (!NewBlock(target, static_cast<uint32_t>(list.size()), allocator))
        return false;
    std::copy(list.begin(), list.end(), target);
    return true;
}

bool NewMap(int16_t*& map, uint32_t count, memory::Allocator& allocator)
{
    if (!NewBlock(map, count, allocator))
        return false;
    // Starts every slot at -1, not animated by this clip, so the caller writes only the slots the
    // clip has curves for.
    std::fill(map, map + count, int16_t(-1));
    return true;
}

uint32_t GravityWeightID()
{
    const GraphPlugName* table = GetGraphPlugNameTable();
    for (uint32_t i = 0; i < kGraphPlugNameCount; ++i)
        if (std::strcmp(table[i].m_Name, "GravityWeight") == 0)
            return table[i].m_ID;
    return 0;
}

// A binding table or slot table that names curves beyond the clip's data would be read past its
// value buffer: such a clip takes no part.
bool CurvesWithinData(const AnimationSetSourceClip& clip)
{
    const uint32_t available = GetClipCurveCount(*clip.muscleClip);
    // Summed in 64 bits so that a very long binding table cannot wrap round to a small number and
    // pass the test.
    uint64_t named = 0;
    for (uint32_t b = 0; b < clip.bindingCount; ++b)
        named += BindingCurveCount(clip.bindings[b]);
    if (named > available)
        return false;
    for (uint32_t s = 0; s < kClipCurveSlotCount; ++s)
        if (clip.muscleClip->m_IndexArray[s] >= int32_t(available))
            return false;
    return true;
}

} // namespace

// The custom type is not compared, so Euler curves with different rotation orders are still one
// property.
bool SameAnimatedProperty(const CurveBinding& a, const CurveBinding& b, ScriptClassResolver resolver, void* user)
{
    if (a.path != b.path || RotationFolded(a.attribute) != RotationFolded(b.attribute) || a.classID != b.classID ||
        a.isPPtrCurve != b.isPPtrCurve)
        return false;
    if (a.script == b.script)
        return true;
    // A zero script matches only another zero; it is not passed to the resolver.
    if (a.script == 0 || b.script == 0 || resolver == nullptr)
        return false;
    const void* classA = resolver(a.script, user);
    // Two scripts that both fail to resolve stay different, as two nulls are no evidence of one
    // class.
    return classA != nullptr && classA == resolver(b.script, user);
}

uint32_t AnimatedPropertyHash(const CurveBinding& binding)
{
    const uint32_t attribute = binding.attribute;
    // Both rotation attributes have to hash alike because they compare equal: 0x20002 is 2 *
    // 65537, what attribute 2 would give by the general formula, while 4 would give 0x40004. The
    // script is left out since two different IDs can resolve to one class and would then be equal
    // with unequal hashes.
    return binding.path ^ (attribute == 2 || attribute == 4 ? 0x20002u : attribute * 65537u);
}

uint32_t BindingCurveCount(const CurveBinding& binding)
{
    if (!IsTransform(binding))
        return 1;
    switch (binding.attribute)
    {
    case 2: return 4;
    case 1:
    case 3:
    case 4: return 3;
    default: return 1;
    }
}

AnimationSetBindings* CreateAnimationSetBindings(const AnimationSetSourceClip* clips, uint32_t clipCount,
                                                 memory::Allocator& allocator, ScriptClassResolver resolver,
                                                 void* resolverUser)
{
    AnimationSet* set = CreateAnimationSet(clipCount, allocator);
    if (set == nullptr)
        return nullptr;
    set->m_Reserved = 4;
    AnimationSetBindings* result = NewRuntimeRecord<AnimationSetBindings>(allocator);
    if (result == nullptr)
    {
        DestroyAnimationSet(set, allocator);
        return nullptr;
    }
    // From here the result owns the set, so destroying the result on failure covers both.
    result->m_AnimationSet = set;

    std::vector<uint32_t> sampled; // the clips with a muscle clip
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        // Written before the checks, so a clip that is skipped still keeps its owner.
        set->m_Clips[i].m_Owner = clips[i].owner;
        const ClipMuscleConstant* muscle = clips[i].muscleClip;
        if (muscle == nullptr || !CurvesWithinData(clips[i]))
            continue;
        set->m_HasRootMotion = set->m_HasRootMotion || ClipHasMotionCurves(*muscle) || ClipHasRootCurves(*muscle);
        sampled.push_back(i);
    }

    BindingTable table(resolver, resolverUser);
    // Indexed by clip and then by binding; clips left out of sampled keep an empty list.
    std::vector<std::vector<uint32_t>> entryOfBinding(clipCount);
    for (uint32_t i : sampled)
    {
        uint32_t curve = 0;
        for (uint32_t b = 0; b < clips[i].bindingCount; ++b)
        {
            const CurveBinding& binding = clips[i].bindings[b];
            const uint32_t e = table.Insert(binding);
            entryOfBinding[i].push_back(e);
            // The entry is fetched after Insert has returned, because growing the table can move
            // it. The curve number advances by each binding's width: a position, a quaternion and
            // a float start at 0, 3 and 7.
            SeeCurve(table[e], clips[i], curve);
            curve += BindingCurveCount(binding);
        }
    }

    // Sorted order gives each binding its index within its kind.
    std::vector<Entry>& entries = table.Entries();
    std::vector<uint32_t> order(entries.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indices are sorted instead of entries, since entryOfBinding refers to entries by their place
    // in the table. Bindings that compare equal keep the order in which the clips brought them.
    std::stable_sort(order.begin(), order.end(),
                     [&entries](uint32_t a, uint32_t b) { return SortsBefore(entries[a], entries[b]); });
    uint32_t counters[kKindUnbound + 1] = {};
    std::vector<CurveBinding> floats, objects;
    std::vector<TransformBindingKey> transforms;
    std::vector<float> constantValues;
    for (uint32_t e : order)
    {
        Entry& entry = entries[e];
        entry.kind = KindOf(entry.binding);
        // Each kind counts its own slots: two positions and one scale get 0, 1 and 0.
        entry.index = entry.kind == kKindUnbound ? -1 : static_cast<int32_t>(counters[entry.kind]++);
        if (IsTransform(entry.binding))
        {
            transforms.push_back(TransformBindingKey{entry.binding.path, entry.binding.attribute});
            // Varying entries sort first, so the count stops at the end of that prefix: with five
            // varying and two constant transforms it stays 5, and the constants of the last two
            // are appended in list order.
            if (entry.constancy == kVarying)
                result->m_AnimatedTransformCount = static_cast<int32_t>(transforms.size());
            else
                constantValues.insert(constantValues.end(), entry.values,
                                      entry.values + BindingCurveCount(entry.binding));
        }
        else if (entry.kind == kKindObject)
            objects.push_back(entry.binding);
        else if (entry.kind == kKindFloat)
            floats.push_back(entry.binding);
    }

    bool ok = true;
    for (uint32_t i : sampled)
    {
        AnimationSetClip& target = set->m_Clips[i];
        const AnimationSetSourceClip& source = clips[i];
        target.m_Clip = source.muscleClip;
        ClipBindings& maps = target.m_Bindings;
        // The quaternion, Euler and rotation order maps share one slot numbering, as a rotation
        // has one slot whichever form a clip uses. After a failure the remaining maps are not
        // requested.
        ok = ok && NewMap(maps.m_PositionIndex, counters[kKindPosition], allocator) &&
             NewMap(maps.m_QuaternionIndex, counters[kKindRotation], allocator) &&
             NewMap(maps.m_EulerIndex, counters[kKindRotation], allocator) &&
             NewMap(maps.m_RotationOrder, counters[kKindRotation], allocator) &&
             NewMap(maps.m_ScaleIndex, counters[kKindScale], allocator) &&
             NewMap(maps.m_FloatIndex, counters[kKindFloat], allocator) &&
             NewMap(maps.m_IntIndex, counters[kKindObject], allocator);
        if (!ok)
            break;
        maps.m_IntegerCurveValues = source.integerCurveValues;
        maps.m_IntegerCurveValuesSize = source.integerCurveValuesSize;
        uint32_t curve = 0;
        uint32_t evaluated = 0;
        for (uint32_t b = 0; b < source.bindingCount; ++b)
        {
            const CurveBinding& binding = source.bindings[b];
            const Entry& entry = entries[entryOfBinding[i][b]];
            // Curve 32767 is the last that fits; 32768 would turn negative in 16 bits, so it is
            // stored as -1.
            const int16_t number = curve <= uint32_t(kLargestCurveNumber) ? int16_t(curve) : int16_t(-1);
            const uint32_t slot = static_cast<uint32_t>(entry.index);
            switch (entry.kind)
            {
            case kKindPosition: maps.m_PositionIndex[slot] = number; break;
            case kKindScale: maps.m_ScaleIndex[slot] = number; break;
            case kKindFloat: maps.m_FloatIndex[slot] = number; break;
            case kKindObject: maps.m_IntIndex[slot] = number; break;
            case kKindRotation:
                // The clip's own binding decides here, not the merged entry, because another clip
                // may store the same rotation in the other form. A custom type of 12 gives
                // rotation order 2.
                if (binding.attribute == 4)
                {
                    maps.m_EulerIndex[slot] = number;
                    maps.m_RotationOrder[slot] = int16_t(int32_t(binding.customType) - kEulerOrderCustomTypeBase);
                }
                else
                    maps.m_QuaternionIndex[slot] = number;
                break;
            default: break;
            }
            curve += BindingCurveCount(binding);
            // Constant transforms at the end need no sampling. With a varying position at 0 to 2
            // and a constant scale at 3 to 5 the count is 3; a varying float at 6 raises it to 7,
            // taking in the scale.
            if (entry.constancy == kVarying)
                evaluated = curve;
        }
        int32_t largestSlot = -1;
        for (uint32_t s = 0; s < kClipCurveSlotCount; ++s)
            largestSlot = std::max(largestSlot, source.muscleClip->m_IndexArray[s]);
        // Curves named by the clip's own slots have to be sampled too, even without a varying
        // binding. If all slots are -1 this term is 0.
        target.m_CurveCount = std::max(evaluated, static_cast<uint32_t>(largestSlot + 1));
    }

    const uint32_t valueCount = static_cast<uint32_t>(floats.size() + objects.size() + transforms.size());
    set->m_Values = ok ? CreateValueArrayConstant(kLastType, valueCount, allocator) : nullptr;
    if (set->m_Values != nullptr)
    {
        ValueConstant* values = set->m_Values->m_ValueArray.Get();
        uint32_t v = 0;
        // Floats come first, then object references, then transforms. The last field repeats the
        // slot given out by the counters, since both passes follow the same sorted order.
        for (uint32_t i = 0; i < floats.size(); ++i, ++v)
            values[v] = ValueConstant{floats[i].attribute, kFloatType, i};
        for (uint32_t i = 0; i < objects.size(); ++i, ++v)
            values[v] = ValueConstant{objects[i].attribute, kInt32Type, i};
        uint32_t running[3] = {0, 0, 0};
        for (const TransformBindingKey& t : transforms)
        {
            const uint32_t rank = TransformAttributeRank(t.attribute);
            if (rank < 3)
            {
                const uint32_t types[3] = {kPositionType, kQuaternionType, kScaleType};
                values[v] = ValueConstant{t.path, types[rank], running[rank]++};
            }
            // Advances for other attributes as well, so the values stay in step with the transform
            // list.
            ++v;
        }
        set->m_GravityWeightIndex = FindValueIndex(set->m_Values, GravityWeightID());
    }
    ok = ok && set->m_Values != nullptr && CopyList(floats, result->m_FloatBindings, result->m_FloatBindingCount, allocator) &&
         CopyList(objects, result->m_ObjectBindings, result->m_ObjectBindingCount, allocator) &&
         CopyList(transforms, result->m_TransformBindings, result->m_TransformBindingCount, allocator) &&
         CopyList(constantValues, result->m_ConstantValues, result->m_ConstantValueCount, allocator);
    if (!ok)
    {
        DestroyAnimationSetBindings(result, allocator);
        return nullptr;
    }
    return result;
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    ReleaseBlock(bindings->m_FloatBindings, allocator);
    ReleaseBlock(bindings->m_ObjectBindings, allocator);
    ReleaseBlock(bindings->m_TransformBindings, allocator);
    ReleaseBlock(bindings->m_ConstantValues, allocator);
    DestroyAnimationSet(bindings->m_AnimationSet, allocator);
    ReleaseRuntimeRecord(bindings, allocator);
}

} // namespace motivra
