// Metal GPU programs: source compiled per subpass remap key on first use.
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "StandIns/Metal/MTLDevice.h"

// Turns shader source into Metal functions, one per subpass remap key, by compiling it behind a
// short prelude of macros. CreateGpuProgramMetal splits a stored block into entry name and source.
// The constructor then compiles the variant without remapping to find out whether the program
// works at all. GetFunction builds the other variants on demand and keeps those that succeed,
// while a program made over a ready function never compiles.
std::string MetalRemapPrelude(uint64_t key)
{
    if (key == kMetalNoRemapKey)
        return std::string();
    int in[8], out[8];
    for (int k = 0; k < 8; ++k)
    {
        // Each slot takes four bits, inputs from bit 0 and outputs from bit 32. The key
        // 0x0000000100000020 gives in[1] = 2 and out[0] = 1, with all other slots 0.
        in[k] = int((key >> (4 * k)) & 0xF);
        out[k] = int((key >> (32 + 4 * k)) & 0xF);
    }
    // Four bits print as at most two digits, so both lines need no more than 93 bytes with the
    // terminator.
    char text[160];
    std::snprintf(text, sizeof(text),
                  "#define XLT_REMAP_I {%d,%d,%d,%d,%d,%d,%d,%d}\n#define XLT_REMAP_O {%d,%d,%d,%d,%d,%d,%d,%d}\n",
                  in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], out[0], out[1], out[2], out[3], out[4],
                  out[5], out[6], out[7]);
    return text;
}

MTLRef<MTLLibrary> CreateMetalLibrary(MTLDevice& device, const std::string& source, bool fastMath, uint64_t remapKey)
{
    MTLCompileOptions options;
    options.fastMathEnabled = fastMath;
    MTLError error;
    MTLRef<MTLLibrary> library = device.newLibraryWithSource(MetalRemapPrelude(remapKey) + source, options, &error);
    // The message is tested rather than the library, so a compile that yields a library along with
    // a message is printed too.
    if (!error.localizedDescription.empty())
    {
        PrintConsole("%s\n%s\n\n", error.localizedDescription.c_str(), error.localizedFailureReason.c_str());
        // The source is printed without its prelude, so with a remap key the compiler's line
        // numbers run two ahead of this listing.
        PrintConsoleLines(source.c_str());
    }
    return library;
}

GpuProgramMetal::GpuProgramMetal(MTLDevice& device, int stage, std::string source, std::string entryPoint,
                                 std::string label)
    : m_Device(&device), m_Stage(stage), m_Source(std::move(source)), m_EntryPoint(std::move(entryPoint)),
      m_Label(std::move(label))
{
    for (int8_t& a : m_ChannelAttributes)
        a = -1;
    // Compiling now shows a broken program at load instead of at its first draw, and the result is
    // already cached for later calls.
    if (!GetFunction(kMetalNoRemapKey))
        m_NotSupported = 1;
}

GpuProgramMetal::GpuProgramMetal(MTLRef<MTLFunction> function, std::string label)
    : m_Function(std::move(function)), m_Label(std::move(label))
{
    for (int8_t& a : m_ChannelAttributes)
        a = -1;
}

MTLRef<MTLFunction> GpuProgramMetal::GetFunction(uint64_t remapKey) const
{
    // A ready function serves every key. With neither function nor device, as for a malformed
    // block, this returns null.
    if (m_Function || !m_Device)
        return m_Function;
    auto found = m_Variants.find(remapKey);
    if (found != m_Variants.end())
        return found->second;
    MTLRef<MTLLibrary> library = CreateMetalLibrary(*m_Device, m_Source, true, remapKey);
    if (!library)
        return nullptr;
    MTLRef<MTLFunction> function = library->newFunctionWithName(m_EntryPoint);
    if (!function)
    {
        PrintConsole("Metal: Failed to get shader entry point '%s'\n", m_EntryPoint.c_str());
        return nullptr;
    }
    m_Variants.emplace(remapKey, function);
    return function;
}

GpuProgramMetal* CreateGpuProgramMetal(MTLDevice& device, int programType, const core::string& data)
{
    uint32_t offset = 0;
    if (data.size() >= sizeof(offset))
        std::memcpy(&offset, data.data(), sizeof(offset));
    // The offset must lie inside the block, so a program built below has at least one byte of
    // source.
    if (data.size() < sizeof(offset) || offset >= data.size())
        return EngineNew<GpuProgramMetal>(kMemGfxDevice, MTLRef<MTLFunction>(), std::string());
    // The name ends at its terminator, or at the source should the block lack one.
    const char* name = data.data() + sizeof(offset);
    // An offset under 4 would wrap the subtraction, so it gives an empty name instead. An offset
    // of 12 leaves 8 bytes for the name.
    const size_t nameRoom = offset > sizeof(offset) ? offset - sizeof(offset) : 0;
    const std::string entryPoint(name, strnlen(name, nameRoom));
    const std::string source(data.data() + offset, data.size() - offset);
    const int stage = programType == kGpuProgramMetalFirst ? kShaderVertex : kShaderFragment;
    return EngineNew<GpuProgramMetal>(kMemGfxDevice, device, stage, source, entryPoint);
}
