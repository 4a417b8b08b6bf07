// The tween event component: saving and loading its arguments as typed lists, and playing the
// kind's launcher. Beyond the plain design: every saved slot and index is checked against its list
// before use (scene data is outside input), a list that cannot be read is logged by its key and
// nothing is kept, a refused save changes nothing, and a stop cancels a launch still waiting.
#include "Game/Plugins/Tween/TweenEventComponent.h"

#include <string>
#include <vector>

#include "Game/Plugins/Tween/PluginsImage.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Plugins/Tween/TweenParameterTypes.h"
#include "Game/Plugins/Tween/TweenPath.h"
#include "Game/Plugins/Tween/TweenTable.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Drawing.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;
// Keeps a component's tween arguments in two shapes: a hash table for callers and flat typed lists
// for the saved scene. Setting the table fills the lists and the cache, and the first read after a
// load rebuilds the table from the lists. Play starts a coroutine that waits out the delay and
// then hands a labelled copy of the table to the launcher picked by the kind number. That number
// also decides each key's value type, both when saving and when loading, so lists saved under one
// kind must be read under the same kind. The label and the stop count tie a launch to the Stop
// that ends it.
typedef TweenValueType V;

namespace
{
// These three words are stored in the saved forms and compared again on load. If one is changed,
// arguments saved with the old word match no form and are left out of the loaded table without a
// log line.
const char kVectorForm[] = "vectorform";
const char kTransformForm[] = "transformform";
const char kNameForm[] = "nameform";
const char kEventIconName[] = "TweenEventIcon.png";
const char kBadKindMessage[] = "TweenEventComponent: no tween kind ";
const char kNoEventMessage1[] = "TweenEventComponent: no event named '";
const char kNoEventMessage2[] = "' on '";
const char kNoEventMessage3[] = "'.";
// Used as a printf format with the key as its one argument, so it must keep exactly one %s.
const char kUnreadableMessage[] = "TweenEventComponent: the saved argument '%s' cannot be read; nothing was loaded.";

// The position in this list is the number registered for the name in the managed enum, and it also
// indexes the launcher table. Both must follow the order of TweenEventKind: TravelToEnd stands at
// position 17 here, and entry 17 of the launchers is StartTransformTweenA. A name added in the
// middle renumbers those after it, and with them the meaning of kinds already stored.
const char* const kKindNames[kTweenEventKindCount] = {
    "SoundReturn",  "SoundToEnd",   "SoundFollow",     "ScreenFadeReturn",  "ScreenFadeToEnd", "TintReturn",
    "TintToEnd",    "TintFollow",   "FadeReturn",      "FadeToEnd",         "FadeFollow",      "FaceReturn",
    "FaceToEnd",    "FaceFollow",   "TravelOffset",    "TravelMultiple",    "TravelReturn",    "TravelToEnd",
    "TravelFollow", "KickLocation", "KickOrientation", "KickSize",          "TurnOffset",      "TurnMultiple",
    "TurnReturn",   "TurnToEnd",    "TurnFollow",      "SizeOffset",        "SizeMultiple",    "SizeReturn",
    "SizeToEnd",    "SizeFollow",   "JitterLocation",  "JitterOrientation", "JitterSize",      "PlayClip"};

// One common signature lets a launch be a single indexed call. The lambdas fit functions to it
// where needed, such as the screen fades that drop the target. An entry left off the end of the
// table would compile as a null pointer and be called for the last kind, while an extra one would
// not compile.
typedef void (*TableLauncher)(GameObject*, ManagedHashtable*);
// By kind; the screen fades take no target.
const TableLauncher kLaunchers[kTweenEventKindCount] = {
    &TweenEngine::StartSoundReturn,
    &TweenEngine::StartSoundToEnd,
    [](GameObject* target, ManagedHashtable* table) { TweenEngine::FollowSound(target, table); },
    [](GameObject*, ManagedHashtable* table) { TweenEngine::StartScreenFadeReturn(table); },
    [](GameObject*, ManagedHashtable* table) { TweenEngine::StartScreenFadeToEnd(table); },
    &TweenEngine::StartTintReturn,
    &TweenEngine::StartTintToEnd,
    [](GameObject* target, ManagedHashtable* table) { TweenEngine::FollowTint(target, table); },
    &TweenEngine::StartFadeReturn,
    &TweenEngine::StartFadeToEnd,
    [](GameObject* target, ManagedHashtable* table) { TweenEngine::FollowOpacity(target, table); },
    &TweenEngine::StartFaceReturn,
    &TweenEngine::StartFaceToEnd,
    [](GameObject* target, ManagedHashtable* table) { TweenEngine::FollowFace(target, table); },
    &TweenEngine::StartTravelOffset,
    &TweenEngine::StartTravelMultiple,
    &TweenEngine::StartTravelReturn,
    &TweenEngine::StartTransformTweenA,
    [](GameObject* target, ManagedHashtable* table) { TweenEngine::FollowTravel(target, table); },
    &TweenEngine::StartKickLocation,
    &TweenEngine::StartKickOrientation,
    &TweenEngine::StartTweenA,
    &TweenEngine::StartTurnOffset,
    &TweenEngine::StartTurnMultiple,
    &TweenEngine::StartTurnReturn,
    &TweenEngine::StartTransformTweenC,
    [](GameObject* target, ManagedHashtable* table) { TweenEngine::FollowTurn(target, table); },
    &TweenEngine::StartSizeOffset,
    &TweenEngine::StartSizeMultiple,
    &TweenEngine::StartSizeReturn,
    &TweenEngine::StartTransformTweenB,
    [](GameObject* target, ManagedHashtable* table) { TweenEngine::FollowSize(target, table); },
    &TweenEngine::StartTweenB,
    &TweenEngine::StartJitterOrientation,
    &TweenEngine::StartJitterSize,
    &TweenEngine::StartPlayClip,
};

KestromString* Text(const char* text)
{
    return KestromStringFromUTF8(text);
}

// The lists a save fills before they replace the saved fields.
struct SavedLists
{
    // Keys, slots and forms run in parallel, with one entry in each per saved argument. The slot
    // is a position in the list for that argument's type, not in the keys: a float, a bool and
    // another float get slots 0, 0 and 1.
    ManagedArrayList* keys = ManagedArrayList::New();
    std::vector<int32_t> slots;
    ManagedArrayList* forms = ManagedArrayList::New();
    std::vector<float> floats;
    std::vector<bool> bools;
    ManagedArrayList* texts = ManagedArrayList::New();
    // Holds single vectors and the points of vector routes together, so a slot here is not a count
    // of vector arguments. The transforms list is shared between single values and routes in the
    // same way.
    std::vector<Vector3> vectors;
    std::vector<Color> colors;
    std::vector<Space> spaces;
    std::vector<TweenCurve> curves;
    std::vector<TweenRepeat> repeats;
    ManagedArrayList* gameObjects = ManagedArrayList::New();
    ManagedArrayList* transforms = ManagedArrayList::New();
    ManagedArrayList* clips = ManagedArrayList::New();
    ManagedArrayList* sources = ManagedArrayList::New();
    // Each item is a RouteIndexList whose numbers point into the vectors list, or into the
    // transforms list for the transform routes.
    ManagedArrayList* vectorRoutes = ManagedArrayList::New();
    ManagedArrayList* transformRoutes = ManagedArrayList::New();

