#pragma once
// Where native plugins could take part in rendering and in compiling shader programs: the
// rendering-extension list, the shader-compiler extension list and the configuration object through
// which a compiler extension reserves keywords. Nothing fills them here, so every query answers
// false; the fixed call sites still ask them.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

struct RenderingExtensionEntry
{
    void* owner = nullptr; // the plugin's; never read here
    void (*onEvent)(int32_t event, void* data) = nullptr;
    // The answer is bit 0 of the result.
    uint32_t (*onQuery)(int32_t query) = nullptr;
};

class RenderingExtensionList
{
public:
    void Add(const RenderingExtensionEntry& entry) { m_Entries.push_back(entry); }
    size_t GetCount() const { return m_Entries.size(); }

    // Every entry's event callback in list order.
    void SendEvent(int32_t event, void* data) const;
    // Mode 0: true when no entry answers yes; 1: when at least one does; 2: asks them all and answers
    // false. An empty list, or another mode, answers false.
    bool Query(int32_t query, int32_t mode) const;

private:
    dynamic_array<RenderingExtensionEntry> m_Entries{kMemDynamicArray};
};

struct ShaderCompilerExtensionEntry
{
    uint8_t pluginData[16] = {};
    // Bit n stands for code n (codes taken modulo 32).
    uint32_t gpuProgramTypeMask = 0;
    uint32_t programKindMask = 0;
};
static_assert(sizeof(ShaderCompilerExtensionEntry) == 24);

class ShaderCompilerExtensionList
{
public:
    void Add(const ShaderCompilerExtensionEntry& entry) { m_Entries.push_back(entry); }
    size_t GetCount() const { return m_Entries.size(); }

    bool AnyForGpuProgramType(int32_t type) const;
    bool AnyForProgramKind(int32_t kind) const;

private:
    dynamic_array<ShaderCompilerExtensionEntry> m_Entries{kMemDynamicArray};
};

// What a shader-compiler extension is handed to declare what it handles.
class IOrvixShaderCompilerExtPluginConfigure
{
public:
    virtual ~IOrvixShaderCompilerExtPluginConfigure() = default;
    virtual void ReserveKeyword(const char* name) = 0;
    virtual void AddGpuProgramTypes(uint32_t mask) = 0;
    virtual void AddProgramKinds(uint32_t mask) = 0;
};

class OrvixShaderCompilerExtPluginConfigure : public IOrvixShaderCompilerExtPluginConfigure
{
public:
    OrvixShaderCompilerExtPluginConfigure() { m_ReservedKeywords.Reset(); }

    // Registers a new name as a keyword; a null name, or a full keyword registry, reserves nothing.
    void ReserveKeyword(const char* name) override;
    void AddGpuProgramTypes(uint32_t mask) override { m_GpuProgramTypeMask |= mask; }
    void AddProgramKinds(uint32_t mask) override { m_ProgramKindMask |= mask; }

    // True when the set holds a reserved keyword.
    bool UsesReservedKeyword(const ShaderKeywordSet& keywords) const;

    const ShaderKeywordSet& GetReservedKeywords() const { return m_ReservedKeywords; }
    uint32_t GetGpuProgramTypeMask() const { return m_GpuProgramTypeMask; }
    uint32_t GetProgramKindMask() const { return m_ProgramKindMask; }

private:
    ShaderKeywordSet m_ReservedKeywords;
    uint32_t m_GpuProgramTypeMask = 0;
    uint32_t m_ProgramKindMask = 0;
};

// The process's objects, from runtime-initialise order 0 to their clean-up; null outside.
RenderingExtensionList* GetRenderingExtensionList();
ShaderCompilerExtensionList* GetShaderCompilerExtensionList();
OrvixShaderCompilerExtPluginConfigure* GetShaderCompilerExtPluginConfigure();

// The questions the shader code asks, false while the objects do not exist.
bool AnyShaderCompilerExtensionForGpuProgramType(int32_t type);
// Whether a variant lookup for `requested` must be answered by variants that use reserved keywords
// themselves: the set holds a reserved keyword and an extension handles programs of this kind.
bool ShaderCompilerExtensionHandlesKeywords(const ShaderKeywordSet& requested, int32_t programKind);
bool UsesReservedShaderKeyword(const ShaderKeywordSet& keywords);
