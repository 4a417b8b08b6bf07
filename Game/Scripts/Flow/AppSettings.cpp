// The root's record and its start-up.
#include "Game/Scripts/Flow/AppSettings.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/SingleInstance.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Screen.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

namespace
{
// Builds the application root once and hands it out through a single-instance slot. Awake refuses
// a second root, creates the services in dependency order, keeps the game object across scene
// loads and then publishes itself through set_Instance. Both instance accessors go through
// ManagedClass first, because the slot is declared while the class is built.
const int32_t kNeverSleep = -1;
} // namespace

KestromClass* AppSettings::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<AppSettings>(GameImage(), "", "AppSettings", ManagedClassOf<MonoBehaviour>())
                .Field<&AppSettings::prefs>("prefs", kKestromFieldPrivate)
                .Field<&AppSettings::progress>("progress", kKestromFieldPrivate)
                .Field<&AppSettings::analytics>("analytics", kKestromFieldPrivate)
                .Method<&AppSettings::get_Instance>("get_Instance")
                .Method<&AppSettings::set_Instance>("set_Instance")
                .Method<&AppSettings::Awake>("Awake")
                .Method<&AppSettings::get_Prefs>("get_Prefs")
                .Method<&AppSettings::get_Progress>("get_Progress")
                .Method<&AppSettings::get_Analytics>("get_Analytics")
                .Method<&AppSettings::set_Analytics>("set_Analytics")
                .Done();
        // Declared inside the initializer, so it runs once, together with the building of the
        // class.
        SingleInstance<AppSettings>::Declare(klass);
        return klass;
    }();
    return s_Class;
}

AppSettings* AppSettings::get_Instance()
{
    ManagedClass();
    return static_cast<AppSettings*>(SingleInstance<AppSettings>::Slot());
}

void AppSettings::set_Instance(AppSettings* root)
{
    ManagedClass();
    SingleInstance<AppSettings>::Slot() = root;
}

void AppSettings::Awake()
{
    // Checked before anything is created, so a refused root builds no services and leaves the slot
    // alone.
    if (get_Instance() != nullptr)
        KestromThrowCorlib("Exception", "An application root exists already; a scene may hold at most one");
    // The store must come first, because ProgressService::New takes it as its argument.
    prefs = PrefStore::New();
    progress = ProgressService::New(prefs);
    analytics = AnalyticsReporter::New();
    Object::DontDestroyOnLoad(get_gameObject());
    // Published after the three services are set, so get_Instance does not hand out a root whose
    // fields are still being filled.
    set_Instance(this);
    Screen::set_sleepTimeout(kNeverSleep);
}

namespace
{
const KestromImageRegistrar s_AppSettingsRegistrar([] { AppSettings::ManagedClass(); });
} // namespace
