// The GLES device's compute programs: creation, what a kernel binds as read from
// the driver, constant buffers, single uniforms, resources and dispatch.
#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/ComputeTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLTranslationGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

namespace
{
const int kComputeStage = 5;
// Passed to the driver as the buffer size, terminator included, so a reported name holds at most
// 255 characters and a longer one is cut.
const int kMaxResourceName = 256;

// The handle's object is a ComputeProgramGLES allocated by CreateComputeProgram. An empty handle
// gives null, which the callers test before they use the record.
ComputeProgramGLES* ProgramOf(ComputeProgramHandle handle)
{
    return static_cast<ComputeProgramGLES*>(handle.object);
}

bool ComputeSupported()
{
    return (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0;
}

// The shape of a plain uniform type: value kind (0 float, 1 int, 2 unsigned),
// n and m as the setter table reads them (matCxR: n = C, m = R; vectors n = 1).
bool UniformShape(GLenum type, int& kind, int& n, int& m)
{
    struct Row
    {
        GLenum type;
        int kind, n, m;
    };
    // For vectors m is the component count. For matrices n is the column count and m the row
    // count, so GL_FLOAT_MAT4x3 gives n = 4, m = 3. Booleans share kind 1 with the ints because GL
    // lets bool uniforms be set through the integer setters.
    static const Row rows[] = {
        {GL_FLOAT, 0, 1, 1},
        {GL_FLOAT_VEC2, 0, 1, 2},
        {GL_FLOAT_VEC3, 0, 1, 3},
        {GL_FLOAT_VEC4, 0, 1, 4},
        {GL_INT, 1, 1, 1},
        {GL_INT_VEC2, 1, 1, 2},
        {GL_INT_VEC3, 1, 1, 3},
        {GL_INT_VEC4, 1, 1, 4},
        {GL_BOOL, 1, 1, 1},
        {GL_BOOL_VEC2, 1, 1, 2},
        {GL_BOOL_VEC3, 1, 1, 3},
        {GL_BOOL_VEC4, 1, 1, 4},
        {GL_UNSIGNED_INT, 2, 1, 1},
        {GL_UNSIGNED_INT_VEC2, 2, 1, 2},
        {GL_UNSIGNED_INT_VEC3, 2, 1, 3},
        {GL_UNSIGNED_INT_VEC4, 2, 1, 4},
        {GL_FLOAT_MAT2, 0, 2, 2},
        {GL_FLOAT_MAT2x3, 0, 2, 3},
        {GL_FLOAT_MAT2x4, 0, 2, 4},
        {GL_FLOAT_MAT3x2, 0, 3, 2},
        {GL_FLOAT_MAT3, 0, 3, 3},
        {GL_FLOAT_MAT3x4, 0, 3, 4},
        {GL_FLOAT_MAT4x2, 0, 4, 2},
        {GL_FLOAT_MAT4x3, 0, 4, 3},
        {GL_FLOAT_MAT4, 0, 4, 4},
    };
    for (const Row& row : rows)
        if (row.type == type)
        {
            kind = row.kind;
            n = row.n;
            m = row.m;
            return true;
        }
    // Samplers, images and counters have no row here. The outputs are left untouched in that case,
    // so the caller has to test the result before it reads them.
    return false;
}

bool IsImageType(GLenum type)
{
    static const GLenum images[] = {
        GL_IMAGE_2D,
        GL_IMAGE_3D,
        GL_IMAGE_CUBE,
        GL_IMAGE_2D_ARRAY,
        GL_IMAGE_BUFFER,
        GL_INT_IMAGE_2D,
        GL_INT_IMAGE_3D,
        GL_INT_IMAGE_CUBE,
        GL_INT_IMAGE_2D_ARRAY,
        GL_INT_IMAGE_BUFFER,
        GL_UNSIGNED_INT_IMAGE_2D,
        GL_UNSIGNED_INT_IMAGE_3D,
        GL_UNSIGNED_INT_IMAGE_CUBE,
        GL_UNSIGNED_INT_IMAGE_2D_ARRAY,
        GL_UNSIGNED_INT_IMAGE_BUFFER,
        GL_IMAGE_CUBE_MAP_ARRAY,
        GL_INT_IMAGE_CUBE_MAP_ARRAY,
        GL_UNSIGNED_INT_IMAGE_CUBE_MAP_ARRAY,
    };
    // Image uniforms need a test of their own because, unlike plain values, they are reported with
    // an image unit and end up among the random-write targets.
    return std::find(std::begin(images), std::end(images), type) != std::end(images);
}

// Reads a resource's name and drops a trailing "[0]", which GL appends to the name of an array:
// "weights[0]" becomes "weights". The bindings are matched by name, so without this an array would
// not be found under its declared name.
std::string ResourceName(GLWrapperGLES& gl, GLuint program, GLenum interface, GLuint index)
{
    char name[kMaxResourceName + 1] = {};
    GLsizei length = 0;
    gl.gl.glGetProgramResourceName(program, interface, index, kMaxResourceName, &length, name);
    // The clamp keeps the index inside the array, whose extra element leaves room for the
    // terminator even at the largest length.
    name[std::clamp<GLsizei>(length, 0, kMaxResourceName)] = '\0';
    std::string text(name);
    if (text.size() > 3 && text.compare(text.size() - 3, 3, "[0]") == 0)
        text.erase(text.size() - 3);
    return text;
}

// Reads a single integer property. The value starts at -1, so a query that writes nothing reads as
// "no binding" rather than as binding 0.
GLint ResourceValue(GLWrapperGLES& gl, GLuint program, GLenum interface, GLuint index, GLenum property)
{
    GLint value = -1;
    gl.gl.glGetProgramResourceiv(program, interface, index, 1, &property, 1, nullptr, &value);
    return value;
}

// Linear search that returns the first entry of that name, or null. The pointer goes into the
// vector, so it must not be kept across a push_back or an erase.
ComputeNamedBinding* FindNamed(std::vector<ComputeNamedBinding>& list, const std::string& name)
{
    for (ComputeNamedBinding& entry : list)
        if (name == entry.name.c_str())
            return &entry;
    return nullptr;
}

// One resource as the driver reports it.
struct ReflectedResourceGLES
{
    std::string name;
    // For samplers the texture unit, for images the unit combined with kBindTextureFlag, for
    // storage blocks and counters the buffer binding point.
    int32_t binding;
};

// Every plain uniform, sampler, image and atomic counter of the program.
struct ReflectedUniformsGLES
{
    std::vector<ComputeUniformDesc> plain;
    std::vector<ReflectedResourceGLES> samplers;
    std::vector<ReflectedResourceGLES> images;
    std::vector<ReflectedResourceGLES> counters; // name without "_counter"; binding and offset below
    // Runs parallel to counters: entry i is the offset of counter i inside its atomic counter
    // buffer. Both lists must grow together.
    std::vector<int32_t> counterOffsets;
};

// Sorts the program's active uniforms into the four groups by their type. The tests run in order,
// atomic counter, sampler, image, plain value, and a type that none of them knows is dropped.
ReflectedUniformsGLES ReflectUniforms(GLWrapperGLES& gl, GLuint program)
{
    ReflectedUniformsGLES out;
    GLint count = 0;
    gl.gl.glGetProgramInterfaceiv(program, GL_UNIFORM, GL_ACTIVE_RESOURCES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const std::string name = ResourceName(gl, program, GL_UNIFORM, GLuint(i));
        // Built-in variables carry the gl_ prefix and are not something the caller can set.
        if (name.compare(0, 3, "gl_") == 0)
            continue;
        const GLenum properties[5] = {GL_TYPE, GL_ARRAY_SIZE, GL_LOCATION, GL_BLOCK_INDEX, GL_OFFSET};
        // Location, block index and offset start at -1, so a property the driver leaves unwritten
        // reads as absent. The order must match the properties array, since the values are picked
        // by index below.
        GLint values[5] = {0, 0, -1, -1, -1};
        gl.gl.glGetProgramResourceiv(program, GL_UNIFORM, GLuint(i), 5, properties, 5, nullptr, values);
        const GLenum type = GLenum(values[0]);
        // Block members have no location of their own. They are described by ReflectUniformBlocks
        // as part of their constant buffer.
        if (values[3] >= 0)
            continue; // a member of a uniform block
        if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
        {
            const GLenum bufferIndexProperty = GL_ATOMIC_COUNTER_BUFFER_INDEX;
            GLint bufferIndex = -1;
            // The uniform itself only knows the index of its atomic counter buffer. The binding
            // point is a property of that buffer, so it takes a second query with the index found
            // here.
            gl.gl.glGetProgramResourceiv(program, GL_UNIFORM, GLuint(i), 1, &bufferIndexProperty, 1, nullptr,
                                         &bufferIndex);
            const GLint binding = bufferIndex >= 0 ? ResourceValue(gl, program, GL_ATOMIC_COUNTER_BUFFER,
                                                                   GLuint(bufferIndex), GL_BUFFER_BINDING)
                                                   : -1;
            // The suffix is 8 characters long and something must remain before it:
            // "Particles_counter" is stored as "Particles", the name of the storage block it
            // belongs to. A counter without the suffix is left out, as it could not be paired with
            // a block.
            if (name.size() > 8 && name.compare(name.size() - 8, 8, "_counter") == 0)
            {
                out.counters.push_back({name.substr(0, name.size() - 8), binding});
                out.counterOffsets.push_back(values[4]);
            }
            continue;
        }
        GLint unit = -1;
        if (gl.GetTranslation().GetSamplerDimension(type) >= 0)
        {
            // A sampler's uniform value is its texture unit, so reading the value back tells where
            // the texture has to be bound.
            gl.gl.glGetUniformiv(program, values[2], &unit);
            out.samplers.push_back({name, unit});
            continue;
        }
        if (IsImageType(type))
        {
            gl.gl.glGetUniformiv(program, values[2], &unit);
            // The flag marks the binding as an image unit. Images and storage buffers share the
            // random-write list, and unit 2 must not be confused with storage binding 2.
            // UpdateComputeResources tests the flag to choose how to bind.
            out.images.push_back({name, int32_t(ComputeResourceBindings::kBindTextureFlag | uint32_t(unit))});
            continue;
        }
        int kind = 0, n = 1, m = 1;
        if (!UniformShape(type, kind, n, m))
            continue;
        ComputeUniformDesc uniform;
        uniform.name = name.c_str();
        uniform.type = type;
        uniform.parameter.kind = kind;
        uniform.parameter.location = values[2];
        uniform.parameter.arraySize = values[1];
        // rowCount receives n and columnCount m, so for a matCxR uniform rowCount holds GL's
        // column count. SetComputeUniform hands them to FindUniformSetter in the same order, and
        // swapping them in one place would pick the setter of the transposed shape.
        uniform.parameter.rowCount = n;
        uniform.parameter.columnCount = m;
        out.plain.push_back(uniform);
    }
    return out;
}

// Does two jobs per uniform block: it fills in the matching constant buffer description, if the
// caller passed descriptions, and records the block's binding in the kernel, if there is one.
void ReflectUniformBlocks(GLWrapperGLES& gl, GLuint program, ComputeProgramResources& resources)
{
    GLint count = 0;
    gl.gl.glGetProgramInterfaceiv(program, GL_UNIFORM_BLOCK, GL_ACTIVE_RESOURCES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const std::string name = ResourceName(gl, program, GL_UNIFORM_BLOCK, GLuint(i));
        const GLint binding = ResourceValue(gl, program, GL_UNIFORM_BLOCK, GLuint(i), GL_BUFFER_BINDING);
        if (resources.constantBuffers != nullptr)
            for (ComputeConstantBufferDesc& description : *resources.constantBuffers)
            {
                // A description that already has members is kept, so one filled by an earlier call
                // is not filled a second time.
                if (name != description.name.c_str() || !description.members.empty())
                    continue;
                description.size = ResourceValue(gl, program, GL_UNIFORM_BLOCK, GLuint(i), GL_BUFFER_DATA_SIZE);
                const GLint memberCount =
                    ResourceValue(gl, program, GL_UNIFORM_BLOCK, GLuint(i), GL_NUM_ACTIVE_VARIABLES);
                // ResourceValue gives -1 when the driver writes nothing. Without the max, that
                // would turn into an enormous vector size.
                std::vector<GLint> members(size_t(std::max(memberCount, 0)));
                const GLenum activeVariables = GL_ACTIVE_VARIABLES;
                if (!members.empty())
                    gl.gl.glGetProgramResourceiv(program, GL_UNIFORM_BLOCK, GLuint(i), 1, &activeVariables,
                                                 GLsizei(members.size()), nullptr, members.data());
                // The block lists its members as indices into the GL_UNIFORM interface, so type,
                // offset and name are read from there and not from the block.
                for (GLint member : members)
                {
                    const GLenum properties[3] = {GL_TYPE, GL_OFFSET, GL_ARRAY_SIZE};
                    GLint values[3] = {0, 0, 0};
                    gl.gl.glGetProgramResourceiv(program, GL_UNIFORM, GLuint(member), 3, properties, 3, nullptr,
                                                 values);
                    ComputeConstantMember entry;
                    entry.name = ResourceName(gl, program, GL_UNIFORM, GLuint(member)).c_str();
                    entry.type = GLenum(values[0]);
                    entry.offset = values[1];
                    entry.arraySize = values[2];
                    description.members.push_back(entry);
                }
                break;
            }
        // Without a kernel the call serves just to describe the constant buffers.
        if (resources.kernel == nullptr)
            continue;
        // In an update a known block has its binding replaced in place, which keeps its position
        // in the list. A block that is not listed yet is appended in both modes.
        ComputeNamedBinding* existing = FindNamed(resources.kernel->constantBuffers, name);
        if (resources.updateOnly && existing != nullptr)
            existing->binding = binding;
        else
            resources.kernel->constantBuffers.push_back({name.c_str(), binding, -1});
    }
}

// Collects name and binding point of the active storage blocks. The result feeds the kernel's
// buffer lists and is also what the atomic counters are paired with.
std::vector<ReflectedResourceGLES> ReflectStorageBlocks(GLWrapperGLES& gl, GLuint program)
{
    std::vector<ReflectedResourceGLES> blocks;
    GLint count = 0;
    gl.gl.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
    for (GLint i = 0; i < count; ++i)
        blocks.push_back({ResourceName(gl, program, GL_SHADER_STORAGE_BLOCK, GLuint(i)),
                          ResourceValue(gl, program, GL_SHADER_STORAGE_BLOCK, GLuint(i), GL_BUFFER_BINDING)});
    return blocks;
}

void ResolveKernelBindings(ComputeKernelDesc& kernel, const ReflectedUniformsGLES& uniforms,
                           const std::vector<ReflectedResourceGLES>& storage, bool updateOnly)
{
    // Textures.
    if (updateOnly)
        for (ComputeNamedBinding& entry : kernel.textures)
            entry.binding = entry.sampler = -1;
    // A full resolve appends the samplers to the lists. An update keeps the textures listed and
    // rewrites their bindings, which were set to -1 just above, so a texture this program does not
    // use stays at -1.
    for (const ReflectedResourceGLES& sampler : uniforms.samplers)
    {
        if (updateOnly)
        {
            // A sampler's name may also belong to an entry of the buffers list. That entry then
            // gets the texture unit with kBindTextureFlag set, to tell it from a storage binding.
            if (ComputeNamedBinding* entry = FindNamed(kernel.textures, sampler.name))
                entry->binding = entry->sampler = sampler.binding;
            else if (ComputeNamedBinding* buffer = FindNamed(kernel.buffers, sampler.name))
                buffer->binding = int32_t(ComputeResourceBindings::kBindTextureFlag | uint32_t(sampler.binding));
        }
        else
            kernel.textures.push_back({sampler.name.c_str(), sampler.binding, sampler.binding});
    }

    // Random-write targets: images and storage buffers.
    std::vector<ReflectedResourceGLES> writable = uniforms.images;
    // From here on images and storage buffers are handled alike. Their bindings stay
    // distinguishable, as those of the images already carry kBindTextureFlag.
    writable.insert(writable.end(), storage.begin(), storage.end());
    if (updateOnly)
    {
        // An update removes the targets this program does not have, so the index advances just
        // when an entry is kept.
        for (size_t i = 0; i < kernel.randomWrites.size();)
        {
            auto found = std::find_if(writable.begin(), writable.end(),
                                      [&](const ReflectedResourceGLES& r)
                                      { return r.name == kernel.randomWrites[i].name.c_str(); });
            if (found == writable.end())
            {
                // randomWriteBindings runs parallel to randomWrites, so both lose the same
                // position. With targets A, B, C and B gone, C moves to index 1 in both lists.
                kernel.randomWrites.erase(kernel.randomWrites.begin() + ptrdiff_t(i));
                if (i < kernel.randomWriteBindings.size())
                    kernel.randomWriteBindings.erase(kernel.randomWriteBindings.begin() + ptrdiff_t(i));
                // The next entry has moved into position i, and advancing here would skip it.
                continue;
            }
            kernel.randomWrites[i].binding = found->binding;
            ++i;
        }
    }
    else
        for (const ReflectedResourceGLES& resource : writable)
        {
            kernel.randomWrites.push_back({resource.name.c_str(), resource.binding, -1});
            // Adds the matching entry of the parallel list, with -1 for "none", so that the two
            // lists keep the same length.
            kernel.randomWriteBindings.push_back(-1);
        }

    // Storage buffers read as buffers.
    for (const ReflectedResourceGLES& block : storage)
    {
        // A storage block appears both here and among the random-write targets, because the
        // reflection above does not record whether the shader reads or writes it.
        if (updateOnly)
        {
            if (ComputeNamedBinding* entry = FindNamed(kernel.buffers, block.name))
                entry->binding = block.binding;
        }
        else
            kernel.buffers.push_back({block.name.c_str(), block.binding, -1});
    }
}

// The setter for (kind, n, m); null where the table has none.
typedef void (*UniformSetterGLES)(GLWrapperGLES& gl, GLuint program, GLint location, GLsizei count, const void* data);

// Each macro expands to a lambda without captures, which converts to the plain function pointer
// the tables hold. The glProgramUniform calls name the program explicitly, so a uniform can be set
// without making that program current.
#define GLES_VECTOR_SETTER(function, type)                                                                             \
    [](GLWrapperGLES& gl, GLuint program, GLint location, GLsizei count, const void* data)                             \
    { gl.gl.function(program, location, count, static_cast<const type*>(data)); }
// GL_FALSE means no transposition: the data is taken as column-major.
#define GLES_MATRIX_SETTER(function)                                                                                   \
    [](GLWrapperGLES& gl, GLuint program, GLint location, GLsizei count, const void* data)                             \
    { gl.gl.function(program, location, count, GL_FALSE, static_cast<const GLfloat*>(data)); }

// Finds the GL call for a shape by table lookup. For kind 0, n = 3 and m = 2 lead to floats[2][1],
// glProgramUniformMatrix3x2fv. For the integer kinds n is checked but does not affect the choice,
// since GL has no integer matrices.
UniformSetterGLES FindUniformSetter(int kind, int n, int m)
{
    // Rows are n - 1 and columns m - 1. The first row holds the scalar and the vectors. The nulls
    // stand for matrices with one row, which GLSL does not have.
    static const UniformSetterGLES floats[4][4] = {
        {GLES_VECTOR_SETTER(glProgramUniform1fv, GLfloat), GLES_VECTOR_SETTER(glProgramUniform2fv, GLfloat),
         GLES_VECTOR_SETTER(glProgramUniform3fv, GLfloat), GLES_VECTOR_SETTER(glProgramUniform4fv, GLfloat)},
        {nullptr, GLES_MATRIX_SETTER(glProgramUniformMatrix2fv), GLES_MATRIX_SETTER(glProgramUniformMatrix2x3fv),
         GLES_MATRIX_SETTER(glProgramUniformMatrix2x4fv)},
        {nullptr, GLES_MATRIX_SETTER(glProgramUniformMatrix3x2fv), GLES_MATRIX_SETTER(glProgramUniformMatrix3fv),
         GLES_MATRIX_SETTER(glProgramUniformMatrix3x4fv)},
        {nullptr, GLES_MATRIX_SETTER(glProgramUniformMatrix4x2fv), GLES_MATRIX_SETTER(glProgramUniformMatrix4x3fv),
         GLES_MATRIX_SETTER(glProgramUniformMatrix4fv)},
    };
    static const UniformSetterGLES ints[4] = {
        GLES_VECTOR_SETTER(glProgramUniform1iv, GLint), GLES_VECTOR_SETTER(glProgramUniform2iv, GLint),
        GLES_VECTOR_SETTER(glProgramUniform3iv, GLint), GLES_VECTOR_SETTER(glProgramUniform4iv, GLint)};
    static const UniformSetterGLES uints[4] = {
        GLES_VECTOR_SETTER(glProgramUniform1uiv, GLuint), GLES_VECTOR_SETTER(glProgramUniform2uiv, GLuint),
        GLES_VECTOR_SETTER(glProgramUniform3uiv, GLuint), GLES_VECTOR_SETTER(glProgramUniform4uiv, GLuint)};
    // The shape comes from a caller's parameter description, so it is checked before it is used as
    // an index.
    if (n < 1 || n > 4 || m < 1 || m > 4)
        return nullptr;
    if (kind == 0)
        return floats[n - 1][m - 1];
    return kind == 1 ? ints[m - 1] : uints[m - 1];
}
#undef GLES_VECTOR_SETTER
#undef GLES_MATRIX_SETTER
} // namespace

// Compiles and links the source and returns a handle to a new record. If compute is unsupported,
// the code is null, or compiling or linking fails, the handle comes back empty and the GL objects
// made so far are deleted.
ComputeProgramHandle GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, size_t size)
{
    ComputeProgramHandle handle;
    if (!ComputeSupported() || code == nullptr)
        return handle;
    // The code arrives with a length and need not end in a zero, while CreateShader takes a C
    // string. The copy supplies the terminator.
    const std::string source(reinterpret_cast<const char*>(code), size);
    GLuint shader = m_GL.CreateShader(kComputeStage, source.c_str());
    if (!m_GL.CheckShader(shader))
    {
        m_GL.DeleteShader(shader);
        return handle;
    }
    GLuint program = m_GL.CreateComputeProgram(shader);
    const bool linked = m_GL.CheckProgram(program);
    m_GL.DeleteShader(shader); // the program keeps what it needs
    if (!linked)
    {
        ErrorString("ERROR: Unable to link compute shader!");
        m_GL.DeleteProgram(program);
        return handle;
    }
    // The record is allocated after the link check, so a handle with an object stands for a linked
    // program. The handle owns the record until DestroyComputeProgram deletes it.
    ComputeProgramGLES* record = new ComputeProgramGLES();
    record->program = program;
    handle.object = record;
    return handle;
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgramHandle& program)
{
    ComputeProgramGLES* record = ProgramOf(program);
    if (record == nullptr)
        return;
    // UpdateComputeResources reads the counters through the current program, so that handle must
    // not outlive the record.
    if (m_CurrentComputeProgram.object == record)
        m_CurrentComputeProgram = ComputeProgramHandle();
    m_GL.DeleteProgram(record->program);
    delete record;
    // Clears the caller's handle, which makes a second destroy through it do nothing. Other copies
    // of the handle are not changed.
    program.object = nullptr;
}

