// One tween's life: it finds its table, waits its start delay, begins a run (start message,
// conflicts, its kind's setup), steps every frame, finishes, repeats or retires, and sends the
// messages its table names.
#include <cmath>
#include <cstring>
#include <string>

#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Plugins/Tween/TweenTable.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/PhysicsModule/Physics.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"

using namespace OrvixEngine;
using namespace TweenKeys;
using namespace TweenTable;

namespace
{
// The four pieces enclose the object's name, the family and the variant in quotes, and the
// duration follows the last piece.
const char kNoArgsMessage1[] = "Tween: no argument table for the tween on \"";
const char kNoArgsMessage2[] = "\" (family \"";
const char kNoArgsMessage3[] = "\", variant \"";
const char kNoArgsMessage4[] = "\", duration ";
const char kBadColorSlotMessage[] = "Tween: the colour slot names no TweenColorSlot; using the first.";
const char kBadRepeatMessage[] = "Tween: the repeat names no TweenRepeat; not repeating.";
const char kBadCurveMessage1[] = "Tween: the curve \"";
const char kBadCurveMessage2[] = "\" names no TweenCurve; using the default.";
const char kBadSpaceMessage[] = "Tween: the coordinate space names no Space; using Self.";
const char kCallbackNotStringMessage[] = "Tween: a message key must hold the message's name as text; tween stopped.";
const char kRepeatOutOfRangeMessage[] = "Tween: repeat must be None, Restart or Reverse; tween stopped.";
const char kEndlessDurationMessage[] =
    "Tween: a negative or infinite duration would never end; the tween runs over no time.";

// Coroutines are started by these texts, so they must match the method names exactly; renaming a
// method means changing its text too.
const char kWaitStartDelay[] = "WaitStartDelay";
const char kRestartAfterDelay[] = "RestartAfterDelay";

KestromString* Text(const char* text)
{
    return KestromStringFromUTF8(text);
}

std::string Utf8(KestromString* text)
{
    return KestromStringToUTF8(text);
}

// An enumeration key: the value itself, or the text of a value name (any letter case); a name that
// parses to nothing warns and gives the fallback.
int32_t ReadEnum(ManagedHashtable* table, const char* key, KestromClass* enumClass, int32_t absent, int32_t fallback,
                 const std::string& warning, KestromClass* names = nullptr)
{
    // A missing key and an unreadable name have separate results: the first gives the default
    // quietly, the second warns and gives the fallback.
    if (!Has(table, key))
        return absent;
    KestromObject* value = table->get_Item(key);
    if (value != nullptr && value->klass == enumClass)
        return int32_t(KestromBoxedEnumValue(value));
    KestromString* text = ManagedAsString(value);
    // A value that is neither the enumeration nor text raises a cast failure instead of falling
    // back.
    if (text == nullptr)
        ManagedRaiseUnboxFailure(value, enumClass);
    // Names may come from another enumeration than the one a boxed value is checked against, as
    // with the coordinate space, whose own class has no names.
    int64_t parsed = 0;
    if (ManagedEnumParseIgnoreCase(names != nullptr ? names : enumClass, text, &parsed))
        return int32_t(parsed);
    LogWarning(warning.c_str());
    return fallback;
}

// Null passes, so that the comparison in RetrieveArguments can deal with it. An object of another
// class raises, so a listed table with a wrong subject stops the search with an error.
bool IsGameObject(KestromObject* value)
{
    return value == nullptr || ManagedCastOrRaise(value, ManagedClassOf<GameObject>()) != nullptr;
}

// The engine's Space carries no value names; tables name the spaces by these.
KestromClass* SpaceNames()
{
    // The enumeration is defined on the first call and kept, since defining it again would add a
    // second class of the same name.
    static KestromClass* s_Names = []
    {
        KestromClass* names =
            KestromDefineEnum(TweenEngine::ManagedClass()->image, "", "TweenSpace", KestromCorlib().int32Class);
        KestromAddEnumValue(names, "World", int64_t(Space::World));
        KestromAddEnumValue(names, "Self", int64_t(Space::Self));
        return names;
    }();
    return s_Names;
}

void RaiseMissingArguments(const std::string& message)
{
    static KestromClass* s_Error =
        KestromDefineNestedClass(TweenEngine::ManagedClass(), "MissingArgumentsError", KestromCorlib().exceptionClass);
    KestromThrow(KestromNewException(s_Error, message.c_str()));
}

// The coroutines the component starts by name, one routine class with a step per kind.
enum class Routine : int32_t
{
    Start,
    WaitStartDelay,
    RestartAfterDelay,
};

// A coroutine written out by hand: each MoveNext runs the part up to the next wait, m_Step counts
// the calls so far, and m_Current is what the engine waits for before it calls again. False ends
// the routine.
struct TweenRoutine : KestromObject
{
    TweenEngine* m_Tween;
    int32_t m_Routine;
    int32_t m_Step;
    KestromObject* m_Current;

