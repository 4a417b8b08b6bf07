// Writes the demo bundle: DemoDataBuilder [-stress] [-shadows] [-sparks-seed N] BUNDLE_FOLDER ("-stress"
// adds the busy scene, "-shadows" the lit test scene, "-sparks-seed" gives the sparks another seed).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Tools/DemoDataBuilder/DemoData.h"
#include "Tools/DemoDataBuilder/DemoSparks.h"

int main(int argc, char** argv)
{
    bool withStressScene = false, withShadowsScene = false;
    int at = 1;
    // The loop stops short of the last argument, which is kept for the folder. With "-stress
    // -sparks-seed 7 out" argc is 5: the seed option at 2 passes since 2 + 2 < 5, takes argument
    // 3, and the loop ends at 4, the folder.
    for (; at < argc - 1; ++at)
    {
        if (strcmp(argv[at], "-stress") == 0 && !withStressScene)
            withStressScene = true;
        else if (strcmp(argv[at], "-shadows") == 0 && !withShadowsScene)
            withShadowsScene = true;
        else if (strcmp(argv[at], "-sparks-seed") == 0 && at + 2 < argc && isdigit((unsigned char)argv[at + 1][0]))
            DemoAuthoring::SetSparksSeed(uint32_t(strtoul(argv[++at], nullptr, 10)));
        else
            break;
    }
    // An unknown or repeated option breaks out early and leaves the index before the last
    // argument. The dash test keeps a lone "-stress" from becoming a folder name.
    if (argc < 2 || at != argc - 1 || argv[argc - 1][0] == '-')
    {
        fprintf(stderr, "usage: DemoDataBuilder [-stress] [-shadows] [-sparks-seed N] BUNDLE_FOLDER\n");
        return 64;
    }
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    // Numbering covers registered classes, so registration comes first; both, and the manager
    // table, must be done before the bundle is written.
    RegisterAllClasses();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    InitializeManagerTypeTable();
    const bool written = WriteDemoBundle(argv[argc - 1], withStressScene, withShadowsScene);
    // Cleanup runs after a failed write too; the result only picks the exit code.
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return written ? 0 : 1;
}
