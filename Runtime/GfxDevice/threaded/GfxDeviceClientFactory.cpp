// The client factory that device creation calls through its hooks.
#include "Runtime/GfxDevice/threaded/GfxDeviceClientFactory.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

namespace
{
// Stateless. The downcasts are unchecked, so every client passed in must come from CreateClient.
class ClientFactory : public GfxDeviceClientFactory
{
public:
    GfxDevice* CreateClient(bool threaded, size_t ringBytes) override
    {
        // Paired with DeleteGfxDeviceObject in DestroyClient; a plain delete would not match this
        // allocation.
        return EngineNew<GfxDeviceClient>(kMemGfxDevice, threaded, ringBytes);
    }
    void ConnectBackend(GfxDevice& client, GfxDevice& backend) override
    {
        static_cast<GfxDeviceClient&>(client).SetRealGfxDevice(&backend);
    }
    void StartWorkerThread(GfxDevice& client) override { static_cast<GfxDeviceClient&>(client).StartWorker(); }
    void DestroyClient(GfxDevice* client) override { DeleteGfxDeviceObject(client); }
};
} // namespace

void InstallGfxDeviceClientFactory()
{
    // The hooks keep a bare pointer, so the factory must outlive this call. Installing again
    // stores the same address.
    static ClientFactory factory;
    GetGfxDeviceHooks().clientFactory = &factory;
}