    static KestromClass* ManagedClass();
    static TweenRoutine* New(TweenEngine* tween, Routine routine)
    {
        // The step is not set here; MoveNext relies on a new object's fields being zero, so that
        // its first call is step 0.
        auto* made = static_cast<TweenRoutine*>(KestromAllocateObject(ManagedClass()));
        made->m_Tween = tween;
        made->m_Routine = int32_t(routine);
        return made;
    }
    KestromObject* get_Current() { return m_Current; }
    void Reset() {}

    bool MoveNext()
    {
        TweenEngine* tween = m_Tween;
        // The count goes up before the work, so the next call continues after the wait and does
        // not repeat it.
        const int32_t step = m_Step++;
        m_Current = nullptr;
        switch (Routine(m_Routine))
        {
        case Routine::Start:
            if (step == 0 && tween->startDelay > 0.0f)
            {
                // The delay runs as a coroutine of its own, and this routine goes on once it ends.
                // Without a delay the first call falls through and begins the run at once.
                m_Current = tween->StartCoroutine(Text(kWaitStartDelay), nullptr);
                return true;
            }
            // A pause during the first delay hands the start to the resumed wait.
            if (!tween->paused && !tween->resumedInDelay)
                tween->BeginRun();
            return false;
        case Routine::WaitStartDelay:
            if (step == 0)
            {
                tween->delayStartTime = Time::get_time();
                m_Current = WaitForSeconds::New(tween->startDelay);
                return true;
            }
            // In an ordinary start this wait only ends, and the Start routine that waited for it
            // begins the run. After a resume Start holds back, so the wait must begin the run
            // itself.
            if (tween->resumedInDelay)
            {
                tween->resumedInDelay = false;
                tween->BeginRun();
            }
            return false;
        case Routine::RestartAfterDelay:
            // Each repeat waits the start delay again; with no delay the next run begins within
            // this first call.
            if (step == 0 && tween->startDelay > 0.0f)
            {
                tween->delayStartTime = Time::get_time();
                m_Current = WaitForSeconds::New(tween->startDelay);
                return true;
            }
            // Must be set before BeginRun, which then skips the conflict check and the setup, so
            // the next pass keeps the start and end already prepared.
            tween->restarted = true;
            tween->BeginRun();
            return false;
        }
        return false;
    }
};

KestromClass* TweenRoutine::ManagedClass()
{
    // The class is registered as an IEnumerator because the engine drives a coroutine through that
    // interface: MoveNext to go on, get_Current for the wait.
    static KestromClass* s_Class =
        ManagedClassDefinition<TweenRoutine>(ManagedClassOf<TweenEngine>(), "TweenRoutine", nullptr)
            .Field<&TweenRoutine::m_Tween>("m_Tween", kKestromFieldPrivate)
            .Field<&TweenRoutine::m_Routine>("m_Routine", kKestromFieldPrivate)
            .Field<&TweenRoutine::m_Step>("m_Step", kKestromFieldPrivate)
            .Field<&TweenRoutine::m_Current>("m_Current", kKestromFieldPrivate)
            .Method<&TweenRoutine::MoveNext>("MoveNext")
            .Method<&TweenRoutine::get_Current>("get_Current")
            .Method<&TweenRoutine::Reset>("Reset")
            .Implementing(KestromCorlib().ienumerator)
            .Done();
    return s_Class;
}

ManagedEnumerator* AsEnumerator(TweenRoutine* routine)
{
    // The two C++ types are unrelated, so the cast goes through their common base. It holds
    // because the managed class implements IEnumerator.
    return static_cast<ManagedEnumerator*>(static_cast<KestromObject*>(routine));
}

// Removes the first listed table whose identifier is the given one.
void Unlist(KestromString* tweenId)
{
    // At most one table goes, and an identifier that is not listed changes nothing. A tween can
    // therefore be unlisted by Retire and again by OnDestroy.
    ManagedArrayList* list = TweenEngine::RunningList();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto* table =
            static_cast<ManagedHashtable*>(ManagedCastOrRaise(list->get_Item(i), ManagedHashtable::ManagedClass()));
        if (ManagedTextEquals(ReadText(table, kTweenId), tweenId))
        {
            list->RemoveAt(i);
            return;
        }
    }
}

