// The setups by kind: once per tween, at its first run, each reads the table and the object's
// state into the start and end values and installs the kind's apply step.
#include <cmath>
#include <cstring>

#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Plugins/Tween/TweenTable.h"
#include "Game/Plugins/Tween/TweenVectors.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

using namespace OrvixEngine;
using namespace TweenKeys;
using namespace TweenTable;
using namespace TweenVectors;

namespace
{
const char kNoAimMessage[] = "Tween: a face tween needs an aimpoint; tween stopped.";
const char kShortRouteMessage[] = "Tween: a route needs at least two points; tween stopped.";

// The family table: numbers in this order, compared ordinally.
const char* const kFamilies[] = {kFreeValue, kTint, kSound, kTravel, kSize, kTurn, kJitter, kKick, kFace, kPlayClip};
// The numbers index both kFamilies and kByFamily, so all three must change together.
// kFamilyPlayClip has no row in kByFamily and must stay after the families that have one.
// kFamilyNone doubles as the count of names and as the answer for an unknown name.
enum Family
{
    kFamilyFreeValue,
    kFamilyTint,
    kFamilySound,
    kFamilyTravel,
    kFamilySize,
    kFamilyTurn,
    kFamilyJitter,
    kFamilyKick,
    kFamilyFace,
    kFamilyPlayClip,
    kFamilyNone,
};

int32_t FamilyNumber(KestromString* family)
{
    for (int32_t i = 0; i < kFamilyNone; ++i)
        if (ManagedTextEquals(family, kFamilies[i]))
            return i;
    return kFamilyNone;
}

// One row of a family's table: the variant's name, the setup to run once and the step to install
// after it. A row with a null variant ends the table, since no count is kept.
struct KindSetup
{
    const char* variant;
    void (TweenEngine::*setup)();
    TweenEngine::ApplyStep apply;
};

// Turns a member function into the plain ApplyStep form by naming an instance of Bound. The choice
// is made at compile time, so a row stores just a pointer.
template <void (TweenEngine::*Step)()> constexpr TweenEngine::ApplyStep StepOf()
{
    return &TweenEngine::Bound<Step>;
}

// A Transform (exactly) or a Vector3 under the key, read as the end; any other value leaves it.
template <class Read> void ReadEnd(ManagedHashtable* table, const char* key, Vector3& end, Read read)
{
    // The caller sets the end to the current value beforehand. A value of some other type
    // therefore gives a tween that holds still, while a null raises.
    KestromObject* value = table->get_Item(key);
    if (value == nullptr)
        KestromThrowCorlib("NullReferenceException", "A tween end value is null.");
    if (value->klass == ManagedClassOf<Transform>())
        end = read(static_cast<Transform*>(value));
    else if (ManagedIsBoxed<Vector3>(value))
        end = ManagedUnbox<Vector3>(value);
}

// Each of x, y and z present sets (or, through combine, changes) that component.
template <class Combine> void ReadComponents(ManagedHashtable* table, Vector3& value, Combine combine)
{
    // The combine function gets the current component and the given one. With a current x of 2 and
    // a given x of 3, Replace gives 3, adding gives 5 and multiplying gives 6. Absent components
    // are not passed to it.
    if (Has(table, kX))
        value.x = combine(value.x, Read<float>(table, kX));
    if (Has(table, kY))
        value.y = combine(value.y, Read<float>(table, kY));
    if (Has(table, kZ))
        value.z = combine(value.z, Read<float>(table, kZ));
}

// The combine function for end tweens: the first argument, the current component, is ignored.
float Replace(float, float given)
{
    return given;
}

// A managed array starts out zeroed. Shake depends on this when the table gives only some
// components of a magnitude.
ManagedArray<Vector3>* NewVectors(uint64_t count)
{
    return ManagedArray<Vector3>::New(count);
}
} // namespace