    // Call it once per argument, after the value is in its own list, because the callers take the
    // slot from the list's new size. A null form means the argument's type alone tells which list
    // to read.
    void Entry(KestromObject* key, int32_t slot, const char* form)
    {
        keys->Add(key);
        slots.push_back(slot);
        forms->Add(form != nullptr ? ManagedStringObject(Text(form)) : nullptr);
    }
    // The new value is the last one, so its slot is the size less one: the third float gets slot
    // 2.
    template <class T> void Value(KestromObject* key, std::vector<T>& list, KestromObject* value)
    {
        list.push_back(ManagedUnbox<T>(value));
        Entry(key, int32_t(list.size()) - 1, nullptr);
    }
    void Reference(KestromObject* key, ManagedArrayList* list, KestromObject* value, KestromClass* klass,
                   const char* form = nullptr)
    {
        // The class is checked here, before the entry is made, because ArrayOf later casts these
        // items without a check.
        list->Add(ManagedCastOrRaise(value, klass));
        Entry(key, list->get_Count() - 1, form);
    }
    // Saves a route as indices instead of points. The callback must append the point to the shared
    // list and return its position. With two vectors already saved, a three-point route adds its
    // points at 2, 3 and 4 and stores those numbers, and the key's slot is then the place of that
    // index list among the routes. A route with no points is stored as an empty index list.
    template <class E, class Add>
    void Route(KestromObject* key, ManagedArray<E>* points, ManagedArrayList* routes, const char* form, Add add)
    {
        RouteIndexList* route = RouteIndexList::New(int32_t(points->Length()));
        for (uint64_t j = 0; j < points->Length(); ++j)
            route->indices->Elements()[j] = add(points->Elements()[j]);
        routes->Add(route);
        Entry(key, routes->get_Count() - 1, form);
    }
};

// Copies plain values into a managed array of the same length, so positions and therefore slots
// stay as they were. An empty list gives an array of length zero, not null.
template <class T> ManagedArray<T>* ArrayOf(const std::vector<T>& values)
{
    ManagedArray<T>* array = ManagedArray<T>::New(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        array->Elements()[i] = values[i];
    return array;
}
// std::vector<bool> packs its values as bits, and reading one gives a proxy that turns into a bool
// on assignment. Being no template, this overload is the one chosen for bool lists.
ManagedArray<bool>* ArrayOf(const std::vector<bool>& values)
{
    ManagedArray<bool>* array = ManagedArray<bool>::New(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        array->Elements()[i] = values[i];
    return array;
}
// Used for keys, forms and texts. The order must not change, since keys and forms are matched by
// position and texts are found by slot.
ManagedArray<KestromString*>* TextsOf(ManagedArrayList* list)
{
    ManagedArray<KestromString*>* array = ManagedArray<KestromString*>::New(uint64_t(list->get_Count()));
    for (int32_t i = 0; i < list->get_Count(); ++i)
        array->Elements()[i] = ManagedAsString(list->get_Item(i));
    return array;
}
// The cast is unchecked, so the list may hold only objects of the named class. SavedLists sees to
// that: single references pass a class check, and route lists receive only RouteIndexList objects.
template <class T> ManagedArray<T*>* ArrayOf(ManagedArrayList* list)
{
    ManagedArray<T*>* array = ManagedArray<T*>::New(uint64_t(list->get_Count()));
    for (int32_t i = 0; i < list->get_Count(); ++i)
        array->Elements()[i] = static_cast<T*>(list->get_Item(i));
    return array;
}

// A saved list's entry at a position the scene gave; outside the list (or no list) it cannot be read.
struct Unreadable
{
};
template <class E> E At(ManagedArray<E>* list, int64_t at)
{
    // For a list of three, positions 0 to 2 are read and 3 or -1 throws. Only the position is
    // judged: a null reference stored inside the list is returned as it stands. The wide signed
    // type holds both the 32-bit slots and the loop index over the keys.
    if (list == nullptr || at < 0 || uint64_t(at) >= list->Length())
        throw Unreadable{};
    return list->Elements()[at];
}

// Null becomes empty text, which lets messages and labels be built from a missing key or name.
std::string Utf8(KestromString* text)
{
    return text != nullptr ? KestromStringToUTF8(text) : std::string();
}

// 32 hexadecimal digits from the engine's generator: labels stay apart, and a seeded run repeats.
KestromString* NewGuidText()
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int32_t i = 0; i < 32; ++i)
    {
        // A dash goes in before digits 8, 12, 16 and 20, giving groups of 8, 4, 4, 4 and 12
        // digits, 36 characters in all.
        if (i == 8 || i == 12 || i == 16 || i == 20)
            text += '-';
        // The index has to stay within 0 to 15, since kDigits[16] is the string's terminator. Each
        // label takes 32 draws from the engine's generator, so a launch also moves on the sequence
        // other users of Random see.
        text += kDigits[Random::Range(0, 16)];
    }
    return Text(text.c_str());
}

// An enumerator written by hand as a small state machine. The step number tells the first call
// from the one after the wait, and the stop count is the component's count at the time the routine
// was made.
struct LaunchRoutine : KestromObject
{
    TweenEventComponent* m_Component;
    int32_t m_Step;
    int32_t m_StopCount;
    KestromObject* m_Current;

