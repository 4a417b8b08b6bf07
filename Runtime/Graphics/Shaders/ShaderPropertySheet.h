#pragma once
// The typed store of shader property values a draw reads: name IDs grouped by
// kind, one descriptor word each, all values in one packed byte buffer; colours
// kept linear in linear rendering, texture bindings with their companion vectors.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Graphics/Texture/TextureImageRoutines.h"

class Matrix4x4f;
class Texture;

enum ShaderPropertyKind
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
    kShaderPropKindCount = 5,
};

// The value of a texture property: the binding and where its companion vectors are.
struct ShaderTextureProperty
{
    // Dimension values: 0 none, 1 any (a requirement only), 2 2D, 3 3D, 4 cube, 5 2D array, 6 cube array.
    static const char* DimensionName(int dimension);
    // Binds; a dimension the property does not take is reported and bound all the same, so
    // that a wrong texture shows up on screen rather than as a missing one.
    void SetTexture(int32_t id, int32_t boundDimension, int32_t extraValue, const char* propertyName);

    int32_t textureID = 0;
    int32_t dimension = 0;
    int32_t requiredDimension = 1; // 1: any dimension
    int32_t extra = 0;
    int32_t defaultNameID = -1;
    // Companion vectors relative to the start of the vector range; -1 when not made.
    int32_t scaleOffsetIndex = -1;
    int32_t texelSizeIndex = -1;
    int32_t hdrIndex = -1;
};
static_assert(sizeof(ShaderTextureProperty) == 32);

// The names a texture setter works with: the property's and its three companions'
// ("_ST", "_TexelSize", "_HDR"); -1 lets the sheet derive a companion's from the property's.
struct FastTexturePropertyName
{
    FastTexturePropertyName() = default;
    explicit FastTexturePropertyName(int32_t nameID) : name(nameID) {}

    int32_t name = -1;
    int32_t scaleOffsetName = -1;
    int32_t texelSizeName = -1;
    int32_t hdrName = -1;
};

// A binding with its companion values worked out by the caller (render textures, globals).
struct ShaderTextureParams
{
    int32_t textureID = 0;
    int32_t dimension = 0;
    int32_t extra = 0;
    Vector4f texelSize{1, 1, 1, 1};
    Vector4f hdrDecode{1, 1, 0, 0};
};

class ShaderPropertySheet : public ThreadSharedObject<ShaderPropertySheet>, public GpuProgramPropertySource
{
public:
    static constexpr uint32_t kOffsetMask = 0xFFFFF;
    static constexpr uint32_t kCountShift = 20;
    static constexpr uint32_t kCountMask = 0x3FF;
    static constexpr uint32_t kGammaFlag = 0x40000000u;
    static constexpr uint32_t kCompanionFlag = 0x80000000u;
    static constexpr int kMaxArraySize = 1023;
    static constexpr size_t kMaxValueBytes = size_t(kOffsetMask) + 1; // what 20-bit offsets address
    // Setter flags.
    static constexpr uint32_t kSetGamma = 1;
    static constexpr uint32_t kSetAlwaysAdd = 2;

    explicit ShaderPropertySheet(MemoryLabel label = kMemShader);
    ShaderPropertySheet(const ShaderPropertySheet& other, MemoryLabel label);
    ~ShaderPropertySheet() override = default;
    // Whether values still wait outside the kind-ordered arrays (see DynamicPropertySheet).
    virtual bool HasDynamicProperties() const { return false; }
    ShaderPropertySheet& operator=(const ShaderPropertySheet&) = delete;

    void CopyFrom(const ShaderPropertySheet& other);
    void ReserveProperties(size_t count);
    void ReserveValueBytes(size_t bytes);
    // keepMemory: the arrays keep their buffers for reuse.
    void Clear(bool keepMemory);

    int GetPropertyCount() const { return m_Ranges[kShaderPropKindCount]; }
    bool IsEmpty() const { return GetPropertyCount() == 0; }
    int GetKindBegin(ShaderPropertyKind kind) const { return m_Ranges[kind]; }
    int GetKindEnd(ShaderPropertyKind kind) const { return m_Ranges[kind + 1]; }
    int32_t GetNameID(int index) const { return m_Names[index]; }
    uint32_t GetDescriptor(int index) const { return m_Descriptors[index]; }
    static uint32_t DescriptorOffset(uint32_t descriptor) { return descriptor & kOffsetMask; }
    static uint32_t DescriptorCount(uint32_t descriptor) { return (descriptor >> kCountShift) & kCountMask; }
    static uint32_t ElementSize(int kind);

