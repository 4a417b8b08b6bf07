// The records of TweenEngine (its fields, messages and class-wide operations, named once each) and
// of its enumerations; the running list lives in the class's scanned static block.
#include "Game/Plugins/Tween/TweenEngine.h"

#include "Game/Plugins/Tween/PluginsImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromMetadata.h"

using namespace OrvixEngine;

namespace
{

// Builds an int32-backed enumeration whose values come from list position alone, so the caller's
// list must follow the order of the matching C++ enum in the header. Nothing here checks the two
// against each other: a name inserted in the middle shifts the numbers after it, while native code
// keeps comparing with the old ones.
KestromClass* DefineEnum(const char* name, std::initializer_list<const char*> names)
{
    KestromClass* klass = KestromDefineEnum(GamePluginsImage(), "", name, KestromCorlib().int32Class);
    int64_t value = 0;
    // The post-increment gives the first name 0. For {"None", "Restart", "Reverse"} the calls pass
    // 0, 1 and 2, which are the values of TweenRepeat::None, Restart and Reverse.
    for (const char* valueName : names)
        KestromAddEnumValue(klass, valueName, value++);
    return klass;
}
} // namespace

// Takes its names from TweenEngine::kCurveTable instead of a literal list, so the scripts' value
// and the index into the native table come from one source. Reordering the table renumbers the
// enumeration, and the number in TweenDefaults::curve then selects a different curve.
KestromClass* TweenCurveClass()
{
    // The function-local static runs the lambda on the first call and keeps the pointer, so later
    // calls return the same class and do not define it twice.
    static KestromClass* s_Class = []
    {
        KestromClass* klass = KestromDefineEnum(GamePluginsImage(), "", "TweenCurve", KestromCorlib().int32Class);
        // With kCurveCount at 32 the values run from 0 to 31, the range for which CurveOf gives a
        // curve. The C++ TweenCurve declares no enumerators, so the names exist just through this
        // loop.
        for (int32_t i = 0; i < TweenEngine::kCurveCount; ++i)
            KestromAddEnumValue(klass, TweenEngine::kCurveTable[i].name, i);
        return klass;
    }();
    return s_Class;
}

// ManagedTypeOf<TweenRepeat> resolves to this class. The list repeats the header's enumerators by
// hand, so a change to one needs the same change to the other.
KestromClass* TweenRepeatClass()
{
    static KestromClass* s_Class = DefineEnum("TweenRepeat", {"None", "Restart", "Reverse"});
    return s_Class;
}

// The value names double as the material property names that a tint writes, so their spelling
// matters, leading underscore included. Value 1, for example, stands for "_TintColor". Renaming an
// entry changes which property is addressed, and moving one changes what a stored colorSlot number
// means.
KestromClass* TweenColorSlotClass()
{
    static KestromClass* s_Class =
        DefineEnum("TweenColorSlot", {"_Color", "_TintColor", "_SpecColor", "_EmissionColor"});
    return s_Class;
}

