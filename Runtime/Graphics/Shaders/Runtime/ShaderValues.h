#pragma once
// Where a shader value named by a property comes from for one draw: the material's sheet, the
// global sheet of the pass context, or the device's built-in slots.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ShaderPropertySheet;

enum ShaderValueSource
{
    kValueFromMaterial = 0,
    kValueFromGlobal = 1,
    kValueFromBuiltin = 2,
    kValueUnnamed = 3,
    kValueNotFound = 4,
};

struct ShaderValueLookup
{
    const void* value = nullptr;
    int index = -1; // value offset in its sheet, or the built-in slot
    int count = 1;
    int source = kValueNotFound;
};

struct ShaderTextureLookup
{
    int32_t textureID = 0;
    int32_t dimension = 0;
    int index = -1;
    int count = 1;
    int source = kValueNotFound;
};

namespace ShaderValues
{
ShaderValueLookup LookupFloat(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int nameID);
ShaderValueLookup LookupVector(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int nameID);
ShaderValueLookup LookupMatrix(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int nameID);
ShaderTextureLookup LookupTexture(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int nameID);
// Dimension 1 accepts any dimension.
ShaderTextureLookup LookupTextureWithDimension(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                               int nameID, int dimension);
// The float a lookup found (0 when it found nothing).
float ReadFloat(const ShaderValueLookup& lookup);
} // namespace ShaderValues
