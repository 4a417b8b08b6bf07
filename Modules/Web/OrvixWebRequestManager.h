#pragma once
// The web-request module's process-wide state: it makes requests once the module has started,
// keeps the live ones so that stopping the module aborts those still running, and pumps once a
// frame the data that scripted download handlers buffered for managed code.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"

class DownloadHandler;
class OrvixWebRequest;

class OrvixWebRequestManager
{
public:
    OrvixWebRequestManager();
    virtual ~OrvixWebRequestManager();
    // Run when the module starts and each time a request registers.
    virtual void OnStartHook() {}
    // Run when the module stops and each time a request unregisters.
    virtual void OnStopHook() {}

    OrvixWebRequestManager(const OrvixWebRequestManager&) = delete;
    OrvixWebRequestManager& operator=(const OrvixWebRequestManager&) = delete;

    // Null (logged) while the module is not running.
    OrvixWebRequest* CreateRequest();
    void RegisterRequest(OrvixWebRequest* request);
    void UnregisterRequest(OrvixWebRequest* request);
    // Main thread, once a frame.
    void Update();

    void StartModule();
    // Aborts every running request.
    void StopModule();
    bool IsInitialized() const { return m_Initialized; }
    size_t GetLiveRequestCount();

private:
    dynamic_array<DownloadHandler*> m_ScriptedHandlers;
    Mutex m_ScriptedHandlersMutex;
    bool m_Initialized;
    dynamic_array<OrvixWebRequest*> m_Requests;
    Mutex m_RequestsMutex;
};

// Null outside the runtime-initialize phase's lifetime of the manager.
OrvixWebRequestManager* GetWebRequestManager();
// The manager's holder, as the runtime-initialize callbacks fill and empty it.
void CreateWebRequestManager();
void DestroyWebRequestManager();
