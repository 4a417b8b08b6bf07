// The connect module's registration: the analytics internal calls; start-up makes the session
// keeper, then the client, which it registers; shutdown goes the reverse way. The client's frame
// step has the connect slot, and the crash record takes its cloud user identifier from here.
#include "Modules/Web/Connect/ConnectModule.h"

#include "Modules/Web/Connect/OrvixAnalytics.h"
#include "Modules/Web/Connect/OrvixConnectClient.h"
#include "Modules/Web/Connect/OrvixConnectService.h"
#include "Platforms/iPhone/CrashReport/CrashReporter.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

namespace
{
void StartConnect()
{
    CreateOrvixConnectService();
    OrvixEngine::Connect::CreateOrvixConnectClient();
}

void StopConnect()
{
    OrvixEngine::Connect::DestroyOrvixConnectClient();
    DestroyOrvixConnectService();
}

void PlayerLoopConnectUpdate()
{
    if (OrvixEngine::Connect::OrvixConnectClient* client = OrvixEngine::Connect::GetOrvixConnectClient())
        client->Update();
}
} // namespace

void RegisterConnectModule(ModuleRegistrar& registrar)
{
    registrar.AddRegistrationStep(&OrvixEngine::Analytics::RegisterAnalyticsInternalCalls);
    registrar.AddStartupStep(&StartConnect);
    registrar.AddShutdownStep(&StopConnect);
    InstallLoopStep(registrar, kPlayerLoopStepConnectUpdate, &PlayerLoopConnectUpdate);
    registrar.Set(GetCrashReportServices().cloudUserID, &OrvixEngine::Connect::GetCloudUserIdForPayload);
}
