// The demo data writer in a forked child: the classes, the type indices and the manager table it
// needs die with it.
#include "Tools/DemoDataBuilder/DemoBundleProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Tools/DemoDataBuilder/DemoData.h"

bool WriteDemoBundleInChildProcess(const std::string& bundleFolder, bool withStressScene)
{
    const pid_t child = fork();
    if (child == 0)
    {
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        RegisterAllClasses();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        InitializeManagerTypeTable();
        _exit(WriteDemoBundle(bundleFolder, withStressScene) ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
