// Start-up of the two option stores, in the order the rest of the engine relies on.
#include "Runtime/Core/Config/InitBootConfigAndCommandLine.h"

#include "Runtime/Core/Config/BootConfig.h"
#include "Runtime/Core/Config/BundlePath.h"
#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Log/LogMessage.h"

void InitBootConfigAndCommandLine(int argc, const char* const* argv)
{
    const bool hasProgramName = argc > 0 && argv != nullptr;
    const char* const* arguments = hasProgramName ? argv + 1 : nullptr;
    const int argumentCount = hasProgramName ? argc - 1 : 0;
    if (!BootConfig::InitFromFile(arguments, argumentCount, "%s/%s/%s", GetBundlePath(), "Data", "boot.config"))
    {
        WarningString("no boot config - using default values");
        BootConfig::InitFromArguments(arguments, argumentCount);
    }
    CommandLine::Initialize(argc, argv);
}