bool FamilyIs(KestromString* family, const char* name)
{
    return ManagedTextEquals(family, name);
}
} // namespace

void TweenEngine::Awake()
{
    // The arguments must be there before Start runs, since the start delay that Start tests is
    // read from them.
    RetrieveArguments();
    lastRealTime = Time::get_realtimeSinceStartup();
}

void TweenEngine::RetrieveArguments()
{
    ManagedArrayList* list = RunningList();
    GameObject* self = get_gameObject();
    // The first listed table whose subject is this object is taken. With several tweens on one
    // object, a new tween's table must therefore stand before the older ones, or the component
    // would take over another tween's arguments.
    for (int32_t i = 0; i < list->get_Count() && arguments == nullptr; ++i)
    {
        auto* table =
            static_cast<ManagedHashtable*>(ManagedCastOrRaise(list->get_Item(i), ManagedHashtable::ManagedClass()));
        KestromObject* subject = table->get_Item(kSubject);
        if (IsGameObject(subject) && OrvixEngine::Object::op_Equality(static_cast<GameObject*>(subject), self))
            arguments = table;
    }
    // Family, variant and duration still hold the component's own values here, as they are read
    // from the table only below. The duration is cut to whole seconds for the message.
    if (arguments == nullptr)
        RaiseMissingArguments(kNoArgsMessage1 +
                              Utf8(OrvixEngine::Object::op_Implicit(self) ? self->get_name() : nullptr) +
                              kNoArgsMessage2 + Utf8(family) + kNoArgsMessage3 + Utf8(variant) + kNoArgsMessage4 +
                              std::to_string(int32_t(duration)));
    tweenId = ReadText(arguments, kTweenId);
    family = ReadText(arguments, kFamily);
    label = ReadText(arguments, kLabel);
    variant = ReadText(arguments, kVariant);
    duration = ReadOr<float>(arguments, kDuration, TweenDefaults::duration);
    // Decided once, here: a tween on an object with a Rigidbody steps in FixedUpdate, others in
    // Update. A body added later does not change it.
    physics = get_gameObject()->GetComponent<Rigidbody>() != nullptr;
    startDelay = ReadOr<float>(arguments, kStartDelay, TweenDefaults::startDelay);
    colorSlot =
        ReadEnum(arguments, kColorSlot, TweenColorSlotClass(), TweenDefaults::colorSlot, 0, kBadColorSlotMessage);
    repeat = ReadEnum(arguments, kRepeat, TweenRepeatClass(), 0, 0, kBadRepeatMessage);
    // The curve's text is needed only for the warning, which is put together whether or not it is
    // used. A curve given as an enumeration value has no text.
    KestromString* curveText = Has(arguments, kCurve) ? ManagedAsString(arguments->get_Item(kCurve)) : nullptr;
    curve = ReadEnum(arguments, kCurve, TweenCurveClass(), TweenDefaults::curve, TweenDefaults::curve,
                     kBadCurveMessage1 + Utf8(curveText) + kBadCurveMessage2);
    // The bare 1 is Space::Self, as the warning says; the default for a missing key is a separate
    // value.
    space = ReadEnum(arguments, kCoordSpace, ManagedTypeOf<Space>::Class(), TweenDefaults::space, 1, kBadSpaceMessage,
                     SpaceNames());
    useLocal = ReadOr<bool>(arguments, kUseLocal, TweenDefaults::useLocal);
    useRealTime = ReadOr<bool>(arguments, kUnscaled, TweenDefaults::useRealTime);
    // Must come after the curve has been read, as it turns that number into the function.
    SelectCurve();
}

