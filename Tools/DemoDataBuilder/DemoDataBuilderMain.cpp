// Writes the demo bundle: DemoDataBuilder [-stress] BUNDLE_FOLDER ("-stress" adds the busy scene).
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Tools/DemoDataBuilder/DemoData.h"

int main(int argc, char** argv)
{
    const bool withStressScene = argc == 3 && strcmp(argv[1], "-stress") == 0;
    if (argc != 2 + (withStressScene ? 1 : 0) || argv[argc - 1][0] == '-')
    {
        fprintf(stderr, "usage: DemoDataBuilder [-stress] BUNDLE_FOLDER\n");
        return 64;
    }
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    RegisterAllClasses();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    InitializeManagerTypeTable();
    const bool written = WriteDemoBundle(argv[argc - 1], withStressScene);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return written ? 0 : 1;
}
