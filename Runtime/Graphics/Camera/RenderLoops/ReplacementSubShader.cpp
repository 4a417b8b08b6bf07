// The replacement shader's sub-shader for a material, matched by the value of the replacement tag.
#include "Runtime/Graphics/Camera/RenderLoops/ReplacementSubShader.h"

#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"

// A result of -1 means nothing of the replacement matches; the render-object list building then
// leaves the material out.
int FindReplacementSubShader(const Shader* materialShader, const ReplacementShaderInfo& replacement,
                             const SharedMaterialData* material)
{
    if (replacement.shader == nullptr)
        return materialShader != nullptr ? materialShader->GetActiveSubShaderIndex() : -1;
    // Without a tag nothing is matched, so neither the material nor its shader is looked at.
    if (replacement.tagID <= 0)
        return 0;
    const ShaderTag tag(replacement.tagID);
    ShaderTag value(material != nullptr ? material->FindOverrideTag(replacement.tagID) : 0);
    // The shader is asked only when the override gave no valid value, so an override always wins
    // over the shader's own tag.
    if (!value.IsValid())
    {
        const RuntimeShader* runtime = materialShader != nullptr ? materialShader->GetRuntimeShader() : nullptr;
        if (runtime != nullptr)
            value = runtime->GetTag(tag, true);
    }
    if (!value.IsValid())
        return -1;
    return replacement.shader->FindSubShaderWithTag(tag, value);
}
