// Interned property names for program reflection, replaceable by the shader system.
#include "Runtime/GfxDevice/opengles/ShaderPropertyNamesGLES.h"

#include <string>
#include <unordered_map>

namespace
{
ShaderPropertyIDResolverGLES g_Resolver = nullptr;

std::unordered_map<std::string, int>& InternedNames()
{
    static std::unordered_map<std::string, int> names;
    return names;
}
} // namespace

int GetShaderPropertyIDGLES(const char* name)
{
    if (g_Resolver != nullptr)
        return g_Resolver(name);
    std::unordered_map<std::string, int>& names = InternedNames();
    const auto inserted = names.emplace(name, int(names.size()));
    return inserted.first->second;
}

void SetShaderPropertyIDResolverGLES(ShaderPropertyIDResolverGLES resolver) { g_Resolver = resolver; }

void ResetShaderPropertyNamesGLES() { InternedNames().clear(); }