    // Lookups: an index in the name and descriptor arrays, or -1.
    // Every draw looks values up here: inline, sixteen names per step (one mask bit
    // each), then eight, four, and the last names of a range by one load that overlaps
    // names already compared. Few steps mean few exits for the branch predictor to miss.
    int FindPropertyIndex(int nameID, ShaderPropertyKind kind) const
    {
        if (unsigned(kind) >= unsigned(kShaderPropKindCount))
            return -1;
        const int32_t* names = m_Names.data();
        int i = m_Ranges[kind];
        const int end = m_Ranges[kind + 1];
        if (end - i < 4)
        {
            for (; i < end; ++i)
                if (names[i] == nameID)
                    return i;
            return -1;
        }
        const __m128i key = _mm_set1_epi32(nameID);
        for (; i + 16 <= end; i += 16)
        {
            const __m128i first = _mm_packs_epi32(MatchFourLanes(names + i, key), MatchFourLanes(names + i + 4, key));
            const __m128i second =
                _mm_packs_epi32(MatchFourLanes(names + i + 8, key), MatchFourLanes(names + i + 12, key));
            if (const int found = _mm_movemask_epi8(_mm_packs_epi16(first, second)))
                return i + __builtin_ctz(unsigned(found));
        }
        if (i + 8 <= end)
        {
            // Two mask bits per name.
            const __m128i eight = _mm_packs_epi32(MatchFourLanes(names + i, key), MatchFourLanes(names + i + 4, key));
            if (const int found = _mm_movemask_epi8(eight))
                return i + (__builtin_ctz(unsigned(found)) >> 1);
            i += 8;
        }
        if (i + 4 <= end)
        {
            if (const int found = _mm_movemask_ps(_mm_castsi128_ps(MatchFourLanes(names + i, key))))
                return i + __builtin_ctz(unsigned(found));
            i += 4;
        }
        if (i < end)
        {
            if (const int found = _mm_movemask_ps(_mm_castsi128_ps(MatchFourLanes(names + end - 4, key))))
                return end - 4 + __builtin_ctz(unsigned(found));
        }
        return -1;
    }
    bool HasProperty(int nameID) const;
    // Value offsets, or -1.
    int FindFloatOffset(int nameID) const { return FindOffset(nameID, kShaderPropFloat); }
    int FindVectorOffset(int nameID) const { return FindOffset(nameID, kShaderPropVector); }
    int FindMatrixOffset(int nameID) const { return FindOffset(nameID, kShaderPropMatrix); }
    int FindTextureOffset(int nameID) const { return FindOffset(nameID, kShaderPropTexture); }

    // As set: a gamma-flagged value stored linear is converted back in linear colour space.
    float GetFloat(int index) const
    {
        const uint32_t descriptor = m_Descriptors[index];
        float value;
        std::memcpy(&value, m_Values.data() + DescriptorOffset(descriptor), sizeof(value));
        return (descriptor & kGammaFlag) != 0 && IsLinearColorSpace() ? LinearToGammaSpace(value) : value;
    }
    Vector4f GetVector(int index) const
    {
        // Whole 16-byte loads and stores: a vector copied through integer registers, or
        // read back after two 8-byte stores, costs as much as the lookup itself.
        const uint32_t descriptor = m_Descriptors[index];
        Vector4f value;
        _mm_storeu_ps(&value.x,
                      _mm_loadu_ps(reinterpret_cast<const float*>(m_Values.data() + DescriptorOffset(descriptor))));
        if ((descriptor & kGammaFlag) != 0 && IsLinearColorSpace())
            LinearToGammaColor(value);
        return value;
    }
    const ShaderTextureProperty* GetTexture(int nameID) const;

