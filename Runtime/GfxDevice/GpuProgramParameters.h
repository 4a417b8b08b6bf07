#pragma once
// What a GPU program reads (values in constant buffers, textures, buffers and
// the built-in instance matrices) and the byte format of its prepared values,
// which the render thread and display lists consume.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

enum GpuValueKind
{
    kGpuValueFloat = 0,
    kGpuValueVector = 1,
    kGpuValueMatrix = 2,
};

// Where prepared values come from: a property sheet of the shader system.
class GpuProgramPropertySource
{
public:
    virtual ~GpuProgramPropertySource() = default;
    // Copies at most maxCount elements (4, 16 or 64 bytes each); returns how
    // many it has, 0 when the property is absent.
    virtual int GetValues(int nameID, GpuValueKind kind, void* out, int maxCount) const = 0;
    // The binding of a texture property; false when absent.
    virtual bool GetTexture(int nameID, int index, int samplerIndex, GfxTextureBinding& out) const = 0;
    // The buffer (or 4-byte value) of a buffer property; false when absent.
    virtual bool GetBuffer(int nameID, uint32_t& out) const = 0;
    // The sheet's packed value bytes, which display-list patches may address
    // by offset; null when the sheet keeps none.
    virtual const uint8_t* GetValueBytes(uint32_t& size) const
    {
        size = 0;
        return nullptr;
    }
};

// Told, during a preparation for a display-list recording, where each value
// that a later call must re-read lies (byte positions from the start of the
// output array): what the local sheet gave or no sheet had. Values of the
// global sheet stay as recorded.
class GpuProgramValueRecorder
{
public:
    virtual ~GpuProgramValueRecorder() = default;
    // count elements of the kind, looked up by name at every call.
    virtual void RecordValue(GpuValueKind kind, size_t position, int nameID, int count) = 0;
    virtual void RecordTexture(size_t position, int nameID, int index, int samplerIndex) = 0;
    virtual void RecordBuffer(size_t position, int nameID) = 0;
};

class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int32_t nameID;
        int32_t index;
        int32_t arraySize; // 0: a plain value
        int32_t backendValue;
        uint8_t rows;
        uint8_t columns;
        uint8_t flags; // bit 0: matrix

        GpuValueKind GetKind() const
        {
            return columns == 1 ? kGpuValueFloat : ((flags & 1) ? kGpuValueMatrix : kGpuValueVector);
        }
        int ElementCount() const { return arraySize > 0 ? arraySize : 1; }
    };

    // What a constant buffer holds, from its name.
    enum ConstantBufferKind
    {
        kConstantBufferOrdinary = 0,
        kConstantBufferInstancing = 1, // per-instance arrays
        kConstantBufferStereo = 2,     // the device's per-eye values
    };

    struct ConstantBuffer
    {
        int32_t nameID = 0;
        int32_t bindIndex = 0;
        dynamic_array<ValueParameter> values;
        int32_t kind = kConstantBufferOrdinary;
        int32_t counts[3] = {0, 0, 0};
        int32_t size = 0; // bytes, where the backend's reflection reports it
    };

    struct TextureParameter
    {
        int32_t nameID;
        int32_t index;
        int32_t samplerIndex;
        int32_t dimension;
    };

    struct BufferParameter
    {
        int32_t nameID;
        int32_t index;
        int32_t backendValue0;
        int32_t backendValue1;
    };

    // The built-in matrix table: where a program reads each of the six built-in
    // matrices (object-to-world ... view-projection); location -1 when it does not.
    struct InstanceMatrix
    {
        int32_t location = -1; // uniform location, or byte offset inside its constant buffer
        int16_t rows = 0;
        int16_t columns = 0;
        int32_t constantBufferKey = 0;    // buffer name ID | bind index << 16
        uint8_t flag = 0;                 // declared as an array of four vectors
        int32_t constantBufferIndex = -1; // position in the constant-buffer list; -1 a plain uniform
    };

    enum
    {
        kMaxArraySize = 0xFFFF, // the element count travels in 16 bits
        kEndOfValues = 0xFFFF,
        kEndOfBuffers = 0xFFFFFFFFu,
    };

    GpuProgramParameters();

    // Layout building; cbIndex is a constant buffer's position or -1 for the default
    // buffer. nameSet (optional) collects the property IDs of non-built-in names.
    int AddConstantBuffer(int nameID, int bindIndex, int kind);
    // The byte size a backend's reflection reports for a constant buffer.
    void SetConstantBufferSize(int cbIndex, int size)
    {
        if (cbIndex >= 0 && size_t(cbIndex) < m_ConstantBuffers.size())
        {
            m_ConstantBuffers[cbIndex].size = size;
            Changed();
        }
    }
    bool AddVectorParam(const char* name, int nameID, int index, int arraySize, int columns, int cbIndex,
                        dynamic_array<int>* nameSet = nullptr);
    bool AddValueParam(const char* name, int nameID, int index, int arraySize, int rows, int columns, int flags,
                       int cbIndex, dynamic_array<int>* nameSet = nullptr);
    void AddTextureParam(const char* name, int nameID, int index, int samplerIndex, int dimension,
                         dynamic_array<int>* nameSet = nullptr);
    void AddBufferParam(const char* name, int nameID, int index, int value0, int value1,
                        dynamic_array<int>* nameSet = nullptr);
    void AddBackendEntry(uint64_t entry)
    {
        m_BackendEntries.push_back(entry);
        Changed();
    }
    // Sorts the values (floats, vectors, matrices), counts them and sizes the prepared values.
    void FinishLayout();

    // Appends the prepared values of one program; a recorder (optional) hears
    // of every value a display list must refresh per call.
    void PrepareValues(const GpuProgramPropertySource* globals, const GpuProgramPropertySource* locals,
                       dynamic_array<uint8_t>& out, GpuProgramValueRecorder* recorder = nullptr) const;
    // The backends' preparation from one sheet.
    void PrepareValuesFromSheet(const GpuProgramPropertySource& sheet, dynamic_array<uint8_t>& out) const;

    const dynamic_array<ValueParameter>& GetValueParams() const { return m_Values; }
    const dynamic_array<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const dynamic_array<TextureParameter>& GetTextureParams() const { return m_Textures; }
    const dynamic_array<BufferParameter>& GetBufferParams() const { return m_Buffers; }
    const InstanceMatrix& GetInstanceMatrix(int which) const { return m_InstanceMatrices[which]; }
    size_t GetValuesSize() const { return m_ValuesSize; }
    int GetCount(GpuValueKind kind) const { return m_Counts[kind]; }
    // A number no other layout was given, renewed by every change and kept by copies: layouts with
    // equal stamps hold the same parameters in the same order. Backends key what they cache per
    // layout by it, as a variant hands them its copy of the layout the program reflected.
    uint64_t GetLayoutStamp() const { return m_LayoutStamp; }

