// A draw's prepared parameter values written into a GLSL program's uniforms
// and constant buffers, skipping uniforms whose values did not change.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

namespace
{
// Up to this many bytes of converted values live on the stack.
const size_t kStackBytes = 1996;
// Plain uniforms of at most this many scalars are compared with the cache.
const int kCachedScalars = 64;

// Temporary storage for converted values that avoids a heap allocation for small sizes. Thirty-one
// 4x4 matrices (1984 bytes) stay on the stack, thirty-two (2048 bytes) go to the heap. The stack
// bytes start out indeterminate, so callers must write what they later read. The 16-byte alignment
// is what lets callers view the stack bytes as floats or integers.
class ScratchBytes
{
public:
    explicit ScratchBytes(size_t size)
    {
        if (size > kStackBytes)
            m_Heap.resize(size);
    }
    uint8_t* Data() { return m_Heap.empty() ? m_Stack : m_Heap.data(); }

private:
    alignas(16) uint8_t m_Stack[kStackBytes];
    std::vector<uint8_t> m_Heap;
};

// Reflection stores the scalar kind in these four bits when it adds a scalar or vector parameter;
// matrices use the low flag bits instead.
int ValueKindOf(const GpuProgramParameters::ValueParameter& parameter)
{
    return (parameter.flags >> kGlslValueKindShift) & 0xF;
}

// The prepared bytes of one element: a float, a 4-float vector or a 4x4 matrix.
size_t PreparedElementSize(const GpuProgramParameters::ValueParameter& parameter)
{
    // A vector takes 16 bytes in the stream whatever its column count, so a three-column one
    // carries a fourth float that is never uploaded.
    static const size_t sizes[3] = {4, 16, 64};
    return sizes[parameter.GetKind()];
}

// count elements to `columns` 4-byte values each, as floats or truncated integers.
void ConvertElements(const GpuProgramParameters::ValueParameter& parameter, int count, const uint8_t* payload,
                     uint8_t* out)
{
    // Input advances by the prepared size while output is packed tightly. Two three-column vectors
    // are read from bytes 0 to 11 and 16 to 27, and written to bytes 0 to 11 and 12 to 23.
    // Matrices do not come through here: element has room for four columns only.
    const size_t stride = PreparedElementSize(parameter);
    const int kind = ValueKindOf(parameter);
    const int columns = parameter.columns;
    for (int e = 0; e < count; ++e)
    {
        float element[4];
        std::memcpy(element, payload + size_t(e) * stride, size_t(columns) * 4);
        for (int c = 0; c < columns; ++c)
        {
            uint8_t* at = out + (size_t(e) * columns + c) * 4;
            if (kind == kGlslValueUInt)
            {
                const uint32_t v = uint32_t(element[c]);
                std::memcpy(at, &v, 4);
            }
            else if (kind == kGlslValueInt || kind == kGlslValueBool)
            {
                // Bools are written as integers too, because SetUniformValues sends them through
                // the integer setters. Truncation turns 2.7 into 2.
                const int32_t v = int32_t(element[c]);
                std::memcpy(at, &v, 4);
            }
            else
                std::memcpy(at, &element[c], 4);
        }
    }
}

// The upper-left 3x3 of each 4x4 matrix.
void UpperLeft3x3(int count, const uint8_t* payload, float* out)
{
    for (int m = 0; m < count; ++m)
    {
        // Output is nine packed floats per matrix. Column 1, row 2 is read from index 1 * 4 + 2 =
        // 6 and written to 1 * 3 + 2 = 5; the fourth row and column are dropped.
        float matrix[16];
        std::memcpy(matrix, payload + size_t(m) * 64, 64);
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                out[m * 9 + column * 3 + row] = matrix[column * 4 + row];
    }
}

// The glUniform{1,2,3,4}{f,i,ui}v family of one element type, by column count.
template <typename T>
void SetByColumns(int columns, GLint location, int count, const T* values,
                  std::array<void(GL_APIENTRY*)(GLint, GLsizei, const T*), 4> setters)
{
    // Three columns select index 2, the 3-component setter. The clamp keeps the index inside the
    // table for any column count.
    setters[size_t(std::clamp(columns, 1, 4) - 1)](location, count, values);
}

// Copies the word out instead of casting, so the position need not be aligned, and moves the
// caller's position past it.
uint32_t ReadWord(const uint8_t*& at)
{
    uint32_t word;
    std::memcpy(&word, at, 4);
    at += 4;
    return word;
}
} // namespace

