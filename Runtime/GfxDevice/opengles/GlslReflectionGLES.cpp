// Reflection of linked GLSL programs into parameter layouts.
#include "Runtime/GfxDevice/opengles/GlslReflectionGLES.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/ShaderPropertyNamesGLES.h"

namespace
{
// Name buffers are one byte longer than this, which leaves room for the terminator written after
// each query.
const int kMaxNameLength = 1024;
// The dimension for which a sampler is recorded as a buffer parameter rather than a texture.
const int kBufferDimension = 7;

bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the suffix.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// GL's matCxR: C columns of R rows.
GLenum MatrixType(int rows, int columns)
{
    // Both arguments must lie in 2 to 4. Four rows and three columns give types[1][2],
    // GL_FLOAT_MAT3x4.
    static const GLenum types[3][3] = {
        {GL_FLOAT_MAT2, GL_FLOAT_MAT2x3, GL_FLOAT_MAT2x4},
        {GL_FLOAT_MAT3x2, GL_FLOAT_MAT3, GL_FLOAT_MAT3x4},
        {GL_FLOAT_MAT4x2, GL_FLOAT_MAT4x3, GL_FLOAT_MAT4},
    };
    return types[columns - 2][rows - 2];
}

// Rows and columns of the float matrix types; false for other types.
bool MatrixShape(GLenum type, int& rows, int& columns)
{
    // Inverts MatrixType by trying its nine shapes, so the two cannot disagree. The outputs are
    // left alone when nothing matches.
    for (int c = 2; c <= 4; ++c)
        for (int r = 2; r <= 4; ++r)
            if (MatrixType(r, c) == type)
            {
                rows = r;
                columns = c;
                return true;
            }
    return false;
}

// Scalar and vector types: their kind and column count.
bool ValueShape(GLenum type, int& kind, int& columns)
{
    struct Row
    {
        GLenum types[4];
        int kind;
    };
    // The position within a row gives the column count: GL_INT_VEC3 is at index 2 of the integer
    // row, hence three columns.
    static const Row rows[] = {
        {{GL_FLOAT, GL_FLOAT_VEC2, GL_FLOAT_VEC3, GL_FLOAT_VEC4}, kGlslValueFloat},
        {{GL_INT, GL_INT_VEC2, GL_INT_VEC3, GL_INT_VEC4}, kGlslValueInt},
        {{GL_UNSIGNED_INT, GL_UNSIGNED_INT_VEC2, GL_UNSIGNED_INT_VEC3, GL_UNSIGNED_INT_VEC4}, kGlslValueUInt},
        {{GL_BOOL, GL_BOOL_VEC2, GL_BOOL_VEC3, GL_BOOL_VEC4}, kGlslValueBool},
    };
    for (const Row& row : rows)
        for (int i = 0; i < 4; ++i)
            if (row.types[i] == type)
            {
                kind = row.kind;
                columns = i + 1;
                return true;
            }
    return false;
}

// 0 not an image, 1 a float image, 2 an integer image.
int ImageKind(GLenum type)
{
    static const GLenum floatImages[] = {GL_IMAGE_2D,     GL_IMAGE_3D,       GL_IMAGE_CUBE,
                                         GL_IMAGE_BUFFER, GL_IMAGE_2D_ARRAY, GL_IMAGE_CUBE_MAP_ARRAY};
    static const GLenum integerImages[] = {
        GL_INT_IMAGE_2D,          GL_INT_IMAGE_3D,          GL_INT_IMAGE_CUBE,          GL_INT_IMAGE_BUFFER,
        GL_INT_IMAGE_2D_ARRAY,    GL_INT_IMAGE_CUBE_MAP_ARRAY, GL_UNSIGNED_INT_IMAGE_2D, GL_UNSIGNED_INT_IMAGE_3D,
        GL_UNSIGNED_INT_IMAGE_CUBE, GL_UNSIGNED_INT_IMAGE_BUFFER, GL_UNSIGNED_INT_IMAGE_2D_ARRAY,
        GL_UNSIGNED_INT_IMAGE_CUBE_MAP_ARRAY};
    if (std::find(std::begin(floatImages), std::end(floatImages), type) != std::end(floatImages))
        return 1;
    if (std::find(std::begin(integerImages), std::end(integerImages), type) != std::end(integerImages))
        return 2;
    return 0;
}

// A counter found among the uniforms, held back until the storage blocks are known. Its name has
// lost the "_counter" ending so that it can match the block it belongs to.
struct AtomicCounter
{
    int nameID;
    std::string name;
    int binding;
    int offset;
};

struct StorageBlock
{
    int nameID;
    std::string name;
    int binding;
};

GLint ResourceBinding(GLWrapperGLES& gl, GLuint program, GLenum interface, GLuint index)
{
    // The result starts at -1, so a query that writes nothing reads as having no binding.
    const GLenum property = GL_BUFFER_BINDING;
    GLint binding = -1;
    gl.gl.glGetProgramResourceiv(program, interface, index, 1, &property, 1, nullptr, &binding);
    return binding;
}

GLint ActiveUniformValue(GLWrapperGLES& gl, GLuint program, GLuint index, GLenum property)
{
    GLint value = -1;
    gl.gl.glGetActiveUniformsiv(program, 1, &index, property, &value);
    return value;
}
} // namespace