    static KestromClass* ManagedClass();
    KestromObject* get_Current() { return m_Current; }
    void Reset() {}
    bool MoveNext()
    {
        const int32_t step = m_Step++;
        m_Current = nullptr;
        // Only the first call can wait. With a delay of 2 it hands out a two-second wait and
        // returns true, and the next call launches. With a delay of zero or below, the first call
        // goes straight on to the launch.
        if (step == 0 && m_Component->delay > 0.0f)
        {
            m_Current = WaitForSeconds::New(m_Component->delay);
            return true;
        }
        // Compared after the wait, so a Stop made meanwhile is noticed: the counts differ and the
        // routine ends without launching. Returning false ends the enumeration, and the routine
        // must not be advanced again, as another call would reach this test and could launch
        // twice.
        if (m_Component->stopCount == m_StopCount)
            m_Component->LaunchNow();
        return false;
    }
};

KestromClass* LaunchRoutine::ManagedClass()
{
    // Built on the first call and kept. It implements the managed IEnumerator interface, which is
    // what allows RunDelayed to hand the object over as an enumerator; MoveNext, get_Current and
    // Reset are the members that interface asks for.
    static KestromClass* s_Class =
        ManagedClassDefinition<LaunchRoutine>(ManagedClassOf<TweenEventComponent>(), "LaunchRoutine", nullptr)
            .Field<&LaunchRoutine::m_Component>("m_Component", kKestromFieldPrivate)
            .Field<&LaunchRoutine::m_Step>("m_Step", kKestromFieldPrivate)
            .Field<&LaunchRoutine::m_StopCount>("m_StopCount", kKestromFieldPrivate)
            .Field<&LaunchRoutine::m_Current>("m_Current", kKestromFieldPrivate)
            .Method<&LaunchRoutine::MoveNext>("MoveNext")
            .Method<&LaunchRoutine::get_Current>("get_Current")
            .Method<&LaunchRoutine::Reset>("Reset")
            .Implementing(KestromCorlib().ienumerator)
            .Done();
    return s_Class;
}
} // namespace