    // Setters return the property's index, or -1 when the value buffer is full.
    int SetFloat(int nameID, uint32_t flags, float value);
    int SetVector(int nameID, const Vector4f& value, uint32_t flags);
    int SetMatrix(int nameID, const Matrix4x4f& value, uint32_t flags);
    int SetBuffer(int nameID, uint32_t handle, uint32_t flags);
    // One component (0-3; 3 is alpha and never converted); a missing property starts
    // from the default vector.
    int SetVectorComponent(int nameID, int component, const Vector4f& defaultValue, uint32_t flags, float value);
    // The vector at that index of the other sheet, stored as it is there (already linear),
    // with the other descriptor's gamma and companion flags.
    int CopyVectorFrom(const ShaderPropertySheet& other, int index);
    // Stores over a value the sheet already holds, at the offset its descriptor gives, converted as
    // the setters convert when gamma (the descriptor's flag) is set: a write through a slot cached
    // by the caller, with no search and nothing added.
    void StoreFloatAt(uint32_t offset, bool gamma, float value)
    {
        if (gamma && IsLinearColorSpace())
            value = GammaToLinearSpaceForDecode(value);
        std::memcpy(OwnedValueBytes() + offset, &value, sizeof(value));
    }
    void StoreVectorAt(uint32_t offset, bool gamma, __m128 value)
    {
        float* at = reinterpret_cast<float*>(OwnedValueBytes() + offset);
        if (gamma && IsLinearColorSpace())
        {
            Vector4f stored;
            _mm_storeu_ps(&stored.x, value);
            stored = GammaToLinearColor(stored);
            value = _mm_loadu_ps(&stored.x);
        }
        _mm_storeu_ps(at, value);
    }
    // Whether the value bytes are the sheet's own rather than a view of a flat image: the raw
    // stores below write only those.
    bool OwnsValueBytes() const { return m_Values.owns_data(); }
    // StoreFloatAt and StoreVectorAt without conversion, into value bytes the sheet owns.
    void StoreOwnedFloatAt(uint32_t offset, float value)
    {
        std::memcpy(m_Values.data() + offset, &value, sizeof(value));
    }
    void StoreOwnedVectorAt(uint32_t offset, __m128 value)
    {
        _mm_storeu_ps(reinterpret_cast<float*>(m_Values.data() + offset), value);
    }
    // kind 0-2; a null source writes zeros. Arrays never grow once made.
    int SetArray(int nameID, ShaderPropertyKind kind, const void* source, int count);
    int AddArrayProperty(int nameID, ShaderPropertyKind kind, int count);

