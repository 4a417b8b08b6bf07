/*
 * Builds, on first use, a two-level map from tween kind to argument key to value type, and answers
 * lookups in it. KindTable lists the keys special to a kind, its group bits and the type of its
 * magnitude; ByKind expands each row by typing the special keys through TypeOfKey and then letting
 * AddGroups add the shared ones. Lookup reads the finished map and raises a managed exception on a
 * miss. The tables are function-local statics that are not changed after they are built, so a new
 * kind or key is added by editing the rows, not at run time.
 */
#include "Game/Plugins/Tween/TweenParameterTypes.h"

#include <initializer_list>
#include <vector>

#include "Game/Plugins/Tween/TweenKeys.h"
#include "StandIns/Kestrom/KestromException.h"

using namespace TweenKeys;
typedef TweenValueType V;

namespace
{
// The groups every kind has or lacks whole.
enum Groups : uint32_t
{
    // Each group is one bit, so a row can combine them and AddGroups can test them one by one. The
    // tween set is 1 + 2 + 4 + 8 = 15; the shake set is 13, the same without the curve; a follow
    // has only the duration.
    kWithDuration = 1,
    kWithCurve = 2,
    kWithLaunchKeys = 4,
    kWithRunKeys = 8,
    kTweenGroups = kWithDuration | kWithCurve | kWithLaunchKeys | kWithRunKeys,
    kFollowGroups = kWithDuration,
    kShakeGroups = kWithDuration | kWithLaunchKeys | kWithRunKeys,
};

// One row of the source table. The magnitude type is read only when ownKeys holds kMagnitude:
// SoundReturn does not list it, so the Vector3 in its row has no effect.
struct KindEntry
{
    TweenEventKind kind;
    std::vector<const char*> ownKeys;
    uint32_t groups;
    // The alpha of a fade, else an amount.
    V magnitude;
};

// Every key's one type, but the magnitude's, which the kind gives.
V TypeOfKey(const std::string& key)
{
    // A key has the same type under every kind that lists it, which is why one flat map is enough.
    // The group keys are missing here because AddGroups types them itself, and kMagnitude because
    // its type differs by kind.
    static const std::map<std::string, V> s_Types = {
        {"soundsource", V::AudioSource},
        {"loudness", V::Float},
        {"pitchfactor", V::Float},
        {kTint, V::Color},
        {kR, V::Float},
        {kG, V::Float},
        {kB, V::Float},
        {kA, V::Float},
        {kColorSlot, V::Text},
        {kWithChildren, V::Bool},
        {kOpacity, V::Float},
        {kAimPoint, V::Vector3OrTransform},
        {kAimAxis, V::Text},
        {kRate, V::Float},
        {kX, V::Float},
        {kY, V::Float},
        {kZ, V::Float},
        {kFaceAlong, V::Bool},
        {kAimDuration, V::Float},
        {kCoordSpace, V::Space},
        {kLocation, V::Vector3OrTransform},
        {kRoute, V::RouteValue},
        {kJoinRoute, V::Bool},
        {kAimAhead, V::Float},
        {kUseLocal, V::Bool},
        {kOrientation, V::Vector3OrTransform},
        {kSize, V::Vector3OrTransform},
        {"soundclip", V::AudioClip},
    };
    // at() throws std::out_of_range for a key without an entry, so a new key in KindTable needs
    // its type added above too. Without it, the first use of ByKind fails while the map is being
    // built.
    return s_Types.at(key);
}

// The key arrays below serve kinds that share a list, such as TravelReturn and TravelToEnd; a list
// used by one kind is written in its row. Editing a shared array therefore changes each kind built
// from it.
const std::vector<KindEntry>& KindTable()
{
    const char* const sound[] = {"soundsource", "loudness", "pitchfactor"};
    const char* const tint[] = {kTint, kR, kG, kB, kA, kColorSlot, kWithChildren};
    const char* const fade[] = {kOpacity, kMagnitude, kWithChildren};
    const char* const face[] = {kAimPoint, kAimAxis, kRate};
    const char* const travelBy[] = {kMagnitude, kX,           kY,       kZ,          kFaceAlong,
                                    kAimPoint,  kAimDuration, kAimAxis, kCoordSpace, kRate};
    const char* const travelTo[] = {kLocation, kRoute,       kJoinRoute, kX,       kY,        kZ,   kFaceAlong,
                                    kAimPoint, kAimDuration, kAimAhead,  kAimAxis, kUseLocal, kRate};
    const char* const turnBy[] = {kMagnitude, kX, kY, kZ, kCoordSpace, kRate};
    const char* const turnTo[] = {kOrientation, kX, kY, kZ, kUseLocal, kRate};
    const char* const sizeBy[] = {kMagnitude, kX, kY, kZ, kRate};
    const char* const sizeTo[] = {kSize, kX, kY, kZ, kRate};
    auto keys = [](std::initializer_list<const char*> list) { return std::vector<const char*>(list); };
    // The array is taken by reference so that it keeps its length for std::begin and std::end. The
    // vector copies the pointers, so the static table does not depend on these local arrays after
    // the function returns.
    auto of = [](const auto& array) { return std::vector<const char*>(std::begin(array), std::end(array)); };
    // PlayClip is the one row with launch keys alone: it takes a start delay and messages, but no
    // duration, curve or repeat.
    static const std::vector<KindEntry> s_Kinds = {
        {TweenEventKind::SoundReturn, of(sound), kTweenGroups, V::Vector3},
        {TweenEventKind::SoundToEnd, of(sound), kTweenGroups, V::Vector3},
        {TweenEventKind::SoundFollow, of(sound), kFollowGroups, V::Vector3},
        {TweenEventKind::ScreenFadeReturn, keys({kMagnitude}), kTweenGroups, V::Float},
        {TweenEventKind::ScreenFadeToEnd, keys({kMagnitude}), kTweenGroups, V::Float},
        {TweenEventKind::TintReturn, of(tint), kTweenGroups, V::Vector3},
        {TweenEventKind::TintToEnd, of(tint), kTweenGroups, V::Vector3},
        {TweenEventKind::TintFollow, of(tint), kFollowGroups, V::Vector3},
        {TweenEventKind::FadeReturn, of(fade), kTweenGroups, V::Float},
        {TweenEventKind::FadeToEnd, of(fade), kTweenGroups, V::Float},
        {TweenEventKind::FadeFollow, keys({kOpacity, kWithChildren}), kFollowGroups, V::Float},
        {TweenEventKind::FaceReturn, of(face), kTweenGroups, V::Vector3},
        {TweenEventKind::FaceToEnd, of(face), kTweenGroups, V::Vector3},
        {TweenEventKind::FaceFollow, keys({kAimPoint, kAimAxis}), kFollowGroups, V::Vector3},
        {TweenEventKind::TravelOffset, of(travelBy), kTweenGroups, V::Vector3},
        {TweenEventKind::TravelMultiple, of(travelBy), kTweenGroups, V::Vector3},
        {TweenEventKind::TravelReturn, of(travelTo), kTweenGroups, V::Vector3},
        {TweenEventKind::TravelToEnd, of(travelTo), kTweenGroups, V::Vector3},
        {TweenEventKind::TravelFollow,
         keys({kLocation, kX, kY, kZ, kFaceAlong, kAimPoint, kAimDuration, kAimAxis, kUseLocal}), kFollowGroups,
         V::Vector3},
        {TweenEventKind::KickLocation,
         keys({kLocation, kMagnitude, kX, kY, kZ, kCoordSpace, kAimPoint, kAimDuration, kAimAxis}), kShakeGroups,
         V::Vector3},
        {TweenEventKind::KickOrientation, keys({kLocation, kMagnitude, kX, kY, kZ, kCoordSpace}), kShakeGroups,
         V::Vector3},
        {TweenEventKind::KickSize, keys({kLocation, kMagnitude, kX, kY, kZ}), kShakeGroups, V::Vector3},
        {TweenEventKind::TurnOffset, of(turnBy), kTweenGroups, V::Vector3},
        {TweenEventKind::TurnMultiple, of(turnBy), kTweenGroups, V::Vector3},
        {TweenEventKind::TurnReturn, of(turnTo), kTweenGroups, V::Vector3},
        {TweenEventKind::TurnToEnd, of(turnTo), kTweenGroups, V::Vector3},
        {TweenEventKind::TurnFollow, keys({kOrientation, kX, kY, kZ, kUseLocal}), kFollowGroups, V::Vector3},
        {TweenEventKind::SizeOffset, of(sizeBy), kTweenGroups, V::Vector3},
        {TweenEventKind::SizeMultiple, of(sizeBy), kTweenGroups, V::Vector3},
        {TweenEventKind::SizeReturn, of(sizeTo), kTweenGroups, V::Vector3},
        {TweenEventKind::SizeToEnd, of(sizeTo), kTweenGroups, V::Vector3},
        {TweenEventKind::SizeFollow, keys({kSize, kX, kY, kZ}), kFollowGroups, V::Vector3},
        {TweenEventKind::JitterLocation,
         keys({kMagnitude, kX, kY, kZ, kCoordSpace, kFaceAlong, kAimPoint, kAimDuration, kAimAxis}), kShakeGroups,
         V::Vector3},
        {TweenEventKind::JitterOrientation, keys({kMagnitude, kX, kY, kZ, kCoordSpace}), kShakeGroups, V::Vector3},
        {TweenEventKind::JitterSize, keys({kMagnitude, kX, kY, kZ}), kShakeGroups, V::Vector3},
        {TweenEventKind::PlayClip, keys({"soundclip", "soundsource", "loudness", "pitchfactor"}), kWithLaunchKeys,
         V::Vector3},
    };
    return s_Kinds;
}

// Adds the shared keys for each bit that is set. It assigns through operator[], so a key already
// in the map would take the group's type instead of raising an error.
void AddGroups(TweenParameterTypes::ParameterMap& map, uint32_t groups)
{
    if (groups & kWithDuration)
        map[kDuration] = V::Float;
    if (groups & kWithCurve)
        map[kCurve] = V::TweenCurve;
    if (groups & kWithLaunchKeys)
    {
        map[kStartDelay] = V::Float;
        // Each message brings three keys: its own name as text, the name plus kSubject for a
        // GameObject, and the name plus kArgumentSuffix for a text argument. Turning the message
        // into a std::string first makes + join text.
        for (const char* message : {kStartMessage, kUpdateMessage, kFinishMessage})
        {
            map[message] = V::Text;
            map[std::string(message) + kSubject] = V::GameObject;
            map[std::string(message) + kArgumentSuffix] = V::Text;
        }
    }
    if (groups & kWithRunKeys)
    {
        map[kRepeat] = V::TweenRepeat;
        map[kUnscaled] = V::Bool;
    }
}

// Marked noreturn because Lookup goes on to dereference its iterators after the check; control
// must not come back from here with an end iterator.
[[noreturn]] void NotFound(const char* what)
{
    KestromThrowCorlibIn("System.Collections.Generic", "KeyNotFoundException", what);
}
} // namespace