KestromClass* TweenEventKindClass()
{
    // The initializer runs once, so the enum is defined and its values added a single time however
    // often the class is asked for.
    static KestromClass* s_Class = []
    {
        KestromClass* klass = KestromDefineEnum(GamePluginsImage(), "", "TweenEventKind", KestromCorlib().int32Class);
        for (int32_t i = 0; i < kTweenEventKindCount; ++i)
            KestromAddEnumValue(klass, kKindNames[i], i);
        return klass;
    }();
    return s_Class;
}

KestromClass* RouteIndexList::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<RouteIndexList>(GamePluginsImage(), "", "RouteIndexList", nullptr, 0, 0x102001)
            .Field<&RouteIndexList::indices>("indices")
            .Done();
    return s_Class;
}

// The indices array is made at its full length here, and the caller must then fill every element.
RouteIndexList* RouteIndexList::New(int32_t count)
{
    auto* list = static_cast<RouteIndexList*>(KestromAllocateObject(ManagedClass()));
    list->indices = ManagedArray<int32_t>::New(uint64_t(count));
    return list;
}

// Registered as the managed constructor. The saved lists are not set here, and LoadArguments reads
// missing keys as an empty table, so a new component can be played without arguments being set
// first.
void TweenEventComponent::Construct()
{
    eventName = Text("");
    playOnStart = true;
    delay = 0.0f;
    kind = int32_t(TweenEventKind::TravelToEnd);
    showIcon = true;
}

ManagedHashtable* TweenEventComponent::get_Arguments()
{
    // A failed load returns null, which is not kept, so the next call reads the lists again and
    // logs again. On success the caller gets the cached table itself: changes made to it reach
    // later launches but not the saved lists, which only set_Arguments writes.
    if (argumentCache == nullptr)
        argumentCache = LoadArguments();
    return argumentCache;
}

void TweenEventComponent::set_Arguments(ManagedHashtable* value)
{
    // Saving comes first so that an exception leaves the old cache in place, still in agreement
    // with the old lists.
    SaveArguments(value);
    argumentCache = value;
}

