#pragma once
// Property name IDs for the names a linked program reports: the shader system's
// property name registry, so that program parameters and property sheets agree.
#include <cstdint>

int32_t GetShaderPropertyIDGLES(const char* name);
