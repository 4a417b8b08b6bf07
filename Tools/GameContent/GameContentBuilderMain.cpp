// Writes the game's bundle: GameContentBuilder BUNDLE_FOLDER.
#include <cstdio>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Tools/GameContent/GameContent.h"

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '-')
    {
        fprintf(stderr, "usage: GameContentBuilder BUNDLE_FOLDER\n");
        return 64;
    }
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    RegisterAllClasses();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    InitializeManagerTypeTable();
    const bool written = WriteGameContentBundle(argv[1]);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return written ? 0 : 1;
}