namespace
{
// Handle of the static field, not the list itself. It stays null until TweenEngine::ManagedClass()
// has run, so an accessor must call that first. The null is a constant initialiser, set before any
// dynamic initialiser runs, so start-up code that builds the class early does not have its handle
// overwritten.
KestromField* s_RunningList = nullptr;
// Follows the same rule as s_RunningList: filled while the class is built, and read through
// FadeObjectSlot().
KestromField* s_FadeObject = nullptr;

// Pairs each instance member with the name it carries in the managed class. The member pointer
// supplies the type, so curve, repeat and colorSlot are registered as the plain int32_t they are
// declared as, not as their enumerations. The entries follow the declaration order in the header;
// a new member needs an entry here to appear in the record.
void DefineFields(ManagedClassDefinition<TweenEngine>& definition)
{
    definition.Field<&TweenEngine::tweenId>("tweenId", kKestromFieldPrivate)
        .Field<&TweenEngine::family>("family", kKestromFieldPrivate)
        .Field<&TweenEngine::variant>("variant", kKestromFieldPrivate)
        .Field<&TweenEngine::curve>("curve", kKestromFieldPrivate)
        .Field<&TweenEngine::duration>("duration", kKestromFieldPrivate)
        .Field<&TweenEngine::startDelay>("startDelay", kKestromFieldPrivate)
        .Field<&TweenEngine::repeat>("repeat", kKestromFieldPrivate)
        .Field<&TweenEngine::running>("running", kKestromFieldPrivate)
        .Field<&TweenEngine::paused>("paused", kKestromFieldPrivate)
        .Field<&TweenEngine::label>("label", kKestromFieldPrivate)
        .Field<&TweenEngine::elapsed>("elapsed", kKestromFieldPrivate)
        .Field<&TweenEngine::percentage>("percentage", kKestromFieldPrivate)
        .Field<&TweenEngine::delayStartTime>("delayStartTime", kKestromFieldPrivate)
        .Field<&TweenEngine::useLocal>("useLocal", kKestromFieldPrivate)
        .Field<&TweenEngine::restarted>("restarted", kKestromFieldPrivate)
        .Field<&TweenEngine::reversed>("reversed", kKestromFieldPrivate)
        .Field<&TweenEngine::resumedInDelay>("resumedInDelay", kKestromFieldPrivate)
        .Field<&TweenEngine::physics>("physics", kKestromFieldPrivate)
        .Field<&TweenEngine::arguments>("arguments", kKestromFieldPrivate)
        .Field<&TweenEngine::space>("space", kKestromFieldPrivate)
        .Field<&TweenEngine::curveFunction>("curveFunction", kKestromFieldPrivate)
        .Field<&TweenEngine::applyStep>("applyStep", kKestromFieldPrivate)
        .Field<&TweenEngine::soundSource>("soundSource", kKestromFieldPrivate)
        .Field<&TweenEngine::vectorValues>("vectorValues", kKestromFieldPrivate)
        .Field<&TweenEngine::pairValues>("pairValues", kKestromFieldPrivate)
        .Field<&TweenEngine::colorValues>("colorValues", kKestromFieldPrivate)
        .Field<&TweenEngine::numberValues>("numberValues", kKestromFieldPrivate)
        .Field<&TweenEngine::rectValues>("rectValues", kKestromFieldPrivate)
        .Field<&TweenEngine::routeCurve>("routeCurve", kKestromFieldPrivate)
        .Field<&TweenEngine::beforeStep>("beforeStep", kKestromFieldPrivate)
        .Field<&TweenEngine::afterStep>("afterStep", kKestromFieldPrivate)
        .Field<&TweenEngine::colorSlot>("colorSlot", kKestromFieldPrivate)
        .Field<&TweenEngine::lastRealTime>("lastRealTime", kKestromFieldPrivate)
        .Field<&TweenEngine::useRealTime>("useRealTime", kKestromFieldPrivate);
}

// Registers the component's messages together with WaitStartDelay and RestartAfterDelay, which
// return an enumerator as Start does. The strings are what a lookup by name matches, so renaming a
// C++ method must leave its string alone. Steps such as Advance, StepRun and Retire have no entry
// and are reached from native code.
void DefineMessages(ManagedClassDefinition<TweenEngine>& definition)
{
    definition.Method<&TweenEngine::Awake>("Awake")
        .Method<&TweenEngine::Start>("Start")
        .Method<&TweenEngine::WaitStartDelay>("WaitStartDelay")
        .Method<&TweenEngine::RestartAfterDelay>("RestartAfterDelay")
        .Method<&TweenEngine::Update>("Update")
        .Method<&TweenEngine::FixedUpdate>("FixedUpdate")
        .Method<&TweenEngine::LateUpdate>("LateUpdate")
        .Method<&TweenEngine::OnEnable>("OnEnable")
        .Method<&TweenEngine::OnDisable>("OnDisable")
        .Method<&TweenEngine::OnDestroy>("OnDestroy");
}

// Registers static operations whose name has one signature. An overloaded name such as
// StopOnObject or FollowTravel cannot be listed this way, because &TweenEngine::StopOnObject does
// not say which overload is meant. Giving a listed method a second overload therefore breaks its
// line here. Helpers such as PairsTable, MakeTweenId, CurveOf and FollowStep are left out too.
void DefineClassWide(ManagedClassDefinition<TweenEngine>& definition)
{
    definition.Method<&TweenEngine::BuildArgumentTable>("BuildArgumentTable")
        .Method<&TweenEngine::CleanArguments>("CleanArguments")
        .Method<&TweenEngine::Launch>("Launch")
        .Method<&TweenEngine::StartTypedTween>("StartTypedTween")
        .Method<&TweenEngine::StartTintToEnd>("StartTintToEnd")
        .Method<&TweenEngine::StartFadeToEnd>("StartFadeToEnd")
        .Method<&TweenEngine::StartTransformTweenA>("StartTransformTweenA")
        .Method<&TweenEngine::StartTravelOffset>("StartTravelOffset")
        .Method<&TweenEngine::StartTravelMultiple>("StartTravelMultiple")
        .Method<&TweenEngine::StartZeroTravel>("StartZeroTravel")
        .Method<&TweenEngine::StartTransformTweenB>("StartTransformTweenB")
        .Method<&TweenEngine::StartSizeOffset>("StartSizeOffset")
        .Method<&TweenEngine::StartSizeMultiple>("StartSizeMultiple")
        .Method<&TweenEngine::StartTransformTweenC>("StartTransformTweenC")
        .Method<&TweenEngine::StartTurnOffset>("StartTurnOffset")
        .Method<&TweenEngine::StartTurnMultiple>("StartTurnMultiple")
        .Method<&TweenEngine::StartFaceToEnd>("StartFaceToEnd")
        .Method<&TweenEngine::StartTweenB>("StartTweenB")
        .Method<&TweenEngine::StartJitterSize>("StartJitterSize")
        .Method<&TweenEngine::StartJitterOrientation>("StartJitterOrientation")
        .Method<&TweenEngine::StartKickLocation>("StartKickLocation")
        .Method<&TweenEngine::StartKickOrientation>("StartKickOrientation")
        .Method<&TweenEngine::StartTweenA>("StartTweenA")
        .Method<&TweenEngine::StartSoundToEnd>("StartSoundToEnd")
        .Method<&TweenEngine::StartSoundReturn>("StartSoundReturn")
        .Method<&TweenEngine::StartPlayClip>("StartPlayClip")
        .Method<&TweenEngine::StartTintReturn>("StartTintReturn")
        .Method<&TweenEngine::StartFadeReturn>("StartFadeReturn")
        .Method<&TweenEngine::StartFaceReturn>("StartFaceReturn")
        .Method<&TweenEngine::StartTravelReturn>("StartTravelReturn")
        .Method<&TweenEngine::StartSizeReturn>("StartSizeReturn")
        .Method<&TweenEngine::StartTurnReturn>("StartTurnReturn")
        .Method<&TweenEngine::StartScreenFadeToEnd>("StartScreenFadeToEnd")
        .Method<&TweenEngine::StartScreenFadeToEndFromValues>("StartScreenFadeToEndFromValues")
        .Method<&TweenEngine::StartScreenFadeReturn>("StartScreenFadeReturn")
        .Method<&TweenEngine::StartScreenFadeReturnFromValues>("StartScreenFadeReturnFromValues")
        .Method<&TweenEngine::CreateFadeTexture>("CreateFadeTexture")
        .Method<&TweenEngine::SetFadeDepth>("SetFadeDepth")
        .Method<&TweenEngine::SetFadeTexture>("SetFadeTexture")
        .Method<&TweenEngine::DestroyFadeObject>("DestroyFadeObject")
        .Method<&TweenEngine::TraceLineSegments>("TraceLineSegments")
        .Method<&TweenEngine::TracePathSegments>("TracePathSegments")
        .Method<&TweenEngine::CountAll>("CountAll")
        .Method<&TweenEngine::CountAllByKind>("CountAllByKind")
        .Method<&TweenEngine::CountOnObject>("CountOnObject")
        .Method<&TweenEngine::CountOnObjectByKind>("CountOnObjectByKind")
        .Method<&TweenEngine::StopAll>("StopAll")
        .Method<&TweenEngine::StopAllByKind>("StopAllByKind")
        .Method<&TweenEngine::StopAllByLabel>("StopAllByLabel")
        .Method<&TweenEngine::PauseAll>("PauseAll")
        .Method<&TweenEngine::PauseAllByKind>("PauseAllByKind")
        .Method<&TweenEngine::ResumeAll>("ResumeAll")
        .Method<&TweenEngine::ResumeAllByKind>("ResumeAllByKind")
        .Method<&TweenEngine::MakeControlPoints>("MakeControlPoints")
        .Method<&TweenEngine::InterpolateRoute>("InterpolateRoute")
        .Method<&TweenEngine::RouteLength>("RouteLength")
        .Method<&TweenEngine::RouteLengthOfTransforms>("RouteLengthOfTransforms")
        .Method<&TweenEngine::LerpAngleShortest>("LerpAngleShortest")
        .Method<&TweenEngine::KickCurve>("KickCurve")
        .Method<&TweenEngine::ApproachFloat>("ApproachFloat")
        .Method<&TweenEngine::ApproachVector2>("ApproachVector2")
        .Method<&TweenEngine::ApproachVector3>("ApproachVector3")
        .Method<&TweenEngine::ApproachRect>("ApproachRect");
}

// Makes the easing functions available by name; they share the signature (start, end, value). The
// order here has no bearing on TweenCurve numbers, which come from kCurveTable. A new curve needs
// its declaration, a table row, a higher kCurveCount and an entry here.
void DefineCurves(ManagedClassDefinition<TweenEngine>& definition)
{
    definition.Method<&TweenEngine::CurveLinear>("CurveLinear")
        .Method<&TweenEngine::CurveSpring>("CurveSpring")
        .Method<&TweenEngine::CurveQuadIn>("CurveQuadIn")
        .Method<&TweenEngine::CurveQuadOut>("CurveQuadOut")
        .Method<&TweenEngine::CurveQuadInOut>("CurveQuadInOut")
        .Method<&TweenEngine::CurveCubicIn>("CurveCubicIn")
        .Method<&TweenEngine::CurveCubicOut>("CurveCubicOut")
        .Method<&TweenEngine::CurveCubicInOut>("CurveCubicInOut")
        .Method<&TweenEngine::CurveQuartIn>("CurveQuartIn")
        .Method<&TweenEngine::CurveQuartOut>("CurveQuartOut")
        .Method<&TweenEngine::CurveQuartInOut>("CurveQuartInOut")
        .Method<&TweenEngine::CurveQuintIn>("CurveQuintIn")
        .Method<&TweenEngine::CurveQuintOut>("CurveQuintOut")
        .Method<&TweenEngine::CurveQuintInOut>("CurveQuintInOut")
        .Method<&TweenEngine::CurveSineIn>("CurveSineIn")
        .Method<&TweenEngine::CurveSineOut>("CurveSineOut")
        .Method<&TweenEngine::CurveSineInOut>("CurveSineInOut")
        .Method<&TweenEngine::CurveExpoIn>("CurveExpoIn")
        .Method<&TweenEngine::CurveExpoOut>("CurveExpoOut")
        .Method<&TweenEngine::CurveExpoInOut>("CurveExpoInOut")
        .Method<&TweenEngine::CurveCircIn>("CurveCircIn")
        .Method<&TweenEngine::CurveCircOut>("CurveCircOut")
        .Method<&TweenEngine::CurveCircInOut>("CurveCircInOut")
        .Method<&TweenEngine::CurveBounceOut>("CurveBounceOut")
        .Method<&TweenEngine::CurveBounceIn>("CurveBounceIn")
        .Method<&TweenEngine::CurveBounceInOut>("CurveBounceInOut")
        .Method<&TweenEngine::CurveBackIn>("CurveBackIn")
        .Method<&TweenEngine::CurveBackOut>("CurveBackOut")
        .Method<&TweenEngine::CurveBackInOut>("CurveBackInOut")
        .Method<&TweenEngine::CurveElasticIn>("CurveElasticIn")
        .Method<&TweenEngine::CurveElasticOut>("CurveElasticOut")
        .Method<&TweenEngine::CurveElasticInOut>("CurveElasticInOut");
}
} // namespace

