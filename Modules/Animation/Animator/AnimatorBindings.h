#pragma once
// What an animator's evaluated values are bound to in its hierarchy: transforms found by path hash,
// generic float and object-reference properties through the binding cache, the default values read
// from the scene, and which constant values need writing at all. Targets that are destroyed while
// bound are cleared from their entries, so every write skips them.
#include <cstdint>

#include "Modules/Animation/Module/GenericAnimationBindingCache.h"
#include "Modules/Animation/Motivra/Controller/AnimationSetBindings.h"
#include "Modules/Animation/Motivra/Memory/Allocator.h"
#include "Modules/Animation/Motivra/Values/ValueArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

class Object;
class Transform;

enum AnimatorTransformBindingKind : int32_t
{
    kAnimatorBindPosition = 1,
    kAnimatorBindRotation = 2,
    kAnimatorBindScale = 3,
    kAnimatorBindEuler = 4,
};

// The bit set of what the controller bindings hold.
enum AnimatorBoundMask : uint32_t
{
    kAnimatorBoundTransform = 3,
    kAnimatorBoundScale = 8,
};

// One transform with its path hash relative to the avatar root, in pre-order.
struct AnimatorPathEntry
{
    Transform* transform;
    uint32_t pathHash;
};

// The avatar side: the root the paths are relative to and the root's global pose.
struct AnimatorAvatarBindings
{
    Transform* root = nullptr;
    bool ready = false;
    bool ownedAvatar = false;
    // The avatar output: the root's global values, and the bytes the frame update keeps.
    Vector3f rootPosition = Vector3f::zero;
    Quaternionf rootRotation = Quaternionf::identity;
    Vector3f rootScale = Vector3f::one;
    bool forced = false;
    bool poseWritten = false;
    bool writePending = false;
};

struct AnimatorTransformBinding
{
    int32_t kind = 0;
    Transform* target = nullptr;
    // The index among the values of its kind (positions, rotations, scales).
    uint32_t valueIndex = 0;
};

struct AnimatorGenericBinding
{
    BoundValue value;
    uint32_t valueIndex = 0;
};

struct AnimatorControllerBindings
{
    dynamic_array<AnimatorTransformBinding> transforms = dynamic_array<AnimatorTransformBinding>(kMemAnimation);
    dynamic_array<AnimatorGenericBinding> floats = dynamic_array<AnimatorGenericBinding>(kMemAnimation);
    dynamic_array<AnimatorGenericBinding> objects = dynamic_array<AnimatorGenericBinding>(kMemAnimation);
    uint32_t boundMask = 0;
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
    bool allConstantsMatch = false;
    motivra::ValueArray* values = nullptr;
    motivra::ValueArray* defaults = nullptr;
};

// The hash a transform's path below the root gets: the root's is 0; a child's path is its parent's
// path, a "/" (unless the parent is the root) and its name.
uint32_t AnimatorChildPathHash(uint32_t parentHash, bool parentIsRoot, const char* name);
// Every transform under the root (the root first) with its path hash, in pre-order.
void CollectAnimatorPaths(Transform& root, dynamic_array<AnimatorPathEntry>& paths);

// Binds the set's transform, float and object bindings under the root; `constantOptimization` leaves
// out the constants after the last one that differs from the scene. Reads the defaults from the
// scene. Returns false when the allocator had no memory.
bool BuildAnimatorControllerBindings(const motivra::AnimationSetBindings& set, Transform& root,
                                     bool constantOptimization, motivra::memory::Allocator& allocator,
                                     AnimatorControllerBindings& bindings);
void ReleaseAnimatorControllerBindings(AnimatorControllerBindings& bindings, motivra::memory::Allocator& allocator);
// Clears every entry whose target is the object (it is being destroyed).
void ForgetAnimatorTarget(AnimatorControllerBindings& bindings, const Object* target);
// Every distinct bound target, once.
void CollectAnimatorTargets(const AnimatorControllerBindings& bindings, dynamic_array<Object*>& targets);

// Writes the bound transform values; `skip` (the animator's own transform under root motion) is left.
void WriteAnimatorTransformValues(const AnimatorControllerBindings& bindings, const motivra::ValueArray& values,
                                  const Transform* skip, uint64_t extraSystems);
// Writes the floats and object references; each target is told once per run of its bindings.
void WriteAnimatorGenericValues(const AnimatorControllerBindings& bindings, const motivra::ValueArray& values);
// Tells every bound transform what kinds of value were written (change flags of the bindings'
// kinds, plus the extra flags).
void DispatchAnimatorTransformChanges(const AnimatorControllerBindings& bindings, int32_t extraFlags);
