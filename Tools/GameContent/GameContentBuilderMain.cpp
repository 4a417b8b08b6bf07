// Writes the game's bundle: GameContentBuilder BUNDLE_FOLDER [-busy] (-busy: with the busy level of
// the benchmarks).
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Tools/GameContent/GameContent.h"

int main(int argc, char** argv)
{
    const bool busy = argc == 3 && std::strcmp(argv[2], "-busy") == 0;
    if ((argc != 2 && !busy) || argv[1][0] == '-')
    {
        fprintf(stderr, "usage: GameContentBuilder BUNDLE_FOLDER [-busy]\n");
        return 64;
    }
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    RegisterAllClasses();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    AssignMessageIDs();
    GetMessageDispatchTable().Initialize(GetObjectTypeRegistry(), Object::GetClassTypeRecord());
    InitializeManagerTypeTable();
    // As the player does: among them the behaviour class's hooks, through which the written files
    // list each behaviour's script, so that a stored reference to a behaviour later in its file loads.
    GetObjectTypeRegistry()->CallInitializeCallbacks();
    const bool written = WriteGameContentBundle(argv[1], busy);
    GetObjectTypeRegistry()->CallCleanupCallbacks();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return written ? 0 : 1;
}
