/*
 * Each effect turns its settings into a table of keys and values and hands it to the tween engine,
 * which carries out the motion over time. The tables start from a shared base of duration and
 * easing, to which the effect adds only the axes it wants changed. Moving by an offset and scaling
 * prefer a descendant with the visual's name, so the picture can move or grow while the target's
 * own transform stays put; without one they act on the target itself.
 */
#include "Game/Scripts/Actions/TweenEffects.h"

#include <cmath>
#include <vector>

#include "Game/Plugins/Tween/TweenHash.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Scripts/Actions/ActionRecords.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/TransformUtil.h"
#include "Game/Scripts/Screens/CameraFraming.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

const char* const kDefaultEffectEasing = "SineInOut";
const char* const kEffectVisualName = "Visual";

namespace
{
// A tween table built key by key, for tables whose keys depend on the effect's settings.
class EffectTweenTable
{
public:
    // Keys and values go into one flat list in turn, so each call must add exactly two items, key
    // first. Returning the table itself lets calls be chained.
    template <class T> EffectTweenTable& With(const char* key, T value)
    {
        m_Items.push_back(TweenHashing::AsArgument(key));
        m_Items.push_back(TweenHashing::AsArgument(value));
        return *this;
    }
    // Overload resolution prefers this plain function to the template for managed strings, which
    // are passed on as objects instead of going through AsArgument.
    EffectTweenTable& With(const char* key, KestromString* text)
    {
        m_Items.push_back(TweenHashing::AsArgument(key));
        m_Items.push_back(ManagedStringObject(text));
        return *this;
    }
    // The axis only when it is a number: not-a-number leaves it where it is.
    EffectTweenTable& Axis(const char* key, float value) { return std::isnan(value) ? *this : With(key, value); }
    ManagedHashtable* Build() const
    {
        // The array holds both halves of each pair: duration, easing and two axes make 8 items,
        // with keys at the even indices.
        ManagedArray<KestromObject*>* arguments = ManagedArray<KestromObject*>::New(int32_t(m_Items.size()));
        for (size_t i = 0; i < m_Items.size(); ++i)
            arguments->Elements()[i] = m_Items[i];
        return TweenEngine::BuildArgumentTable(arguments);
    }

private:
    std::vector<KestromObject*> m_Items;
};

// The easing is taken by reference because a missing one is filled in on the effect itself, not
// just in this table.
EffectTweenTable TimedTable(float time, KestromString*& easing)
{
    EffectTweenTable table;
    table.With(TweenKeys::kDuration, time).With(TweenKeys::kCurve, EffectEasingOrDefault(easing));
    return table;
}

GameObject* VisualOf(GameObject* target)
{
    // The search covers every depth, and null tells the callers to fall back to the target.
    Transform* found = TransformUtil::FindDeep(target->get_transform(), GameText::Of(kEffectVisualName));
    return found != nullptr ? found->get_gameObject() : nullptr;
}
} // namespace

KestromClass* MoveEffect::ManagedClass()
{
    static KestromClass* s_Class = EffectOperations(ManagedClassDefinition<MoveEffect>(GameImage(), "", "MoveEffect",
                                                                                       ManagedClassOf<EffectAsset>())
                                                        .Field<&MoveEffect::time>("time")
                                                        .Field<&MoveEffect::x>("x")
                                                        .Field<&MoveEffect::y>("y")
                                                        .Field<&MoveEffect::z>("z")
                                                        .Field<&MoveEffect::easing>("easing")
                                                        .Method<&MoveEffect::Construct>(".ctor"))
                                       .Done();
    return s_Class;
}

void MoveEffect::Construct()
{
    ScriptableObject::Construct();
    // Sets the default for newly made assets; EffectEasingOrDefault covers those whose easing is
    // empty later.
    easing = GameText::Of(kDefaultEffectEasing);
}

// Moves to absolute coordinates, leaving out each axis that is not-a-number. With x 4, y
// not-a-number and z 0, the table holds x and z only, and the tween gets no y.
void MoveEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    if (!OrvixEngine::Object::op_Implicit(target))
        return;
    EffectTweenTable table = TimedTable(time, easing);
    // A copy is raised below, not the field: adding the lift to the effect's own y would make it
    // grow with each run.
    float toY = y;
    // A target with camera framing ends higher by its lift, so y 2 with a lift of 0.5 goes to 2.5.
    CameraFraming* framing = target->GetComponent<CameraFraming>();
    if (OrvixEngine::Object::op_Implicit(framing) && !std::isnan(toY))
        toY += framing->lift;
    table.Axis(TweenKeys::kX, x).Axis(TweenKeys::kY, toY).Axis(TweenKeys::kZ, z);
    TweenEngine::StartTransformTweenA(target, table.Build());
}