void TweenEventComponent::SaveArguments(ManagedHashtable* table)
{
    if (table == nullptr)
        KestromThrowCorlib("NullReferenceException", "No arguments to save.");
    // Everything is gathered in these local lists. An exception for any argument leaves through
    // the loop before a saved field has been assigned.
    SavedLists lists;
    for (int32_t i = 0; i < table->get_Count(); ++i)
    {
        KestromObject* key = table->KeyAt(i);
        KestromObject* value = table->ValueAt(i);
        KestromString* keyText = ManagedAsString(key);
        // The type comes from the kind and the key, not from the value's own class. LoadArguments
        // goes by kind and key too, so the type itself need not be saved.
        switch (TweenParameterTypes::Lookup(kind, Utf8(keyText)))
        {
        case V::Float:
            lists.Value(key, lists.floats, value);
            break;
        case V::Bool:
        {
            lists.bools.push_back(ManagedUnbox<bool>(value));
            lists.Entry(key, int32_t(lists.bools.size()) - 1, nullptr);
            break;
        }
        case V::Text:
            lists.Reference(key, lists.texts, value, KestromCorlib().stringClass);
            break;
        case V::Vector3:
            lists.Value(key, lists.vectors, value);
            break;
        case V::Color:
            lists.Value(key, lists.colors, value);
            break;
        case V::Space:
            lists.Value(key, lists.spaces, value);
            break;
        case V::TweenCurve:
            lists.Value(key, lists.curves, value);
            break;
        case V::TweenRepeat:
            lists.Value(key, lists.repeats, value);
            break;
        case V::GameObject:
            lists.Reference(key, lists.gameObjects, value, ManagedClassOf<GameObject>());
            break;
        case V::AudioClip:
            lists.Reference(key, lists.clips, value, ManagedClassOf<OrvixEngine::Object>());
            break;
        case V::AudioSource:
            lists.Reference(key, lists.sources, value, ManagedClassOf<OrvixEngine::Object>());
            break;
        case V::Vector3OrTransform:
            // The key allows two types, so the form records which list the slot belongs to. A null
            // value has no class to look at and takes the transform branch, since a null cannot be
            // unboxed as a vector.
            if (value != nullptr && value->klass != ManagedClassOf<Transform>())
            {
                lists.vectors.push_back(ManagedUnbox<Vector3>(value));
                lists.Entry(key, int32_t(lists.vectors.size()) - 1, kVectorForm);
            }
            else
                lists.Reference(key, lists.transforms, value, ManagedClassOf<Transform>(), kTransformForm);
            break;
        case V::RouteValue:
            // Tested ahead of the casts below, which tell the three kinds of route apart: an array
            // of vectors, an array of transforms, or the name of a path.
            if (value == nullptr)
                KestromThrowCorlib("NullReferenceException", "A saved route is null.");
            if (ManagedArray<Vector3>* points = ManagedAsArray<Vector3>(value))
                lists.Route(key, points, lists.vectorRoutes, kVectorForm,
                            [&](Vector3 point)
                            {
                                lists.vectors.push_back(point);
                                return int32_t(lists.vectors.size()) - 1;
                            });
            else if (ManagedArray<Transform*>* transforms = ManagedAsArray<Transform*>(value, true))
                lists.Route(key, transforms, lists.transformRoutes, kTransformForm,
                            [&](Transform* point)
                            {
                                lists.transforms->Add(point);
                                return lists.transforms->get_Count() - 1;
                            });
            else if (ManagedAsString(value) != nullptr)
                lists.Reference(key, lists.texts, value, KestromCorlib().stringClass, kNameForm);
            break;
        }
    }
    // Reached only when the loop has finished without an exception. All lists are replaced
    // together, because the new slots make sense only against the new lists.
    savedKeys = TextsOf(lists.keys);
    savedSlots = ArrayOf(lists.slots);
    savedForms = TextsOf(lists.forms);
    savedInts = ManagedArray<int32_t>::New(0);
    savedFloats = ArrayOf(lists.floats);
    savedBools = ArrayOf(lists.bools);
    savedTexts = TextsOf(lists.texts);
    savedVectors = ArrayOf(lists.vectors);
    savedColors = ArrayOf(lists.colors);
    savedSpaces = ArrayOf(lists.spaces);
    savedCurves = ArrayOf(lists.curves);
    savedRepeats = ArrayOf(lists.repeats);
    savedGameObjects = ArrayOf<GameObject>(lists.gameObjects);
    savedTransforms = ArrayOf<Transform>(lists.transforms);
    savedClips = ArrayOf<OrvixEngine::Object>(lists.clips);
    savedSources = ArrayOf<OrvixEngine::Object>(lists.sources);
    savedVectorRoutes = ArrayOf<RouteIndexList>(lists.vectorRoutes);
    savedTransformRoutes = ArrayOf<RouteIndexList>(lists.transformRoutes);
}

