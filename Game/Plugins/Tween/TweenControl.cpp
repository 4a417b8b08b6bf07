// Stopping, pausing, resuming and counting tweens from outside: on one object, on it and its
// descendants, or on every object with a listed table, narrowed by kind or label.
#include <cstring>
#include <functional>

#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Plugins/Tween/TweenTable.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "StandIns/Kestrom/KestromException.h"

using namespace OrvixEngine;
using namespace TweenKeys;
using namespace TweenTable;

namespace
{
const char kWaitStartDelay[] = "WaitStartDelay";

// Tests the pointer only, so a destroyed object that is still non-null passes.
void RequireObject(const void* object)
{
    if (object == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
}

// The kind name, family then variant, matches when it starts with the text, letter case aside.
bool KindNameMatches(KestromString* family, KestromString* variant, KestromString* kind)
{
    RequireObject(kind);
    std::u16string name;
    // A null part counts as empty, so a tween with no variant is matched on its family alone.
    for (KestromString* part : {family, variant})
        if (part != nullptr)
            for (int32_t i = 0; i < part->length; ++i)
                name.push_back(char16_t(part->chars[i]));
    // A shorter name cannot start with the kind, and this check also keeps the copy below within
    // the name. For the name "tintend", the kinds "TINT" and "tinte" match and "tintends" does
    // not. An empty kind matches every name.
    if (name.size() < size_t(kind->length))
        return false;
    KestromString* lowered = ManagedToLowerInvariant(kind);
    KestromString* start = KestromAllocateString(kind->length);
    // Characters are UTF-16 units of two bytes, hence the doubled length.
    std::memcpy(start->chars, name.data(), size_t(kind->length) * 2);
    return ManagedTextEquals(ManagedToLowerInvariant(start), lowered);
}

// The operation on the object's tweens, then with children on each child in turn.
void OnObject(GameObject* target, bool withChildren, const std::function<void(TweenEngine*)>& act)
{
    RequireObject(target);
    // The tweens are gathered into an array first, so an operation that removes components does
    // not shift the ones still to be visited.
    ManagedArray<TweenEngine*>* tweens = target->GetComponentsArray<TweenEngine>();
    for (uint64_t i = 0; i < tweens->Length(); ++i)
        act(tweens->Elements()[i]);
    if (!withChildren)
        return;
    // Each child is visited with the flag still true, so the walk reaches every generation below
    // the target.
    Transform::ChildEnumerator* children = target->get_transform()->GetEnumerator();
    while (children->MoveNext())
        OnObject(static_cast<Transform*>(children->get_Current())->get_gameObject(), true, act);
}

// Relies on the subject that Launch puts into a table before listing it; an entry of another type
// raises.
GameObject* SubjectOf(KestromObject* entry)
{
    auto* table = static_cast<ManagedHashtable*>(ManagedCastOrRaise(entry, ManagedHashtable::ManagedClass()));
    return static_cast<GameObject*>(ManagedCastOrRaise(table->get_Item(kSubject), ManagedClassOf<GameObject>()));
}

// The subjects of the listed tables, one per table, in list order: stopping changes the list.
ManagedArrayList* ListedSubjects()
{
    // An object with three listed tables appears three times, so an operation run through
    // ForEachSubject is repeated on it and has to allow for that.
    ManagedArrayList* list = TweenEngine::RunningList();
    ManagedArrayList* subjects = ManagedArrayList::New();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        subjects->Add(SubjectOf(list->get_Item(i)));
    return subjects;
}

template <class Act> void ForEachSubject(Act act)
{
    ManagedArrayList* subjects = ListedSubjects();
    for (int32_t i = 0; i < subjects->get_Count(); ++i)
        act(static_cast<GameObject*>(subjects->get_Item(i)));
}

// The null check runs when the filter is made, so a null kind raises even if the object has no
// tweens. The member pointer lets stopping, pausing and resuming share one filter.
std::function<void(TweenEngine*)> IfKind(KestromString* kind, void (TweenEngine::*act)())
{
    RequireObject(kind);
    return [kind, act](TweenEngine* tween)
    {
        if (tween->KindMatches(kind))
            (tween->*act)();
    };
}
} // namespace

// Matches on the component's own family and variant, while CountAllByKind reads them from the
// listed tables.
bool TweenEngine::KindMatches(KestromString* kind)
{
    return KindNameMatches(family, variant, kind);
}

void TweenEngine::Pause()
{
    // A tween already paused keeps what it has: its delay was cut when it was paused.
    if (paused)
        return;
    if (startDelay > 0.0f)
    {
        // Keeps only the rest of the wait: a delay of 3 begun at time 10 and paused at 11 leaves
        // 2. The waiting coroutine is stopped by name, or it would run on during the pause.
        startDelay -= Time::get_time() - delayStartTime;
        StopCoroutine(KestromStringFromUTF8(kWaitStartDelay));
    }
    paused = true;
    // The flag is already set at this point, so code that runs on disabling sees a paused tween.
    set_enabled(false);
}

// Only enables the component; paused and the remaining delay are left as they are here.
void TweenEngine::Resume()
{
    set_enabled(true);
}

// Counts listed tables, whereas CountOnObject counts the components on one object.
int32_t TweenEngine::CountAll()
{
    return RunningList()->get_Count();
}

int32_t TweenEngine::CountAllByKind(KestromString* kind)
{
    ManagedArrayList* list = RunningList();
    int32_t count = 0;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto* table =
            static_cast<ManagedHashtable*>(ManagedCastOrRaise(list->get_Item(i), ManagedHashtable::ManagedClass()));
        count += KindNameMatches(ReadText(table, kFamily), ReadText(table, kVariant), kind) ? 1 : 0;
    }
    return count;
}