// Fills the layout in dependent steps: uniform blocks first, since members refer to them by index;
// then uniforms, which yield values, samplers, images and counters; then storage blocks, which
// claim their counters. The program must be linked and current, because sampler units are assigned
// with glUniform1i along the way.
void BindProgramParameters(GLWrapperGLES& gl, GLuint program, GpuProgramParameters& params,
                           std::vector<RandomWriteParameterGLES>& randomWrites)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    // Tells whether the device supports compute, not whether this program uses it; it guards the
    // program interface queries below.
    const bool compute = (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0;
    char name[kMaxNameLength + 1];

    if (caps.hasUniformBuffers)
    {
        GLint blocks = 0;
        gl.gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        for (GLint i = 0; i < blocks; ++i)
        {
            GLsizei length = 0;
            name[0] = '\0';
            gl.gl.glGetActiveUniformBlockName(program, GLuint(i), kMaxNameLength, &length, name);
            // Length and first character are preset before the query, so a query that fails leaves
            // an empty name.
            name[std::clamp<GLsizei>(length, 0, kMaxNameLength)] = '\0';
            GLint size = 0;
            gl.gl.glGetActiveUniformBlockiv(program, GLuint(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            const int kind = std::strncmp(name, "OrvixInstancing", 15) == 0
                                 ? GpuProgramParameters::kConstantBufferInstancing
                                 : GpuProgramParameters::kConstantBufferOrdinary;
            const int cb = params.AddConstantBuffer(GetShaderPropertyIDGLES(name), i, kind);
            params.SetConstantBufferSize(cb, size);
            // Block i gets binding point i, the same number recorded as its bind index above,
            // which is what ApplyParameters later binds to.
            gl.gl.glUniformBlockBinding(program, GLuint(i), GLuint(i));
        }
    }

    std::vector<GLint> atomicBindings;
    if (compute)
    {
        GLint buffers = 0;
        gl.gl.glGetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &buffers);
        // Kept in GL's buffer order, because a counter uniform reports its buffer as an index into
        // this list and not as a binding.
        for (GLint i = 0; i < buffers; ++i)
            atomicBindings.push_back(ResourceBinding(gl, program, GL_ATOMIC_COUNTER_BUFFER, GLuint(i)));
    }

    std::vector<AtomicCounter> counters;
    GLint uniforms = 0;
    gl.gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    // Texture and buffer samplers draw from this one sequence, so their units do not collide.
    int nextUnit = 0;
    for (GLint i = 0; i < uniforms; ++i)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        name[0] = '\0';
        gl.gl.glGetActiveUniform(program, GLuint(i), kMaxNameLength, &length, &size, &type, name);
        name[std::clamp<GLsizei>(length, 0, kMaxNameLength)] = '\0';
        std::string uniform(name);
        if (StartsWith(uniform, "gl_"))
            continue;

        GLint location = gl.gl.glGetUniformLocation(program, name);
        GLint blockIndex = -1;
        GLint atomicIndex = -1;
        // GL gives no location to block members and atomic counters. For those, location is reused
        // for the byte offset, and blockIndex tells the two meanings apart later on.
        if (location == -1 && caps.hasUniformBuffers)
        {
            location = ActiveUniformValue(gl, program, GLuint(i), GL_UNIFORM_OFFSET);
            blockIndex = ActiveUniformValue(gl, program, GLuint(i), GL_UNIFORM_BLOCK_INDEX);
            if (blockIndex < 0 && compute)
                atomicIndex = ActiveUniformValue(gl, program, GLuint(i), GL_ATOMIC_COUNTER_BUFFER_INDEX);
        }

        // Matrices the cross-compiler stores as vector arrays: "hlslcc_mtx4x4name".
        bool asVectors = false;
        // The prefix takes ten characters, the shape three, and the name starts at index 13.
        // "hlslcc_mtx4x4_World[0]" with size 4 becomes one 4x4 matrix named "_World". With size 12
        // it becomes three matrices and keeps its "[0]", so the array test below still recognises
        // it.
        if (uniform.size() > 13 && StartsWith(uniform, "hlslcc_mtx") && uniform[11] == 'x')
        {
            const int rows = uniform[10] - '0', columns = uniform[12] - '0';
            if (rows >= 2 && rows <= 4 && columns >= 2 && columns <= 4)
            {
                type = MatrixType(rows, columns);
                size /= columns;
                uniform.erase(0, 13);
                if (size <= 1 && EndsWith(uniform, "[0]"))
                    uniform.erase(uniform.size() - 3);
                asVectors = true;
            }
        }
        bool isArrayName = false;
        int arraySize = 0;
        if (IsArrayParameterName(uniform.c_str(), int(uniform.size()), size, isArrayName))
        {
            if (!isArrayName)
            {
                ErrorString(FormatString("GLSL: unsupported array parameter '%s'", uniform.c_str()).c_str());
                continue;
            }
            // "_Colors[0]" with size 8 becomes "_Colors" with array size 8. A non-array keeps
            // array size 0, which SetBufferValues relies on.
            uniform.erase(uniform.size() - 3);
            arraySize = size;
        }
        else if (StartsWith(uniform, "hlslcc_zcmp"))
            uniform.erase(0, 11);

        // Looked up only after prefixes and "[0]" are gone, so "hlslcc_zcmp_ShadowMap" gets the ID
        // of "_ShadowMap".
        const int nameID = GetShaderPropertyIDGLES(uniform.c_str());
        const int cb = blockIndex >= 0 && size_t(blockIndex) < params.GetConstantBuffers().size() ? blockIndex : -1;
        int kind = 0, columns = 0, rows = 0;
        if (ValueShape(type, kind, columns))
        {
            // The scalar kind travels in the flags, and ValueKindOf reads it back when the value
            // is written.
            params.AddValueParam(uniform.c_str(), nameID, location, arraySize, 1, columns, kind << kGlslValueKindShift,
                                 cb);
            continue;
        }
        if (MatrixShape(type, rows, columns))
        {
            // Bit 1 marks a matrix and bit 2 one stored as vectors, so an "hlslcc_mtx" uniform has
            // flags 3 and a native matrix 1.
            params.AddValueParam(uniform.c_str(), nameID, location, arraySize, rows, columns, 1 | (asVectors ? 2 : 0),
                                 cb);
            continue;
        }
        if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
        {
            // Nine characters is the shortest name that leaves something once the eight of
            // "_counter" are cut: "_Buf_counter" becomes "_Buf". The location stored with it is
            // the counter's byte offset within its atomic buffer.
            if (compute && uniform.size() >= 9 && EndsWith(uniform, "_counter"))
            {
                uniform.erase(uniform.size() - 8);
                const int binding =
                    atomicIndex >= 0 && size_t(atomicIndex) < atomicBindings.size() ? atomicBindings[atomicIndex] : -1;
                counters.push_back({GetShaderPropertyIDGLES(uniform.c_str()), uniform, binding, location});
            }
            continue;
        }
        const int dimension = gl.GetTranslation().GetSamplerDimension(type);
        if (dimension >= 0)
        {
            const int unit = nextUnit++;
            gl.gl.glUniform1i(location, unit);
            // The top bit marks the index as a sampler unit, unlike the storage block bindings
            // added further down: unit 3 is recorded as 0x80000003.
            if (dimension == kBufferDimension)
                params.AddBufferParam(uniform.c_str(), nameID, int(0x80000000u | uint32_t(unit)), -1, -1);
            else
                params.AddTextureParam(uniform.c_str(), nameID, unit, -1, dimension);
            continue;
        }
        if (const int image = ImageKind(type))
        {
            // An image's unit comes from the shader text, as GLSL ES does not let it be set with
            // glUniform1i, so it is read here rather than assigned. An integer image on unit 1 is
            // stored as 0x40000001.
            GLint binding = 0;
            gl.gl.glGetUniformiv(program, location, &binding);
            randomWrites.push_back({nameID, uint32_t(binding) | (image == 2 ? 0x40000000u : 0u)});
        }
    }

    if (compute)
    {
        GLint blockCount = 0;
        gl.gl.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &blockCount);
        std::vector<StorageBlock> blocks;
        for (GLint i = 0; i < blockCount; ++i)
        {
            GLsizei length = 0;
            name[0] = '\0';
            gl.gl.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), kMaxNameLength, &length, name);
            name[std::clamp<GLsizei>(length, 0, kMaxNameLength)] = '\0';
            blocks.push_back({GetShaderPropertyIDGLES(name), name,
                              ResourceBinding(gl, program, GL_SHADER_STORAGE_BLOCK, GLuint(i))});
        }
        // Buffer parameters are added by ascending binding; blocks with equal bindings keep the
        // order GL listed them in.
        std::stable_sort(blocks.begin(), blocks.end(),
                         [](const StorageBlock& a, const StorageBlock& b) { return a.binding < b.binding; });
        for (const StorageBlock& block : blocks)
        {
            int counterBinding = -1, counterOffset = -1;
            for (auto it = counters.begin(); it != counters.end(); ++it)
                if (it->nameID == block.nameID)
                {
                    counterBinding = it->binding;
                    counterOffset = it->offset;
                    // Removing the match leaves only unclaimed counters for the last loop. The
                    // break must follow at once, since erase invalidates the iterator.
                    counters.erase(it);
                    break;
                }
            params.AddBufferParam(block.name.c_str(), block.nameID, block.binding, counterBinding, counterOffset);
        }
        // A counter with no storage block of its name still gets an entry, with -1 in place of the
        // buffer binding.
        for (const AtomicCounter& counter : counters)
            params.AddBufferParam(counter.name.c_str(), counter.nameID, -1, counter.binding, counter.offset);
    }
    // Comes after the last parameter is added; Reflect builds the value cache from the finished
    // layout.
    params.FinishLayout();
}
