// Argument tables and launching: building a table from key and value pairs, cleaning it (lower-case
// keys, numbers as floats), and the launchers that complete it and add one tween component.
#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Plugins/Tween/TweenTable.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "StandIns/Kestrom/KestromException.h"

#include <cstring>

using namespace OrvixEngine;
using namespace TweenKeys;
using namespace TweenTable;

namespace
{
const char kOddArgumentsMessage[] = "Tween: the arguments must come in key and value pairs.";
const char kFreeValueKeysMessage[] = "Tween: a free value needs the keys updatemessage, start and end.";
const char kFreeValueTypeMessage[] = "Tween: a free value's start must be a float, Vector2, Vector3, Rect or Color.";
// 61 characters; the draws reach the first 60 only.
const char kIdAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ012345678~";
const int32_t kIdLength = 15;
// The curve the tint, sound and free-value launchers give a table without one.
const TweenCurve kLauncherCurve = TweenCurve(21);

// The launch of a completed table: its curve, family and variant, then the component.
void LaunchKind(GameObject* target, ManagedHashtable* table, const char* family, const char* variant)
{
    // Both names go into the table, not onto the component, and CountAllByKind later reads them
    // back from there.
    WriteText(table, kFamily, family);
    // Without a variant, the kind name is left to the family alone.
    if (variant != nullptr)
        WriteText(table, kVariant, variant);
    TweenEngine::Launch(target, table);
}

// Fills the curve only when the key is absent, so a caller's own choice stands. It runs on a
// cleaned table, where a key the caller wrote in capitals is already lower-case and is found.
void DefaultCurve(ManagedHashtable* table)
{
    if (!Has(table, kCurve))
        Write(table, kCurve, kLauncherCurve);
}

// A Transform (exactly: not a subclass) under the key becomes the value read from it.
template <class Read> void ReplaceTransform(ManagedHashtable* table, const char* key, Read read)
{
    // The Transform is read once, at launch: the table keeps the value, so the tween aims at where
    // that Transform stood and does not follow it. An absent key or a value of another type, such
    // as a Vector3, is left alone.
    KestromObject* value = table->get_Item(key);
    if (value != nullptr && value->klass == ManagedClassOf<Transform>())
        Write(table, key, read(static_cast<Transform*>(value)));
}

} // namespace

// Two pairs become the four slots key, value, key, value, so the count handed to
// BuildArgumentTable is even and its null result cannot come back from here. A null value passes
// this step but raises later in CleanArguments.
ManagedHashtable* TweenEngine::PairsTable(std::initializer_list<std::pair<const char*, KestromObject*>> pairs)
{
    ManagedArray<KestromObject*>* arguments = ManagedArray<KestromObject*>::New(pairs.size() * 2);
    size_t at = 0;
    for (const auto& [key, value] : pairs)
    {
        arguments->Elements()[at++] = ManagedStringObject(KestromStringFromUTF8(key));
        arguments->Elements()[at++] = value;
    }
    return TweenEngine::BuildArgumentTable(arguments);
}

