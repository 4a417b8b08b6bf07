// Return launchers: the target takes the given state at once, then an ordinary end tween carries it
// back to the state it had. Every key a launcher reads is read (and so type-checked) before the
// target changes: a launch that fails leaves the target as it was, not half in the given state.
#include "Game/Plugins/Tween/TweenColorHolder.h"
#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Plugins/Tween/TweenHash.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Plugins/Tween/TweenTable.h"
#include "Game/Plugins/Tween/TweenVectors.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "StandIns/Kestrom/KestromException.h"

using namespace OrvixEngine;
using namespace TweenKeys;
using namespace TweenTable;
using namespace TweenVectors;

namespace
{
// The curve a tint return writes into its table when the caller names none. The other launchers
// here leave the curve key as they find it.
const TweenCurve kLauncherCurve = TweenCurve(21);

// Uses the engine's own truth test instead of a null comparison. Every launcher here calls it
// before it reads any state of the target, so a bad target raises before a colour or transform is
// touched.
void RequireTarget(GameObject* target)
{
    if (!OrvixEngine::Object::op_Implicit(target))
        KestromThrowCorlib("NullReferenceException", "A tween needs a game object.");
}

// Comes last in each launcher, when the table already holds the old state as its end value. It
// overwrites whatever family and variant the caller gave, because PrepareByKind picks the setup
// from these two texts: kTravel with kEnd leads to PrepareTravelEnd or, when a route is present,
// to PrepareTravelRoute.
void LaunchEnd(GameObject* target, ManagedHashtable* table, const char* family)
{
    WriteText(table, kFamily, family);
    WriteText(table, kVariant, kEnd);
    TweenEngine::Launch(target, table);
}

// Compares the class itself, so an object of a class derived from Transform gives null here and
// StartValue then falls back to the current value. ReadEnd in the setups makes the same exact
// test.
Transform* ExactTransform(KestromObject* value)
{
    return value != nullptr && value->klass == ManagedClassOf<Transform>() ? static_cast<Transform*>(value) : nullptr;
}

// The start value under the key: a transform's (read by the function), a vector itself, anything else
// the current value; without the key, x, y and z replace the current value's components.
template <class Read> Vector3 StartValue(ManagedHashtable* table, const char* key, Vector3 current, Read read)
{
    // A component that is absent keeps its current value: with a current value of (1, 2, 3) and
    // only y given as 5, the start is (1, 5, 3).
    if (!Has(table, key))
        return Vector3{ReadOr<float>(table, kX, current.x), ReadOr<float>(table, kY, current.y),
                       ReadOr<float>(table, kZ, current.z)};
    KestromObject* value = table->get_Item(key);
    if (Transform* transform = ExactTransform(value))
        return read(transform);
    return ManagedIsBoxed<Vector3>(value) ? ManagedUnbox<Vector3>(value) : current;
}

// The answer must pick the same space twice in a launcher: once to read the old state and once to
// set the start. The key stays in the table for the tween that is launched.
bool UseLocal(ManagedHashtable* table)
{
    return ReadOr<bool>(table, kUseLocal, TweenDefaults::useLocal);
}

// Reads the old colour, works out the given one, shows it, and stores the old one as the end. It
// passes its own address to LaunchChildCopies, so a child launched through it goes through these
// same steps and returns to its own old colour, not to the parent's.
void TintReturnOn(GameObject* target, ManagedHashtable* arguments)
{
    ManagedHashtable* table = TweenEngine::CleanArguments(arguments);
    RequireTarget(target);
    TweenEngine::LaunchChildCopies(target, table, &TintReturnOn);
    const TweenColorHolder holder = TweenColorHolder::Find(target);
    const Color before = holder.Read();
    // The colour that the table describes as an end serves here as the start. The old colour fills
    // in as its base.
    Color given = TweenColorHolder::EndColor(table, before);
    if (Has(table, kMagnitude))
    {
        given.a = Read<float>(table, kMagnitude);
        // The key must go once it is read. PrepareTintEnd applies it after the colour under kTint,
        // so a magnitude of 0 left in the table would pull the end alpha to 0 instead of the old
        // alpha.
        table->Remove(ManagedStringObject(KestromStringFromUTF8(kMagnitude)));
    }
    else if (Has(table, kOpacity))
    {
        given.a = Read<float>(table, kOpacity);
        // Removed for the same reason as the magnitude: the setup would put it over the alpha of
        // the old colour.
        table->Remove(ManagedStringObject(KestromStringFromUTF8(kOpacity)));
    }
    if (!Has(table, kCurve))
        Write(table, kCurve, kLauncherCurve);
    holder.Write(given);
    // Replaces the caller's colour with the old one. As the key is now present, PrepareTintEnd no
    // longer looks at separate r, g, b and a keys that may still be in the table.
    Write(table, kTint, before);
    LaunchEnd(target, table, kTint);
}
} // namespace

