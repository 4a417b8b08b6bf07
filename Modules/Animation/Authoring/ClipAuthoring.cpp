// Building a clip's curves, muscle clip and binding table from keyed curves.
#include "Modules/Animation/Authoring/ClipAuthoring.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Objects/Transforms/Transform.h"

#include "Modules/Animation/Clip/GenericCurveNames.h"
#include "Modules/Animation/Motivra/Clip/MuscleClip.h"
#include "Modules/Animation/Motivra/Controller/AnimationSetBindings.h"
#include "Modules/Animation/Motivra/Memory/BlobTransfer.h"
#include "Modules/Animation/Motivra/TestSupport/ClipWriter.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Objects/Types/ClassIDs.h"

namespace
{
// Counts what the muscle clip takes, for the size stored before it.
class CountingAllocator final : public motivra::memory::Allocator
{
public:
    explicit CountingAllocator(motivra::memory::Allocator& target) : m_Target(target) {}
    void* Allocate(size_t size, size_t alignment) override
    {
        // Adding the alignment to the size covers the worst padding an allocation can need, so the
        // sum is an upper bound. Deallocate does not lower it.
        m_Bytes += size + alignment;
        return m_Target.Allocate(size, alignment);
    }
    void Deallocate(void* pointer) override { m_Target.Deallocate(pointer); }
    size_t GetBytes() const { return m_Bytes; }

private:
    motivra::memory::Allocator& m_Target;
    size_t m_Bytes = 0;
};

uint32_t Hash(const std::string& text)
{
    return ComputeCRC32(text.data(), text.size());
}

// Accepts a single key, for which the loop does not run. The caller runs this over all curves
// before it changes the clip, and later code takes front() and back() of the keys without testing
// for empty.
bool CheckCurve(const AuthoredCurve& curve, std::string* error)
{
    std::string fault;
    if (curve.keys.empty())
        fault = "has no keys";
    // Written as a negated "greater than" so that equal times and NaN are refused along with
    // descending ones. The loop ends at the first fault.
    for (size_t i = 1; i < curve.keys.size() && fault.empty(); ++i)
        if (!(curve.keys[i].time > curve.keys[i - 1].time))
            fault = "has keys out of time order";
    if (fault.empty())
        return true;
    if (error != nullptr)
        *error = "the curve " + curve.path + ":" + curve.attribute + " " + fault;
    return false;
}

// Names one curve by the CRC32 of its path and attribute and by its class, with -1 for no class.
// The result is a scalar binding; TransformVectorBinding may then rewrite its attribute for a
// transform.
GenericBinding MakeBinding(const AuthoredCurve& curve)
{
    GenericBinding binding;
    binding.path = Hash(curve.path);
    binding.attribute = Hash(curve.attribute);
    binding.typeID = curve.type != nullptr ? curve.type->classID : -1;
    if (curve.type != nullptr && curve.type->classID == kClassIDAnimator)
    {
        // An animator attribute with a generic curve number stores that number instead of the
        // hash. Custom type 8 marks the difference, and AuthorAnimationClip tests for it when it
        // fills the index array. Attributes without a number keep their hash.
        const int32_t index = FindGenericCurveIndex(binding.attribute);
        if (index >= 0)
        {
            binding.attribute = uint32_t(index);
            binding.customType = 8;
        }
    }
    return binding;
}

// An animator binds a transform's position, rotation, Euler angles or scale as one binding over
// consecutive curves: a "m_LocalPosition.x" curve followed by ".y" and ".z" of the same path (and
// ".w" for "m_LocalRotation") becomes one binding of the vector's kind. Returns the curves it covers
// (1 for any other curve).
uint32_t TransformVectorBinding(const std::vector<AuthoredCurve>& curves, size_t first, GenericBinding& binding)
{
    const AuthoredCurve& curve = curves[first];
    if (curve.type != Transform::GetClassTypeRecord())
        return 1;
    // The attribute numbers 1 to 4 and the widths are repeated in the curve count at the end of
    // AuthorAnimationClip; a change here must be made there too, or later curve numbers shift.
    const struct
    {
        const char* name;
        uint32_t attribute;
        uint32_t width;
    } kinds[] = {{"m_LocalPosition", 1, 3}, {"m_LocalRotation", 2, 4}, {"m_LocalScale", 3, 3}, {"m_LocalEuler", 4, 3}};
    static const char* const kAxes[] = {".x", ".y", ".z", ".w"};
    for (const auto& kind : kinds)
    {
        if (first + kind.width > curves.size())
            continue;
        bool matches = true;
        // The components must be adjacent and in axis order. Curves given as ".y", ".x", ".z"
        // match no kind, and each keeps its own hashed binding.
        for (uint32_t axis = 0; axis < kind.width && matches; ++axis)
            matches = curves[first + axis].path == curve.path && curves[first + axis].type == curve.type &&
                      curves[first + axis].attribute == std::string(kind.name) + kAxes[axis];
        if (!matches)
            continue;
        // The kind number replaces the attribute hash that MakeBinding set; path and class stay,
        // as all covered curves share them.
        binding.attribute = kind.attribute;
        if (kind.attribute == 4)
            binding.customType = uint8_t(motivra::kEulerOrderCustomTypeBase + kDefaultRotationOrder);
        return kind.width;
    }
    return 1;
}

// A legacy clip animates a transform through whole vectors: the components of one path's
// "m_LocalPosition", "m_LocalEuler" and "m_LocalScale" curves become one vector curve, keyed at
// every time any component has a key; a component without a key there is evaluated (flat), an
// absent one holds 0 (1 for scale).
void MoveTransformCurvesToVectors(AnimationClip& clip)
{
    struct Group
    {
        const char* attribute;
        dynamic_array<Vector3Curve>* target;
        float absent;
    };
    const Group groups[] = {{"m_LocalPosition", &clip.m_PositionCurves, 0.0f},
                            {"m_LocalEuler", &clip.m_EulerCurves, 0.0f},
                            {"m_LocalScale", &clip.m_ScaleCurves, 1.0f}};
    for (const Group& group : groups)
        group.target->clear();
    const std::string axes = "xyz";
    dynamic_array<FloatCurve> kept;
    // The path and attribute pairs already merged. The first component met builds the whole
    // vector, so the remaining ones of that pair are skipped rather than merged again.
    std::vector<std::pair<std::string, std::string>> done;
    for (size_t i = 0; i < clip.m_FloatCurves.size(); ++i)
    {
        const FloatCurve& first = clip.m_FloatCurves[i];
        const Group* group = nullptr;
        const std::string attribute = first.attribute.c_str();
        // Matches the group name plus a dot and one of x, y, z: "m_LocalScale.y" has 12 + 2
        // characters and ends in a listed axis. Rotation is in no group, so its curves stay float
        // curves.
        for (const Group& g : groups)
            if (first.classID.type == Transform::GetClassTypeRecord() &&
                attribute.size() == std::strlen(g.attribute) + 2 &&
                attribute.compare(0, std::strlen(g.attribute), g.attribute) == 0 &&
                attribute[attribute.size() - 2] == '.' && axes.find(attribute.back()) != std::string::npos)
                group = &g;
        if (group == nullptr)
        {
            kept.push_back(first);
            continue;
        }
        const std::pair<std::string, std::string> id(first.path.c_str(), group->attribute);
        if (std::find(done.begin(), done.end(), id) != done.end())
            continue;
        done.push_back(id);
        const AnimationCurve* components[3] = {nullptr, nullptr, nullptr};
        std::vector<float> times;
        for (const FloatCurve& other : clip.m_FloatCurves)
        {
            const std::string name = other.attribute.c_str();
            if (other.classID.type != first.classID.type || std::string(other.path.c_str()) != id.first ||
                name.size() != id.second.size() + 2 || name.compare(0, id.second.size(), id.second) != 0 ||
                name[name.size() - 2] != '.' || axes.find(name.back()) == std::string::npos)
                continue;
            // These pointers reach into the clip's float curves, so that array must not change
            // until the swap at the end. If two curves name the same component, the later one
            // supplies the values, though the key times of both are used.
            components[axes.find(name.back())] = &other.curve;
            for (int k = 0; k < other.curve.GetKeyCount(); ++k)
                times.push_back(other.curve.GetKey(k).time);
        }
        std::sort(times.begin(), times.end());
        // Only exactly equal times merge. Keys of x at 0 and 1 and of y at 0.5 give three vector
        // keys: 0, 0.5 and 1.
        times.erase(std::unique(times.begin(), times.end()), times.end());
        Vector3Curve vector;
        vector.path = first.path;
        for (float time : times)
        {
            AnimationCurveVec3::Keyframe key;
            key.time = time;
            key.value = Vector3f(group->absent, group->absent, group->absent);
            key.inSlope = key.outSlope = Vector3f(0.0f, 0.0f, 0.0f);
            for (int a = 0; a < 3; ++a)
            {
                if (components[a] == nullptr)
                    continue;
                // The evaluated value stands in where this component has no key, with slopes left
                // at 0. The loop below replaces it with the stored value and slopes when a key
                // lies exactly at this time.
                key.value[a] = components[a]->Evaluate(time);
                for (int k = 0; k < components[a]->GetKeyCount(); ++k)
                    if (components[a]->GetKey(k).time == time)
                    {
                        key.value[a] = components[a]->GetKey(k).value;
                        key.inSlope[a] = components[a]->GetKey(k).inSlope;
                        key.outSlope[a] = components[a]->GetKey(k).outSlope;
                    }
            }
            vector.curve.AddKey(key);
        }
        group->target->push_back(vector);
    }
    // Drops the merged components and keeps the rest in their old order.
    clip.m_FloatCurves.swap(kept);
}
} // namespace

