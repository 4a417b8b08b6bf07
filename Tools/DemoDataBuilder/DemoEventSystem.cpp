/*
 * Builds the event system part of the demo's first scene: the package's script assets, a raycaster
 * on the camera, a click trigger on the square and the object holding the event system with its
 * input module. Behaviours start as bare ones that refer to a script asset by local ID, and then
 * get a managed instance whose fields are stored. The script assets and the manager's list come
 * from one table, so those references meet the assets they name. The square's trigger is made in
 * two steps, and must be on its game object before it is described.
 */
#include "Tools/DemoDataBuilder/DemoEventSystem.h"

#include "Managed/UI/EventSystems/EventSystem.h"
#include "Managed/UI/EventSystems/EventTrigger.h"
#include "Managed/UI/EventSystems/PhysicsRaycaster.h"
#include "Managed/UI/EventSystems/Receivers.h"
#include "Managed/UI/EventSystems/StandaloneInputModule.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/SerializedListeners.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"

namespace DemoAuthoring
{
namespace
{
namespace EventUI = OrvixEngine::EventSystems;

// The package's scripts at local IDs of the global managers' assets past the demo's own.
const struct
{
    const char* name;
    int64_t localID;
} kPackageScripts[] = {
    {"EventSystem", 40}, {"StandaloneInputModule", 41}, {"Physics2DRaycaster", 42}, {"EventTrigger", 43}};
// These repeat the IDs in the table above, so both must change together: a behaviour given 41
// finds its input module script only while the table files that asset at 41.
const int64_t kEventSystemScriptID = 40, kInputModuleScriptID = 41, kRaycasterScriptID = 42,
              kSquareTriggerScriptID = 43;
// First scene objects, clear of the scene's others.
const int64_t kCameraRaycasterLocalID = 7700, kSquareTriggerLocalID = 7701, kEventSystemObjectLocalID = 7710;

} // namespace

// The behaviour returned is neither attached to a game object nor added to the file; callers do
// both. Its script is a reference into the global managers' assets, so no script object is needed
// here.
MonoBehaviour* MakePackageBehaviour(DemoFile& file, int64_t scriptLocalID)
{
    MonoBehaviour* behaviour = Produce<MonoBehaviour>();
    behaviour->SetDefaultValues();
    behaviour->SetScript(s_FileReferences->Add(file.AddExternal(kGlobalManagerAssets), scriptLocalID), nullptr);
    return behaviour;
}

void AddEventSystemScriptAssets(DemoFile& file)
{
    for (const auto& script : kPackageScripts)
    {
        MonoScript* asset = Produce<MonoScript>();
        asset->SetName(script.name);
        asset->Init(core::string(), core::string(script.name), core::string("OrvixEngine.EventSystems"),
                    core::string(kUIImage), false);
        file.Add(asset, script.localID);
    }
}

void ListEventSystemScripts(MonoManager& manager, int32_t assetsFile)
{
    // The assets file's index must be the one valid in the file that holds the manager, as the
    // references pair it with the table's IDs.
    for (const auto& script : kPackageScripts)
        manager.m_Scripts.push_back(s_FileReferences->Add(assetsFile, script.localID));
}

void AddCameraRaycaster(DemoFile& file, GameObject& camera)
{
    MonoBehaviour* raycaster = MakePackageBehaviour(file, kRaycasterScriptID);
    // The instance is made before attaching, since joining the camera also writes the behaviour.
    MakeStoredInstance<EventUI::Physics2DRaycaster>(*raycaster);
    AttachDetached(file, camera, {{raycaster, kCameraRaycasterLocalID}});
}

MonoBehaviour* MakeSquareTrigger(DemoFile& file)
{
    return MakePackageBehaviour(file, kSquareTriggerScriptID);
}

// The ID the trigger is later filed under, for callers that refer to it before then.
int64_t SquareTriggerLocalID()
{
    return kSquareTriggerLocalID;
}

// One click entry whose stored listener calls the square's SetActive with false (mode 6).
bool DescribeSquareTrigger(DemoFile& file, MonoBehaviour& trigger)
{
    using namespace OrvixEngine::Events;
    // Fails before anything is added to the file when there is no instance or the trigger has no
    // game object yet.
    EventUI::EventTrigger* instance = MakeStoredInstance<EventUI::EventTrigger>(trigger);
    GameObject* square = trigger.GetGameObjectPtr();
    if (instance == nullptr || square == nullptr)
        return false;
    EventUI::TriggerEntry* entry = EventUI::TriggerEntry::New();
    entry->kind = int32_t(EventUI::EventKind::PointerClick);
    SerializedListener* listener = SerializedListener::New();
    // The listener holds a managed object, so the native square goes in through its scripting
    // wrapper.
    listener->m_Target = static_cast<OrvixEngine::Object*>(GetOrCreateScriptingWrapper(square));
    listener->m_MethodName = KestromStringFromUTF8("SetActive");
    listener->m_Mode = ListenerArgumentMode::BoolArgument;
    listener->m_Arguments->m_BoolArgument = false;
    listener->m_ListenerState = ListenerCallState::RuntimeOnly;
    entry->callback->m_SerializedListeners->m_Entries->Add(listener);
    instance->get_triggers()->Add(entry);
    // Added last, when the click entry and its listener are in place.
    file.Add(&trigger, kSquareTriggerLocalID);
    return true;
}

void AddEventSystemObject(DemoFile& file)
{
    MonoBehaviour* system = MakePackageBehaviour(file, kEventSystemScriptID);
    MakeStoredInstance<EventUI::EventSystem>(*system);
    MonoBehaviour* module = MakePackageBehaviour(file, kInputModuleScriptID);
    MakeStoredInstance<EventUI::StandaloneInputModule>(*module);
    Transform* transform = nullptr;
    // The event system joins here as the object's first behaviour, and the transform is handed
    // back through the last argument.
    GameObject* gameObject = MakeSceneObject("EventSystem", Vector3f::zero, Vector3f::one, *system, transform);
    // The game object is made first: the module, written as it joins, refers to it.
    s_FileReferences->AddMade(*gameObject, kEventSystemObjectLocalID);
    // IDs run on from the object's: 7710 object, 7711 transform, 7712 event system, 7713 input
    // module. Those announced here must match the ones used when adding to the file below.
    s_FileReferences->AddMade(*transform, kEventSystemObjectLocalID + 1);
    s_FileReferences->AddMade(*system, kEventSystemObjectLocalID + 2);
    AttachDetached(file, *gameObject, {{module, kEventSystemObjectLocalID + 3}});
    file.Add(system, kEventSystemObjectLocalID + 2);
    file.Add(transform, kEventSystemObjectLocalID + 1);
    file.Add(gameObject, kEventSystemObjectLocalID);
}
} // namespace DemoAuthoring