void TweenEngine::StartTintReturn(GameObject* target, ManagedHashtable* arguments)
{
    TintReturnOn(target, arguments);
}

void TweenEngine::StartTintReturnFromValues(GameObject* target, Color color, float time)
{
    StartTintReturn(target, TweenHash(kTint, color, kDuration, time));
}

// A fade return is a tint return whose table carries an alpha. TintReturnOn does the work on the
// opacity key.
void TweenEngine::StartFadeReturn(GameObject* target, ManagedHashtable* arguments)
{
    StartTintReturn(target, arguments);
}

void TweenEngine::StartFadeReturnFromValues(GameObject* target, float alpha, float time)
{
    // The alpha goes in under kOpacity, which TintReturnOn puts into the start colour's alpha
    // alone.
    StartFadeReturn(target, TweenHash(kOpacity, alpha, kDuration, time));
}

// Turns the target towards the aimpoint at once, then runs a turn tween, not a face tween, back to
// the old angles. The end is a set of angles, which a face setup would not read.
void TweenEngine::StartFaceReturn(GameObject* target, ManagedHashtable* arguments)
{
    ManagedHashtable* table = CleanArguments(arguments);
    RequireTarget(target);
    KestromObject* aim = table->get_Item(kAimPoint);
    // A hashtable gives null for a missing key, so this covers both a missing aimpoint and a null
    // one.
    if (aim == nullptr)
        KestromThrowCorlib("NullReferenceException", "A face return needs an aimpoint.");
    KestromObject* up = table->get_Item(kUpVector);
    const Vector3 upDirection = up != nullptr ? ManagedUnbox<Vector3>(up) : TweenDefaults::upVector();
    KestromString* axis = ReadText(table, kAimAxis);
    Transform* transform = target->get_transform();
    const Vector3 before = transform->GetEulerAngles();
    // LookAt changes the live transform. An aimpoint that is neither exactly a Transform nor a
    // Vector3 turns nothing, and the tween then runs from the old angles to the same angles.
    if (Transform* aimTransform = ExactTransform(aim))
        transform->LookAt(aimTransform, upDirection);
    else if (ManagedIsBoxed<Vector3>(aim))
        transform->LookAt(ManagedUnbox<Vector3>(aim), upDirection);
    // LookAt has already turned the transform freely, so the limit to one axis is applied
    // afterwards: the new angles are read back, combined with the old ones by the axis text, and
    // set again.
    if (Has(table, kAimAxis))
    {
        Vector3 turned = transform->GetEulerAngles();
        KeepOtherAxes(axis, before, turned);
        transform->SetEulerAngles(turned);
    }
    Write(table, kOrientation, before);
    LaunchEnd(target, table, kTurn);
}

void TweenEngine::StartFaceReturnFromValues(GameObject* target, Vector3 point, float time)
{
    StartFaceReturn(target, TweenHash(kAimPoint, point, kDuration, time));
}

