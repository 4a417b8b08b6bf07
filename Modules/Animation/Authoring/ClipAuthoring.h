#pragma once
// Makes animation clips from keyed curves, as an importer would: each curve names its path,
// attribute and class and holds Hermite keys; the clip gets the curves as float curves for the
// legacy animation, a muscle clip whose streamed data holds one cubic segment per pair of keys,
// the per-curve start and stop values, and the binding table that names each curve.
#include <cstdint>
#include <string>
#include <vector>

#include "Modules/Animation/Clip/AnimationClip.h"

struct AuthoredKey
{
    float time;
    float value;
    float inSlope;
    float outSlope;
};

struct AuthoredCurve
{
    std::string path;
    std::string attribute;
    const ObjectTypeInfo* type = nullptr;
    std::vector<AuthoredKey> keys;
};

struct AuthoredClip
{
    float sampleRate = 60.0f;
    bool legacy = false;
    bool loop = false;
    std::vector<AuthoredCurve> curves;
    std::vector<AnimationEvent> events;
};

// Replaces the clip's content with the authored one and loads it (AwakeAfterLoad). A curve without
// keys or with keys out of time order is refused: the clip is left as it was and the error says why.
bool AuthorAnimationClip(const AuthoredClip& authored, AnimationClip& clip, std::string* error);