    // Texture properties. Each keeps the positions of its companions in the vector range,
    // which stay valid because vectors are only ever appended to it.
    // Binds a texture object (null, or one that refuses binding, unbinds); returns the
    // value offset of the property, or -1.
    int SetTexture(FastTexturePropertyName& names, Texture* texture);
    void SetTextureAtOffset(int offset, FastTexturePropertyName& names, Texture* texture, bool useDataSize);
    int SetTextureWithScaleOffset(FastTexturePropertyName& names, Texture* texture, const Vector2f& scale,
                                  const Vector2f& offset);
    // The same from the device texture's size and the texture's own ID query.
    int SetTextureWithDeviceScaleOffset(FastTexturePropertyName& names, Texture* texture, const Vector2f& scale,
                                        const Vector2f& offset);
    void SetTextureScaleOffset(FastTexturePropertyName& names, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleOffsetComponent(FastTexturePropertyName& names, int component, float value);
    // The tiling companion's value as SetTextureScaleOffset stores it: within a millionth of the
    // identity counts as the identity, so that a scale computed as almost 1 keeps the cheap case a
    // shader can test for.
    static Vector4f ScaleOffsetValue(const Vector2f& scale, const Vector2f& offset)
    {
        Vector4f value;
        _mm_storeu_ps(&value.x, ScaleOffsetValue(_mm_setr_ps(scale.x, scale.y, offset.x, offset.y)));
        return value;
    }
    // The same on (scale x, y, offset x, y) in one register, without branches: a pair both of
    // whose lanes are within the tolerance of the identity's takes the identity's.
    static __m128 ScaleOffsetValue(__m128 tiling)
    {
        const __m128 identity = _mm_setr_ps(1.0f, 1.0f, 0.0f, 0.0f);
        const __m128 distance = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_sub_ps(tiling, identity));
        const __m128 near = _mm_cmple_ps(distance, _mm_set1_ps(1e-6f));
        const __m128 pairNear = _mm_and_ps(near, _mm_shuffle_ps(near, near, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_or_ps(_mm_andnot_ps(pairNear, tiling), _mm_and_ps(pairNear, identity));
    }
    // A bare device texture: an existing property is updated in place, a
    // missing one added without companions.
    int SetTextureByID(int nameID, int32_t textureID, int32_t dimension, int32_t extra);
    int SetTextureParams(FastTexturePropertyName& names, const ShaderTextureParams& params);
    // The whole record as given, companion positions included.
    int SetTextureRecord(int nameID, const ShaderTextureProperty& record);
    // Adds the property with its three companions when missing; -1 when nothing fits.
    int GetOrAddTextureOffset(FastTexturePropertyName& names);
    // The binding of that name in the other sheet, with whichever companions it has there.
    // Nothing changes when the other sheet has no such texture.
    void CopyTextureFrom(FastTexturePropertyName& names, const ShaderPropertySheet& other);
    // A released device texture: every property holding it binds nothing.
    void ClearTextureID(int32_t textureID);

    // Layout hash: names and descriptors; full hash: those and the values.
    void ComputeHash();
    uint32_t GetFullHash() const { return m_FullHash; }
    uint32_t GetLayoutHash() const { return m_LayoutHash; }
    uint8_t GetFlag() const { return m_Flag; }
    void SetFlag(uint8_t flag) { m_Flag = flag; }

    // The flat image the render thread reads: six ranges, names, descriptors,
    // value bytes, the two hashes.
    static size_t GetSerializedSize(const ShaderPropertySheet& sheet);
    static void WriteToBuffer(const ShaderPropertySheet& sheet, void* destination);
    // Makes this sheet a read-only view of an image (which must outlive it);
    // false, with an error and an empty sheet, when the image is inconsistent.
    bool ReadFromBuffer(const void* buffer, size_t size);

    // What a GPU program's parameter preparation reads. The value lookup is final: pass
    // application asks it for every value of every draw, and it then needs no virtual call.
    int GetValues(int nameID, GpuValueKind kind, void* out, int maxCount) const final;
    bool GetTexture(int nameID, int index, int samplerIndex, GfxTextureBinding& out) const override;
    bool GetBuffer(int nameID, uint32_t& out) const override;
    const uint8_t* GetValueBytes(uint32_t& size) const override;

protected:
    // All ones in lane k when names[k] is the key, k = 0..3.
    static __m128i MatchFourLanes(const int32_t* names, __m128i key)
    {
        return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(names)), key);
    }
    // A property's registered name for messages ("<noninit>" when it has none).
    static const char* NameOf(int nameID);
    // Arrays hold at most kMaxArraySize elements; a larger count is reported and capped.
    static int CapArrayCount(int nameID, int count);
    int FindOffset(int nameID, ShaderPropertyKind kind) const;
    int AddProperty(int nameID, ShaderPropertyKind kind, int count);
    int GetOrAddProperty(int nameID, ShaderPropertyKind kind, int count, uint32_t flags);
    // Appends zeroed value bytes; their offset, or -1 when they would pass what offsets address.
    int AppendValueBytes(int nameID, size_t bytes);
    // A view of a flat image becomes an owned copy before it changes.
    void OwnArrays();
    uint8_t* OwnedValueBytes()
    {
        if (!m_Values.owns_data())
            OwnArrays();
        return m_Values.data();
    }
    // The colour's RGB from gamma to linear space; alpha stays.
    static Vector4f GammaToLinearColor(const Vector4f& value);
    // Colours set in gamma space are stored linear while the player renders in linear space.
    static bool IsLinearColorSpace() { return TextureHookActiveColorSpace() == 1; }
    // Out of line: inlined, its three powers crowd the registers of every lookup loop.
    static void LinearToGammaColor(Vector4f& color);
    bool StoresLinear(int index) const { return (m_Descriptors[index] & kGammaFlag) != 0 && IsLinearColorSpace(); }
    // Stores a single value of its kind as given (a null value writes nothing); flag
    // bit 0 sets the gamma flag.
    int SetValue(int nameID, ShaderPropertyKind kind, const void* value, uint32_t flags);
    uint8_t* ValueAt(int index) { return m_Values.data() + DescriptorOffset(m_Descriptors[index]); }
    const uint8_t* ValueAt(int index) const { return m_Values.data() + DescriptorOffset(m_Descriptors[index]); }
    ShaderTextureProperty& TextureAtOffset(int offset)
    {
        return *reinterpret_cast<ShaderTextureProperty*>(m_Values.data() + offset);
    }
    int AddTextureProperty(FastTexturePropertyName& names);
    // Writes a companion of the texture at that offset, making it on first use (its name
    // derived from the texture's when the caller has none).
    void SetCompanion(int textureOffset, int32_t ShaderTextureProperty::*cached, int32_t& companionName,
                      int32_t textureName, const char* suffix, const Vector4f& value);
    void SetTexelAndDecodeCompanions(FastTexturePropertyName& names, int offset, const Vector4f& texelSize,
                                     const Vector4f& hdrDecode);

    int32_t m_Ranges[kShaderPropKindCount + 1];
    dynamic_array<int32_t> m_Names;
    dynamic_array<uint32_t> m_Descriptors;
    dynamic_array<uint8_t> m_Values;
    uint32_t m_FullHash;
    uint32_t m_LayoutHash;
    uint8_t m_Flag;
};
