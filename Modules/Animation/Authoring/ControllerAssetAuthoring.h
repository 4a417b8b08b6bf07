#pragma once
// Fills an animator controller asset from an authored controller: the compiled constant copied into
// the asset's arena, the names behind its hashes, and the clips its motions index.
#include <string>
#include <vector>

#include "Modules/Animation/Authoring/ControllerAuthoring.h"

class AnimationClip;
class AnimatorController;

// The clips are the controller's clip list in order (one per authored clip index); a controller
// that does not compile fails with the reason and leaves the asset as it was.
bool AuthorAnimatorController(const AuthoredController& authored, const std::vector<AnimationClip*>& clips,
                              AnimatorController& controller, std::string* error);
