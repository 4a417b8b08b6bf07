#pragma once
// Animation clips for the demo's scenes, authored from keyed curves.
#include <vector>

#include "Modules/Animation/Authoring/ClipAuthoring.h"

namespace DemoAuthoring
{
// A clip of that name with the authored content; null (reported) when it cannot be authored.
AnimationClip* MakeAuthoredClip(const char* name, const AuthoredClip& authored);
// A legacy clip of the curves that loops; null (reported) when the curves cannot be authored.
AnimationClip* MakeLoopingLegacyClip(const char* name, const std::vector<AuthoredCurve>& curves);
} // namespace DemoAuthoring
