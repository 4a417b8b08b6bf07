// Feeds arbitrary packets into the network manager's dispatch, as a server and as a client, with
// and without the proxy: view-ID batches, initialisation requests and answers, relayed messages and
// relay results through a peer fed from memory.
#include <cstddef>
#include <cstdint>

#include "Modules/Web/Networking/Fuzz/NetworkFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NetworkFuzzScope* scope = new NetworkFuzzScope();
    SilenceNetworkFuzzLog();
    NetworkManager* manager = scope->NewManager();
    RunNetworkPackets(*manager, data, size);
    scope->Destroy(manager);
    return 0;
}