// Builds the class on the first call and returns the same pointer afterwards. The initialiser also
// fills s_RunningList and s_FadeObject, which is why the accessors below call this function even
// though they ignore its result. Nothing reached from the initialiser may call this function
// again, since re-entering the initialisation of a function-local static is undefined behaviour.
KestromClass* TweenEngine::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        // The base class is an argument of the constructor, so the MonoBehaviour record is
        // obtained before this one is begun.
        ManagedClassDefinition<TweenEngine> definition(GamePluginsImage(), "", "TweenEngine",
                                                       ManagedClassOf<MonoBehaviour>());
        DefineFields(definition);
        DefineMessages(definition);
        DefineClassWide(definition);
        DefineCurves(definition);
        // The static fields are attached to the class that Done() returns, after the instance
        // fields and methods are in place. Their handles are kept because ManagedStatic needs them
        // to find the storage.
        s_RunningList = AddManagedStaticField<ManagedArrayList*>(definition.Done(), "runningList");
        s_FadeObject = AddManagedStaticField<GameObject*>(definition.Done(), "fadeObject");
        return definition.Done();
    }();
    return s_Class;
}

// Gives the one list shared by the tweens, creating it on first demand, so callers need no set-up
// step and no null check of their own for a list not yet made.
ManagedArrayList* TweenEngine::RunningList()
{
    // Called for its side effect: without it, a first call could read s_RunningList while it is
    // still null.
    ManagedClass();
    // The reference matters: the assignment below must write into the static slot itself. With a
    // copied pointer the slot would stay null, and each call would hand out a fresh, empty list.
    ManagedArrayList*& list = ManagedStatic<ManagedArrayList*>(s_RunningList);
    if (list == nullptr)
        list = ManagedArrayList::New();
    return list;
}

// Returns the slot by reference, so a caller can replace or clear the object as well as read it.
// Unlike RunningList() it creates nothing, so the caller must be ready for null.
GameObject*& TweenEngine::FadeObjectSlot()
{
    ManagedClass();
    return ManagedStatic<GameObject*>(s_FadeObject);
}

namespace
{
// Hands the image a callback that brings the tween classes into being, so that they need not wait
// for native code to ask for them first. A class added to this plugin belongs in the list as well.
const KestromImageRegistrar s_TweenEngineRegistrar(
    []
    {
        // Repeated or earlier calls do no harm here, because this function and the three
        // enumeration functions below keep their class in a local static.
        TweenEngine::ManagedClass();
        TweenEngine::RouteCurve::ManagedClass();
        TweenCurveClass();
        TweenRepeatClass();
        TweenColorSlotClass();
    });
} // namespace
