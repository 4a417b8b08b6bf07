// The bootstrap's record and its checks.
#include "Game/Scripts/Flow/ServicesBootstrap.h"

#include <string>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/LoadingOverlay.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

namespace
{
// Checks for three persistent objects and clones the prefab of each one that is absent, then
// removes the engine's clone suffix from the copy's name. The renaming is part of the check: the
// root and the popups are looked up by exact name, so a copy left as "Popups(Clone)" would not be
// found and the next scene would make a second one.
const char kCloneSuffix[] = "(Clone)";
// Before every other script of the scene, so the persistent objects exist at their wake-ups.
const int32_t kFirstInOrder = -1000;
} // namespace

KestromClass* ServicesBootstrap::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ServicesBootstrap>(GameImage(), "", "ServicesBootstrap", ManagedClassOf<MonoBehaviour>())
            .Field<&ServicesBootstrap::rootPrefab>("rootPrefab")
            .Field<&ServicesBootstrap::overlayPrefab>("overlayPrefab")
            .Field<&ServicesBootstrap::thirdPrefab>("thirdPrefab")
            .Method<&ServicesBootstrap::Awake>("Awake")
            .Method<&ServicesBootstrap::EnsureServices>("EnsureServices")
            .Method<&ServicesBootstrap::StripCloneSuffix>("StripCloneSuffix")
            .Done();
    return s_Class;
}

void ServicesBootstrap::Make(GameObject* prefab, const char* missing)
{
    // Checked before cloning so that the exception says which object the scene lacks.
    if (!Object::op_Implicit(prefab))
        KestromThrowCorlib("Exception", missing);
    StripCloneSuffix(Object::Instantiate(prefab));
}

void ServicesBootstrap::EnsureServices()
{
    // Each object is tested by itself, so a scene that already has some gets only the rest. An
    // exception from one step stops the steps after it.
    if (!Object::op_Implicit(GameObject::Find(GameText::Of(AppSettings::kObjectName))))
        Make(rootPrefab, "The scene needs the application root, and no root prefab is set");
    // Found through its registered instance, so its object name does not matter here.
    if (LoadingOverlay::get_Instance() == nullptr)
        Make(overlayPrefab, "The scene needs the loading overlay, and no overlay prefab is set");
    if (!Object::op_Implicit(GameObject::Find(GameText::Of(kPopupsName))))
        Make(thirdPrefab, "The scene needs the popups, and no popups prefab is set");
}

void ServicesBootstrap::StripCloneSuffix(Object* object)
{
    std::string name = GameText::Utf8(object->get_name());
    const std::string suffix = kCloneSuffix;
    // Removes every occurrence. After an erase the rest of the name has moved up, so the search
    // resumes at the same position: "Popups(Clone)(Clone)" is cut at 6 twice and ends as "Popups".
    for (size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix, at))
        name.erase(at, suffix.size());
    object->set_name(GameText::Of(name));
}

namespace
{
const KestromImageRegistrar s_ServicesBootstrapRegistrar([] { ServicesBootstrap::ManagedClass(); });
} // namespace