// Finds the family's number, walks that family's rows for the variant, runs the setup and then
// installs the apply step. A family or variant that matches nothing leaves the tween's values and
// step as they were.
void TweenEngine::PrepareByKind()
{
    if (family == nullptr)
        return;
    static const KindSetup kFreeValues[] = {
        {kScalar, &TweenEngine::PrepareScalarValue, StepOf<&TweenEngine::ApplyScalarValue>()},
        {kVec2, &TweenEngine::PrepareVec2Value, StepOf<&TweenEngine::ApplyVec2Value>()},
        {kVec3, &TweenEngine::PrepareVec3Value, StepOf<&TweenEngine::ApplyVec3Value>()},
        {kTint, &TweenEngine::PrepareColorValue, StepOf<&TweenEngine::ApplyTintValue>()},
        {kRectangle, &TweenEngine::PrepareRectValue, StepOf<&TweenEngine::ApplyRectangleValue>()},
        {nullptr, nullptr, nullptr}};
    static const KindSetup kTints[] = {{kEnd, &TweenEngine::PrepareTintEnd, StepOf<&TweenEngine::ApplyTint>()},
                                       {nullptr, nullptr, nullptr}};
    // For travel, multiple and offset are the same thing: both rows add the given amount to the
    // start.
    static const KindSetup kTravels[] = {
        {kEnd, &TweenEngine::PrepareTravelEnd, StepOf<&TweenEngine::ApplyTravelEnd>()},
        {kMultiple, &TweenEngine::PrepareTravelOffset, StepOf<&TweenEngine::ApplyTravelOffset>()},
        {kOffset, &TweenEngine::PrepareTravelOffset, StepOf<&TweenEngine::ApplyTravelOffset>()},
        {nullptr, nullptr, nullptr}};
    static const KindSetup kSizes[] = {
        {kEnd, &TweenEngine::PrepareSizeEnd, StepOf<&TweenEngine::ApplySize>()},
        {kMultiple, &TweenEngine::PrepareSizeMultiple, StepOf<&TweenEngine::ApplySize>()},
        {kOffset, &TweenEngine::PrepareSizeOffset, StepOf<&TweenEngine::ApplySize>()},
        {nullptr, nullptr, nullptr}};
    // Here offset and multiple share the apply step but not the setup, because a multiple counts
    // whole turns and an offset counts degrees.
    static const KindSetup kTurns[] = {
        {kEnd, &TweenEngine::PrepareTurnEnd, StepOf<&TweenEngine::ApplyTurnEnd>()},
        {kOffset, &TweenEngine::PrepareTurnOffset, StepOf<&TweenEngine::ApplyTurnOffset>()},
        {kMultiple, &TweenEngine::PrepareTurnMultiple, StepOf<&TweenEngine::ApplyTurnOffset>()},
        {nullptr, nullptr, nullptr}};
    // For jitters and kicks the variant names the channel that is shaken, not a way of reaching an
    // end.
    static const KindSetup kJitters[] = {
        {kLocation, &TweenEngine::PrepareJitterLocation, StepOf<&TweenEngine::ApplyJitterLocation>()},
        {kSize, &TweenEngine::PrepareJitterSize, StepOf<&TweenEngine::ApplyJitterSize>()},
        {kOrientation, &TweenEngine::PrepareJitterOrientation, StepOf<&TweenEngine::ApplyJitterOrientation>()},
        {nullptr, nullptr, nullptr}};
    static const KindSetup kKicks[] = {
        {kLocation, &TweenEngine::PrepareKickLocation, StepOf<&TweenEngine::ApplyKickLocation>()},
        {kOrientation, &TweenEngine::PrepareKickOrientation, StepOf<&TweenEngine::ApplyKickOrientation>()},
        {kSize, &TweenEngine::PrepareKickSize, StepOf<&TweenEngine::ApplyKickSize>()},
        {nullptr, nullptr, nullptr}};
    static const KindSetup kFaces[] = {{kEnd, &TweenEngine::PrepareFaceEnd, StepOf<&TweenEngine::ApplyFace>()},
                                       {nullptr, nullptr, nullptr}};
    static const KindSetup kSounds[] = {{kEnd, &TweenEngine::PrepareSoundEnd, StepOf<&TweenEngine::ApplySound>()},
                                        {nullptr, nullptr, nullptr}};
    static const KindSetup* const kByFamily[] = {kFreeValues, kTints,   kSounds, kTravels, kSizes,
                                                 kTurns,      kJitters, kKicks,  kFaces};
    const int32_t number = FamilyNumber(family);
    // A clip is played whatever the variant says.
    if (number == kFamilyPlayClip)
    {
        PreparePlayClip();
        applyStep = StepOf<&TweenEngine::ApplyPlayClip>();
        return;
    }
    // Also guards the index below: kByFamily has no entry for kFamilyNone, and the clip family has
    // already returned.
    if (number == kFamilyNone || variant == nullptr)
        return;
    for (const KindSetup* kind = kByFamily[number]; kind->variant != nullptr; ++kind)
    {
        if (!ManagedTextEquals(variant, kind->variant))
            continue;
        // A route takes precedence over a location. It has no variant of its own, so the key
        // decides, and both the setup and the apply step differ from the row's.
        if (number == kFamilyTravel && kind->setup == &TweenEngine::PrepareTravelEnd && Has(arguments, kRoute))
        {
            PrepareTravelRoute();
            applyStep = StepOf<&TweenEngine::ApplyTravelRoute>();
            return;
        }
        (this->*kind->setup)();
        // Installed only after the setup has come back. If the setup raises, no step is set that
        // would work on half-filled values.
        applyStep = kind->apply;
        return;
    }
}