// Writes to the current program, so both callers set the program first. Matrices go to GL on each
// call; scalars and vectors are converted first and then compared with the cache, so the cache
// holds bytes in the form GL receives.
void GlslGpuProgramGLES::SetUniformValues(const GpuProgramParameters::ValueParameter& parameter, int cacheOffset,
                                          int count, const uint8_t* payload)
{
    const GLint location = parameter.index;
    // Set by reflection for a matrix that the GLSL text declares as an array of vectors. GL
    // rejects a matrix setter on such a uniform, so a 4x4 matrix is sent as four vec4 values
    // instead.
    const bool asVectors = (parameter.flags & 2) != 0;
    if (parameter.GetKind() == kGpuValueMatrix)
    {
        if (parameter.rows == 3 && parameter.columns == 3)
        {
            ScratchBytes scratch(size_t(count) * 36);
            float* values = reinterpret_cast<float*>(scratch.Data());
            UpperLeft3x3(count, payload, values);
            if (asVectors)
                m_GL.gl.glUniform3fv(location, count * 3, values);
            else
                m_GL.gl.glUniformMatrix3fv(location, count, GL_FALSE, values);
        }
        else if (parameter.rows == 4 && parameter.columns == 4)
        {
            ScratchBytes scratch(size_t(count) * 64);
            // The payload sits at an arbitrary place in the value stream; the copy gives GL a
            // properly aligned float array.
            std::memcpy(scratch.Data(), payload, size_t(count) * 64);
            const float* values = reinterpret_cast<const float*>(scratch.Data());
            if (asVectors)
                m_GL.gl.glUniform4fv(location, count * 4, values);
            else
                m_GL.gl.glUniformMatrix4fv(location, count, GL_FALSE, values);
        }
        return;
    }
    const int columns = parameter.columns;
    const int scalars = count * columns;
    ScratchBytes scratch(size_t(scalars) * 4);
    uint8_t* converted = scratch.Data();
    ConvertElements(parameter, count, payload, converted);
    // A negative offset is how the callers ask for an uncached write.
    const bool cacheFits = cacheOffset >= 0 && size_t(cacheOffset) + size_t(scalars) <= m_ValueCache.size();
    if (cacheFits)
    {
        float* cached = m_ValueCache.data() + cacheOffset;
        // The comparison is by bytes, which works for integers kept in float slots; 0.0 and -0.0
        // count as different and merely cost an upload. Larger arrays skip the comparison but
        // still refresh the cache, because a later, shorter write is compared with its start: 20
        // vec4 values (80 scalars) are always sent, yet 10 of them (40 scalars) may then match.
        if (scalars <= kCachedScalars && std::memcmp(cached, converted, size_t(scalars) * 4) == 0)
            return;
        std::memcpy(cached, converted, size_t(scalars) * 4);
    }
    const int kind = ValueKindOf(parameter);
    GLFunctionTable& f = m_GL.gl;
    if (kind == kGlslValueFloat)
        SetByColumns(columns, location, count, reinterpret_cast<const GLfloat*>(converted),
                     {f.glUniform1fv, f.glUniform2fv, f.glUniform3fv, f.glUniform4fv});
    else if (kind == kGlslValueUInt)
        SetByColumns(columns, location, count, reinterpret_cast<const GLuint*>(converted),
                     {f.glUniform1uiv, f.glUniform2uiv, f.glUniform3uiv, f.glUniform4uiv});
    else
        SetByColumns(columns, location, count, reinterpret_cast<const GLint*>(converted),
                     {f.glUniform1iv, f.glUniform2iv, f.glUniform3iv, f.glUniform4iv});
}

