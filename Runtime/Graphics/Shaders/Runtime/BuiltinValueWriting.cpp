// Built-in values by name: the slot comes from the device's name tables.
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"

void WriteBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    // Both tests come before the write because the index goes straight into the slot array; a name
    // that fails either one leaves the device's state as it was.
    if (FindBuiltinVectorParam(name, &index) && index >= 0 && index < kBuiltinVectorCount)
        device.GetBuiltinState().vectors[index] = value;
}

void WriteBuiltinMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int index = -1;
    // Matrices have their own name search and their own count.
    if (FindBuiltinMatrixParam(name, &index) && index >= 0 && index < kBuiltinMatrixCount)
        device.GetBuiltinState().matrices[index] = value;
}