ManagedHashtable* TweenEventComponent::LoadArguments()
{
    ManagedHashtable* table = ManagedHashtable::New(0);
    // No keys means nothing was ever saved. That gives an empty table, while null is kept for a
    // failed read.
    if (savedKeys == nullptr)
        return table;
    for (uint64_t i = 0; i < savedKeys->Length(); ++i)
    {
        KestromString* key = savedKeys->Elements()[i];
        try
        {
            if (key == nullptr)
                throw Unreadable{};
            // For an unknown kind the reference binds to an empty temporary map, which C++ keeps
            // alive as long as the reference. No key is then found, so the first saved key makes
            // the load fail.
            const std::map<std::string, TweenValueType>& parameters = TweenParameterTypes::ByKind().count(kind) != 0
                                                                          ? TweenParameterTypes::ByKind().at(kind)
                                                                          : std::map<std::string, TweenValueType>();
            const auto type = parameters.find(Utf8(key));
            if (type == parameters.end())
                throw Unreadable{};
            // A slot list shorter than the keys fails here. A missing form is let through as null,
            // because most types need none.
            const int32_t slot = At(savedSlots, int64_t(i));
            KestromString* form =
                savedForms != nullptr && i < savedForms->Length() ? savedForms->Elements()[i] : nullptr;
            const bool vectorForm = form != nullptr && ManagedTextEquals(form, kVectorForm);
            const bool transformForm = form != nullptr && ManagedTextEquals(form, kTransformForm);
            KestromObject* value = nullptr;
            // Cleared when a value that needs a form has none, or an unfamiliar one. That argument
            // is then skipped and the others still load, unlike a bad slot, which ends the whole
            // load.
            bool keep = true;
            switch (type->second)
            {
            case V::Float:
                value = ManagedBox(At(savedFloats, slot));
                break;
            case V::Bool:
                value = ManagedBox(At(savedBools, slot));
                break;
            case V::Text:
                value = ManagedStringObject(At(savedTexts, slot));
                break;
            case V::Vector3:
                value = ManagedBox(At(savedVectors, slot));
                break;
            case V::Color:
                value = ManagedBox(At(savedColors, slot));
                break;
            case V::Space:
                value = ManagedBox(At(savedSpaces, slot));
                break;
            case V::TweenCurve:
                value = ManagedBox(At(savedCurves, slot));
                break;
            case V::TweenRepeat:
                value = ManagedBox(At(savedRepeats, slot));
                break;
            case V::GameObject:
                value = At(savedGameObjects, slot);
                break;
            case V::AudioClip:
                value = At(savedClips, slot);
                break;
            case V::AudioSource:
                value = At(savedSources, slot);
                break;
            case V::Vector3OrTransform:
                if (vectorForm)
                    value = ManagedBox(At(savedVectors, slot));
                else if (transformForm)
                    value = At(savedTransforms, slot);
                else
                    keep = false;
                break;
            case V::RouteValue:
                if (vectorForm || transformForm)
                {
                    // The slot picks the index list, and each index in it picks a point, so there
                    // are two levels to check. With indices 2, 3 and 4 and only four saved
                    // vectors, the third point throws and the whole load is given up.
                    RouteIndexList* route = At(vectorForm ? savedVectorRoutes : savedTransformRoutes, slot);
                    if (route == nullptr || route->indices == nullptr)
                        throw Unreadable{};
                    const uint64_t n = route->indices->Length();
                    if (vectorForm)
                    {
                        ManagedArray<Vector3>* points = ManagedArray<Vector3>::New(n);
                        for (uint64_t j = 0; j < n; ++j)
                            points->Elements()[j] = At(savedVectors, route->indices->Elements()[j]);
                        value = ManagedArrayObject(points);
                    }
                    else
                    {
                        ManagedArray<Transform*>* points = ManagedArray<Transform*>::New(n);
                        for (uint64_t j = 0; j < n; ++j)
                            points->Elements()[j] = At(savedTransforms, route->indices->Elements()[j]);
                        value = ManagedArrayObject(points);
                    }
                }
                else if (form != nullptr && ManagedTextEquals(form, kNameForm))
                    value = ManagedStringObject(At(savedTexts, slot));
                else
                    keep = false;
                break;
            }
            // If the lists hold a key twice, the first entry wins and later ones are passed over.
            // Their slots have still been checked by then.
            if (keep && !table->ContainsKey(ManagedStringObject(key)))
                table->Add(ManagedStringObject(key), value);
        }
        catch (const Unreadable&)
        {
            // snprintf cuts a message that is too long for the buffer, so a long key from the
            // scene cannot write past its end.
            char message[256];
            std::snprintf(message, sizeof(message), kUnreadableMessage, Utf8(key).c_str());
            TweenTable::LogError(message);
            return nullptr;
        }
    }
    return table;
}

