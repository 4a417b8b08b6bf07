#pragma once
// The typed store of shader property values a draw reads: name IDs grouped by
// kind, one descriptor word each, all values in one packed byte buffer.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

struct Matrix4x4f;
struct Vector4f;

enum ShaderPropertyKind
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
    kShaderPropKindCount = 5,
};

// The value of a texture property.
struct ShaderTextureProperty
{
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
    int FindPropertyIndex(int nameID, ShaderPropertyKind kind) const;
    bool HasProperty(int nameID) const;
    // Value offsets, or -1.
    int FindFloatOffset(int nameID) const { return FindOffset(nameID, kShaderPropFloat); }
    int FindVectorOffset(int nameID) const { return FindOffset(nameID, kShaderPropVector); }
    int FindMatrixOffset(int nameID) const { return FindOffset(nameID, kShaderPropMatrix); }
    int FindTextureOffset(int nameID) const { return FindOffset(nameID, kShaderPropTexture); }

    float GetFloat(int index) const;
    Vector4f GetVector(int index) const;
    const ShaderTextureProperty* GetTexture(int nameID) const;

    // Setters return the property's index, or -1 when the value buffer is full.
    int SetFloat(int nameID, uint32_t flags, float value);
    int SetVector(int nameID, const Vector4f& value, uint32_t flags);
    int SetMatrix(int nameID, const Matrix4x4f& value, uint32_t flags);
    int SetBuffer(int nameID, uint32_t handle, uint32_t flags);
    // kind 0-2; a null source writes zeros. Arrays never grow once made.
    int SetArray(int nameID, ShaderPropertyKind kind, const void* source, int count);
    int AddArrayProperty(int nameID, ShaderPropertyKind kind, int count);
    // A bare device texture: an existing property is updated in place, a
    // missing one added without companions.
    int SetTextureByID(int nameID, int32_t textureID, int32_t dimension, int32_t extra);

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

    // What a GPU program's parameter preparation reads.
    int GetValues(int nameID, GpuValueKind kind, void* out, int maxCount) const override;
    bool GetTexture(int nameID, int index, int samplerIndex, GfxTextureBinding& out) const override;
    bool GetBuffer(int nameID, uint32_t& out) const override;
    const uint8_t* GetValueBytes(uint32_t& size) const override;

private:
    int FindOffset(int nameID, ShaderPropertyKind kind) const;
    int AddProperty(int nameID, ShaderPropertyKind kind, int count);
    int GetOrAddProperty(int nameID, ShaderPropertyKind kind, int count, uint32_t flags);
    // Stores a single value of its kind; the gamma flag is only recorded.
    int SetValue(int nameID, ShaderPropertyKind kind, const void* value, uint32_t flags);
    uint8_t* ValueAt(int index) { return m_Values.data() + DescriptorOffset(m_Descriptors[index]); }
    const uint8_t* ValueAt(int index) const { return m_Values.data() + DescriptorOffset(m_Descriptors[index]); }

    int32_t m_Ranges[kShaderPropKindCount + 1];
    dynamic_array<int32_t> m_Names;
    dynamic_array<uint32_t> m_Descriptors;
    dynamic_array<uint8_t> m_Values;
    uint32_t m_FullHash;
    uint32_t m_LayoutHash;
    uint8_t m_Flag;
};