// Queries the linked program and writes the result into the caller's kernel, uniform list and
// constant buffer descriptions, each of which may be null. With updateOnly the kernel's lists are
// adapted to this program, otherwise they are rebuilt.
void GfxDeviceGLES::ResolveComputeProgramResources(ComputeProgramHandle& program, ComputeProgramResources& resources)
{
    ComputeProgramGLES* record = ProgramOf(program);
    if (record == nullptr)
        return;
    ComputeKernelDesc* kernel = resources.kernel;
    // The full resolve appends to these lists, so they are emptied first. Without that, a second
    // resolve would list the resources twice.
    if (kernel != nullptr && !resources.updateOnly)
    {
        kernel->constantBuffers.clear();
        kernel->textures.clear();
        kernel->buffers.clear();
        kernel->randomWrites.clear();
        kernel->randomWriteBindings.clear();
    }
    const GLuint name = record->program;
    m_DeviceState.SetProgram(name, false, 0, 0);
    const ReflectedUniformsGLES uniforms = ReflectUniforms(m_GL, name);
    const std::vector<ReflectedResourceGLES> storage = ReflectStorageBlocks(m_GL, name);
    // GL writes three integers here, the local group size in x, y and z.
    if (kernel != nullptr)
        m_GL.gl.glGetProgramiv(name, GL_COMPUTE_WORK_GROUP_SIZE, kernel->threadGroupSize);
    // Appended and not replaced, so a caller can gather the uniforms of several programs in one
    // list.
    if (resources.uniforms != nullptr)
        resources.uniforms->insert(resources.uniforms->end(), uniforms.plain.begin(), uniforms.plain.end());
    ReflectUniformBlocks(m_GL, name, resources);
    if (kernel != nullptr)
        ResolveKernelBindings(*kernel, uniforms, storage, resources.updateOnly);

    // The counter a buffer named "x" keeps is the atomic counter "x_counter".
    record->counters.clear();
    // Pairs counters and storage blocks by name and keeps the block's binding next to the
    // counter's binding and offset. UpdateComputeResources later knows a target by its binding
    // alone and finds its counter through this list.
    for (size_t i = 0; i < uniforms.counters.size(); ++i)
        for (const ReflectedResourceGLES& block : storage)
            if (block.name == uniforms.counters[i].name)
                record->counters.push_back({block.binding, uniforms.counters[i].binding, uniforms.counterOffsets[i]});
}

