// The managed runtime's start and stop around the writing of scripts' stored fields.
#include "Tools/DemoDataBuilder/StoredScriptFields.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/Behaviours/ScriptingPlayState.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

namespace DemoAuthoring
{
StoredFieldSession::StoredFieldSession(const std::string& managedFolder, const char* gameImage)
{
    // The core module's calls, as the player's module registration installs them: constructors of
    // stored values run (a layout group's padding makes its native record).
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (!registrations.IsRegistered(&RegisterCoreInternalCalls))
        registrations.Register(&RegisterCoreInternalCalls);
    const char* const arguments[] = {""};
    if (!InitializeScriptingRuntime(managedFolder.c_str(), managedFolder.c_str(), 1, arguments))
        return;
    InstallScriptingGCHandleBackend();
    // Authoring, not playing: no script behaviour warns that its script (in another file) is missing.
    m_WasPlaying = IsScriptingWorldPlaying();
    SetScriptingWorldPlaying(false);
    m_Manager = Produce<MonoManager>();
    m_Manager->SetDefaultValues();
    SetDemoAssemblyNames(*m_Manager);
    if (gameImage != nullptr)
    {
        m_Manager->m_AssemblyNames.push_back(core::string(gameImage));
        m_Manager->m_AssemblyTypes.push_back(1);
    }
    SetManagerInTable(kMonoManagerSlot, m_Manager);
    m_Manager->AwakeAfterLoad(0);
    m_Started = true;
}

StoredFieldSession::~StoredFieldSession()
{
    if (m_Manager != nullptr)
    {
        SetManagerInTable(kMonoManagerSlot, nullptr);
        DestroyObjectImmediate(m_Manager, false);
    }
    if (!m_Started)
        return;
    SetScriptingWorldPlaying(m_WasPlaying);
    ShutdownScriptingRuntime();
}
} // namespace DemoAuthoring