// Free values

void TweenEngine::PrepareScalarValue()
{
    numberValues = ManagedArray<float>::New(3);
    float* values = numberValues->Elements();
    values[0] = Read<float>(arguments, kStart);
    values[1] = Read<float>(arguments, kEnd);
    // A rate replaces the duration by distance over rate: from 2 to 10 at a rate of 4 takes 2. The
    // absolute value keeps the duration positive when the value falls.
    if (Has(arguments, kRate))
        duration = std::fabs(values[0] - values[1]) / Read<float>(arguments, kRate);
}

void TweenEngine::PrepareVec2Value()
{
    pairValues = ManagedArray<Vector2>::New(3);
    Vector2* values = pairValues->Elements();
    values[0] = Read<Vector2>(arguments, kStart);
    values[1] = Read<Vector2>(arguments, kEnd);
    // The length is measured with the three-dimensional distance, by lifting both pairs into
    // vectors.
    if (Has(arguments, kRate))
        duration = Vector3::Distance(Vector3::Make(values[0].x, values[0].y), Vector3::Make(values[1].x, values[1].y)) /
                   Read<float>(arguments, kRate);
}

void TweenEngine::PrepareVec3Value()
{
    vectorValues = NewVectors(3);
    Vector3* values = vectorValues->Elements();
    values[0] = Read<Vector3>(arguments, kStart);
    values[1] = Read<Vector3>(arguments, kEnd);
    if (Has(arguments, kRate))
        duration = Vector3::Distance(values[0], values[1]) / Read<float>(arguments, kRate);
}

// Reads no rate, unlike the number and vector setups, so the duration already set stays in force.
void TweenEngine::PrepareColorValue()
{
    colorValues = ManagedArray<Color>::New(3);
    colorValues->Elements()[0] = Read<Color>(arguments, kStart);
    colorValues->Elements()[1] = Read<Color>(arguments, kEnd);
}

// As with colours, only the start and end are read and the duration is left alone.
void TweenEngine::PrepareRectValue()
{
    rectValues = ManagedArray<Rect>::New(3);
    rectValues->Elements()[0] = Read<Rect>(arguments, kStart);
    rectValues->Elements()[1] = Read<Rect>(arguments, kEnd);
}

// Tint: one row per material of the object's renderer, else one row from nothing.

void TweenEngine::PrepareTintEnd()
{
    Renderer* renderer = get_gameObject()->GetComponent<Renderer>();
    ManagedArray<Material*>* materials =
        OrvixEngine::Object::op_Implicit(renderer) ? renderer->get_materials() : nullptr;
    // At least one row exists even without materials, so the colour keys are still read and
    // checked. Its start stays at the array's zeros.
    const uint64_t rows = materials != nullptr && materials->Length() > 0 ? materials->Length() : 1;
    colorValues = ManagedArray<Color>::New(rows * 3);
    Color* cells = colorValues->Elements();
    // The slot's enum name serves as the material property name. It is the same for every
    // material, so the text is made once.
    KestromString* property = KestromStringFromUTF8(KestromEnumValueText(TweenColorSlotClass(), colorSlot).c_str());
    for (uint64_t row = 0; row < rows; ++row)
    {
        if (materials != nullptr && materials->Length() > 0)
            cells[row * 3] = materials->Elements()[row]->GetColor(property);
        Color& end = cells[row * 3 + 1];
        // Starting from the row's own start colour means that a component the table lacks does not
        // change, and that materials with different colours keep their differences there.
        end = cells[row * 3];
        if (Has(arguments, kTint))
            end = Read<Color>(arguments, kTint);
        else
        {
            end.r = ReadOr<float>(arguments, kR, end.r);
            end.g = ReadOr<float>(arguments, kG, end.g);
            end.b = ReadOr<float>(arguments, kB, end.b);
            end.a = ReadOr<float>(arguments, kA, end.a);
        }
        // Comes after the colour so that it wins over its alpha: red with alpha 1 and a magnitude
        // of 0.25 ends as red with alpha 0.25. If both keys are present, the magnitude is used.
        if (Has(arguments, kMagnitude))
            end.a = Read<float>(arguments, kMagnitude);
        else if (Has(arguments, kOpacity))
            end.a = Read<float>(arguments, kOpacity);
    }
}

