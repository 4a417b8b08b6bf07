// Feeds arbitrary packets into the network manager's dispatch, as a server and as a client, with
// and without the proxy: view-ID batches, initialisation requests and answers, relayed messages and
// relay results through a peer fed from memory; and the master server's answers (host-list rows,
// redirects, texts) into the master-server interface; state messages into views, instantiation
// calls, and the input as a remote procedure call's parameters for script methods.
#include <cstddef>
#include <cstdint>

#include "Modules/Web/Networking/Fuzz/NetworkFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NetworkFuzzScope* scope = new NetworkFuzzScope();
    SilenceNetworkFuzzLog();
    NetworkManager* manager = scope->NewManager();
    MasterServerInterface* master = scope->NewMaster();
    RunNetworkPackets(*manager, *master, data, size);
    RunRPCArguments(data, size);
    scope->Destroy(master);
    scope->Destroy(manager);
    return 0;
}
