/*
 * Turns clips into the source records from which the motivra builder makes an animation set. The
 * controller variant resolves its references to clip pointers and then goes through the same
 * function. Entry i of the input stays entry i of the sources even when it is null, so clip
 * indices keep their meaning.
 */
#include "Modules/Animation/Playables/ClipSetBindings.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Objects/Types/ClassIDs.h"

#include <vector>

// The builder has its own copies of these class IDs; a mismatch stops the build here.
static_assert(motivra::kTransformBindingClassID == kClassIDTransform, "the set builder's transform class");
static_assert(motivra::kAnimatorBindingClassID == kClassIDAnimator, "the set builder's animator class");

namespace
{
// Callback for the builder. An ID that resolves to no MonoScript gives null.
const void* ScriptClassOf(int32_t script, void*)
{
    MonoScript* monoScript = dynamic_object_cast<MonoScript>(PPtrResolveInstanceID(script));
    return monoScript == nullptr ? nullptr : static_cast<const void*>(monoScript->GetClass());
}
} // namespace

motivra::AnimationSetBindings* CreateAnimationSetBindings(AnimationClip* const* clips, uint32_t count,
                                                          motivra::memory::Allocator& allocator)
{
    std::vector<motivra::AnimationSetSourceClip> sources(count);
    // Sized once and never resized, so the data pointers stored in sources stay valid. Both
    // vectors are locals, so those pointers hold only until this function returns.
    std::vector<std::vector<motivra::CurveBinding>> bindings(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        AnimationClip* clip = clips[i];
        sources[i].owner = clip;
        // The owner is already set, so a clip without a muscle clip still keeps it; only its
        // bindings stay empty.
        if (clip == nullptr || clip->GetMuscleClip() == nullptr)
            continue;
        sources[i].muscleClip = clip->GetMuscleClip();
        for (const GenericBinding& b : clip->m_ClipBindingConstant.genericBindings)
            bindings[i].push_back(
                motivra::CurveBinding{b.path, b.attribute, b.script, b.typeID, b.customType, b.isPPtrCurve});
        // Taken after the last push_back, because growth may move the elements.
        sources[i].bindings = bindings[i].data();
        sources[i].bindingCount = static_cast<uint32_t>(bindings[i].size());
        const dynamic_array<PPtr<Object>>& table = clip->m_ClipBindingConstant.pptrCurveMapping;
        static_assert(sizeof(PPtr<Object>) == sizeof(int32_t), "object references are instance IDs");
        sources[i].integerCurveValues = reinterpret_cast<const int32_t*>(table.data());
        // The size is in bytes, not entries: 3 references give 12.
        sources[i].integerCurveValuesSize = static_cast<uint32_t>(table.size() * sizeof(int32_t));
    }
    return motivra::CreateAnimationSetBindings(sources.data(), count, allocator, ScriptClassOf, nullptr);
}

motivra::AnimationSetBindings* CreateAnimationSetBindingsForController(const dynamic_array<PPtr<AnimationClip>>& clips,
                                                                       motivra::memory::Allocator& allocator)
{
    std::vector<AnimationClip*> resolved(clips.size());
    for (size_t i = 0; i < clips.size(); ++i)
        resolved[i] = dynamic_object_cast<AnimationClip>(PPtrResolveInstanceID(clips[i].GetInstanceID()));
    return CreateAnimationSetBindings(resolved.data(), static_cast<uint32_t>(resolved.size()), allocator);
}