// Travel

namespace
{
// Entries 0 and 1 must be final before this is called. From (0, 0, 0) to (3, 4, 0) the distance is
// 5, so a rate of 2.5 gives a duration of 2. Without a rate the duration is untouched.
void RateSetsDuration(ManagedHashtable* table, ManagedArray<Vector3>* values, float& duration)
{
    if (Has(table, kRate))
        duration =
            std::fabs(Vector3::Distance(values->Elements()[0], values->Elements()[1])) / Read<float>(table, kRate);
}

// Stores the end in the tween's own table as the aimpoint, replacing one that was already there.
// It must therefore run after the end has been worked out.
void AimAlongIfAsked(ManagedHashtable* table, Vector3 end)
{
    if (Has(table, kFaceAlong) && Read<bool>(table, kFaceAlong))
        Write(table, kAimPoint, end);
}
} // namespace

void TweenEngine::PrepareTravelEnd()
{
    vectorValues = NewVectors(3);
    Vector3* v = vectorValues->Elements();
    Transform* transform = get_transform();
    // Start and end begin equal, so an axis that the table does not mention stays where it is.
    v[0] = v[1] = useLocal ? transform->get_localPosition() : transform->get_position();
    if (Has(arguments, kLocation))
        ReadEnd(arguments, kLocation, v[1], [](Transform* t) { return t->get_position(); });
    else
        ReadComponents(arguments, v[1], Replace);
    AimAlongIfAsked(arguments, v[1]);
    RateSetsDuration(arguments, vectorValues, duration);
}

// Always starts from the world position. Entry 0 is the start, 1 the end, 3 a second copy of the
// start and 4 the angles at the start; entry 2 is not filled here. From (1, 2, 3), a y of 5 gives
// an end of (1, 7, 3).
void TweenEngine::PrepareTravelOffset()
{
    vectorValues = NewVectors(5);
    Vector3* v = vectorValues->Elements();
    Transform* transform = get_transform();
    v[4] = transform->GetEulerAngles();
    v[0] = v[1] = v[3] = transform->get_position();
    if (Has(arguments, kMagnitude))
        v[1] = Plus(v[0], Read<Vector3>(arguments, kMagnitude));
    else
        ReadComponents(arguments, v[1], [](float start, float given) { return start + given; });
    AimAlongIfAsked(arguments, v[1]);
    RateSetsDuration(arguments, vectorValues, duration);
}

// Accepts an array of vectors or of transforms and raises a cast failure for anything else. The
// points become a control list, with the object's own place put in front when it has to be joined
// to the route.
void TweenEngine::PrepareTravelRoute()
{
    KestromObject* route = arguments->get_Item(kRoute);
    ManagedArray<Vector3>* points = ManagedAsArray<Vector3>(route);
    if (points == nullptr)
    {
        ManagedArray<Transform*>* transforms = ManagedAsArray<Transform*>(route, true);
        if (transforms == nullptr)
            ManagedRaiseUnboxFailure(route, KestromArrayClass(ManagedClassOf<Transform>(), 1));
        points = NewVectors(transforms->Length());
        for (uint64_t i = 0; i < transforms->Length(); ++i)
        {
            if (transforms->Elements()[i] == nullptr)
                KestromThrowCorlib("NullReferenceException", "A route transform is null.");
            // Positions are taken once, at setup, so moving these transforms later does not move
            // the route.
            points->Elements()[i] = transforms->Elements()[i]->get_position();
        }
    }
    const uint64_t n = points->Length();
    if (n == 1)
    {
        TweenTable::LogError(kShortRouteMessage);
        Retire();
    }
    if (n == 0)
        KestromThrowCorlib("IndexOutOfRangeException", "Index was outside the bounds of the array.");
    const Vector3 here = get_transform()->get_position();
    // The key is read only when the object is away from the first point; joining is then the
    // default. The travel return launcher sets its target on the route's first point beforehand,
    // so in world space no joining point is added if the target has not moved since.
    const bool join =
        Vector3::OperatorNotEqual(here, points->Elements()[0]) ? ReadOr<bool>(arguments, kJoinRoute, true) : false;
    // Three points with a join give six entries: the object's place in slot 1, the points in slots
    // 2 to 4, and slots 0 and 5 for the ends. Without the join the points start in slot 1.
    const uint64_t length = n + 2 + (join ? 1 : 0);
    vectorValues = NewVectors(length);
    Vector3* c = vectorValues->Elements();
    const uint64_t first = join ? 2 : 1;
    if (join)
        c[1] = here;
    for (uint64_t i = 0; i < n; ++i)
        c[first + i] = points->Elements()[i];
    // Has to stand between filling the inner slots and making the curve, because RouteCurve::New
    // copies the list as it is at that moment.
    CompleteControlEnds(vectorValues);
    routeCurve = RouteCurve::New(vectorValues);
    if (Has(arguments, kRate))
        duration = RouteLength(vectorValues) / Read<float>(arguments, kRate);
}