void TweenEngine::SelectCurve()
{
    // A number with no function leaves the current function in place.
    if (CurveFunction selected = CurveOf(curve))
        curveFunction = selected;
}

ManagedEnumerator* TweenEngine::Start()
{
    return AsEnumerator(TweenRoutine::New(this, Routine::Start));
}

ManagedEnumerator* TweenEngine::WaitStartDelay()
{
    return AsEnumerator(TweenRoutine::New(this, Routine::WaitStartDelay));
}

ManagedEnumerator* TweenEngine::RestartAfterDelay()
{
    return AsEnumerator(TweenRoutine::New(this, Routine::RestartAfterDelay));
}

void TweenEngine::BeginRun()
{
    // Sent at the start of every pass, repeats included, and before the conflict check, so a tween
    // that then steps aside has already sent it.
    SendCallback(kStartMessage);
    if (!restarted)
    {
        // Conflicts are settled before the setup, so an older tween has been told to retire by the
        // time this one prepares its kind.
        ResolveConflicts();
        PrepareByKind();
        // An abandoned sound start leaves running false, so neither Update nor FixedUpdate steps
        // the tween.
        if (SoundStartAbandoned())
            return;
        // A run that could never reach its end (a negative speed, a clip at pitch 0) runs over no
        // time instead.
        if (duration < 0.0f || std::isinf(duration))
        {
            LogWarning(kEndlessDurationMessage);
            duration = 0.0f;
        }
    }
    // Outside the first-run block, so the clip plays again on each repeat.
    if (FamilyIs(family, kPlayClip))
        PlayClipOnce();
    // Set last, because from here on the update methods step the tween and need its apply step in
    // place.
    running = true;
}

void TweenEngine::ResolveConflicts()
{
    // The list includes this tween, which the running test passes over because it has not begun
    // yet.
    ManagedArray<TweenEngine*>* tweens = get_gameObject()->GetComponentsArray<TweenEngine>();
    for (uint64_t i = 0; i < tweens->Length(); ++i)
    {
        TweenEngine* other = tweens->Elements()[i];
        // A freevalue tween ends the whole check. This tween is in the list too, so one of that
        // family gets no further than itself and retires nothing.
        if (FamilyIs(other->family, kFreeValue))
            return;
        if (!other->running || !ManagedTextEquals(other->family, family))
            continue;
        // The same family in another variant is no conflict: both tweens run on, and the check
        // ends here.
        if (!ManagedTextEquals(other->variant, variant))
            return;
        ManagedHashtable* theirs = other->arguments;
        // Two tables count as the same tween only if they match in size, keys and values. Any
        // difference retires the older tween in favour of this one: the same location over 2 and
        // over 3 seconds is a different tween.
        if (theirs->get_Count() != arguments->get_Count())
        {
            other->Retire();
            return;
        }
        // Equal counts make one direction enough: if each of these keys is in the other table,
        // that table has no further ones.
        for (int32_t k = 0; k < arguments->get_Count(); ++k)
        {
            KestromObject* key = arguments->KeyAt(k);
            if (!theirs->ContainsKey(key))
            {
                other->Retire();
                return;
            }
            // The identifier is left out of the comparison, as it tells apart two tweens that are
            // otherwise equal.
            if (ManagedObjectEquals(theirs->get_Item(key), arguments->ValueAt(k)) ||
                ManagedTextEquals(ManagedAsString(key), kTweenId))
                continue;
            other->Retire();
            return;
        }
        // The same tween is already running: this one steps aside.
        Retire();
    }
}