void TweenEngine::StartTravelReturn(GameObject* target, ManagedHashtable* arguments)
{
    ManagedHashtable* table = CleanArguments(arguments);
    RequireTarget(target);
    const bool local = UseLocal(table);
    Transform* transform = target->get_transform();
    const Vector3 current = local ? transform->get_localPosition() : transform->get_position();
    Vector3 start = current;
    // With a route the target jumps to the first point and travels along the rest to its old
    // place. A route of A and B with the target at P becomes A, B, P, and the start is A.
    if (Has(table, kRoute))
    {
        ManagedArray<Vector3>* route = RoutePoints(table->get_Item(kRoute));
        const uint64_t n = route->Length();
        // Stops an empty route before the index n - 1 below, which would wrap around in unsigned
        // arithmetic.
        if (n == 0)
            KestromThrowCorlib("IndexOutOfRangeException", "Index was outside the bounds of the array.");
        // A route that already ends where the target stands gets no extra point, which would only
        // repeat the last one.
        if (Vector3::OperatorNotEqual(route->Elements()[n - 1], transform->get_position()))
        {
            // The points are copied into a new array, so the one that RoutePoints returned is not
            // written to.
            ManagedArray<Vector3>* longer = ManagedArray<Vector3>::New(n + 1);
            for (uint64_t i = 0; i < n; ++i)
                longer->Elements()[i] = route->Elements()[i];
            longer->Elements()[n] = current;
            route = longer;
        }
        start = route->Elements()[0];
        table->set_Item(kRoute, ManagedArrayObject(route));
    }
    else
    {
        start = StartValue(table, kLocation, current, [](Transform* t) { return t->get_position(); });
        // Must follow StartValue, which reads the caller's value under this same key. Once it is
        // written, PrepareTravelEnd takes the end from here and ignores any x, y and z left in the
        // table, which have already served as the start.
        Write(table, kLocation, current);
    }
    if (local)
        transform->set_localPosition(start);
    else
        transform->set_position(start);
    LaunchEnd(target, table, kTravel);
}

void TweenEngine::StartTravelReturnFromValues(GameObject* target, Vector3 position, float time)
{
    StartTravelReturn(target, TweenHash(kLocation, position, kDuration, time));
}

// Size has no choice of space: both the old and the given scale are local. With a scale of (1, 1,
// 1) and x given as 2, the target takes (2, 1, 1) at once and shrinks back to (1, 1, 1).
void TweenEngine::StartSizeReturn(GameObject* target, ManagedHashtable* arguments)
{
    ManagedHashtable* table = CleanArguments(arguments);
    RequireTarget(target);
    Transform* transform = target->get_transform();
    const Vector3 before = transform->get_localScale();
    const Vector3 start = StartValue(table, kSize, before, [](Transform* t) { return t->get_localScale(); });
    transform->set_localScale(start);
    // Replaces the start value under the key with the end value, so PrepareSizeEnd does not fall
    // back to the x, y and z that described the start.
    Write(table, kSize, before);
    LaunchEnd(target, table, kSize);
}

void TweenEngine::StartSizeReturnFromValues(GameObject* target, Vector3 scale, float time)
{
    StartSizeReturn(target, TweenHash(kSize, scale, kDuration, time));
}

void TweenEngine::StartTurnReturn(GameObject* target, ManagedHashtable* arguments)
{
    ManagedHashtable* table = CleanArguments(arguments);
    RequireTarget(target);
    const bool local = UseLocal(table);
    Transform* transform = target->get_transform();
    const Vector3 before = local ? transform->GetLocalEulerAngles() : transform->GetEulerAngles();
    const Vector3 start = StartValue(table, kOrientation, before, [](Transform* t) { return t->GetEulerAngles(); });
    if (local)
        transform->SetLocalEulerAngles(start);
    else
        transform->SetEulerAngles(start);
    // The old angles become the end. PrepareTurnEnd then picks the short way round to them,
    // whatever way the start was reached.
    Write(table, kOrientation, before);
    LaunchEnd(target, table, kTurn);
}

void TweenEngine::StartTurnReturnFromValues(GameObject* target, Vector3 angles, float time)
{
    StartTurnReturn(target, TweenHash(kOrientation, angles, kDuration, time));
}
