// Texture properties of shader property sheets: the binding record, its three
// companion vectors (tiling and offset, texel size, HDR decode), copying and clearing.
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Graphics/Texture/TextureImageRoutines.h"

namespace
{
// Each suffix is appended to a texture property's name to form the name of one companion vector:
// "_MainTex" with "_ST" gives "_MainTex_ST". Shader code finds the vectors by these names, so the
// spelling must not change.
const char kScaleOffsetSuffix[] = "_ST";
const char kTexelSizeSuffix[] = "_TexelSize";
const char kHDRSuffix[] = "_HDR";
const Vector4f kDefaultScaleOffset(1, 1, 0, 0);
// Stands in when no texture is bound. The layout matches what SetTextureAtOffset writes: texel
// width and height, then width and height in pixels, so this reads as a 1 by 1 texture.
const Vector4f kDefaultTexelSize(1, 1, 1, 1);

Vector4f DefaultHDRDecode()
{
    const TextureDecodeValues decode = GetTextureDecodeValues(0, false);
    return Vector4f(decode.x, decode.y, decode.z, decode.w);
}
} // namespace

const char* ShaderTextureProperty::DimensionName(int dimension)
{
    // The position in the table is the dimension value, so the order must stay as it is: 1 is
    // "any", which SetTexture accepts for every texture, and 4 is "cubemap". Values outside 0 to 6
    // give "unknown".
    static const char* const kNames[] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};
    return dimension >= 0 && dimension < 7 ? kNames[dimension] : "unknown";
}

// Stores the binding and reports a wrong dimension, but does not refuse it. With requiredDimension
// 4 and a 2D texture (2), the error names "2D" and "cubemap", yet the record still holds the new
// ID and dimension.
void ShaderTextureProperty::SetTexture(int32_t id, int32_t boundDimension, int32_t extraValue, const char* propertyName)
{
    textureID = id;
    dimension = boundDimension;
    // An ID and dimension of both 0 mean the texture is being cleared, which fits any property and
    // must not log.
    if ((id != 0 || boundDimension != 0) && requiredDimension != 1 && requiredDimension != boundDimension)
        ErrorString(FormatToTempString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                       DimensionName(boundDimension), DimensionName(requiredDimension),
                                       propertyName != nullptr ? propertyName : "")
                        .c_str());
    extra = extraValue;
}

// Writes one companion vector of the texture record at textureOffset. The record caches where that
// vector lies, so the name lookup and a possible insertion happen only while the cached index is
// negative. The cached path writes without calling OwnArrays, so callers must have done that for
// an existing record.
void ShaderPropertySheet::SetCompanion(int textureOffset, int32_t ShaderTextureProperty::*cached,
                                       int32_t& companionName, int32_t textureName, const char* suffix,
                                       const Vector4f& value)
{
    // The cached index counts from the start of the vector range, not of the whole sheet, so it
    // stays right when that range moves. With the range starting at 4, a cached 2 means property
    // 6.
    int index = TextureAtOffset(textureOffset).*cached;
    if (index >= 0)
        index += m_Ranges[kShaderPropVector];
    else
    {
        // A name ID of -1 means not looked up yet. The result is kept in the caller's
        // FastTexturePropertyName, so the text is formatted once per such object rather than on
        // each call.
        if (companionName == -1)
            companionName = GetPropertyNameID(FormatToTempString("%s%s", NameOf(textureName), suffix).c_str());
        index = GetOrAddProperty(companionName, kShaderPropVector, 1, 0);
        // On failure the cached index stays negative, and the next call tries again.
        if (index < 0)
            return;
        m_Descriptors[index] |= kCompanionFlag;
        // The value buffer may have moved: the record is found again by its offset.
        TextureAtOffset(textureOffset).*cached = index - m_Ranges[kShaderPropVector];
    }
    std::memcpy(static_cast<void*>(ValueAt(index)), &value, sizeof(value));
}

void ShaderPropertySheet::SetTexelAndDecodeCompanions(FastTexturePropertyName& names, int offset,
                                                      const Vector4f& texelSize, const Vector4f& hdrDecode)
{
    SetCompanion(offset, &ShaderTextureProperty::texelSizeIndex, names.texelSizeName, names.name, kTexelSizeSuffix,
                 texelSize);
    SetCompanion(offset, &ShaderTextureProperty::hdrIndex, names.hdrName, names.name, kHDRSuffix, hdrDecode);
}

// Adds a texture property with a default record and its three companions. It does not look for an
// existing property of that name; GetOrAddTextureOffset does so first.
int ShaderPropertySheet::AddTextureProperty(FastTexturePropertyName& names)
{
    const int index = AddProperty(names.name, kShaderPropTexture, 1);
    if (index < 0)
        return -1;
    // Adding the companions inserts further properties, after which the index may no longer point
    // at this texture. From here on the record is reached by its offset.
    const int offset = int(DescriptorOffset(m_Descriptors[index]));
    // The record must hold defaults before SetCompanion runs, because that reads the cached
    // companion index from it.
    TextureAtOffset(offset) = ShaderTextureProperty();
    SetCompanion(offset, &ShaderTextureProperty::scaleOffsetIndex, names.scaleOffsetName, names.name,
                 kScaleOffsetSuffix, kDefaultScaleOffset);
    SetTexelAndDecodeCompanions(names, offset, kDefaultTexelSize, DefaultHDRDecode());
    return offset;
}