// Size

namespace
{
// Both entries take the local scale, so each size setup only has to change entry 1 to describe its
// end.
ManagedArray<Vector3>* StartScale(Transform* transform)
{
    ManagedArray<Vector3>* values = NewVectors(3);
    values->Elements()[0] = values->Elements()[1] = transform->get_localScale();
    return values;
}
} // namespace

void TweenEngine::PrepareSizeEnd()
{
    vectorValues = StartScale(get_transform());
    Vector3& end = vectorValues->Elements()[1];
    if (Has(arguments, kSize))
        ReadEnd(arguments, kSize, end, [](Transform* t) { return t->get_localScale(); });
    else
        ReadComponents(arguments, end, Replace);
    RateSetsDuration(arguments, vectorValues, duration);
}

// Multiplies by component: from a scale of (2, 2, 2), an x of 3 gives (6, 2, 2). An absent
// component acts like a factor of 1.
void TweenEngine::PrepareSizeMultiple()
{
    vectorValues = StartScale(get_transform());
    Vector3& end = vectorValues->Elements()[1];
    if (Has(arguments, kMagnitude))
        end = Vector3::ScaleComponents(end, Read<Vector3>(arguments, kMagnitude));
    else
        ReadComponents(arguments, end, [](float start, float given) { return start * given; });
    RateSetsDuration(arguments, vectorValues, duration);
}

// Adds by component: from (2, 2, 2), an x of 3 gives (5, 2, 2). An absent component adds nothing.
void TweenEngine::PrepareSizeOffset()
{
    vectorValues = StartScale(get_transform());
    Vector3& end = vectorValues->Elements()[1];
    if (Has(arguments, kMagnitude))
        end = Plus(end, Read<Vector3>(arguments, kMagnitude));
    else
        ReadComponents(arguments, end, [](float start, float given) { return start + given; });
    RateSetsDuration(arguments, vectorValues, duration);
}

// Turn and face

namespace
{
// Interpolating to the full ratio of 1 gives the end as it is reached by the short way, for each
// axis on its own. A turn from 350 to 10 degrees then covers 20 degrees instead of 340.
Vector3 ShortestEnd(Vector3 start, Vector3 end)
{
    return Vector3{TweenEngine::LerpAngleShortest(start.x, end.x, 1.0f),
                   TweenEngine::LerpAngleShortest(start.y, end.y, 1.0f),
                   TweenEngine::LerpAngleShortest(start.z, end.z, 1.0f)};
}

// Adds the given amount, times perUnit, to the world angles. The end is not passed through
// ShortestEnd, since that would lose whole turns: an offset of 720 stays two full turns. Entry 3
// starts as a second copy of the start angles.
void TurnBy(TweenEngine& tween, float perUnit)
{
    tween.vectorValues = NewVectors(4);
    Vector3* v = tween.vectorValues->Elements();
    v[0] = v[1] = v[3] = tween.get_transform()->GetEulerAngles();
    if (Has(tween.arguments, kMagnitude))
        v[1] = Plus(v[1], Times(Read<Vector3>(tween.arguments, kMagnitude), perUnit));
    else
        ReadComponents(tween.arguments, v[1], [perUnit](float start, float given) { return start + given * perUnit; });
    RateSetsDuration(tween.arguments, tween.vectorValues, tween.duration);
}
} // namespace