// For a buffer member parameter.index is a byte offset inside the buffer, not a uniform location;
// entry is the handle that SetBinding returned for the buffer.
void GlslGpuProgramGLES::SetBufferValues(DeviceStateGLES& state, int entry,
                                         const GpuProgramParameters::ValueParameter& parameter, int count,
                                         const uint8_t* payload)
{
    ConstantBuffersGLES& buffers = state.ConstantBuffers();
    if (parameter.GetKind() == kGpuValueMatrix)
    {
        if (parameter.rows == 3 && parameter.columns == 3)
        {
            ScratchBytes scratch(size_t(count) * 36);
            UpperLeft3x3(count, payload, reinterpret_cast<float*>(scratch.Data()));
            buffers.SetData(entry, parameter.index, scratch.Data(), count * 36);
        }
        else if (parameter.rows == 4 && parameter.columns == 4)
            buffers.SetData(entry, parameter.index, payload, count * 64);
        return;
    }
    const int columns = parameter.columns;
    // An array size of 0 marks a plain member: one element is written whatever count says, and its
    // four columns at most fit the 16 bytes.
    if (parameter.arraySize == 0)
    {
        uint8_t converted[16];
        ConvertElements(parameter, 1, payload, converted);
        buffers.SetData(entry, parameter.index, converted, columns * 4);
        return;
    }
    // Arrays follow the std140 rule: every element in its own 16-byte slot.
    ScratchBytes scratch(size_t(count) * 16);
    uint8_t* slots = scratch.Data();
    // Conversion fills only the used columns of a slot, so clearing first keeps indeterminate
    // scratch bytes out of the buffer. Three floats take 48 bytes, with values at offsets 0, 16
    // and 32.
    std::memset(slots, 0, size_t(count) * 16);
    for (int e = 0; e < count; ++e)
        ConvertElements(parameter, 1, payload + size_t(e) * PreparedElementSize(parameter), slots + size_t(e) * 16);
    buffers.SetData(entry, parameter.index, slots, count * 16);
}

// Walks the stream in a fixed order: plain uniforms, one list per constant buffer in layout order,
// textures, buffer records, then samplers. The sizes of values come from the layout and not from
// the stream, so the two must match or the position drifts.
const uint8_t* GlslGpuProgramGLES::ApplyParameters(GfxDevice& device, DeviceStateGLES& state,
                                                   const GpuProgramParameters& layout, const uint8_t* values)
{
    if (m_Program == 0 || values == nullptr)
        return values;
    state.SetProgram(m_Program, HasTessellation(), m_PatchVertices, m_ClipDistanceMask);
    ConstantBuffersGLES& buffers = state.ConstantBuffers();
    // Bindings are rebuilt from this layout in the loop below. ApplySourceValues does not reset
    // them, as it writes on top of an earlier draw set-up.
    buffers.ResetBindings();

    // The cache follows this program's layout; a copy of it (a variant hands its own) keeps its
    // stamp and shares the cache, any other layout's values are written uncached.
    const bool ownLayout = &layout == &m_Parameters || layout.GetLayoutStamp() == m_Parameters.GetLayoutStamp();
    // Runs on across the plain list and then the buffers' lists, so it has to advance for
    // parameters that are not written as well.
    int cacheIndex = 0;
    const uint8_t* at = values;
    // Each list of values ends with its end word; a list may be shorter than the layout's.
    auto applyList = [&](const dynamic_array<GpuProgramParameters::ValueParameter>& list, int entry)
    {
        for (size_t i = 0;; ++i)
        {
            const uint32_t header = ReadWord(at);
            if (header == GpuProgramParameters::kEndOfValues)
            {
                // A list of five parameters that ends after three adds the remaining two, so the
                // next list starts at its own cache offsets.
                cacheIndex += int(list.size() > i ? list.size() - i : 0);
                return true;
            }
            // More values than the layout knows: their sizes cannot be read.
            if (i >= list.size())
                return false;
            const GpuProgramParameters::ValueParameter& parameter = list[i];
            // The element count is in the upper half of the word: 0x00030000 announces three
            // elements.
            const int count = int(header >> 16);
            const int offset =
                ownLayout && size_t(cacheIndex) < m_ValueOffsets.size() ? m_ValueOffsets[cacheIndex] : -1;
            ++cacheIndex;
            if (entry < 0)
                SetUniformValues(parameter, offset, count, at);
            else
                SetBufferValues(state, entry, parameter, count, at);
            at += size_t(count) * PreparedElementSize(parameter);
        }
    };
    // A null return does not undo anything: values read before the mismatch have already been
    // written.
    if (!applyList(layout.GetValueParams(), -1))
        return nullptr;
    for (const GpuProgramParameters::ConstantBuffer& buffer : layout.GetConstantBuffers())
    {
        const int entry = buffers.SetBinding(buffer.nameID, buffer.bindIndex, buffer.size);
        if (!applyList(buffer.values, entry))
            return nullptr;
    }

    at = ApplyPackedTextureBindings(device, kShaderVertex, at);
    // Buffer records (parameter index, buffer) run to their end word.
    while (ReadWord(at) != GpuProgramParameters::kEndOfBuffers)
        ReadWord(at);
    const uint32_t samplers = ReadWord(at);
    at += size_t(samplers) * sizeof(uint64_t);
    return at;
}