void GfxDeviceGLES::CreateConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle* out)
{
    // Without compute support each slot receives an empty handle, so out is fully written in
    // either case.
    for (int i = 0; i < count; ++i)
        out[i] = ComputeSupported() ? ComputeState().CreateConstantBuffer(sizes[i]) : ConstantBufferHandle();
}

void GfxDeviceGLES::DestroyConstantBuffers(int count, ConstantBufferHandle* buffers)
{
    // Empty handles are skipped, which lets an array that CreateConstantBuffers filled without
    // compute support be passed back unchanged.
    for (int i = 0; i < count; ++i)
        if (buffers[i].IsValid())
            ComputeState().DestroyConstantBuffer(buffers[i]);
}

void GfxDeviceGLES::SetComputeUniform(ComputeProgramHandle program, const ComputeParameterDesc& parameter, int size,
                                      const void* data)
{
    ComputeProgramGLES* record = ProgramOf(program);
    if (record == nullptr || data == nullptr)
        return;
    // A plain (non-array) uniform reports array size 0 or 1: both hold one element.
    const int arraySize = std::max(parameter.arraySize, 1);
    // Counts 4-byte elements. A three-component vector array of length 2 expects 1 * 3 * 2 = 6
    // elements, or 24 bytes.
    const int expected = parameter.rowCount * parameter.columnCount * arraySize;
    const int given = size / 4;
    if (given > expected)
        WarningString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas only %i were "
                                   "expected. The excess data is being discarded.",
                                   given, expected)
                          .c_str());
    else if (given < expected)
    {
        ErrorString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. "
                                 "Could not set uniform.",
                                 given, expected)
                        .c_str());
        // Too little data is refused because GL would read the full arraySize elements and run
        // past the end of the caller's block. Too much is harmless, as the setter below is given
        // the expected count and not the given one.
        return;
    }
    const int kind = parameter.kind == 0 ? 0 : parameter.kind == 1 ? 1 : 2;
    // A shape without a setter leaves the uniform unchanged.
    if (UniformSetterGLES setter = FindUniformSetter(kind, parameter.rowCount, parameter.columnCount))
        setter(m_GL, record->program, parameter.location, arraySize, data);
}

