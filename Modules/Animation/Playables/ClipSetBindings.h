#pragma once
// The animation set of a list of clips, or of a controller's clip references: each clip's muscle
// clip, binding table and object-reference table handed to the set builder. Scripts of two
// bindings count as the same when they resolve to one script class.
#include "Modules/Animation/Motivra/Controller/AnimationSetBindings.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/References/PPtr.h"

#include <cstdint>

class AnimationClip;

// Null entries are allowed. Null when the allocator had no memory.
motivra::AnimationSetBindings* CreateAnimationSetBindings(AnimationClip* const* clips, uint32_t count,
                                                          motivra::memory::Allocator& allocator);
// A reference that resolves to no clip becomes a null entry.
motivra::AnimationSetBindings* CreateAnimationSetBindingsForController(const dynamic_array<PPtr<AnimationClip>>& clips,
                                                                       motivra::memory::Allocator& allocator);