private:
    // Any change unsorts the layout and gives it a new stamp.
    void Changed();
    dynamic_array<ValueParameter>* ValuesOf(int cbIndex);
    // Upper bound of what the preparations write.
    size_t ComputePreparedSize() const;
    // The preparation of any layout, finished or not, with or without a recorder.
    void PrepareValuesOneByOne(const GpuProgramPropertySource* globals, const GpuProgramPropertySource* locals,
                               dynamic_array<uint8_t>& out, GpuProgramValueRecorder* recorder) const;

    int m_Counts[3];
    size_t m_ValuesSize;
    bool m_Finished; // sorted and sized; any later add clears it
    uint64_t m_LayoutStamp;
    // What a finished layout prepares when no sheet has any of its values: zeros under every
    // header, the default texture bindings, empty buffers and the backend entries. Draws without
    // values copy it in one go; draws with values copy it too and then fill in, at the positions
    // noted when it was made, only what the sheets have: the headers, end words and counts of a
    // layout never depend on the sheets.
    struct PlannedValue
    {
        uint32_t position; // of the payload, from the start of the prepared values
        int32_t nameID;
        int32_t count;
        int32_t kind;
    };
    struct PlannedBinding
    {
        uint32_t position;
        int32_t nameID;
        int32_t index;
        int32_t samplerIndex;
    };
    class PlanRecorder;
    template <GpuValueKind Kind>
    static void FillPlannedRun(uint8_t* base, const PlannedValue* value, const PlannedValue* end,
                               const GpuProgramPropertySource* first, const GpuProgramPropertySource* second);
    void PrepareValuesFromPlan(const GpuProgramPropertySource* globals, const GpuProgramPropertySource* locals,
                               dynamic_array<uint8_t>& out) const;
    dynamic_array<uint8_t> m_Blank;
    dynamic_array<PlannedValue> m_PlannedValues; // floats, then vectors, then matrices
    int m_PlannedCounts[3] = {0, 0, 0};
    dynamic_array<PlannedBinding> m_PlannedTextures;
    dynamic_array<PlannedBinding> m_PlannedBuffers;
    dynamic_array<ValueParameter> m_Values;
    dynamic_array<ConstantBuffer> m_ConstantBuffers;
    dynamic_array<TextureParameter> m_Textures;
    dynamic_array<BufferParameter> m_Buffers;
    dynamic_array<uint64_t> m_BackendEntries;
    InstanceMatrix m_InstanceMatrices[kBuiltinInstanceMatrixCount];
};

// A buffer binding of a compute program.
struct ComputeBufferBinding
{
    int32_t nameID;
    int32_t index;
    int32_t value;
};
// Appends a binding and records its name's property ID in the name set (optional).
void AddComputeBufferBinding(dynamic_array<ComputeBufferBinding>& bindings, const char* name, int nameID, int index,
                             int value, dynamic_array<int>* nameSet);

// Calls SetTextures (SetShaderBuffers) for a packed {count, bindings} list when the
// count is not 0; returns the position after the list.
const uint8_t* ApplyPackedTextureBindings(GfxDevice& device, ShaderType stage, const uint8_t* packed);
const uint8_t* ApplyPackedBufferBindings(GfxDevice& device, ShaderType stage, const uint8_t* packed);
// Binds, through the device's SetTextures, the textures of the layout that the source has (the
// others stay as they are); nothing when it has none.
void ApplySourceTextureBindings(GfxDevice& device, ShaderType stage, const GpuProgramParameters& layout,
                                const GpuProgramPropertySource& source);

// Offsets of each value's first float in a flat uniform cache (default buffer
// first, then each constant buffer) and the cache itself filled with quiet NaN,
// so the first comparison with any value differs.
void BuildUniformValueCache(const GpuProgramParameters& layout, dynamic_array<int>& offsets,
                            dynamic_array<float>& cache);

// True when the name ends with "[0]" (names of at least 4 characters) or the
// array size is above 1; isArrayName tells the first case.
bool IsArrayParameterName(const char* name, int length, int arraySize, bool& isArrayName);
