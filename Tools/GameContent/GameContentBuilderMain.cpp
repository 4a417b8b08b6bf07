// Writes the game's bundle: GameContentBuilder BUNDLE_FOLDER [-busy] (-busy: with the busy level of
// the benchmarks).
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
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
    InitializeManagerTypeTable();
    const bool written = WriteGameContentBundle(argv[1], busy);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return written ? 0 : 1;
}
