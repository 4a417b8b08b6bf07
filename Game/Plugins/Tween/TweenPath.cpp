/*
 * Defines the managed TweenPath class and keeps its instances in one static hashtable, keyed by
 * lower-cased name. Awake adds a path, OnDestroy takes it out, and GetPath finds it and copies its
 * points. All three go through Registry, which makes sure the class exists and creates the table
 * on first need.
 */
#include "Game/Plugins/Tween/TweenPath.h"

#include "Game/Plugins/Tween/PluginsImage.h"
#include "Game/Plugins/Tween/TweenEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
const char kNoPathMessage[] = "TweenPath: no path of that name has been registered.";
// The handle of the static field, not the table itself. It stays null until ManagedClass has run.
KestromField* s_Registry = nullptr;

// The single place where a name becomes a key, so adding, removing and finding agree: "Ramp" and
// "ramp" meet in one entry.
KestromObject* RegistryKey(KestromString* name)
{
    if (name == nullptr)
        KestromThrowCorlib("NullReferenceException", "A path needs a name.");
    return ManagedStringObject(ManagedToLowerInvariant(name));
}
} // namespace

KestromClass* TweenPath::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<TweenPath>(GamePluginsImage(), "", "TweenPath", ManagedClassOf<MonoBehaviour>())
                .Field<&TweenPath::pathName>("pathName")
                .Field<&TweenPath::pathColor>("pathColor")
                .Field<&TweenPath::points>("points")
                .Method<&TweenPath::Construct>(".ctor")
                .Method<&TweenPath::Register>("Awake")
                .Method<&TweenPath::Unregister>("OnDestroy")
                .Method<&TweenPath::DrawGizmos>("OnDrawGizmos")
                .Method<&TweenPath::GetPath>("GetPath")
                .Done();
        // The static field is attached to the finished class, so this has to follow Done().
        s_Registry = AddManagedStaticField<ManagedHashtable*>(klass, "registry");
        return klass;
    }();
    return s_Class;
}

void TweenPath::Construct()
{
    pathName = KestromStringFromUTF8("");
    pathColor = Color{0.0f, 1.0f, 1.0f, 1.0f};
    points = ManagedValueList<Vector3>::New(2);
    points->Add(Vector3{0.0f, 0.0f, 0.0f});
    points->Add(Vector3{0.0f, 0.0f, 0.0f});
}

ManagedHashtable* TweenPath::Registry()
{
    // Must come first: it sets s_Registry, which the next line reads.
    ManagedClass();
    // A reference to the static's own slot, so the assignment below stores the new table for later
    // calls.
    ManagedHashtable*& registry = ManagedStatic<ManagedHashtable*>(s_Registry);
    if (registry == nullptr)
        registry = ManagedHashtable::New(0);
    return registry;
}

void TweenPath::Register()
{
    Registry()->Add(RegistryKey(pathName), this);
}

void TweenPath::Unregister()
{
    // Register raises on a null name before adding anything, so there is no entry to remove.
    if (pathName == nullptr)
        return;
    KestromObject* key = RegistryKey(pathName);
    // If two paths share a name, the second one's Add fails. Without this identity check,
    // destroying the second would remove the first one's entry.
    if (Registry()->get_Item(key) == this)
        Registry()->Remove(key);
}

void TweenPath::DrawGizmos()
{
    if (!get_enabled() || points == nullptr || points->get_Count() == 0)
        return;
    ManagedArray<Vector3>* route = ManagedArray<Vector3>::New(uint64_t(points->get_Count()));
    // The list's backing array can be longer than its count, so the copy is bounded by
    // get_Count().
    for (int32_t i = 0; i < points->get_Count(); ++i)
        route->Elements()[i] = points->_items->Elements()[i];
    TweenEngine::TracePath(route, pathColor);
}

ManagedArray<Vector3>* TweenPath::GetPath(KestromString* name)
{
    auto* path = static_cast<TweenPath*>(Registry()->get_Item(RegistryKey(name)));
    if (path == nullptr)
    {
        Debug::LogMessage(ManagedStringObject(KestromStringFromUTF8(kNoPathMessage)));
        return nullptr;
    }
    // A registered path without a point list gives an empty array; null is kept for an unknown
    // name.
    const int32_t count = path->points != nullptr ? path->points->get_Count() : 0;
    ManagedArray<Vector3>* copy = ManagedArray<Vector3>::New(uint64_t(count));
    for (int32_t i = 0; i < count; ++i)
        copy->Elements()[i] = path->points->_items->Elements()[i];
    return copy;
}

namespace
{
// Exists for its constructor, which is handed the function that builds the class.
const KestromImageRegistrar s_TweenPathRegistrar([] { TweenPath::ManagedClass(); });
} // namespace