KestromClass* MoveByEffect::ManagedClass()
{
    static KestromClass* s_Class = EffectOperations(ManagedClassDefinition<MoveByEffect>(
                                                        GameImage(), "", "MoveByEffect", ManagedClassOf<EffectAsset>())
                                                        .Field<&MoveByEffect::time>("time")
                                                        .Field<&MoveByEffect::dx>("dx")
                                                        .Field<&MoveByEffect::dy>("dy")
                                                        .Field<&MoveByEffect::easing>("easing")
                                                        .Field<&MoveByEffect::fromCurrent>("fromCurrent")
                                                        .Field<&MoveByEffect::base>("base")
                                                        .Method<&MoveByEffect::Construct>(".ctor"))
                                       .Done();
    return s_Class;
}

void MoveByEffect::Construct()
{
    ScriptableObject::Construct();
    easing = GameText::Of(kDefaultEffectEasing);
}

// Remembers where the target stands before the effect is applied. Apply measures from this point
// unless fromCurrent is set, so movement between the two calls does not shift the destination.
void MoveByEffect::Prepare(GameObject* target, EventArgs*, KestromObject*)
{
    if (!OrvixEngine::Object::op_Implicit(target))
        return;
    const Vector3 at = target->get_transform()->get_position();
    base = Vector2{at.x, at.y};
}

// Without a visual, the offset is added to a base point in world space: base (3, 1) with offset
// (2, -1) goes to (5, 0). Both axes are always in the table, and z is left out.
void MoveByEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    if (!OrvixEngine::Object::op_Implicit(target))
        return;
    EffectTweenTable table = TimedTable(time, easing);
    if (GameObject* visual = VisualOf(target))
    {
        // For a visual the offset itself is the local destination, so the base point plays no part
        // and repeating the effect aims at the same place.
        table.With(TweenKeys::kX, dx).With(TweenKeys::kY, dy).With(TweenKeys::kUseLocal, true);
        TweenEngine::StartTransformTweenA(visual, table.Build());
        return;
    }
    // Overwrites the point stored by Prepare with the position at this moment, so repeated runs
    // add up.
    if (fromCurrent)
    {
        const Vector3 at = target->get_transform()->get_position();
        base = Vector2{at.x, at.y};
    }
    table.With(TweenKeys::kX, base.x + dx).With(TweenKeys::kY, base.y + dy);
    TweenEngine::StartTransformTweenA(target, table.Build());
}

KestromClass* ScaleEffect::ManagedClass()
{
    static KestromClass* s_Class = EffectOperations(ManagedClassDefinition<ScaleEffect>(GameImage(), "", "ScaleEffect",
                                                                                        ManagedClassOf<EffectAsset>())
                                                        .Field<&ScaleEffect::x>("x")
                                                        .Field<&ScaleEffect::y>("y")
                                                        .Field<&ScaleEffect::time>("time")
                                                        .Field<&ScaleEffect::easing>("easing")
                                                        .Method<&ScaleEffect::Construct>(".ctor"))
                                       .Done();
    return s_Class;
}

void ScaleEffect::Construct()
{
    ScriptableObject::Construct();
    easing = GameText::Of(kDefaultEffectEasing);
}

// Scales the visual or the target on the axes that are numbers. A line renderer on the target
// itself also starts a second tween, which moves the target in z by how far y exceeds 1: y 2 gives
// (2 - 1) / -5 = -0.2 and y 1 gives 0. A y below 1 or not-a-number starts no z tween.
void ScaleEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    if (!OrvixEngine::Object::op_Implicit(target))
        return;
    EffectTweenTable table = TimedTable(time, easing);
    table.Axis(TweenKeys::kX, x).Axis(TweenKeys::kY, y);
    GameObject* visual = VisualOf(target);
    // The axes here are scale factors, though they use the same keys as positions do in the moving
    // effects.
    TweenEngine::StartTransformTweenB(visual != nullptr ? visual : target, table.Build());
    // Larger lines come forward.
    if (OrvixEngine::Object::op_Implicit(target->GetComponent<LineRenderer>()) && !std::isnan(y) && y >= 1.0f)
        TweenEngine::StartTransformTweenA(target,
                                          TimedTable(time, easing).With(TweenKeys::kZ, (y - 1.0f) / -5.0f).Build());
}

// Null and empty both count as unset. The default is written through the reference, so the effect
// keeps it and later calls return it directly. A name that is set is passed on unchecked.
KestromString* EffectEasingOrDefault(KestromString*& easing)
{
    if (easing == nullptr || easing->length == 0)
        easing = GameText::Of(kDefaultEffectEasing);
    return easing;
}

namespace
{
const KestromImageRegistrar s_TweenEffectsRegistrar(
    []
    {
        RegisterDataClass<MoveEffect>("MoveEffect");
        RegisterDataClass<MoveByEffect>("MoveByEffect");
        RegisterDataClass<ScaleEffect>("ScaleEffect");
    });
} // namespace
