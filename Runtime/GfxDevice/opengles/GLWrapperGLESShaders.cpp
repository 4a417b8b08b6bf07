// The wrapper's GLSL shader and program operations with their failure reports.
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

namespace
{
// The order must match kStageNames, since StageName uses an index found here to read the other
// table.
const GLenum kStages[6] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                           GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};
const char* const kStageNames[6] = {"vertex shader",         "tessellation control shader",
                                    "tessellation evaluation shader", "geometry evaluation shader",
                                    "fragment evaluation shader",     "compute evaluation shader"};

const char* StageName(GLint type)
{
    for (int i = 0; i < 6; ++i)
        if (GLenum(type) == kStages[i])
            return kStageNames[i];
    // An unknown type prints as nothing, and callers need no null check.
    return "";
}

// Tells whether a name can refer to an object: 0 is GL's null name, and kInvalidGLName is what the
// delete methods leave behind.
bool Names(GLuint name)
{
    return name != 0 && name != kInvalidGLName;
}
} // namespace

// Compilation errors are not looked at here; CheckShader reads the status later. The source must
// end in a null character because no length is passed, and a stage outside 0 to 5 becomes a vertex
// shader.
GLuint GLWrapperGLES::CreateShader(int stage, const char* source)
{
    const GLuint shader = gl.glCreateShader(kStages[stage >= 0 && stage < 6 ? stage : 0]);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

// On failure the shader is reported and deleted, and the caller's name becomes kInvalidGLName, so
// it must not be attached after a false result.
bool GLWrapperGLES::CheckShader(GLuint& shader)
{
    GLint status = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        // The extra zeroed byte keeps the text terminated whatever the driver writes.
        std::vector<char> log(size_t(logLength) + 1, '\0');
        gl.glGetShaderInfoLog(shader, logLength, nullptr, log.data());
        GLint sourceLength = 0;
        gl.glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        if (sourceLength > 0)
        {
            std::vector<char> source(size_t(sourceLength) + 1, '\0');
            gl.glGetShaderSource(shader, sourceLength, nullptr, source.data());
            GLint type = 0;
            gl.glGetShaderiv(shader, GL_SHADER_TYPE, &type);
            PrintConsole("-------- Shader compilation failed\n");
            PrintConsoleLines(source.data());
            PrintConsole("-------- failed compiling:\n");
            PrintConsole("%s", StageName(type));
        }
        // The log is passed as an argument and not as the format, because it may contain percent
        // signs.
        PrintConsole("%s\n", log.data());
    }
    else
        ErrorString("GLSL compilation failed, no infolog provided");
    DeleteShader(shader);
    return false;
}

void GLWrapperGLES::DeleteShader(GLuint& shader)
{
    if (!Names(shader))
        return;
    gl.glDeleteShader(shader);
    shader = kInvalidGLName;
}

GLuint GLWrapperGLES::CreateProgram()
{
    return gl.glCreateProgram();
}

// Stages given as 0 are left out. The program is returned unlinked, so LinkProgram must be called
// before CheckProgram can succeed.
GLuint GLWrapperGLES::CreateGraphicsProgram(GLuint vertex, GLuint control, GLuint evaluation, GLuint geometry,
                                            GLuint fragment)
{
    const GLuint program = gl.glCreateProgram();
    for (GLuint shader : {vertex, control, evaluation, geometry, fragment})
        if (shader != 0)
            gl.glAttachShader(program, shader);
    return program;
}

GLuint GLWrapperGLES::CreateComputeProgram(GLuint compute)
{
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, compute);
    // Unlike a graphics program, a compute program is linked at once and is ready for
    // CheckProgram.
    gl.glLinkProgram(program);
    return program;
}

void GLWrapperGLES::LinkProgram(GLuint program)
{
    gl.glLinkProgram(program);
}

// Works like CheckShader: a failed program is logged, deleted and its name invalidated.
bool GLWrapperGLES::CheckProgram(GLuint& program)
{
    GLint status = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        std::vector<char> log(size_t(logLength) + 1, '\0');
        gl.glGetProgramInfoLog(program, logLength, nullptr, log.data());
        ErrorString(FormatString("-------- GLSL link error: %s\n\n", log.data()).c_str());
    }
    else
        ErrorString("-------- GLSL link failed, no info log provided.");
    DeleteProgram(program);
    return false;
}

void GLWrapperGLES::DeleteProgram(GLuint& program)
{
    if (!Names(program))
        return;
    // GL only marks a program for deletion while it is in use, so it is released first. Clearing
    // m_Program keeps a new program that gets the same number from being taken for the current
    // one, and clearing the tessellation flag stops draws from choosing GL_PATCHES.
    if (m_Program == program)
    {
        gl.glUseProgram(0);
        m_Program = 0;
        m_ProgramHasTessellation = false;
    }
    gl.glDeleteProgram(program);
    program = kInvalidGLName;
}
