// MotivraAnimation and its installation.
#include "Modules/Animation/Module/MotivraAnimation.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Module/AnimatedPropertyEvaluator.h"
#include "Modules/Animation/Module/GenericAnimationBindingCache.h"
#include "Modules/Animation/Module/RectTransformBindingAdapter.h"
#include "Modules/Animation/Module/ScriptCacheClassification.h"
#include "Modules/Animation/Motivra/Controller/StateMachine.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"

namespace
{
// Creates and publishes the animation object and the generic binding cache, then hooks script
// cache creation and managed class reloads; destruction takes these down in reverse order. The
// pointer below doubles as the installed flag, so a second create or a second destroy does
// nothing. The object's own methods mostly forward: registrations go to the published cache, and
// evaluators are built by AnimatedPropertyEvaluator.
MotivraAnimation* s_Animation = nullptr;
} // namespace

bool MotivraAnimation::GetSkeletonIndices(Object*, const uint32_t*, int32_t, int16_t*)
{
    // No animator keeps an avatar skeleton yet: the renderer skins from its own bones.
    return false;
}

void MotivraAnimation::RegisterGenericBinding(const ObjectTypeInfo* type, int32_t bindingID, IAnimationBinding* binding)
{
    // Without a published cache the registration is dropped, not queued, so the cache must exist
    // before other modules register.
    if (GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache())
        cache->RegisterBinding(type, bindingID, binding);
}

void MotivraAnimation::UnregisterGenericBinding(int32_t bindingID)
{
    if (GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache())
        cache->UnregisterBinding(bindingID);
}

const AnimationClipBindingConstant* MotivraAnimation::GetClipBindingConstant(AnimationClip* clip)
{
    // Points into the clip itself rather than at a copy, so the result must not be used after the
    // clip is gone.
    return clip != nullptr ? &clip->m_ClipBindingConstant : nullptr;
}

IAnimatedPropertyEvaluator* MotivraAnimation::CreateAnimatedPropertyEvaluator(const AnimatedPropertyItems* items,
                                                                              KestromObject* target)
{
    return AnimatedPropertyEvaluator::Create(items, target);
}

void MotivraAnimation::DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator)
{
    // Deleting null does nothing, and the caller's own pointer is cleared through the reference,
    // so calling this twice with the same variable is harmless.
    delete evaluator;
    evaluator = nullptr;
}

void CreateMotivraAnimation()
{
    if (s_Animation != nullptr)
        return;
    // The cache comes before SetIAnimation: a binding registered through the interface with no
    // cache in place would be lost.
    SetGenericAnimationBindingCache(new GenericAnimationBindingCache());
    s_Animation = new MotivraAnimation();
    SetIAnimation(s_Animation);
    InstallRectTransformBindingAdapter();
    RegisterScriptCacheCreatedCallback(&ClassifyScriptCache);
    // Reloaded managed classes make the script fields' tables stale.
    CallbackArray<void()>& reloaded = GetGlobalCallbackRegistry().managedClassesReloaded;
    // The check keeps the callback from being entered twice when it is already registered.
    if (!reloaded.IsRegistered(&FreeScriptPropertyCaches))
        reloaded.Register(&FreeScriptPropertyCaches);
}

void DestroyMotivraAnimation()
{
    if (s_Animation == nullptr)
        return;
    GetGlobalCallbackRegistry().managedClassesReloaded.Unregister(&FreeScriptPropertyCaches);
    UnregisterScriptCacheCreatedCallback(&ClassifyScriptCache);
    // Must run while the cache still exists, because it takes the adapter's binding out of the
    // cache before freeing the adapter.
    RemoveRectTransformBindingAdapter();
    // Another object may have been published since; only this module's own is withdrawn.
    if (GetIAnimation() == s_Animation)
        SetIAnimation(nullptr);
    delete s_Animation;
    s_Animation = nullptr;
    delete GetGenericAnimationBindingCache();
    SetGenericAnimationBindingCache(nullptr);
}

void InstallMotivraAnimation(ModuleRegistrar& registrar)
{
    CreateMotivraAnimation();
    // Names older controller data stored these fields under.
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    motivra::RegisterStateConstantRename();
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    // Runs the teardown when the modules are removed; the field renames above are not undone by
    // it.
    registrar.AtRemoval(&DestroyMotivraAnimation);
}