int32_t TweenEngine::CountOnObject(GameObject* target)
{
    RequireObject(target);
    return int32_t(target->GetComponentsArray<TweenEngine>()->Length());
}

int32_t TweenEngine::CountOnObjectByKind(GameObject* target, KestromString* kind)
{
    int32_t count = 0;
    OnObject(target, false, [&](TweenEngine* tween) { count += tween->KindMatches(kind) ? 1 : 0; });
    return count;
}

void TweenEngine::StopAll()
{
    ForEachSubject([&](GameObject* subject) { StopOnObject(subject); });
    // Empties the list of whatever tables remain once each subject's tweens have been retired.
    RunningList()->Clear();
}

void TweenEngine::StopOnObject(GameObject* target)
{
    StopOnObject(target, false);
}

void TweenEngine::StopOnObject(GameObject* target, bool withChildren)
{
    OnObject(target, withChildren, [](TweenEngine* tween) { tween->Retire(); });
}

// Works from the collected subjects, so tables may leave the list while tweens are being retired.
void TweenEngine::StopAllByKind(KestromString* kind)
{
    ForEachSubject([&](GameObject* subject) { StopOnObjectByKind(subject, kind); });
}

void TweenEngine::StopOnObjectByKind(GameObject* target, KestromString* kind)
{
    StopOnObjectByKind(target, kind, false);
}

void TweenEngine::StopOnObjectByKind(GameObject* target, KestromString* kind, bool withChildren)
{
    OnObject(target, withChildren, IfKind(kind, &TweenEngine::Retire));
}

void TweenEngine::StopAllByLabel(KestromString* label)
{
    ForEachSubject([&](GameObject* subject) { StopOnObjectByLabel(subject, label); });
}

void TweenEngine::StopOnObjectByLabel(GameObject* target, KestromString* label)
{
    StopOnObjectByLabel(target, label, false);
}

void TweenEngine::StopOnObjectByLabel(GameObject* target, KestromString* label, bool withChildren)
{
    // A label has to match as a whole and in the same letter case, unlike a kind, which matches as
    // a lower-cased prefix.
    OnObject(target, withChildren,
             [label](TweenEngine* tween)
             {
                 if (ManagedTextEquals(tween->label, label))
                     tween->Retire();
             });
}

// Walks the list itself, not a copy, so it depends on pausing leaving the list unchanged. An
// object with two listed tables is visited twice; without the early return in Pause, a delay of 3
// with 1 elapsed would be cut to 2 and then to 1.
void TweenEngine::PauseAll()
{
    ManagedArrayList* list = RunningList();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        PauseOnObject(SubjectOf(list->get_Item(i)));
}

void TweenEngine::PauseAllByKind(KestromString* kind)
{
    ForEachSubject([&](GameObject* subject) { PauseOnObjectByKind(subject, kind); });
}

void TweenEngine::PauseOnObject(GameObject* target)
{
    PauseOnObject(target, false);
}

void TweenEngine::PauseOnObject(GameObject* target, bool withChildren)
{
    OnObject(target, withChildren, [](TweenEngine* tween) { tween->Pause(); });
}

void TweenEngine::PauseOnObjectByKind(GameObject* target, KestromString* kind)
{
    PauseOnObjectByKind(target, kind, false);
}

void TweenEngine::PauseOnObjectByKind(GameObject* target, KestromString* kind, bool withChildren)
{
    OnObject(target, withChildren, IfKind(kind, &TweenEngine::Pause));
}

// Also walks the list itself, and a repeated visit to an object just enables its tweens again.
void TweenEngine::ResumeAll()
{
    ManagedArrayList* list = RunningList();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        ResumeOnObject(SubjectOf(list->get_Item(i)));
}

void TweenEngine::ResumeAllByKind(KestromString* kind)
{
    ForEachSubject([&](GameObject* subject) { ResumeOnObjectByKind(subject, kind); });
}

void TweenEngine::ResumeOnObject(GameObject* target)
{
    ResumeOnObject(target, false);
}

void TweenEngine::ResumeOnObject(GameObject* target, bool withChildren)
{
    OnObject(target, withChildren, [](TweenEngine* tween) { tween->Resume(); });
}

// Without the flag only the object itself is resumed, so tweens paused together with their
// children need the overload below with true.
void TweenEngine::ResumeOnObjectByKind(GameObject* target, KestromString* kind)
{
    ResumeOnObjectByKind(target, kind, false);
}

void TweenEngine::ResumeOnObjectByKind(GameObject* target, KestromString* kind, bool withChildren)
{
    OnObject(target, withChildren, IfKind(kind, &TweenEngine::Resume));
}
