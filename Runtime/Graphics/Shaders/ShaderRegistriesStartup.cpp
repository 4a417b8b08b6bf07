// The shader runtime's start-up and shutdown step for the keyword and tag
// registries: ahead of the property names (order -1), so anything the names'
// creation pulls in can already use keywords and tags.
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"

namespace
{
void InitializeShaderRegistries(void*)
{
    InitializeShaderKeywords();
    InitShaderTags();
}

void CleanupShaderRegistries(void*)
{
    CleanupShaderTags();
    CleanupShaderKeywords();
}

RegisterRuntimeInitializeAndCleanup s_ShaderRegistries(&InitializeShaderRegistries, &CleanupShaderRegistries, -1);
} // namespace
