/*
 * Sends one analytics event at start and logs the service's answer as text. Start fills a
 * dictionary of parameters, passes it with the event name, and has ResultName translate the
 * returned code.
 */
#include "Game/Demo/SceneEvent.h"

#include <string>

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/AnalyticsModule/Analytics.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;
using OrvixEngine::AnalyticsApi::AnalyticsResult;

namespace
{
const char kEventName[] = "scene_start";

const char* ResultName(AnalyticsResult result)
{
    // The position in the table is the code, so the order must follow the enum: 0 gives "Ok" and 2
    // gives "AnalyticsDisabled". A code outside 0 to 5 gives "unknown" instead of reading past the
    // table.
    static const char* const kNames[] = {"Ok",           "NotInitialized",   "AnalyticsDisabled",
                                         "TooManyItems", "SizeLimitReached", "TooManyRequests"};
    const int32_t code = int32_t(result);
    return code >= 0 && code < 6 ? kNames[code] : "unknown";
}
} // namespace

KestromClass* SceneEvent::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<SceneEvent>(DemoImage(), "", "SceneEvent", ManagedClassOf<MonoBehaviour>())
            .Method<&SceneEvent::Start>("Start")
            .Done();
    return s_Class;
}

void SceneEvent::Start()
{
    auto* eventData = ManagedStringDictionary<KestromObject*>::New();
    eventData->Add(KestromStringFromUTF8("scene"), &KestromStringFromUTF8("scripts")->object);
    // The dictionary holds object references, so the integer has to be boxed; the string above
    // already is an object.
    eventData->Add(KestromStringFromUTF8("frame rate"), ManagedBox<int32_t>(30));
    const AnalyticsResult result = AnalyticsApi::Analytics::CustomEvent(KestromStringFromUTF8(kEventName), eventData);
    const std::string line = std::string("SceneEvent: ") + kEventName + " " + ResultName(result);
    Debug::LogMessage(&KestromStringFromUTF8(line.c_str())->object);
}

namespace
{
const KestromImageRegistrar s_SceneEventRegistrar([] { SceneEvent::ManagedClass(); });
} // namespace
