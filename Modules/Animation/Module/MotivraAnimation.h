#pragma once
// The animation module's object behind IAnimation: the binding registry of the other modules (kept
// in the generic binding cache), a clip's binding table and the evaluators of script fields. It
// holds no state of its own; the skinning lookups answer false until an animator exists.
#include "Runtime/Player/Animation/IAnimation.h"

class ModuleRegistrar;

class MotivraAnimation : public IAnimation
{
public:
    bool GetSkeletonIndices(Object* animator, const uint32_t* boneHashes, int32_t count, int16_t* indices) override;
    void RegisterGenericBinding(const ObjectTypeInfo* type, int32_t bindingID, IAnimationBinding* binding) override;
    void UnregisterGenericBinding(int32_t bindingID) override;
    const AnimationClipBindingConstant* GetClipBindingConstant(AnimationClip* clip) override;
    IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const AnimatedPropertyItems* items,
                                                                KestromObject* target) override;
    void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator) override;
};

// Publishes the module's IAnimation and the binding cache, and installs the rect transform's binding
// hook and the script cache classification; taken back when the modules are removed. The
// registration itself does it, since other modules register their bindings while they register.
void InstallMotivraAnimation(ModuleRegistrar& registrar);
// The same without a registrar, and its undoing (tests).
void CreateMotivraAnimation();
void DestroyMotivraAnimation();
