// OrvixEngine.Shader and OrvixEngine.SortingLayer: property names to the engine's property IDs,
// whether a shader runs on this device, and sorting layers by unique ID and name.
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Bindings/GraphicsBindings.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Objects/Tags/TagManager.h"

namespace
{
bool Shader_Get_Custom_PropIsSupported(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Shader>(self).IsSupported();
}

// -1 for null; the registry's ID otherwise (not queued: the text is the caller's).
int32_t Shader_CUSTOM_PropertyToID(ScriptingStringPtr name)
{
    if (name == nullptr)
        return -1;
    return GetPropertyNameID(ScriptingStringToUTF8(name).c_str());
}

int32_t SortingLayer_CUSTOM_GetLayerValueFromID(int32_t id)
{
    TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->GetSortingLayerValueFromID(static_cast<uint32_t>(id)) : 0;
}

// 0 for null, an empty name, or a name no layer has.
int32_t SortingLayer_CUSTOM_NameToID(ScriptingStringPtr name)
{
    TagManager* tags = GetTagManager();
    if (name == nullptr || tags == nullptr)
        return 0;
    return static_cast<int32_t>(tags->GetSortingLayerUniqueIDFromName(ScriptingStringToUTF8(name)));
}
} // namespace

std::vector<InternalCallEntry> GetShaderInternalCalls()
{
    return {
        InternalCallOf("OrvixEngine.Shader::get_isSupported", &Shader_Get_Custom_PropIsSupported),
        InternalCallOf("OrvixEngine.Shader::PropertyToID", &Shader_CUSTOM_PropertyToID),
        InternalCallOf("OrvixEngine.SortingLayer::GetLayerValueFromID", &SortingLayer_CUSTOM_GetLayerValueFromID),
        InternalCallOf("OrvixEngine.SortingLayer::NameToID", &SortingLayer_CUSTOM_NameToID),
    };
}