void GlslGpuProgramGLES::ApplySourceValues(GfxDevice& device, DeviceStateGLES& state,
                                           const GpuProgramParameters& layout, const GpuProgramPropertySource& source)
{
    if (m_Program == 0)
        return;
    state.SetProgram(m_Program, HasTessellation(), m_PatchVertices, m_ClipDistanceMask);
    ConstantBuffersGLES& buffers = state.ConstantBuffers();
    const bool ownLayout = &layout == &m_Parameters || layout.GetLayoutStamp() == m_Parameters.GetLayoutStamp();
    // The value cache is indexed as ApplyParameters walks the layout, so the same values later
    // still make no GL call.
    int cacheIndex = 0;
    auto applyList = [&](const dynamic_array<GpuProgramParameters::ValueParameter>& list, int entry)
    {
        for (const GpuProgramParameters::ValueParameter& parameter : list)
        {
            const int offset =
                ownLayout && size_t(cacheIndex) < m_ValueOffsets.size() ? m_ValueOffsets[cacheIndex] : -1;
            ++cacheIndex;
            const int count = parameter.ElementCount();
            ScratchBytes payload(size_t(count) * PreparedElementSize(parameter));
            // The source may report more elements than were asked for; the cap keeps later reads
            // inside payload. When it has fewer, only the leading elements of an array are
            // written. Zero or less leaves the parameter untouched, with cacheIndex already moved
            // past it.
            const int found =
                std::min(source.GetValues(parameter.nameID, parameter.GetKind(), payload.Data(), count), count);
            if (found <= 0)
                continue;
            if (entry < 0)
                SetUniformValues(parameter, offset, found, payload.Data());
            else
                SetBufferValues(state, entry, parameter, found, payload.Data());
        }
    };
    applyList(layout.GetValueParams(), -1);
    for (const GpuProgramParameters::ConstantBuffer& buffer : layout.GetConstantBuffers())
    {
        // The binding is set for the stereo buffer as well; only its values are passed over, and
        // their number is added to cacheIndex to keep later buffers aligned.
        const int entry = buffers.SetBinding(buffer.nameID, buffer.bindIndex, buffer.size);
        // The per-draw buffer is the device's own: a values block leaves it alone too.
        if (buffer.kind == GpuProgramParameters::kConstantBufferStereo)
            cacheIndex += int(buffer.values.size());
        else
            applyList(buffer.values, entry);
    }
    ApplySourceTextureBindings(device, kShaderVertex, layout, source);
}
