// The one global pass context and the narrow views of it that the device and
// the texture code use.
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
PassContext* s_GlobalPassContext = nullptr;

// The device names the property; the sheet wants its ID.
class GlobalShaderPropertiesView : public GfxGlobalShaderProperties
{
public:
    void SetTextureByID(const char* name, TextureID texture, int dimension) override
    {
        if (s_GlobalPassContext == nullptr)
            return;
        FastPropertyName property;
        property.Init(name);
        s_GlobalPassContext->GetProperties().SetTextureByID(property.index, texture, dimension, 0);
    }
};

GlobalShaderPropertiesView s_DeviceView;
} // namespace

void InitializeGlobalPassState()
{
    if (s_GlobalPassContext != nullptr)
        return;
    s_GlobalPassContext = EngineNew<PassContext>(kMemShader, kMemShader);
}

void CleanupGlobalPassState()
{
    if (s_GlobalPassContext == nullptr)
        return;
    EngineDelete(s_GlobalPassContext, kMemShader);
    s_GlobalPassContext = nullptr;
}

PassContext* GetGlobalPassContext()
{
    return s_GlobalPassContext;
}

void ClearGlobalShaderKeywords()
{
    if (s_GlobalPassContext != nullptr)
        s_GlobalPassContext->keywords.Reset();
}

void ClearGlobalTextureID(int32_t textureID)
{
    if (s_GlobalPassContext == nullptr || textureID == 0)
        return;
    // Only the ID changes: the dimension, companions and default stay as they were.
    s_GlobalPassContext->GetProperties().ClearTextureID(textureID);
}

GfxGlobalShaderProperties* GetGlobalShaderPropertiesForDevice()
{
    return s_GlobalPassContext != nullptr ? &s_DeviceView : nullptr;
}