bool AuthorAnimationClip(const AuthoredClip& authored, AnimationClip& clip, std::string* error)
{
    // All curves are checked before the first write to the clip, which is what leaves a refused
    // clip unchanged.
    for (const AuthoredCurve& curve : authored.curves)
        if (!CheckCurve(curve, error))
            return false;

    clip.m_SampleRate = authored.sampleRate;
    clip.m_Legacy = authored.legacy;
    clip.m_FloatCurves.clear();
    clip.m_ClipBindingConstant.genericBindings.clear();
    clip.m_Events.clear();
    for (const AnimationEvent& event : authored.events)
        clip.m_Events.push_back(event);
    motivra::testing::ClipWriter writer;
    float start = 0.0f, stop = 0.0f;
    // Counts the curves still covered by the last vector binding. For position x, y, z the first
    // curve yields width 3 and sets this to 2, and the next two curves count it down without
    // adding a binding.
    uint32_t vectorCurvesLeft = 0;
    for (size_t c = 0; c < authored.curves.size(); ++c)
    {
        const AuthoredCurve& curve = authored.curves[c];
        FloatCurve record;
        record.path = curve.path.c_str();
        record.attribute = curve.attribute.c_str();
        record.classID.type = curve.type;
        std::vector<motivra::testing::ClipKey> keys;
        for (const AuthoredKey& key : curve.keys)
        {
            AnimationCurve::Keyframe frame(key.time, key.value);
            frame.inSlope = key.inSlope;
            frame.outSlope = key.outSlope;
            record.curve.AddKey(frame);
            keys.push_back({key.time, key.value, key.inSlope, key.outSlope});
        }
        clip.m_FloatCurves.push_back(record);
        // One streamed curve is added per authored curve, in order, so a curve's number in the
        // stream equals its index in the authored list.
        writer.AddStreamedCurve(keys);
        if (vectorCurvesLeft > 0)
            --vectorCurvesLeft; // covered by the vector binding before
        else
        {
            GenericBinding binding = MakeBinding(curve);
            // A legacy clip keeps one binding per curve, since its transform curves are merged
            // separately at the end.
            vectorCurvesLeft = authored.legacy ? 0 : TransformVectorBinding(authored.curves, c, binding) - 1;
            clip.m_ClipBindingConstant.genericBindings.push_back(binding);
        }
        // The first curve sets the range outright. Starting from the initial 0 would give a clip
        // with keys from 1 to 3 a start of 0.
        start = c == 0 ? curve.keys.front().time : std::min(start, curve.keys.front().time);
        stop = c == 0 ? curve.keys.back().time : std::max(stop, curve.keys.back().time);
    }

    // The pointer is cleared before the allocator that holds the muscle clip is reset, so it does
    // not dangle in between.
    clip.m_MuscleClip = nullptr;
    clip.GetBlobAllocator().Reset();
    CountingAllocator counting(clip.GetBlobAllocator());
    // Allocated from the blob allocator directly, so its bytes are not in the count; the stored
    // size adds sizeof for it below.
    motivra::ClipMuscleConstant* muscle = motivra::CreateClipMuscleConstant(clip.GetBlobAllocator(), 0);
    muscle->m_Clip.Set(writer.Build(counting));
    muscle->m_StartTime = start;
    muscle->m_StopTime = stop;
    muscle->m_LoopTime = authored.loop;
    const uint32_t count = uint32_t(authored.curves.size());
    motivra::OffsetPtrArrayResize(muscle->m_ValueArrayDeltaCount, muscle->m_ValueArrayDelta, count, &counting);
    for (uint32_t c = 0; c < muscle->m_ValueArrayDeltaCount; ++c)
    {
        muscle->m_ValueArrayDelta[c].m_Start = authored.curves[c].keys.front().value;
        muscle->m_ValueArrayDelta[c].m_Stop = authored.curves[c].keys.back().value;
    }
    // Generic curves by their curve number: a vector binding before them covers several curves.
    uint32_t curveNumber = 0;
    for (const GenericBinding& binding : clip.m_ClipBindingConstant.genericBindings)
    {
        if (binding.customType == 8 && binding.attribute < uint32_t(kGenericCurveCount))
            muscle->m_IndexArray[binding.attribute] = int32_t(curveNumber);
        // A vector binding advances the number by its width. A position binding followed by a
        // generic one gives the generic curve number 3, not 1.
        const bool vector = binding.typeID == kClassIDTransform && binding.attribute >= 1 && binding.attribute <= 4;
        curveNumber += vector ? (binding.attribute == 2 ? 4 : 3) : 1;
    }
    clip.m_MuscleClip = muscle;
    clip.m_MuscleClipSize = uint32_t(sizeof(motivra::ClipMuscleConstant) + counting.GetBytes());
    if (authored.legacy)
        MoveTransformCurvesToVectors(clip);
    // Runs last, when curves, bindings and the muscle clip with its size are all in place.
    clip.AwakeAfterLoad(0);
    return true;
}
