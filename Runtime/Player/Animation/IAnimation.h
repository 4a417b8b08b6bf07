#pragma once
// The animation module's interface as the rest of the engine calls it (reached through GetIAnimation,
// null while no animation module is present): skeleton lookups for skinning, the bindings by which
// curves drive a class's properties, a clip's binding table, and evaluators of script fields.
#include <cstdint>

#include "Runtime/Player/Animation/IAnimatedPropertyEvaluator.h"

class AnimationClip;
class IAnimationBinding;
class Object;
struct KestromObject;
struct AnimationClipBindingConstant;
struct ObjectTypeInfo;

class IAnimation
{
public:
    virtual ~IAnimation() {}
    // The skeleton node of each bone hash (-1 where none) for the animator's avatar; true when every
    // bone was found.
    virtual bool GetSkeletonIndices(Object* animator, const uint32_t* boneHashes, int32_t count, int16_t* indices) = 0;
    // Curves on objects of the class resolve their attributes through the binding, kept under the
    // identifier; the binding must live until it is unregistered.
    virtual void RegisterGenericBinding(const ObjectTypeInfo* type, int32_t bindingID, IAnimationBinding* binding) = 0;
    virtual void UnregisterGenericBinding(int32_t bindingID) = 0;
    virtual const AnimationClipBindingConstant* GetClipBindingConstant(AnimationClip* clip) = 0;
    // Null when items is null; else an evaluator with every item that binds on the object's class.
    virtual IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const AnimatedPropertyItems* items,
                                                                        KestromObject* target) = 0;
    // Frees the evaluator (nothing for null) and clears the pointer.
    virtual void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator) = 0;
};
