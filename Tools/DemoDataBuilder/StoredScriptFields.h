#pragma once
// Stored fields of the demo's scripts. The player reads a behaviour's managed fields into a live
// instance of its script's class; this tool writes them the same way, from an instance it fills
// itself. While a session lives, the managed runtime runs over the bundle's "Managed" folder with a
// scripting manager listing the demo's images, as the player starts it; no script method runs.
#include <string>

#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingWrappers.h"

class MonoManager;

namespace DemoAuthoring
{
class StoredFieldSession
{
public:
    // managedFolder holds the global metadata the runtime checks its images against. A game's own
    // image, when named, is listed after the demo's: its serializable records are written only then.
    explicit StoredFieldSession(const std::string& managedFolder, const char* gameImage = nullptr);
    ~StoredFieldSession();
    StoredFieldSession(const StoredFieldSession&) = delete;
    StoredFieldSession& operator=(const StoredFieldSession&) = delete;

    bool Started() const { return m_Started; }

private:
    bool m_Started = false;
    bool m_WasPlaying = true;
    MonoManager* m_Manager = nullptr;
};

// The behaviour's instance of the script class T, made now for the caller to fill (its constructor
// runs, nothing else); its fields are written with the behaviour. Null outside a session.
template <class T> T* MakeStoredInstance(MonoBehaviour& behaviour)
{
    behaviour.SetScriptFromClass(T::ManagedClass(), nullptr);
    return static_cast<T*>(behaviour.GetInstance());
}

// The managed wrapper of an engine object, for a stored field that names it (T, the wrapper's class).
template <class T> T* StoredReferenceTo(Object& object)
{
    return static_cast<T*>(GetOrCreateScriptingWrapper(&object));
}
} // namespace DemoAuthoring
