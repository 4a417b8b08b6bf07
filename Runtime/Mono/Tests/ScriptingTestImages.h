#pragma once
// Managed test images for the bridge: a small engine core module (the engine
// object, the stack-trace utility, the engine's exception class, nested and
// overloaded classes), a physics module missing one method, an audio module,
// and the seam that plays the scripting manager over them.
#include <string>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/ScriptingTypes.h"

struct ScriptingTestImages
{
    ScriptingImagePtr core;
    ScriptingImagePtr physics;
    ScriptingClassPtr engineObject;  // OrvixEngine.Object: its first field is the native pointer
    ScriptingClassPtr component;     // OrvixEngine.Component : Object
    ScriptingClassPtr behaviour;     // OrvixEngine.Behaviour : Component
    ScriptingClassPtr script;        // Game.Script: Tick(int) void, IsReady() bool, Throw() throws, Count(int) static
    ScriptingClassPtr derivedScript; // Game.DerivedScript : Script
    ScriptingClassPtr outer;         // Game.Outer with nested Inner, which nests Core
    ScriptingClassPtr failingConstructor; // Game.Broken : Script, whose constructor throws
    ScriptingMethodPtr tick;
    ScriptingMethodPtr isReady;
    ScriptingMethodPtr throwing;
};

const ScriptingTestImages& GetScriptingTestImages();

// The seam over the test images: "OrvixEngine.CoreModule.dll" and "OrvixEngine.PhysicsModule.dll"
// (image positions 0 and 1), with "OrvixEngine.dll" finding classes in either.
void InstallScriptingTestSeam();
void RemoveScriptingTestSeam();

// Test state of the managed bodies.
struct ScriptingTestState
{
    int32_t ticks = 0;
    bool extractionThrows = false;
    int32_t projectFolderCalls = 0;
    int32_t audioUpdates = 0;
};
ScriptingTestState& GetScriptingTestState();

// Records every log entry while alive.
class ScopedLogCapture
{
public:
    struct Entry
    {
        std::string message;
        std::string strippedStackTrace;
        std::string stackTrace;
        std::string file;
        int32_t line;
        int32_t mode;
        int32_t instanceID;
    };

    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<Entry> entries;
    size_t CountContaining(const char* text) const;
};