// Uploads the buffers marked in dirtyMask and binds those that have a bind point. All arrays are
// indexed by the same i, and offsets[i] locates buffer i's contents in the shared data block.
void GfxDeviceGLES::UpdateComputeConstantBuffers(int count, const ConstantBufferHandle* buffers, uint32_t dirtyMask,
                                                 const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                                 const int* bindPoints)
{
    ComputeStateGLES& compute = ComputeState();
    for (int i = 0; i < count; ++i)
    {
        // A negative bind point means the kernel does not use this buffer.
        if (bindPoints[i] < 0)
            continue;
        DataBufferGLES* buffer = compute.FindConstantBuffer(buffers[i]);
        if (buffer == nullptr)
            continue;
        // The mask has 32 bits, and shifting by 32 or more is undefined, hence the test on i. A
        // buffer at index 32 or above is bound but not uploaded here.
        if (i < 32 && (dirtyMask & (1u << i)) != 0)
        {
            // The GPU may still read what the last dispatch saw: write into fresh storage.
            if (buffer->IsInFlight() || buffer->GetSize() < sizes[i])
            {
                buffer->Release();
                buffer = BufferManagerGLES::Get().Acquire(sizes[i], kDataBufferConstant, false);
                // The handle stays the same while the data buffer behind it changes, so later
                // lookups through buffers[i] find the new one.
                compute.ReplaceConstantBuffer(buffers[i], buffer);
            }
            buffer->Upload(0, sizes[i], data + offsets[i]);
        }
        // A buffer that was not dirty is marked and bound as well, since the dispatch reads it
        // either way.
        buffer->MarkUsed();
        m_GL.BindUniformBuffer(bindPoints[i], buffer->GetName());
    }
}

