// Writes the demo bundle: DemoDataBuilder BUNDLE_FOLDER.
#include <cstdio>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Tools/DemoDataBuilder/DemoData.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: DemoDataBuilder BUNDLE_FOLDER\n");
        return 64;
    }
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    RegisterAllClasses();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    InitializeManagerTypeTable();
    const bool written = WriteDemoBundle(argv[1]);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return written ? 0 : 1;
}
