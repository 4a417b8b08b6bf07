// The plugin extension lists, the compiler extensions' configuration object and their life at
// runtime initialisation.
#include "Runtime/Graphics/Shaders/ShaderPluginExtensions.h"

#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
// Holds three process-wide objects that live as long as the runtime does, and answers the
// questions rendering and shader code ask about them. The two lists walk their entries, while the
// configuration object collects reserved keywords through the keyword registry. The free functions
// at the end fetch an object through its getter, take null for "no" and combine the answers, so
// callers need not check that the objects exist.
bool MaskHolds(uint32_t mask, int32_t code)
{
    // Going through uint32_t keeps the shift within 0..31 for every input: code 33 tests bit 1,
    // and -1 tests bit 31.
    return (mask & (1u << (uint32_t(code) & 31u))) != 0;
}

RuntimeStatic<RenderingExtensionList> s_RenderingExtensions("", "", RuntimeStaticBase::kCreateAtInitialize, 0,
                                                            kMemRenderer);
RuntimeStatic<ShaderCompilerExtensionList> s_CompilerExtensions("", "", RuntimeStaticBase::kCreateAtInitialize, 0,
                                                                kMemShader);
RuntimeStatic<OrvixShaderCompilerExtPluginConfigure> s_CompilerConfigure("", "", RuntimeStaticBase::kCreateAtInitialize,
                                                                         0, kMemShader);
} // namespace

void RenderingExtensionList::SendEvent(int32_t event, void* data) const
{
    for (const RenderingExtensionEntry& entry : m_Entries)
        if (entry.onEvent != nullptr)
            entry.onEvent(event, data);
}

bool RenderingExtensionList::Query(int32_t query, int32_t mode) const
{
    if (m_Entries.empty() || mode < 0 || mode > 2)
        return false;
    bool anyYes = false;
    // There is no early exit after a yes: each entry with a callback is asked in all three modes,
    // so a callback's side effects do not depend on its neighbours. An entry without a callback
    // counts as not saying yes, so a list of only such entries gives true in mode 0.
    for (const RenderingExtensionEntry& entry : m_Entries)
        if (entry.onQuery != nullptr && (entry.onQuery(query) & 1u) != 0)
            anyYes = true;
    if (mode == 0)
        return !anyYes;
    return mode == 1 && anyYes;
}

bool ShaderCompilerExtensionList::AnyForGpuProgramType(int32_t type) const
{
    for (const ShaderCompilerExtensionEntry& entry : m_Entries)
        if (MaskHolds(entry.gpuProgramTypeMask, type))
            return true;
    return false;
}

bool ShaderCompilerExtensionList::AnyForProgramKind(int32_t kind) const
{
    for (const ShaderCompilerExtensionEntry& entry : m_Entries)
        if (MaskHolds(entry.programKindMask, kind))
            return true;
    return false;
}

void OrvixShaderCompilerExtPluginConfigure::ReserveKeyword(const char* name)
{
    if (name == nullptr)
        return;
    const int index = GetOrAddShaderKeyword(name);
    // kNoShaderKeyword is -1, which Enable must not be given: its index has to lie in 0..255.
    if (index != kNoShaderKeyword)
        m_ReservedKeywords.Enable(index);
}

bool OrvixShaderCompilerExtPluginConfigure::UsesReservedKeyword(const ShaderKeywordSet& keywords) const
{
    return (keywords & m_ReservedKeywords).Count() != 0;
}

RenderingExtensionList* GetRenderingExtensionList()
{
    return s_RenderingExtensions.Get();
}

ShaderCompilerExtensionList* GetShaderCompilerExtensionList()
{
    return s_CompilerExtensions.Get();
}

OrvixShaderCompilerExtPluginConfigure* GetShaderCompilerExtPluginConfigure()
{
    return s_CompilerConfigure.Get();
}

bool AnyShaderCompilerExtensionForGpuProgramType(int32_t type)
{
    const ShaderCompilerExtensionList* list = GetShaderCompilerExtensionList();
    return list != nullptr && list->AnyForGpuProgramType(type);
}

bool UsesReservedShaderKeyword(const ShaderKeywordSet& keywords)
{
    const OrvixShaderCompilerExtPluginConfigure* configure = GetShaderCompilerExtPluginConfigure();
    return configure != nullptr && configure->UsesReservedKeyword(keywords);
}

bool ShaderCompilerExtensionHandlesKeywords(const ShaderKeywordSet& requested, int32_t programKind)
{
    // The handled program kinds come from the list's entries, the reserved keywords from the
    // configuration object; both have to match.
    const ShaderCompilerExtensionList* list = GetShaderCompilerExtensionList();
    // Render jobs ask this for every uncached lookup: the empty list answers before any keyword work.
    return list != nullptr && list->GetCount() != 0 && list->AnyForProgramKind(programKind) &&
           UsesReservedShaderKeyword(requested);
}
