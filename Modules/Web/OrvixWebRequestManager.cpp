// The request list and the module's start and stop. No handler type of this engine delivers data
// to managed code, so the scripted-handler list stays empty and a frame only takes its lock.
#include "Modules/Web/OrvixWebRequestManager.h"

#include "Modules/Web/OrvixWebRequest.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Keeps one process-wide manager and, inside it, the list of live requests. Requests enter and
// leave that list through RegisterRequest and UnregisterRequest, and StopModule walks it to abort
// those still running. The list is touched only under m_RequestsMutex, while m_Initialized, which
// gates CreateRequest, is read and written without a lock.
OrvixWebRequestManager* s_Manager = nullptr;
}

OrvixWebRequestManager::OrvixWebRequestManager()
    : m_ScriptedHandlers(kMemWebRequest), m_Initialized(false), m_Requests(kMemWebRequest)
{
}

OrvixWebRequestManager::~OrvixWebRequestManager() = default;

OrvixWebRequest* OrvixWebRequestManager::CreateRequest()
{
    if (!m_Initialized)
    {
        ErrorString("Cannot create web request without initializing the system");
        return nullptr;
    }
    return EngineNew<OrvixWebRequest>(kMemWebRequest);
}

void OrvixWebRequestManager::RegisterRequest(OrvixWebRequest* request)
{
    // The hook runs before the lock is taken, so an override does not hold up the list, and the
    // request is not in it yet.
    OnStartHook();
    Mutex::AutoLock lock(m_RequestsMutex);
    m_Requests.push_back(request);
}

void OrvixWebRequestManager::UnregisterRequest(OrvixWebRequest* request)
{
    OnStopHook();
    Mutex::AutoLock lock(m_RequestsMutex);
    for (size_t i = 0; i < m_Requests.size(); ++i)
    {
        if (m_Requests[i] == request)
        {
            // The last entry fills the gap, so removal moves one pointer but does not keep the
            // order: taking A out of A, B, C leaves C, B. An unknown request changes nothing.
            m_Requests[i] = m_Requests.back();
            m_Requests.pop_back();
            return;
        }
    }
}

void OrvixWebRequestManager::Update()
{
    Mutex::AutoLock lock(m_ScriptedHandlersMutex);
}

void OrvixWebRequestManager::StartModule()
{
    if (m_Initialized)
        return;
    OnStartHook();
    m_Initialized = true;
}

void OrvixWebRequestManager::StopModule()
{
    if (!m_Initialized)
        return;
    {
        // The lock keeps the list steady during the walk. Requests in other states are left alone,
        // and all of them stay listed until they unregister.
        Mutex::AutoLock lock(m_RequestsMutex);
        for (OrvixWebRequest* request : m_Requests)
            if (request->GetState() == OrvixWebRequest::kStateRunning)
                request->Abort();
    }
    OnStopHook();
    m_Initialized = false;
}

size_t OrvixWebRequestManager::GetLiveRequestCount()
{
    Mutex::AutoLock lock(m_RequestsMutex);
    return m_Requests.size();
}

OrvixWebRequestManager* GetWebRequestManager()
{
    return s_Manager;
}

void CreateWebRequestManager()
{
    // A second call keeps the existing manager, and with it the requests it lists.
    if (s_Manager == nullptr)
        s_Manager = EngineNew<OrvixWebRequestManager>(kMemWebRequest);
}

void DestroyWebRequestManager()
{
    EngineDelete(s_Manager, kMemWebRequest);
    s_Manager = nullptr;
}
