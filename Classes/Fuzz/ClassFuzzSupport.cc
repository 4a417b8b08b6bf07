// Starts the engine as the player does before it loads anything, and lists the classes objects are
// read into.
#include "Classes/Fuzz/ClassFuzzSupport.h"

#include <vector>

#include "Classes/PlayerModules.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Objects/Types/ObjectTypeInfo.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Platform/PlayerExit.h"
#include "Runtime/Player/Startup/PlayerStartup.h"

namespace
{
std::vector<const ObjectTypeInfo*> StartAndList()
{
    InitializeMainThreadAndCore();
    // Data the player refuses by ending itself (build settings of an old version) is one more input
    // here: the read goes on as it does after a refusal in a test.
    SetPlayerExitHandler([](int) {});
    // Lives as long as the process: the fuzzer never shuts the engine down.
    static ModuleHost* s_Modules = new ModuleHost();
    s_Modules->Install(GetPlayerModules());
    InitializeEngine();
    // Textures and meshes take device resources when they are made and read.
    InstallGenericDynamicVBOCreation();
    SetGfxDevice(CreateGfxDeviceNull());
    std::vector<const ObjectTypeInfo*> classes;
    const RuntimeTypeArray& types = GetObjectTypeRegistry()->GetRuntimeTypes();
    for (uint32_t i = 0; i < types.count; ++i)
    {
        const ObjectTypeInfo* type = types.types[i];
        if (type != nullptr && type->factory != nullptr && !type->isAbstract && !type->isStripped)
            classes.push_back(type);
    }
    return classes;
}
} // namespace

const ObjectTypeInfo* const* GetFuzzClasses(size_t& count)
{
    static const std::vector<const ObjectTypeInfo*> s_Classes = StartAndList();
    count = s_Classes.size();
    return s_Classes.data();
}

const ObjectTypeInfo* PickFuzzClass(const uint8_t* header, bool& safe)
{
    size_t count = 0;
    const ObjectTypeInfo* const* classes = GetFuzzClasses(count);
    const unsigned word = unsigned(header[0]) | (unsigned(header[1]) << 8);
    safe = (word & 0x8000u) != 0;
    return count == 0 ? nullptr : classes[(word & 0x7FFFu) % count];
}

void MakeFuzzClassHeader(size_t index, bool safe, uint8_t* header)
{
    const unsigned word = unsigned(index & 0x7FFFu) | (safe ? 0x8000u : 0u);
    header[0] = uint8_t(word);
    header[1] = uint8_t(word >> 8);
}
