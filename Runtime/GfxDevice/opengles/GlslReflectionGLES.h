#pragma once
// What a linked GLSL program reads, discovered from the driver and recorded as
// its parameter layout: uniform blocks, uniforms, samplers, images, storage
// blocks and atomic counters.
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/opengles/GLIncludes.h"

class GLWrapperGLES;
class GpuProgramParameters;

// An image uniform: the random-write binding it reads (0x40000000 set for integer images).
struct RandomWriteParameterGLES
{
    int32_t nameID;
    uint32_t binding;
};

// Value kinds recorded in bits 4-7 of a value parameter's flags.
enum
{
    kGlslValueFloat = 0,
    kGlslValueInt = 1,
    kGlslValueBool = 2,
    kGlslValueUInt = 5,
    kGlslValueKindShift = 4,
};

// The program must be current: samplers get their units through glUniform1i.
void BindProgramParameters(GLWrapperGLES& gl, GLuint program, GpuProgramParameters& params,
                           std::vector<RandomWriteParameterGLES>& randomWrites);
