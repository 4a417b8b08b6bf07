// Program reflection names resolved through the property name registry.
#include "Runtime/GfxDevice/opengles/ShaderPropertyNamesGLES.h"

#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

int32_t GetShaderPropertyIDGLES(const char* name)
{
    return GetPropertyNameID(name);
}