// Slots 0 and 1 make the first entry, 2 and 3 the next. A null array raises, an odd count is
// logged and gives null, and an empty array gives an empty table. Entries go in through Add, not
// set_Item, so a key given twice raises instead of the later value winning.
ManagedHashtable* TweenEngine::BuildArgumentTable(ManagedArray<KestromObject*>* arguments)
{
    if (arguments == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    const int32_t count = int32_t(arguments->Length());
    ManagedHashtable* table = ManagedHashtable::New(count / 2);
    // Three elements, for instance, would leave a key without a value. The null returned here
    // raises as soon as a launcher passes it to CleanArguments.
    if (count % 2 != 0)
    {
        LogError(kOddArgumentsMessage);
        return nullptr;
    }
    for (int32_t i = 0; i + 1 < count; i += 2)
        table->Add(arguments->Elements()[i], arguments->Elements()[i + 1]);
    return table;
}

// Returns a new table for the launchers to complete, so ids, subjects and kind names do not reach
// the caller's. The caller's table still changes in one way: its int and double values are
// replaced by floats in place.
ManagedHashtable* TweenEngine::CleanArguments(ManagedHashtable* arguments)
{
    if (arguments == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // The loop walks this copy while it writes to the original, so the writes cannot disturb the
    // positions or values being read.
    ManagedHashtable* scratch = arguments->Clone();
    for (int32_t i = 0; i < scratch->get_Count(); ++i)
    {
        KestromObject* value = scratch->ValueAt(i);
        // Past this loop no value is null, so for a cleaned table a null from get_Item means that
        // the key is absent.
        if (value == nullptr)
            KestromThrowCorlib("NullReferenceException", "A tween argument is null.");
        // Only a boxed int or double is converted; other types stay as they are. An int 2 becomes
        // 2.0f, and above 16777216 an int may be rounded: 16777217 becomes 16777216.0f.
        if (ManagedIsBoxed<int32_t>(value))
            arguments->set_Item(scratch->KeyAt(i), ManagedBox(float(ManagedUnbox<int32_t>(value))));
        else if (ManagedIsBoxed<double>(value))
            arguments->set_Item(scratch->KeyAt(i), ManagedBox(float(ManagedUnbox<double>(value))));
    }
    // Keys are lowered into a fresh table, since writing them back into the old one would leave
    // the old spelling beside the new.
    ManagedHashtable* cleaned = ManagedHashtable::New(arguments->get_Count());
    for (int32_t i = 0; i < arguments->get_Count(); ++i)
    {
        KestromString* key = ManagedAsString(arguments->KeyAt(i));
        if (key == nullptr)
            ManagedRaiseUnboxFailure(arguments->KeyAt(i), KestromCorlib().stringClass);
        // Keys that differ only in letter case, such as "Time" and "time", meet here, and Add
        // raises on the second.
        cleaned->Add(ManagedStringObject(ManagedToLowerInvariant(key)), arguments->ValueAt(i));
    }
    return cleaned;
}

// Fifteen draws with no look-up of ids in use: 60 choices each give about 4.7e26 ids, so
// uniqueness rests on chance alone.
KestromString* TweenEngine::MakeTweenId()
{
    // Zero-filled and one longer than the id, so the text is terminated when only its pointer is
    // passed on.
    char id[kIdLength + 1] = {};
    for (int32_t i = 0; i < kIdLength; ++i)
        id[i] = kIdAlphabet[Random::Range(0, 60)];
    return KestromStringFromUTF8(id);
}

// Completes the table with an id and a subject, lists it, then adds the component. AddComponent is
// passed no arguments, so the list is how the table is handed over, and the table has to be in it
// before the component exists.
TweenEngine* TweenEngine::Launch(GameObject* target, ManagedHashtable* arguments)
{
    // Refused before the table is listed: a table without a subject never enters the running list.
    if (!OrvixEngine::Object::op_Implicit(target))
        KestromThrowCorlib("NullReferenceException", "A tween needs a game object.");
    if (!Has(arguments, kTweenId))
        arguments->set_Item(kTweenId, ManagedStringObject(MakeTweenId()));
    // A subject already in the table is kept, even if it is not the target. SubjectOf reads this
    // entry when tweens are stopped or paused through the list.
    if (!Has(arguments, kSubject))
        arguments->set_Item(kSubject, target);
    // Index 0 puts the newest table ahead of those already listed.
    RunningList()->Insert(0, arguments);
    return target->AddComponent<TweenEngine>();
}

// The type of the start value alone picks the variant; the end's type is not compared. Since
// cleaning comes first, an int start of 0 is already 0.0f and counts as a scalar. Both refusals
// return before Launch, so they leave no listed table and no component.
void TweenEngine::StartTypedTween(GameObject* target, ManagedHashtable* arguments)
{
    ManagedHashtable* table = CleanArguments(arguments);
    if (!Has(table, kUpdateMessage) || !Has(table, kStart) || !Has(table, kEnd))
    {
        LogError(kFreeValueKeysMessage);
        return;
    }
    WriteText(table, kFamily, kFreeValue);
    KestromObject* start = table->get_Item(kStart);
    // A boxed value has one exact type, so at most one test holds and their order does not affect
    // the result.
    const char* variant = ManagedIsBoxed<Vector2>(start)   ? kVec2
                          : ManagedIsBoxed<Vector3>(start) ? kVec3
                          : ManagedIsBoxed<Rect>(start)    ? kRectangle
                          : ManagedIsBoxed<float>(start)   ? kScalar
                          : ManagedIsBoxed<Color>(start)   ? kTint
                                                           : nullptr;
    if (variant == nullptr)
    {
        LogError(kFreeValueTypeMessage);
        return;
    }
    WriteText(table, kVariant, variant);
    DefaultCurve(table);
    Launch(target, table);
}

// Tints the object and, unless kWithChildren is false, all its descendants: each child goes
// through this method with a copy that still carries the caller's kWithChildren. An object with
// two children that have one child each gets five tween components.
void TweenEngine::StartTintToEnd(GameObject* target, ManagedHashtable* arguments)
{
    ManagedHashtable* table = CleanArguments(arguments);
    if (ReadOr<bool>(table, kWithChildren, true))
    {
        // Children go first, while the parent's table has no generated id or subject yet. The
        // other way round, the copies would carry the parent's, and Launch would keep them.
        Transform::ChildEnumerator* children = target->get_transform()->GetEnumerator();
        while (children->MoveNext())
        {
            ManagedHashtable* copy = table->Clone();
            // The mark goes on the copy, so the parent's own table, launched below, does not get
            // it.
            Write(copy, kChildCopy, true);
            StartTintToEnd(static_cast<Transform*>(children->get_Current())->get_gameObject(), copy);
        }
    }
    DefaultCurve(table);
    LaunchKind(target, table, kTint, kEnd);
}

// kTint is the key of the colour here and the family name in StartTintToEnd. Without a
// kWithChildren entry, the children are tinted as well.
void TweenEngine::StartTintToEndFromValues(GameObject* target, Color color, float time)
{
    StartTintToEnd(target, PairsTable({{kTint, ManagedBox(color)}, {kDuration, ManagedBox(time)}}));
}

// A fade is launched as a tint, so its kind name starts with kTint, and stopping or counting by
// kind finds it there.
void TweenEngine::StartFadeToEnd(GameObject* target, ManagedHashtable* arguments)
{
    StartTintToEnd(target, arguments);
}

// Fades the object and its descendants: kOpacity stands in place of a colour, and kWithChildren is
// left at its default of true.
void TweenEngine::StartTweenFromPairs(GameObject* target, float alpha, float time)
{
    StartFadeToEnd(target, PairsTable({{kOpacity, ManagedBox(alpha)}, {kDuration, ManagedBox(time)}}));
}

void TweenEngine::StartTransformTweenA(GameObject* target, ManagedHashtable* arguments)
{
    ManagedHashtable* table = CleanArguments(arguments);
    ReplaceTransform(table, kLocation, [](Transform* t) { return t->get_position(); });
    LaunchKind(target, table, kTravel, kEnd);
}

// kSize is both the key that is read and the family name; a Transform under it gives its local
// scale.
void TweenEngine::StartTransformTweenB(GameObject* target, ManagedHashtable* arguments)
{
    ManagedHashtable* table = CleanArguments(arguments);
    ReplaceTransform(table, kSize, [](Transform* t) { return t->get_localScale(); });
    LaunchKind(target, table, kSize, kEnd);
}

void TweenEngine::StartTransformTweenC(GameObject* target, ManagedHashtable* arguments)
{
    ManagedHashtable* table = CleanArguments(arguments);
    ReplaceTransform(table, kOrientation, [](Transform* t) { return t->GetEulerAngles(); });
    LaunchKind(target, table, kTurn, kEnd);
}

// There is no ReplaceTransform step here, so a Transform in the table is launched with it unread.
void TweenEngine::StartFaceToEnd(GameObject* target, ManagedHashtable* arguments)
{
    LaunchKind(target, CleanArguments(arguments), kFace, kEnd);
}

namespace
{
// The launchers that only clean, name their kind and launch; the kick's force their curve to none.
void LaunchCleaned(GameObject* target, ManagedHashtable* arguments, const char* family, const char* variant)
{
    ManagedHashtable* table = TweenEngine::CleanArguments(arguments);
    // The family is a C string, so it is compared by text, not by pointer. kCurveCount is one past
    // the last index, for which CurveOf gives null; written after cleaning, it replaces a curve
    // the caller chose.
    if (std::strcmp(family, kKick) == 0)
        Write(table, kCurve, TweenCurve(TweenEngine::kCurveCount));
    LaunchKind(target, table, family, variant);
}

// The key depends on the launcher: an end value goes under the name of what it changes, an amount
// under kMagnitude.
ManagedHashtable* AmountTable(const char* key, Vector3 amount, float time)
{
    return TweenEngine::PairsTable({{key, ManagedBox(amount)}, {kDuration, ManagedBox(time)}});
}
} // namespace

// From here to StartTweenA the launchers differ only in the family and variant they pass on.
void TweenEngine::StartTravelOffset(GameObject* target, ManagedHashtable* arguments)
{
    LaunchCleaned(target, arguments, kTravel, kOffset);
}
void TweenEngine::StartTravelMultiple(GameObject* target, ManagedHashtable* arguments)
{
    LaunchCleaned(target, arguments, kTravel, kMultiple);
}
void TweenEngine::StartSizeOffset(GameObject* target, ManagedHashtable* arguments)
{
    LaunchCleaned(target, arguments, kSize, kOffset);
}
void TweenEngine::StartSizeMultiple(GameObject* target, ManagedHashtable* arguments)
{
    LaunchCleaned(target, arguments, kSize, kMultiple);
}
void TweenEngine::StartTurnOffset(GameObject* target, ManagedHashtable* arguments)
{
    LaunchCleaned(target, arguments, kTurn, kOffset);
}
void TweenEngine::StartTurnMultiple(GameObject* target, ManagedHashtable* arguments)
{
    LaunchCleaned(target, arguments, kTurn, kMultiple);
}
// This is the location form of the jitter, beside the size and orientation forms below.
void TweenEngine::StartTweenB(GameObject* target, ManagedHashtable* arguments)
{
    LaunchCleaned(target, arguments, kJitter, kLocation);
}
void TweenEngine::StartJitterSize(GameObject* target, ManagedHashtable* arguments)
{
    LaunchCleaned(target, arguments, kJitter, kSize);
}
void TweenEngine::StartJitterOrientation(GameObject* target, ManagedHashtable* arguments)
{
    LaunchCleaned(target, arguments, kJitter, kOrientation);
}
void TweenEngine::StartKickLocation(GameObject* target, ManagedHashtable* arguments)
{
    LaunchCleaned(target, arguments, kKick, kLocation);
}
void TweenEngine::StartKickOrientation(GameObject* target, ManagedHashtable* arguments)
{
    LaunchCleaned(target, arguments, kKick, kOrientation);
}
// This is the size form of the kick, so LaunchCleaned overrides its curve.
void TweenEngine::StartTweenA(GameObject* target, ManagedHashtable* arguments)
{
    LaunchCleaned(target, arguments, kKick, kSize);
}

void TweenEngine::StartTransformTweenAFromValues(GameObject* target, Vector3 position, float time)
{
    StartTransformTweenA(target, AmountTable(kLocation, position, time));
}
void TweenEngine::StartTransformTweenBFromValues(GameObject* target, Vector3 scale, float time)
{
    StartTransformTweenB(target, AmountTable(kSize, scale, time));
}
void TweenEngine::StartTransformTweenCFromValues(GameObject* target, Vector3 angles, float time)
{
    StartTransformTweenC(target, AmountTable(kOrientation, angles, time));
}
void TweenEngine::StartFaceToEndFromValues(GameObject* target, Vector3 point, float time)
{
    StartFaceToEnd(target, AmountTable(kAimPoint, point, time));
}
void TweenEngine::StartTravelOffsetFromValues(GameObject* target, Vector3 amount, float time)
{
    StartTravelOffset(target, AmountTable(kMagnitude, amount, time));
}
void TweenEngine::StartTravelMultipleFromValues(GameObject* target, Vector3 amount, float time)
{
    StartTravelMultiple(target, AmountTable(kMagnitude, amount, time));
}
// Still a full launch, with a listed table and a component, though amount and duration are both
// zero.
void TweenEngine::StartZeroTravel(GameObject* target)
{
    StartTravelMultipleFromValues(target, Vector3{0.0f, 0.0f, 0.0f}, 0.0f);
}
void TweenEngine::StartSizeOffsetFromValues(GameObject* target, Vector3 amount, float time)
{
    StartSizeOffset(target, AmountTable(kMagnitude, amount, time));
}
void TweenEngine::StartSizeMultipleFromValues(GameObject* target, Vector3 amount, float time)
{
    StartSizeMultiple(target, AmountTable(kMagnitude, amount, time));
}
void TweenEngine::StartTurnOffsetFromValues(GameObject* target, Vector3 amount, float time)
{
    StartTurnOffset(target, AmountTable(kMagnitude, amount, time));
}
void TweenEngine::StartTurnMultipleFromValues(GameObject* target, Vector3 amount, float time)
{
    StartTurnMultiple(target, AmountTable(kMagnitude, amount, time));
}
void TweenEngine::StartTweenBFromValues(GameObject* target, Vector3 amount, float time)
{
    StartTweenB(target, AmountTable(kMagnitude, amount, time));
}
void TweenEngine::StartJitterSizeFromValues(GameObject* target, Vector3 amount, float time)
{
    StartJitterSize(target, AmountTable(kMagnitude, amount, time));
}
void TweenEngine::StartJitterOrientationFromValues(GameObject* target, Vector3 amount, float time)
{
    StartJitterOrientation(target, AmountTable(kMagnitude, amount, time));
}
void TweenEngine::StartKickLocationFromValues(GameObject* target, Vector3 amount, float time)
{
    StartKickLocation(target, AmountTable(kMagnitude, amount, time));
}
void TweenEngine::StartKickOrientationFromValues(GameObject* target, Vector3 amount, float time)
{
    StartKickOrientation(target, AmountTable(kMagnitude, amount, time));
}
void TweenEngine::StartTweenAFromValues(GameObject* target, Vector3 amount, float time)
{
    StartTweenA(target, AmountTable(kMagnitude, amount, time));
}
