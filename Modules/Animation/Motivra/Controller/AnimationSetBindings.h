#pragma once
// One value layout for a list of clips: every distinct bound property of any clip gets one slot of
// its kind (position, rotation, scale, float, object reference), each clip an index map from those
// slots to its own curves, and transform values that are the same constant in every clip that has
// them are listed with their values instead of being sampled.
#include "Modules/Animation/Motivra/Controller/AnimationSet.h"
#include "Modules/Animation/Motivra/Memory/Allocator.h"

#include <cstdint>

namespace motivra
{

// The class numbers the build tells apart (the engine's class list holds the same).
constexpr int32_t kTransformBindingClassID = 4;
constexpr int32_t kAnimatorBindingClassID = 95;
// An animator binding of this custom type names a generic curve, not a bound property.
constexpr uint8_t kGenericCurveCustomType = 8;
// Euler rotation curves carry their rotation order as custom type 10 + order.
constexpr uint8_t kEulerOrderCustomTypeBase = 10;

// What a curve of a clip is bound to: hashes of the path and attribute, the script's instance ID,
// the class and its custom binding.
struct CurveBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    int32_t script = 0;
    int32_t classID = -1;
    uint8_t customType = 0;
    bool isPPtrCurve = false;
};

struct TransformBindingKey
{
    uint32_t path = 0;
    uint32_t attribute = 0;
};

// One clip of the list; a clip without a muscle clip keeps only its owner in its entry.
struct AnimationSetSourceClip
{
    const void* owner = nullptr;
    const ClipMuscleConstant* muscleClip = nullptr;
    const CurveBinding* bindings = nullptr;
    uint32_t bindingCount = 0;
    const int32_t* integerCurveValues = nullptr; // the clip's object-reference table
    uint32_t integerCurveValuesSize = 0;         // in bytes
};

// Two non-zero scripts that differ are the same when they resolve to one script class; without a
// resolver they differ.
typedef const void* (*ScriptClassResolver)(int32_t script, void* user);

struct AnimationSetBindings
{
    uint64_t m_FloatBindingCount = 0;
    CurveBinding* m_FloatBindings = nullptr;
    uint64_t m_ObjectBindingCount = 0;
    CurveBinding* m_ObjectBindings = nullptr;
    int32_t m_AnimatedTransformCount = 0; // the varying ones, first in the transform list
    uint64_t m_TransformBindingCount = 0;
    TransformBindingKey* m_TransformBindings = nullptr;
    uint64_t m_ConstantValueCount = 0;
    float* m_ConstantValues = nullptr; // 3 or 4 per constant transform binding, in list order
    AnimationSet* m_AnimationSet = nullptr;
};

// Binding equality as the build uses it (attributes 2 and 4, quaternion and Euler rotation, are
// one property), and the hash that agrees with it.
bool SameAnimatedProperty(const CurveBinding& a, const CurveBinding& b, ScriptClassResolver resolver, void* user);
uint32_t AnimatedPropertyHash(const CurveBinding& binding);
// The curves one binding takes: 4 for a transform's quaternion, 3 for its position, scale or Euler
// rotation, 1 otherwise.
uint32_t BindingCurveCount(const CurveBinding& binding);

// Null when the allocator had no memory. Curve numbers above 32767 do not fit the index maps:
// such a binding reads as not animated by that clip. A clip whose bindings or slots name more
// curves than its data holds keeps only its owner in its entry.
AnimationSetBindings* CreateAnimationSetBindings(const AnimationSetSourceClip* clips, uint32_t clipCount,
                                                 memory::Allocator& allocator, ScriptClassResolver resolver = nullptr,
                                                 void* resolverUser = nullptr);
// Null is ignored.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, memory::Allocator& allocator);

} // namespace motivra
