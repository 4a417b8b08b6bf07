// Feeds arbitrary bytes to the player as the first scene of the demo bundle: the bytes become
// "Data/level0" of a fresh copy, and the player runs as it does from the command line on the null
// device (headless, the splash holding the scene's activation), until the scene has been loaded,
// awoken and activated through the scene manager and three frames have run over it; then the whole
// cleanup, as at the end of every run. A bundle whose scene never activates ends at the frame cap.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Runtime/Core/Config/InitBootConfigAndCommandLine.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "StandIns/UIKit/KitApplication.h"
#include "Tools/DemoDataBuilder/Fuzz/SceneFuzzSupport.h"

namespace
{
const int kFramesAfterActivation = 3;

std::string s_Bundle;
PlayerOptions s_Options;

// Frames presented since the scene's activation; negative before it.
int s_FramesAfterActivation = -1;
void (*s_ShellPresent)() = nullptr;

void PresentAndCount()
{
    if (s_ShellPresent != nullptr)
        s_ShellPresent();
    if (s_FramesAfterActivation >= 0 && ++s_FramesAfterActivation == kFramesAfterActivation)
        if (KitApplication* application = KitApplication::Current())
            application->Exit(0);
}

void SceneActivated()
{
    s_FramesAfterActivation = 0;
}

void RegisterFrameCounter(ModuleRegistrar& registrar)
{
    PlayerFrameServices& frames = GetPlayerFrameServices();
    s_ShellPresent = frames.presentFrame;
    registrar.Set(frames.presentFrame, &PresentAndCount);
    GetGlobalCallbackRegistry().levelLoaded.Register(&SceneActivated);
    registrar.AtRemoval([] { GetGlobalCallbackRegistry().levelLoaded.Unregister(&SceneActivated); });
}

const EngineModule kFrameCounter[] = {{"SceneLoadFuzzer", &RegisterFrameCounter}};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_Bundle = WriteFuzzDemoBundle();
    if (s_Bundle.empty())
        return 1;
    // The splash ends and the scene activates well before this; a scene that never does stops here.
    static const char* const arguments[] = {"orvix-player",    s_Bundle.c_str(), "-headless",
                                            "-force-gfx-null", "-frames",        "300"};
    const int count = int(sizeof(arguments) / sizeof(arguments[0]));
    std::string error;
    if (!ParsePlayerOptions(count, arguments, s_Options, error))
    {
        fprintf(stderr, "scene fuzz: %s\n", error.c_str());
        return 1;
    }
    InitBootConfigAndCommandLine(count, arguments);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (s_Bundle.empty())
        return 0;
    {
        std::ofstream level(s_Bundle + "/Data/level0", std::ios::binary | std::ios::trunc);
        level.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!level)
            return 0;
    }
    s_FramesAfterActivation = -1;
    RunPlayer(s_Options, std::vector<ScriptEvent>(), EngineModuleList{kFrameCounter, 1});
    return 0;
}
