// Shader value lookup by property ID: material sheet, then global sheet, or the device's built-in slots.
#include "Runtime/Graphics/Shaders/Runtime/ShaderValues.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"

namespace
{
// Resolves a property ID to a pointer or texture plus a note of where it was found. Numeric
// lookups share one path: unnamed IDs get a default, IDs with tag bits go to the device's slots,
// and the rest try the material sheet before the global one. Texture lookups come in two forms, a
// plain search of both sheets and one that also matches the dimension and ends in a default
// texture. Numeric results point into the sheet, the device state or the constants here, so they
// hold only while that storage stays in place.
const float kZeroValues[16] = {};
const Matrix4x4f kIdentityMatrix = Matrix4x4f::identity;

// The index stays at -1, which tells a default apart from a value that has a place in a sheet or
// slot.
ShaderValueLookup Default(const void* value, int source)
{
    ShaderValueLookup result;
    result.value = value;
    result.source = source;
    return result;
}

// On failure the result is left untouched, so Lookup can pass the same object on to the next
// sheet.
bool FindInSheet(const ShaderPropertySheet* sheet, int nameID, ShaderPropertyKind kind, int source,
                 ShaderValueLookup& result)
{
    if (sheet == nullptr)
        return false;
    const int index = sheet->FindPropertyIndex(nameID, kind);
    if (index < 0)
        return false;
    uint32_t size = 0;
    const uint32_t descriptor = sheet->GetDescriptor(index);
    const uint8_t* bytes = sheet->GetValueBytes(size);
    // From here on the position is the value's offset within the sheet's bytes, not the property
    // index found above.
    result.index = int(ShaderPropertySheet::DescriptorOffset(descriptor));
    result.value = bytes + result.index;
    const int count = int(ShaderPropertySheet::DescriptorCount(descriptor));
    // A stored count of 0 marks a value that is not an array; callers see it as one element.
    result.count = count > 0 ? count : 1;
    result.source = source;
    return true;
}

// The tag bits choose the table and the remaining bits are the slot. The value pointer is never
// null: without a device, or with a slot past the end of the table, it falls back to zeros or the
// identity matrix.
ShaderValueLookup LookupBuiltin(int nameID)
{
    ShaderValueLookup result;
    result.index = nameID & ~kPropertyNameTagMask;
    result.source = kValueFromBuiltin;
    GfxDevice* device = GetGfxDevicePointer();
    const uint32_t tag = uint32_t(nameID) & uint32_t(kPropertyNameTagMask);
    if (tag == uint32_t(kPropertyNameBuiltinVector))
    {
        result.count = GetBuiltinVectorArraySize(result.index);
        result.value = device != nullptr && result.index < kBuiltinVectorCount
                           ? static_cast<const void*>(&device->GetBuiltinState().vectors[result.index])
                           : kZeroValues;
    }
    else if (tag == uint32_t(kPropertyNameBuiltinMatrix))
    {
        result.count = GetBuiltinMatrixArraySize(result.index);
        result.value = device != nullptr && result.index < kBuiltinMatrixCount
                           ? static_cast<const void*>(&device->GetBuiltinState().matrices[result.index])
                           : &kIdentityMatrix;
    }
    else
    {
        // Any tag other than vector or matrix lands here. The value is the slot's whole entry, not
        // a bare texture ID.
        result.count = 1;
        result.value = device != nullptr && result.index < kBuiltinTextureCount
                           ? static_cast<const void*>(&device->GetBuiltinState().textures[result.index])
                           : kZeroValues;
    }
    if (result.count < 1)
        result.count = 1;
    return result;
}

ShaderValueLookup Lookup(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int nameID,
                         ShaderPropertyKind kind, const void* defaultValue)
{
    // This test has to come before the tag test: -1 has every bit set, so it would otherwise pass
    // for a tagged ID and be looked up as a built-in.
    if (nameID == -1)
        return Default(defaultValue, kValueUnnamed);
    if ((nameID & kPropertyNameTagMask) != 0)
        return LookupBuiltin(nameID);
    ShaderValueLookup result;
    // The material wins: the global sheet is searched only when the material lacks the property.
    if (FindInSheet(material, nameID, kind, kValueFromMaterial, result) ||
        FindInSheet(global, nameID, kind, kValueFromGlobal, result))
        return result;
    return Default(defaultValue, kValueNotFound);
}

// Null means that the ID does not name a built-in texture or that its slot cannot be reached; -1
// is ruled out first because its tag bits are all set.
const BuiltinTextureEntry* BuiltinTextureSlot(int nameID)
{
    if (nameID == -1 || (uint32_t(nameID) & uint32_t(kPropertyNameTagMask)) != uint32_t(kPropertyNameBuiltinTexture))
        return nullptr;
    GfxDevice* device = GetGfxDevicePointer();
    const int index = nameID & ~kPropertyNameTagMask;
    if (device == nullptr || index >= kBuiltinTextureCount)
        return nullptr;
    return &device->GetBuiltinState().textures[index];
}

// The match is one-sided: a wanted dimension of 1 takes whatever is held, but a held dimension of
// 1 does not satisfy a wanted 2.
bool DimensionFits(int held, int wanted)
{
    return wanted == 1 || held == wanted;
}

// The builtin slot holds a texture of the dimension: its word 1 is the bound dimension.
bool TakeBuiltin(int nameID, int dimension, ShaderTextureLookup& result)
{
    const BuiltinTextureEntry* slot = BuiltinTextureSlot(nameID);
    if (slot == nullptr || slot->texture == 0 || !DimensionFits(slot->word1, dimension))
        return false;
    result.textureID = slot->texture;
    result.dimension = slot->word1;
    result.index = nameID & ~kPropertyNameTagMask;
    result.count = 1;
    result.source = kValueFromBuiltin;
    return true;
}

// A property with a texture is judged by that texture alone, so a wrong dimension fails here
// without trying the default name. Only a property with no texture set falls back to the built-in
// texture that its default name refers to.
bool TakeFromSheet(const ShaderPropertySheet* sheet, int nameID, int dimension, int source, ShaderTextureLookup& result)
{
    if (sheet == nullptr)
        return false;
    const ShaderTextureProperty* texture = sheet->GetTexture(nameID);
    if (texture == nullptr)
        return false;
    if (texture->textureID != 0 && DimensionFits(texture->dimension, dimension))
    {
        result.textureID = texture->textureID;
        result.dimension = texture->dimension;
        result.index = sheet->FindTextureOffset(nameID);
        result.count = 1;
        result.source = source;
        return true;
    }
    // A hit by this route reports the built-in source and slot, not the sheet that held the
    // property.
    if (texture->textureID == 0)
        return TakeBuiltin(texture->defaultNameID, dimension, result);
    return false;
}
} // namespace