// Returns the record's offset ready for writing, or a negative value if the property could not be
// added. An existing record needs OwnArrays before the caller may write to it.
int ShaderPropertySheet::GetOrAddTextureOffset(FastTexturePropertyName& names)
{
    const int offset = FindTextureOffset(names.name);
    if (offset >= 0)
    {
        OwnArrays();
        return offset;
    }
    return AddTextureProperty(names);
}

int ShaderPropertySheet::SetTexture(FastTexturePropertyName& names, Texture* texture)
{
    // A texture that refuses binding is handled as null: the property is still created, and its
    // binding is cleared.
    if (texture != nullptr && texture->RefusesBinding())
        texture = nullptr;
    const int offset = GetOrAddTextureOffset(names);
    if (offset >= 0)
        SetTextureAtOffset(offset, names, texture, true);
    return offset;
}

// Binds a texture to an existing record and refreshes the texel size and decode vectors. Tiling
// and offset are left alone, so they survive a change of texture.
void ShaderPropertySheet::SetTextureAtOffset(int offset, FastTexturePropertyName& names, Texture* texture,
                                             bool useDataSize)
{
    OwnArrays();
    // This reference holds only until a companion is written, since adding a vector may move the
    // value buffer. All writes to the record therefore come before SetTexelAndDecodeCompanions.
    ShaderTextureProperty& record = TextureAtOffset(offset);
    if (texture == nullptr)
    {
        record.textureID = 0;
        record.dimension = 0;
        record.extra = 0;
        SetTexelAndDecodeCompanions(names, offset, kDefaultTexelSize, DefaultHDRDecode());
        return;
    }
    // useDataSize selects the ID and the size together: the normal ID goes with the data size, the
    // unscaled ID with the GPU size. Mixing them would give the shader a size that does not belong
    // to the bound texture.
    const TextureID id = useDataSize ? texture->GetTextureID() : texture->GetUnscaledTextureID();
    record.SetTexture(int32_t(id), texture->GetTextureDimension(), texture->GetExtraBindingValue(), NameOf(names.name));
    float texelX = 1, texelY = 1;
    texture->GetTexelSize(texelX, texelY);
    const int width = useDataSize ? texture->GetDataWidth() : texture->GetGPUWidth();
    const int height = useDataSize ? texture->GetDataHeight() : texture->GetGPUHeight();
    const bool linearDecode = TextureHookActiveColorSpace() == 1 && texture->GetStoredColorSpace() != 0;
    const TextureDecodeValues decode = GetTextureDecodeValues(texture->GetUsageMode(), linearDecode);
    SetTexelAndDecodeCompanions(names, offset, Vector4f(texelX, texelY, float(width), float(height)),
                                Vector4f(decode.x, decode.y, decode.z, decode.w));
}

int ShaderPropertySheet::SetTextureWithScaleOffset(FastTexturePropertyName& names, Texture* texture,
                                                   const Vector2f& scale, const Vector2f& offset)
{
    const int textureOffset = SetTexture(names, texture);
    if (textureOffset >= 0)
        SetTextureScaleOffset(names, scale, offset);
    return textureOffset;
}

// Does the work of SetTextureWithScaleOffset with the unscaled ID and GPU size. SetTexture always
// asks for the data size, so its refusal check and lookup are repeated here.
int ShaderPropertySheet::SetTextureWithDeviceScaleOffset(FastTexturePropertyName& names, Texture* texture,
                                                         const Vector2f& scale, const Vector2f& offset)
{
    if (texture != nullptr && texture->RefusesBinding())
        texture = nullptr;
    const int textureOffset = GetOrAddTextureOffset(names);
    if (textureOffset < 0)
        return -1;
    SetTextureAtOffset(textureOffset, names, texture, false);
    SetTextureScaleOffset(names, scale, offset);
    return textureOffset;
}

// Creates the texture property if it is missing, so tiling may be set before any texture is bound.
void ShaderPropertySheet::SetTextureScaleOffset(FastTexturePropertyName& names, const Vector2f& scale,
                                                const Vector2f& offset)
{
    const int textureOffset = GetOrAddTextureOffset(names);
    if (textureOffset < 0)
        return;
    SetCompanion(textureOffset, &ShaderTextureProperty::scaleOffsetIndex, names.scaleOffsetName, names.name,
                 kScaleOffsetSuffix, ScaleOffsetValue(scale, offset));
}

