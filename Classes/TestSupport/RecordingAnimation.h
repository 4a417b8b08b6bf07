// An animation module for the binding tests that only records the bindings it is given and the
// identifiers it is asked to let go of.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Player/Animation/IAnimation.h"

class RecordingAnimation : public IAnimation
{
public:
    void RegisterGenericBinding(const ObjectTypeInfo* type, int32_t bindingID, IAnimationBinding* binding) override
    {
        types.push_back(type);
        ids.push_back(bindingID);
        bindings.push_back(binding);
    }
    void UnregisterGenericBinding(int32_t bindingID) override { unregistered.push_back(bindingID); }
    bool GetSkeletonIndices(Object*, const uint32_t*, int32_t, int16_t*) override { return false; }
    const AnimationClipBindingConstant* GetClipBindingConstant(AnimationClip*) override { return nullptr; }
    IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const AnimatedPropertyItems*, KestromObject*) override
    {
        return nullptr;
    }
    void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator) override { evaluator = nullptr; }

    std::vector<const ObjectTypeInfo*> types;
    std::vector<int32_t> ids;
    std::vector<IAnimationBinding*> bindings;
    std::vector<int32_t> unregistered;
};