void TweenEngine::Update()
{
    // The physics flag sends each tween to exactly one of the two update methods, so no tween is
    // stepped by both.
    if (running && !physics)
        Advance();
}

void TweenEngine::FixedUpdate()
{
    if (running && physics)
        Advance();
}

void TweenEngine::Advance()
{
    // A step that fails would fail again every frame: the tween is logged once and retired.
    try
    {
        // A reversed pass runs from 1 down to 0. A progress that is no number fails both
        // comparisons and so goes to FinishRun, which deals with it.
        const bool unfinished = reversed ? percentage > 0.0f : percentage < 1.0f;
        unfinished ? StepRun() : FinishRun();
    }
    catch (const KestromException& failure)
    {
        // Cleared first, because Destroy takes effect only later and another update could
        // otherwise step the failed tween again.
        running = false;
        Debug::LogExceptionMessage(failure.GetObject());
        Retire();
    }
}

void TweenEngine::StepRun()
{
    if (applyStep == nullptr)
        KestromThrowCorlib("NullReferenceException", "The tween has no apply step.");
    // The value is applied before the progress moves on, so the first step shows the start itself.
    // A progress that passes the end is not applied here; the next update goes to FinishRun.
    applyStep(this);
    SendCallback(kUpdateMessage);
    AdvancePercentage();
}

void TweenEngine::AdvancePercentage()
{
    // Only an unscaled tween reads the real-time clock; resuming restarts it (OnEnable).
    if (useRealTime)
    {
        const float now = Time::get_realtimeSinceStartup();
        elapsed += now - lastRealTime;
        lastRealTime = now;
    }
    else
        elapsed += Time::get_deltaTime();
    // Elapsed time counts up in both directions: with a duration of 2 and 0.5 elapsed, progress is
    // 0.25 forward and 0.75 reversed. It is not held within 0 and 1, since going past the end is
    // what finishes the pass.
    percentage = reversed ? 1.0f - elapsed / duration : elapsed / duration;
}

void TweenEngine::FinishRun()
{
    // Progress is then set to the exact end, so the overshoot does not show: 2.1 seconds of 2 give
    // 1.05, applied as 1, and a reversed pass at -0.05 is applied as 0.
    running = false;
    // A progress that is no number (no time over no duration) ends where the run was going.
    if (std::isnan(percentage))
        percentage = reversed ? 0.0f : 1.0f;
    else
        percentage = percentage > 0.5f ? 1.0f : 0.0f;
    if (applyStep == nullptr)
        KestromThrowCorlib("NullReferenceException", "The tween has no apply step.");
    applyStep(this);
    // StepRun sends the update message after each step, but this last value is applied outside it.
    // A freevalue tween sends the message once more, so its receiver also hears of the final
    // value.
    if (FamilyIs(family, kFreeValue))
        SendCallback(kUpdateMessage);
    if (repeat == int32_t(TweenRepeat::None))
        Retire();
    else if (repeat == int32_t(TweenRepeat::Restart) || repeat == int32_t(TweenRepeat::Reverse))
        HandleRepeat();
    else
    {
        // A boxed value of the right class is taken without a range check when the arguments are
        // read, so a number outside the three can get this far.
        LogWarning(kRepeatOutOfRangeMessage);
        Retire();
    }
    // Sent at the end of every pass, not only the last. After Retire it still works, because the
    // component keeps its own reference to the table and is destroyed only later.
    SendCallback(kFinishMessage);
}