// Registered under the managed name Start, the message the engine sends to a behaviour before its
// first frame.
void TweenEventComponent::AutoPlay()
{
    if (playOnStart)
        Play();
}

void TweenEventComponent::Play()
{
    // The label is filled by LaunchNow and emptied by Stop, so it shows that an earlier launch may
    // still be running. Stopping must come before RunDelayed, which copies the stop count: the
    // other way round, the new routine would hold an old count and never launch.
    if (tweenLabel != nullptr && tweenLabel->length > 0)
        Stop();
    stopped = false;
    StartCoroutine(RunDelayed());
}

void TweenEventComponent::Stop()
{
    // The label has to be used before it is cleared, as it is what finds this component's own
    // tweens among others on the same object.
    TweenEngine::StopOnObjectByLabel(get_gameObject(), tweenLabel);
    tweenLabel = Text("");
    stopped = true;
    // A count is needed because Play sets the stopped flag back to false. Say a routine starts at
    // count 0, Stop makes it 1, and a second Play starts a routine at 1: when the first wakes it
    // sees 1 against its 0 and ends, while the second launches.
    ++stopCount;
}

// Sets the component and the current stop count only. The step is not set here, and MoveNext
// relies on a new object starting at step zero.
ManagedEnumerator* TweenEventComponent::RunDelayed()
{
    auto* routine = static_cast<LaunchRoutine*>(KestromAllocateObject(LaunchRoutine::ManagedClass()));
    routine->m_Component = this;
    routine->m_StopCount = stopCount;
    return static_cast<ManagedEnumerator*>(static_cast<KestromObject*>(routine));
}

void TweenEventComponent::LaunchNow()
{
    // The kind is a plain stored integer and indexes the launcher table below, so it is checked
    // before anything else is done.
    if (kind < 0 || kind >= kTweenEventKindCount)
        KestromThrowCorlib("ArgumentException", (std::string(kBadKindMessage) + std::to_string(kind)).c_str());
    ManagedHashtable* arguments = get_Arguments();
    // The load has already logged why it failed, so the launch just ends.
    if (arguments == nullptr)
        return;
    // The launcher gets a copy because the route may be replaced and a label is added. Neither
    // must show up in the cached arguments, where the path's name is needed again for the next
    // launch.
    ManagedHashtable* table = ManagedHashtable::New(arguments->get_Count());
    for (int32_t i = 0; i < arguments->get_Count(); ++i)
    {
        KestromObject* value = arguments->ValueAt(i);
        KestromString* key = ManagedAsString(arguments->KeyAt(i));
        if (key != nullptr && ManagedTextEquals(key, TweenKeys::kRoute))
        {
            if (value == nullptr)
                KestromThrowCorlib("NullReferenceException", "A route is null.");
            // A route given as text is swapped for the points of the path with that name. A route
            // that is already an array goes through as it is.
            if (KestromString* name = ManagedAsString(value))
                value = ManagedArrayObject(TweenPath::GetPath(name));
        }
        table->Add(arguments->KeyAt(i), value);
    }
    const bool named = eventName != nullptr && eventName->length > 0;
    // An event named Open gets a label such as Open- followed by the 36 characters, and an unnamed
    // one starts with the dash. The fresh ending keeps apart components that share an event name.
    // The same text goes to the launcher and stays in tweenLabel, since Stop finds the tweens by
    // it.
    tweenLabel = Text((Utf8(named ? eventName : nullptr) + "-" + Utf8(NewGuidText())).c_str());
    table->Add(ManagedStringObject(Text(TweenKeys::kLabel)), ManagedStringObject(tweenLabel));
    kLaunchers[kind](get_gameObject(), table);
}

// Registered as OnDrawGizmos, which the engine calls while drawing the editor's scene view.
void TweenEventComponent::DrawIcon()
{
    if (showIcon)
        Gizmos::DrawIcon(get_transform()->get_position(), Text(kEventIconName));
}