const std::map<int32_t, TweenParameterTypes::ParameterMap>& TweenParameterTypes::ByKind()
{
    // A function-local static: built once, and a second thread that needs it meanwhile waits.
    static const std::map<int32_t, ParameterMap> s_ByKind = []
    {
        std::map<int32_t, ParameterMap> byKind;
        for (const KindEntry& entry : KindTable())
        {
            // Keyed by the plain integer, so Lookup can take a stored number without first
            // checking that it is a valid enum value. Here operator[] creates the empty map that
            // the row then fills.
            ParameterMap& map = byKind[int32_t(entry.kind)];
            // The key is compared as text, not by pointer. A magnitude takes the row's type, so it
            // is Float under FadeReturn but Vector3 under TravelOffset; other keys go to
            // TypeOfKey.
            for (const char* key : entry.ownKeys)
                map[key] = std::string(key) == kMagnitude ? entry.magnitude : TypeOfKey(key);
            AddGroups(map, entry.groups);
        }
        return byKind;
    }();
    return s_ByKind;
}

TweenValueType TweenParameterTypes::Lookup(int32_t kind, const std::string& key)
{
    // Lookup(0, "loudness") finds SoundReturn, then the key, and returns Float. Kind 36 has no row
    // and raises at the first check, before any key is looked at.
    const auto& byKind = ByKind();
    const auto parameters = byKind.find(kind);
    if (parameters == byKind.end())
        NotFound("The given tween kind was not present in the dictionary.");
    // find leaves the shared map unchanged on a miss. Matching is by exact text, so "Loudness" is
    // not found.
    const auto type = parameters->second.find(key);
    if (type == parameters->second.end())
        NotFound("The given key was not present in the dictionary.");
    return type->second;
}
