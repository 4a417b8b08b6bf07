#pragma once
// The tween event kinds and, for each, the argument keys it takes with the type of each value: what
// the tween event component saves its arguments as and reads them back by. Built once from one
// table in code, read-only after.
#include <cstdint>
#include <map>
#include <string>

// The 36 kinds a tween event component can launch; the value is what scenes store.
enum class TweenEventKind : int32_t
{
    SoundReturn = 0,
    SoundToEnd,
    SoundFollow,
    ScreenFadeReturn,
    ScreenFadeToEnd,
    TintReturn,
    TintToEnd,
    TintFollow,
    FadeReturn,
    FadeToEnd,
    FadeFollow,
    FaceReturn,
    FaceToEnd,
    FaceFollow,
    TravelOffset,
    TravelMultiple,
    TravelReturn,
    TravelToEnd,
    TravelFollow,
    KickLocation,
    KickOrientation,
    KickSize,
    TurnOffset,
    TurnMultiple,
    TurnReturn,
    TurnToEnd,
    TurnFollow,
    SizeOffset,
    SizeMultiple,
    SizeReturn,
    SizeToEnd,
    SizeFollow,
    JitterLocation,
    JitterOrientation,
    JitterSize,
    PlayClip,
};
const int32_t kTweenEventKindCount = 36;

// The types an argument's value can have; the last two are markers for keys that take several.
enum class TweenValueType : int32_t
{
    Text,
    Float,
    Bool,
    Vector3,
    Color,
    GameObject,
    AudioSource,
    AudioClip,
    TweenCurve,
    TweenRepeat,
    Space,
    // A Vector3 or a Transform.
    Vector3OrTransform,
    // A Vector3 array, a Transform array, or the name of a tween path.
    RouteValue,
};

struct TweenParameterTypes
{
    typedef std::map<std::string, TweenValueType> ParameterMap;

    // Kind to its parameter map; keys are compared exactly.
    static const std::map<int32_t, ParameterMap>& ByKind();
    // The value type of the key under the kind; a kind or key the table lacks raises
    // KeyNotFoundException.
    static TweenValueType Lookup(int32_t kind, const std::string& key);
};