// Returns the first component whose event name equals the given text, in the order the object
// lists them. It does not return null: no match ends in an ArgumentException. A null name matches
// nothing, not even a component without a name, and so ends the same way.
TweenEventComponent* TweenEventComponent::FindByName(GameObject* gameObject, KestromString* name)
{
    if (gameObject == nullptr)
        KestromThrowCorlib("NullReferenceException", "No game object to look on.");
    ManagedArray<TweenEventComponent*>* components = gameObject->GetComponentsArray<TweenEventComponent>();
    for (uint64_t i = 0; components != nullptr && i < components->Length(); ++i)
        if (name != nullptr && components->Elements()[i]->eventName != nullptr &&
            ManagedTextEquals(components->Elements()[i]->eventName, name))
            return components->Elements()[i];
    const std::string message =
        std::string(kNoEventMessage1) + Utf8(name) + kNoEventMessage2 + Utf8(gameObject->get_name()) + kNoEventMessage3;
    KestromThrowCorlib("ArgumentException", message.c_str());
}

KestromClass* TweenEventComponent::ManagedClass()
{
    // The quoted names are the ones managed code sees, and some differ from the C++ ones:
    // Construct is .ctor, AutoPlay is Start and DrawIcon is OnDrawGizmos. Renaming a C++ member
    // therefore leaves the managed side alone, while changing a quoted name does not.
    static KestromClass* s_Class = ManagedClassDefinition<TweenEventComponent>(
                                       GamePluginsImage(), "", "TweenEventComponent", ManagedClassOf<MonoBehaviour>())
                                       .Field<&TweenEventComponent::eventName>("eventName")
                                       .Field<&TweenEventComponent::playOnStart>("playOnStart")
                                       .Field<&TweenEventComponent::delay>("delay")
                                       .Field<&TweenEventComponent::kind>("kind")
                                       .Field<&TweenEventComponent::showIcon>("showIcon")
                                       .Field<&TweenEventComponent::savedKeys>("savedKeys")
                                       .Field<&TweenEventComponent::savedSlots>("savedSlots")
                                       .Field<&TweenEventComponent::savedForms>("savedForms")
                                       .Field<&TweenEventComponent::savedInts>("savedInts")
                                       .Field<&TweenEventComponent::savedFloats>("savedFloats")
                                       .Field<&TweenEventComponent::savedBools>("savedBools")
                                       .Field<&TweenEventComponent::savedTexts>("savedTexts")
                                       .Field<&TweenEventComponent::savedVectors>("savedVectors")
                                       .Field<&TweenEventComponent::savedColors>("savedColors")
                                       .Field<&TweenEventComponent::savedSpaces>("savedSpaces")
                                       .Field<&TweenEventComponent::savedCurves>("savedCurves")
                                       .Field<&TweenEventComponent::savedRepeats>("savedRepeats")
                                       .Field<&TweenEventComponent::savedGameObjects>("savedGameObjects")
                                       .Field<&TweenEventComponent::savedTransforms>("savedTransforms")
                                       .Field<&TweenEventComponent::savedClips>("savedClips")
                                       .Field<&TweenEventComponent::savedSources>("savedSources")
                                       .Field<&TweenEventComponent::savedVectorRoutes>("savedVectorRoutes")
                                       .Field<&TweenEventComponent::savedTransformRoutes>("savedTransformRoutes")
                                       .Field<&TweenEventComponent::argumentCache>("argumentCache", 0x81)
                                       .Field<&TweenEventComponent::stopped>("stopped", kKestromFieldPrivate)
                                       .Field<&TweenEventComponent::tweenLabel>("tweenLabel", kKestromFieldPrivate)
                                       .Field<&TweenEventComponent::stopCount>("stopCount", kKestromFieldPrivate)
                                       .Method<&TweenEventComponent::Construct>(".ctor")
                                       .Method<&TweenEventComponent::AutoPlay>("Start")
                                       .Method<&TweenEventComponent::Play>("Play")
                                       .Method<&TweenEventComponent::Stop>("Stop")
                                       .Method<&TweenEventComponent::DrawIcon>("OnDrawGizmos")
                                       .Method<&TweenEventComponent::get_Arguments>("get_Arguments")
                                       .Method<&TweenEventComponent::set_Arguments>("set_Arguments")
                                       .Method<&TweenEventComponent::FindByName>("FindByName")
                                       .Done();
    return s_Class;
}

namespace
{
// Asks for each class once so that its definition exists before anything looks it up by name.
// LaunchRoutine is nested in the component's class and requests that class itself, so it does not
// depend on its place in this list.
const KestromImageRegistrar s_TweenEventComponentRegistrar(
    []
    {
        TweenEventKindClass();
        RouteIndexList::ManagedClass();
        TweenEventComponent::ManagedClass();
        LaunchRoutine::ManagedClass();
    });
} // namespace
