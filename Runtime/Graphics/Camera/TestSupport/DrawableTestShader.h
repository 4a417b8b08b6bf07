#pragma once
// Shaders for the render-loop tests on a null device: sub-shaders with tags and passes of given
// light modes whose programs the null device accepts and which read positions, so that every pass
// draws; and the pool, capabilities and camera size that temporary render textures need.
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TestSupport/RenderTextureTestSupport.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"

struct DrawableTestSubShader
{
    std::vector<std::pair<const char*, const char*>> tags;
    std::vector<const char*> lightModes;
};

inline Shader* MakeDrawableTestShader(const char* name, const std::vector<DrawableTestSubShader>& subShaders)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassTypeRecord(), Shader::GetClassTypeRecord(), 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    SerializedShader& form = shader->GetParsedForm();
    form.m_Name = name;
    for (const DrawableTestSubShader& description : subShaders)
    {
        SerializedSubShader subShader;
        for (const auto& tag : description.tags)
            subShader.m_Tags.tags[GetShaderTagID(tag.first)] = GetShaderTagID(tag.second);
        for (const char* mode : description.lightModes)
        {
            SerializedPass pass = MaterialTestScope::Pass(mode);
            for (int stage : {int(SerializedPass::kProgramVertex), int(SerializedPass::kProgramFragment)})
                for (SerializedSubProgram& variant : pass.m_Programs[stage].m_SubPrograms)
                    variant.m_GpuProgramType = 5;
            SerializedSubProgram& vertex = pass.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms[0];
            vertex.m_Channels.m_Channels.push_back({0, 12});
            vertex.m_Channels.m_SourceMap = 1;
            subShader.m_Passes.push_back(pass);
        }
        form.m_SubShaders.push_back(subShader);
    }
    shader->PrepareOnLoadThread();
    shader->AwakeAfterLoad(0);
    return shader;
}

// The temporary pool up, every render-texture format renderable and the current camera this size,
// for the scope's life.
class TemporaryTexturesTestScope
{
public:
    TemporaryTexturesTestScope(int width, int height) : m_PreviousHooks(GetTextureHooks())
    {
        TemporaryRenderTexturePool::Create();
        EnableRenderTextures();
        s_Width = width;
        s_Height = height;
        GetTextureHooks().currentCameraPixelSize = [](int& w, int& h)
        {
            w = s_Width;
            h = s_Height;
            return true;
        };
    }
    ~TemporaryTexturesTestScope()
    {
        GetTextureHooks() = m_PreviousHooks;
        GetTemporaryRenderTexturePool().DestroyAll();
        TemporaryRenderTexturePool::Destroy();
        ResetGraphicsCaps();
    }
    TemporaryTexturesTestScope(const TemporaryTexturesTestScope&) = delete;
    TemporaryTexturesTestScope& operator=(const TemporaryTexturesTestScope&) = delete;

private:
    TextureHooks m_PreviousHooks;
    static inline int s_Width = 0;
    static inline int s_Height = 0;
};