void TweenEngine::HandleRepeat()
{
    // A restart applies the start value at once, so the object waits out the delay there and not
    // at the end.
    if (repeat == int32_t(TweenRepeat::Restart))
    {
        elapsed = 0.0f;
        percentage = 0.0f;
        applyStep(this);
    }
    else
    {
        // Progress stays where the pass ended, and only the direction and the clock change. After
        // a pass that ended at 1, the next counts 1 - 0 / duration downward, without a jump.
        reversed = !reversed;
        elapsed = 0.0f;
    }
    // Running stays false from FinishRun until this routine calls BeginRun, so nothing steps
    // during the wait.
    StartCoroutine(Text(kRestartAfterDelay), nullptr);
}

void TweenEngine::SendCallback(const char* key)
{
    // A table marked as a child copy sends no messages, even when it carries their keys.
    if (!Has(arguments, key) || Has(arguments, kChildCopy))
        return;
    // Keys are joined from the message's own: "startmessage" gives "startmessagesubject" for the
    // receiver and "startmessageargument" for the argument. Without a subject the tween's own
    // object receives the message.
    const std::string subjectKey = std::string(key) + kSubject;
    GameObject* receiver = get_gameObject();
    if (Has(arguments, subjectKey.c_str()))
        receiver = static_cast<GameObject*>(
            ManagedCastOrRaise(arguments->get_Item(subjectKey.c_str()), ManagedClassOf<GameObject>()));
    KestromObject* message = arguments->get_Item(key);
    // A null name raises, while a value that is not text is logged and retires the tween.
    if (message == nullptr)
        KestromThrowCorlib("NullReferenceException", "A tween message key is null.");
    KestromString* name = ManagedAsString(message);
    if (name == nullptr)
    {
        // Retired, not only destroyed: a table left listed would outlive its component.
        LogError(kCallbackNotStringMessage);
        Retire();
        return;
    }
    const std::string argumentKey = std::string(key) + kArgumentSuffix;
    // A receiver with no method of that name is no error, and a missing argument is passed as
    // null.
    receiver->SendMessage(name, arguments->get_Item(argumentKey.c_str()), SendMessageOptions::DontRequireReceiver);
}

void TweenEngine::Retire()
{
    // The table leaves the list at once, while the component lives until Destroy takes effect, so
    // a later search no longer finds the retired tween's table.
    Unlist(tweenId);
    OrvixEngine::Object::Destroy(this);
}

void TweenEngine::OnDestroy()
{
    // A tween destroyed with its game object takes its table out of the list too.
    if (arguments != nullptr)
        Unlist(tweenId);
}

// Starts the wait by name and without the Start routine around it, which is why the resumed flag
// must be set beforehand.
void TweenEngine::RestartDelayWait()
{
    StartCoroutine(Text(kWaitStartDelay), nullptr);
}

void TweenEngine::OnEnable()
{
    // The engine also calls this when the component is first enabled; with no pause to end,
    // nothing is done.
    if (!paused)
        return;
    paused = false;
    // Time spent paused is not the tween's: an unscaled tween continues from now.
    lastRealTime = Time::get_realtimeSinceStartup();
    if (startDelay > 0.0f)
    {
        // Tells WaitStartDelay to begin the run itself and keeps the Start routine from beginning
        // it as well.
        resumedInDelay = true;
        RestartDelayWait();
    }
}

void TweenEngine::LateUpdate()
{
    // Facing is done after the frame's updates, so it starts from the position the tween has just
    // set. Only these three families do it here, and only while running, so an object waiting out
    // a delay is not turned.
    if (arguments != nullptr && Has(arguments, kAimPoint) && running &&
        (FamilyIs(family, kTravel) || FamilyIs(family, kJitter) || FamilyIs(family, kKick)))
        FollowFace(get_gameObject(), arguments);
}
