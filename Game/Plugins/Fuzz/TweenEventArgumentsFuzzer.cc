// libFuzzer target: saved argument lists of a tween event component (TweenEventRecords.h) of any
// lengths and contents are loaded; what loads is saved and loaded again, and must load equal. No
// input may crash it.
#include <cstddef>
#include <cstdint>

#include "Game/Plugins/Fuzz/TweenEventRecords.h"
#include "Game/Plugins/Tween/TweenEventComponent.h"
#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Color;
using OrvixEngine::Vector3;

namespace
{
// Passes the length along, so a zero byte inside a fuzzed text is not taken for its end here.
KestromString* Text(const std::string& text)
{
    return KestromStringFromUTF8Length(text.data(), text.size());
}

// Converts each entry with T(value): a byte becomes false for 0 and true for anything else, and an
// integer becomes a curve, repeat or space with no range check, so that odd values reach the
// loader.
template <class T, class Source> ManagedArray<T>* ArrayOf(const std::vector<Source>& values)
{
    ManagedArray<T>* array = ManagedArray<T>::New(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        array->Elements()[i] = T(values[i]);
    return array;
}

// A route of exactly seven indices becomes a null entry, which lets the input produce null routes
// without a flag of its own in the byte format; routes of six or eight indices stay as they are.
ManagedArray<RouteIndexList*>* RoutesOf(const std::vector<std::vector<int32_t>>& routes)
{
    ManagedArray<RouteIndexList*>* array = ManagedArray<RouteIndexList*>::New(routes.size());
    for (size_t i = 0; i < routes.size(); ++i)
    {
        // The list is made with the route's length first, because the loop below writes straight
        // into its index array and adds nothing.
        RouteIndexList* route = RouteIndexList::New(int32_t(routes[i].size()));
        for (size_t j = 0; j < routes[i].size(); ++j)
            route->indices->Elements()[j] = routes[i][j];
        // Some routes lose their list, as a damaged scene's would.
        array->Elements()[i] = routes[i].size() == 7 ? nullptr : route;
    }
    return array;
}

// Fills a new component from the record without making the lists agree: five keys may come with
// two slots, or a slot may point past its list. Such mismatches are what the loader is to be tried
// with, so nothing is corrected here.
TweenEventComponent* ComponentOf(const TweenEventRecord& record)
{
    auto* component = static_cast<TweenEventComponent*>(KestromAllocateObject(TweenEventComponent::ManagedClass()));
    component->kind = record.kind;
    component->savedKeys = ManagedArray<KestromString*>::New(record.keys.size());
    for (size_t i = 0; i < record.keys.size(); ++i)
        component->savedKeys->Elements()[i] = Text(record.keys[i]);
    component->savedSlots = ArrayOf<int32_t>(record.slots);
    // The form byte picks from this table: 0 stands for no form and gives a null string, 2 gives
    // "transformform", and anything from 4 up, say 9, gives the unknown form "other".
    static const char* const kForms[] = {nullptr, "vectorform", "transformform", "nameform"};
    component->savedForms = ManagedArray<KestromString*>::New(record.forms.size());
    for (size_t i = 0; i < record.forms.size(); ++i)
        component->savedForms->Elements()[i] =
            record.forms[i] < 4 ? (kForms[record.forms[i]] != nullptr ? Text(kForms[record.forms[i]]) : nullptr)
                                : Text("other");
    component->savedInts = ArrayOf<int32_t>(record.ints);
    component->savedFloats = ArrayOf<float>(record.floats);
    component->savedBools = ArrayOf<bool>(record.bools);
    component->savedTexts = ManagedArray<KestromString*>::New(record.texts.size());
    for (size_t i = 0; i < record.texts.size(); ++i)
        component->savedTexts->Elements()[i] = record.texts[i].first ? Text(record.texts[i].second) : nullptr;
    // The record keeps vectors as loose floats, three to an entry: nine floats give three vectors,
    // and entry 1 is read from floats 3, 4 and 5. Colours below work alike with four.
    component->savedVectors = ManagedArray<Vector3>::New(record.vectors.size() / 3);
    for (size_t i = 0; i < record.vectors.size() / 3; ++i)
        component->savedVectors->Elements()[i] =
            Vector3{record.vectors[3 * i], record.vectors[3 * i + 1], record.vectors[3 * i + 2]};
    component->savedColors = ManagedArray<Color>::New(record.colors.size() / 4);
    for (size_t i = 0; i < record.colors.size() / 4; ++i)
        component->savedColors->Elements()[i] =
            Color{record.colors[4 * i], record.colors[4 * i + 1], record.colors[4 * i + 2], record.colors[4 * i + 3]};
    component->savedSpaces = ArrayOf<OrvixEngine::Space>(record.spaces);
    component->savedCurves = ArrayOf<TweenCurve>(record.curves);
    component->savedRepeats = ArrayOf<TweenRepeat>(record.repeats);
    // Only the length comes from the input; the entries are not filled in. A slot can therefore be
    // in or out of range while the object it finds is null.
    component->savedGameObjects = ManagedArray<OrvixEngine::GameObject*>::New(record.gameObjects);
    component->savedTransforms = ManagedArray<OrvixEngine::Transform*>::New(record.transforms);
    // Clips and sources are left empty, so a slot that refers to either one is out of range.
    component->savedClips = ManagedArray<OrvixEngine::Object*>::New(0);
    component->savedSources = ManagedArray<OrvixEngine::Object*>::New(0);
    component->savedVectorRoutes = RoutesOf(record.vectorRoutes);
    component->savedTransformRoutes = RoutesOf(record.transformRoutes);
    return component;
}

// Two loads build separate array objects, so arrays are compared entry by entry; other values go
// to the managed equality test. A value that is an array on one side only counts as different.
bool SameValue(KestromObject* a, KestromObject* b)
{
    if (ManagedArray<Vector3>* left = ManagedAsArray<Vector3>(a))
    {
        ManagedArray<Vector3>* right = ManagedAsArray<Vector3>(b);
        if (right == nullptr || right->Length() != left->Length())
            return false;
        // Vectors are boxed so that they are compared by the same managed equality as single
        // values, not by a separate rule for arrays.
        for (uint64_t i = 0; i < left->Length(); ++i)
            if (!ManagedObjectEquals(ManagedBox(left->Elements()[i]), ManagedBox(right->Elements()[i])))
                return false;
        return true;
    }
    if (ManagedArray<OrvixEngine::Transform*>* left = ManagedAsArray<OrvixEngine::Transform*>(a, true))
    {
        ManagedArray<OrvixEngine::Transform*>* right = ManagedAsArray<OrvixEngine::Transform*>(b, true);
        if (right == nullptr || right->Length() != left->Length())
            return false;
        // Transforms are compared by identity: both loads must give the same object, or null, at
        // each place.
        for (uint64_t i = 0; i < left->Length(); ++i)
            if (left->Elements()[i] != right->Elements()[i])
                return false;
        return true;
    }
    // The pointer test comes first, so two null values are equal without asking
    // ManagedObjectEquals.
    return a == b || ManagedObjectEquals(a, b);
}

// Compares by position, so the same entries in another order count as different: saving and
// loading must keep the order too. A missing table equals nothing, not even another missing one.
bool SameTables(ManagedHashtable* a, ManagedHashtable* b)
{
    if (a == nullptr || b == nullptr || a->get_Count() != b->get_Count())
        return false;
    for (int32_t i = 0; i < a->get_Count(); ++i)
        if (!ManagedObjectEquals(a->KeyAt(i), b->KeyAt(i)) || !SameValue(a->ValueAt(i), b->ValueAt(i)))
            return false;
    return true;
}
} // namespace

// libFuzzer calls this once before the first input. Defining the managed class here keeps that
// one-time work out of the first input's run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzConsole();
    TweenEventComponent::ManagedClass();
    return 0;
}

// Loads, saves into the same component and loads again. Input that is refused at the first load or
// at the save ends the run quietly; only a list that was accepted and saved is held to the
// comparison.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TweenEventComponent* component = ComponentOf(ReadTweenEventRecord(data, size));
    ManagedHashtable* loaded = nullptr;
    try
    {
        // A null table means that the loader refused the lists, which is a proper answer to
        // damaged input.
        loaded = component->LoadArguments();
        if (loaded == nullptr)
            return 0;
        component->SaveArguments(loaded);
    }
    catch (const KestromException&)
    {
        // A table the kind cannot save (a null route) is refused; that is no fault of the reader.
        return 0;
    }
    // This second load stands outside the try block on purpose: the component has just written
    // these lists itself, so an exception here escapes and counts as a crash, as does a table that
    // differs.
    if (!SameTables(loaded, component->LoadArguments()))
        __builtin_trap();
    return 0;
}