// Just remembers the handle. The GL program is made current by the dispatch, but
// UpdateComputeResources looks up counters through this handle, so it has to be set before the
// resources are bound.
void GfxDeviceGLES::SetComputeProgram(ComputeProgramHandle program)
{
    m_CurrentComputeProgram = program;
}

void GfxDeviceGLES::UpdateComputeResources(const ComputeResourceBindings& resources)
{
    ComputeStateGLES& compute = ComputeState();
    // The counts are capped at kMaxEntries, here and for the other lists below, so entries past
    // that number are ignored.
    const uint32_t textureCount = std::min<uint32_t>(resources.textureCount, ComputeResourceBindings::kMaxEntries);
    for (uint32_t i = 0; i < textureCount; ++i)
    {
        const ComputeResourceBindings::Texture& binding = resources.textures[i];
        if (binding.texture == 0)
            continue;
        const TextureGLES* texture = static_cast<const TextureGLES*>(GetBackendTextureMap().Get(binding.texture));
        if (texture == nullptr)
            continue;
        compute.RequestIfWritten(kBarrierTextureFetch, texture->lastWriteStamp);
        // bindPoint packs two numbers: the upper 16 bits are the index into the samplers array,
        // the lower 16 the texture unit. 0x00020005 means sampler entry 2 on unit 5. An index
        // outside the array gives -1, no separate sampler.
        const uint32_t samplerSlot = binding.bindPoint >> 16;
        const int sampler = samplerSlot < resources.samplerCount && samplerSlot < ComputeResourceBindings::kMaxEntries
                                ? int(resources.samplers[samplerSlot])
                                : -1;
        m_DeviceState.BindTexture(texture->name, GetGLTextureTarget(int(binding.dimension)),
                                  int(binding.bindPoint & 0xFFFFu), sampler);
    }
    const uint32_t bufferCount = std::min<uint32_t>(resources.bufferCount, ComputeResourceBindings::kMaxEntries);
    for (uint32_t i = 0; i < bufferCount; ++i)
        BindComputeBuffer(resources.buffers[i].buffer, resources.buffers[i].bindPoint, -1, -1, true, false);

    const ComputeProgramGLES* program = ProgramOf(m_CurrentComputeProgram);
    const uint32_t writeCount = std::min<uint32_t>(resources.readWriteCount, ComputeResourceBindings::kMaxEntries);
    for (uint32_t i = 0; i < writeCount; ++i)
    {
        const ComputeResourceBindings::ReadWrite& target = resources.readWrites[i];
        // Images and storage buffers arrive in one list. The flag set during reflection tells them
        // apart, and the mask then removes the top bit to leave the plain image unit.
        if (target.bindPoint & ComputeResourceBindings::kBindTextureFlag)
        {
            BindRandomWriteImage(TextureID(target.id), int(target.bindPoint & 0x7FFFFFFFu));
            continue;
        }
        // Stays at -1 for a buffer that has no counter in the current program, or when no program
        // is set.
        int counterBinding = -1, counterOffset = -1;
        if (program != nullptr)
            for (const ComputeProgramGLES::Counter& counter : program->counters)
                if (uint32_t(counter.storageBinding) == target.bindPoint)
                {
                    counterBinding = counter.counterBinding;
                    counterOffset = counter.offset;
                }
        BindComputeBuffer(ComputeBufferID(target.id), target.bindPoint, counterBinding, counterOffset, false, true);
    }
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgramHandle program, int x, int y, int z)
{
    ComputeProgramGLES* record = ProgramOf(program);
    if (record == nullptr)
        return;
    // Uses the program passed in, which need not be the one given to SetComputeProgram.
    m_DeviceState.SetProgram(record->program, false, 0, 0);
    ComputeStateGLES& compute = ComputeState();
    // The barriers have to be issued before the dispatch, or its shader could read data that an
    // earlier one has not finished writing.
    compute.SetEagerMask(kEagerBarriersDispatch);
    compute.IssueEagerBarriers();
    m_GL.DispatchCompute(x, y, z);
}

void GfxDeviceGLES::DispatchComputeProgramIndirect(ComputeProgramHandle program, ComputeBufferID arguments,
                                                   uint32_t argumentsOffset)
{
    ComputeProgramGLES* record = ProgramOf(program);
    ComputeStateGLES& compute = ComputeState();
    ComputeBufferStateGLES* state = compute.Find(arguments);
    // Both lookups are checked before any state changes, so a missing program or argument buffer
    // leaves the device as it was.
    if (record == nullptr || state == nullptr)
        return;
    m_DeviceState.SetProgram(record->program, false, 0, 0);
    compute.SetEagerMask(kEagerBarriersDispatch);
    compute.IssueEagerBarriers();
    // The arguments are read by the command processor, which the dispatch barriers do not cover.
    compute.EnsureBarrier(kBarrierCommand, state->lastWritten);
    DataBufferGLES* data = state->buffer->GetDataBuffer();
    data->MarkUsed();
    // GL reads the three group counts from the buffer, starting at the byte offset
    // argumentsOffset.
    m_GL.DispatchComputeIndirect(data->GetName(), argumentsOffset);
}