namespace ShaderValues
{
ShaderValueLookup LookupFloat(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int nameID)
{
    return Lookup(material, global, nameID, kShaderPropFloat, kZeroValues);
}

ShaderValueLookup LookupVector(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int nameID)
{
    return Lookup(material, global, nameID, kShaderPropVector, kZeroValues);
}

ShaderValueLookup LookupMatrix(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int nameID)
{
    return Lookup(material, global, nameID, kShaderPropMatrix, &kIdentityMatrix);
}

// Searches the two sheets only and ignores both dimension and default names. A material property
// whose texture ID is 0 counts as absent, so a global texture of the same name shows through.
ShaderTextureLookup LookupTexture(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int nameID)
{
    ShaderTextureLookup result;
    if (nameID == -1)
    {
        result.source = kValueUnnamed;
        return result;
    }
    const ShaderPropertySheet* sheets[2] = {material, global};
    for (int source = 0; source < 2; ++source)
    {
        const ShaderPropertySheet* sheet = sheets[source];
        const ShaderTextureProperty* texture = sheet != nullptr ? sheet->GetTexture(nameID) : nullptr;
        if (texture != nullptr && texture->textureID != 0)
        {
            result.textureID = texture->textureID;
            result.dimension = texture->dimension;
            result.index = sheet->FindTextureOffset(nameID);
            // The loop counter doubles as the source: 0 and 1 equal kValueFromMaterial and
            // kValueFromGlobal, so the array order must follow the enum.
            result.source = source;
            return result;
        }
    }
    return result;
}

// A built-in ID is tried first, then the material, then the global sheet. If the material holds
// dimension 2 and 3 is wanted, its texture is passed over and the global one gets its chance. When
// nothing fits, the caller receives the default texture for the wanted dimension, marked as not
// found.
ShaderTextureLookup LookupTextureWithDimension(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                               int nameID, int dimension)
{
    ShaderTextureLookup result;
    if (TakeBuiltin(nameID, dimension, result) ||
        TakeFromSheet(material, nameID, dimension, kValueFromMaterial, result) ||
        TakeFromSheet(global, nameID, dimension, kValueFromGlobal, result))
        return result;
    result.textureID = GetBuiltinDefaultTextureID(dimension);
    result.dimension = dimension;
    result.source = kValueNotFound;
    return result;
}

// A default from LookupFloat points at the zero block and so reads as 0; the null test covers a
// lookup that was never filled in.
float ReadFloat(const ShaderValueLookup& lookup)
{
    return lookup.value != nullptr ? *static_cast<const float*>(lookup.value) : 0.0f;
}
} // namespace ShaderValues