void TweenEngine::PrepareTurnEnd()
{
    vectorValues = NewVectors(3);
    Vector3* v = vectorValues->Elements();
    Transform* transform = get_transform();
    v[0] = v[1] = useLocal ? transform->GetLocalEulerAngles() : transform->GetEulerAngles();
    if (Has(arguments, kOrientation))
        ReadEnd(arguments, kOrientation, v[1], [](Transform* t) { return t->GetEulerAngles(); });
    else
        ReadComponents(arguments, v[1], Replace);
    // Done before the rate is applied, so the duration follows the angle really turned: 20 degrees
    // at a rate of 40 takes 0.5.
    v[1] = ShortestEnd(v[0], v[1]);
    RateSetsDuration(arguments, vectorValues, duration);
}

void TweenEngine::PrepareTurnOffset()
{
    TurnBy(*this, 1.0f);
}

void TweenEngine::PrepareTurnMultiple()
{
    // One unit is a full turn, so a magnitude of 0.25 on an axis adds 90 degrees.
    TurnBy(*this, 360.0f);
}

// Lets LookAt work out the end on the live transform, reads the angles, and puts the old ones
// back. Nothing but this measurement depends on the brief turn.
void TweenEngine::PrepareFaceEnd()
{
    vectorValues = NewVectors(3);
    Vector3* v = vectorValues->Elements();
    Transform* transform = get_transform();
    v[0] = transform->GetEulerAngles();
    if (Has(arguments, kAimPoint))
    {
        const Vector3 up = ReadOr<Vector3>(arguments, kUpVector, TweenDefaults::upVector());
        KestromObject* aim = arguments->get_Item(kAimPoint);
        if (aim != nullptr && aim->klass == ManagedClassOf<Transform>())
            transform->LookAt(static_cast<Transform*>(aim), up);
        else if (ManagedIsBoxed<Vector3>(aim))
            transform->LookAt(ManagedUnbox<Vector3>(aim), up);
    }
    else
    {
        TweenTable::LogError(kNoAimMessage);
        Retire();
    }
    // If nothing turned the transform, because the aimpoint is missing or of another type, this
    // equals the start and the tween has no angle to cover.
    v[1] = transform->GetEulerAngles();
    // Without this the object would stand at its end angles from the setup on, before the tween
    // had moved it.
    transform->SetEulerAngles(v[0]);
    if (Has(arguments, kAimAxis))
        KeepOtherAxes(ReadText(arguments, kAimAxis), v[0], v[1]);
    // Follows the axis limit, so the short way is found for the angles that will really be used
    // and the rate measures that same turn.
    v[1] = ShortestEnd(v[0], v[1]);
    RateSetsDuration(arguments, vectorValues, duration);
}

// Jitter and kick: the channel's start, and the magnitude in entry 1.

namespace
{
// Compares the text, not the pointer. Any name other than the location and size keys is treated as
// the angles.
Vector3 Channel(Transform* transform, const char* variant)
{
    if (std::strcmp(variant, kLocation) == 0)
        return transform->get_position();
    if (std::strcmp(variant, kSize) == 0)
        return transform->get_localScale();
    return transform->GetEulerAngles();
}

// Entry 0 gets the channel's present value and entry 1 the magnitude, which is an amount and not
// an end. That is why no rate is turned into a duration here.
void Shake(TweenEngine& tween, const char* channel, uint64_t entries)
{
    tween.vectorValues = NewVectors(entries);
    Vector3* v = tween.vectorValues->Elements();
    Transform* transform = tween.get_transform();
    v[0] = Channel(transform, channel);
    // Only a location shake with more than three entries also records the angles, in its last
    // entry: entry 3 for a jitter, entry 4 for a kick.
    if (entries > 3 && std::strcmp(channel, kLocation) == 0)
        v[entries - 1] = transform->GetEulerAngles();
    if (Has(tween.arguments, kMagnitude))
        v[1] = Read<Vector3>(tween.arguments, kMagnitude);
    else
        ReadComponents(tween.arguments, v[1], Replace);
}
} // namespace

void TweenEngine::PrepareJitterLocation()
{
    Shake(*this, kLocation, 4);
}

void TweenEngine::PrepareJitterSize()
{
    Shake(*this, kSize, 3);
}

void TweenEngine::PrepareJitterOrientation()
{
    Shake(*this, kOrientation, 3);
}

// One entry more than a location jitter, which moves the saved angles to entry 4 and leaves entry
// 3 at zero.
void TweenEngine::PrepareKickLocation()
{
    Shake(*this, kLocation, 5);
}

// The fourth entry stays zero here, because Shake saves the angles in the last entry for the
// location channel only.
void TweenEngine::PrepareKickOrientation()
{
    Shake(*this, kOrientation, 4);
}

void TweenEngine::PrepareKickSize()
{
    Shake(*this, kSize, 3);
}