void ShaderPropertySheet::SetTextureScaleOffsetComponent(FastTexturePropertyName& names, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    const int textureOffset = GetOrAddTextureOffset(names);
    if (textureOffset < 0)
        return;
    // The vector is read, changed in one place and written back whole, so the other three
    // components keep their values: (2, 2, 0, 0) with component 2 set to 0.5 becomes (2, 2, 0.5,
    // 0). The default applies while no companion is cached.
    Vector4f current = kDefaultScaleOffset;
    const int cached = TextureAtOffset(textureOffset).scaleOffsetIndex;
    if (cached >= 0)
        std::memcpy(static_cast<void*>(&current), ValueAt(m_Ranges[kShaderPropVector] + cached), sizeof(current));
    (&current.x)[component] = value;
    SetCompanion(textureOffset, &ShaderTextureProperty::scaleOffsetIndex, names.scaleOffsetName, names.name,
                 kScaleOffsetSuffix, current);
}

int ShaderPropertySheet::SetTextureByID(int nameID, int32_t textureID, int32_t dimension, int32_t extra)
{
    const int index = FindPropertyIndex(nameID, kShaderPropTexture);
    // SetValue replaces the whole record, so the existing one is loaded first to keep its required
    // dimension and companion indices. Unlike SetTexture, this neither checks the dimension nor
    // updates the companions.
    ShaderTextureProperty record;
    if (index >= 0)
        std::memcpy(&record, ValueAt(index), sizeof(record));
    record.textureID = textureID;
    record.dimension = dimension;
    record.extra = extra;
    return SetValue(nameID, kShaderPropTexture, &record, 0);
}

int ShaderPropertySheet::SetTextureParams(FastTexturePropertyName& names, const ShaderTextureParams& params)
{
    const int offset = GetOrAddTextureOffset(names);
    if (offset < 0)
        return -1;
    ShaderTextureProperty& record = TextureAtOffset(offset);
    // With ID 0 the texel size and decode values in params are ignored and the defaults are
    // written.
    if (params.textureID == 0)
    {
        record.textureID = 0;
        record.dimension = 0;
        record.extra = 0;
        SetTexelAndDecodeCompanions(names, offset, kDefaultTexelSize, DefaultHDRDecode());
        return offset;
    }
    record.SetTexture(params.textureID, params.dimension, params.extra, NameOf(names.name));
    SetTexelAndDecodeCompanions(names, offset, params.texelSize, params.hdrDecode);
    return offset;
}

// Stores the record as given, including its cached companion indices, which must therefore count
// from this sheet's own vector range.
int ShaderPropertySheet::SetTextureRecord(int nameID, const ShaderTextureProperty& record)
{
    return SetValue(nameID, kShaderPropTexture, &record, 0);
}

void ShaderPropertySheet::CopyTextureFrom(FastTexturePropertyName& names, const ShaderPropertySheet& other)
{
    // A sheet without the texture has nothing to give: copying its absence would
    // read a record before its value buffer.
    const int otherIndex = other.FindPropertyIndex(names.name, kShaderPropTexture);
    if (otherIndex < 0 || &other == this)
        return;
    ShaderTextureProperty source;
    std::memcpy(&source, other.ValueAt(otherIndex), sizeof(source));
    // The source record is already in a local copy here, so changes to this sheet's arrays cannot
    // affect it.
    const int index = GetOrAddProperty(names.name, kShaderPropTexture, 1, 0);
    if (index < 0)
        return;
    OwnArrays();
    const int offset = int(DescriptorOffset(m_Descriptors[index]));
    ShaderTextureProperty copy = source;
    // The source's indices count from the other sheet's vector range and mean nothing here. They
    // stay -1 until the matching vector has been copied; if a copy fails, a later SetCompanion
    // finds the vector by name.
    copy.scaleOffsetIndex = copy.texelSizeIndex = copy.hdrIndex = -1;
    TextureAtOffset(offset) = copy;
    for (int32_t ShaderTextureProperty::*companion :
         {&ShaderTextureProperty::scaleOffsetIndex, &ShaderTextureProperty::texelSizeIndex,
          &ShaderTextureProperty::hdrIndex})
    {
        if (source.*companion < 0)
            continue;
        // Turns the relative index into one for the other sheet, and the result back into a
        // relative one here. With the other range at 5 and a cached 2, vector 7 is copied; if it
        // lands at 9 and this range starts at 6, 3 is stored.
        const int copied = CopyVectorFrom(other, other.m_Ranges[kShaderPropVector] + source.*companion);
        if (copied >= 0)
            TextureAtOffset(offset).*companion = copied - m_Ranges[kShaderPropVector];
    }
}

// Unbinds a texture from each property of this sheet that holds its ID. Only the ID becomes 0;
// dimension, extra value and companions stay.
void ShaderPropertySheet::ClearTextureID(int32_t textureID)
{
    for (int i = m_Ranges[kShaderPropTexture]; i < m_Ranges[kShaderPropTexture + 1]; ++i)
    {
        ShaderTextureProperty record;
        std::memcpy(&record, ValueAt(i), sizeof(record));
        if (record.textureID != textureID)
            continue;
        // Called only once a match is found, so a sheet that does not use the texture keeps its
        // arrays untouched. ValueAt is asked again afterwards because the arrays may have changed
        // place.
        OwnArrays();
        record.textureID = 0;
        std::memcpy(ValueAt(i), &record, sizeof(record));
    }
}
