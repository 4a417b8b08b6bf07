#pragma once
// The built-in program of clears in the middle of a render pass: a quad at the
// far plane in the clear colour, transformed by the "Globals" matrices.
#include <cstddef>

extern const char kMetalClearShaderSource[];
extern const size_t kMetalClearShaderSourceLength;
constexpr const char* kMetalClearVertexEntry = "mtlClearVertexShader";
constexpr const char* kMetalClearFragmentEntry = "mtlClearFragmentShader";
constexpr const char* kMetalClearShaderLabel = "Hidden/InternalClearMetal";
