#pragma once
// The table of GL entry points: one plain pointer per function of
// GLFunctionList.def, null when the driver does not have it.
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

struct GLFunctionTable
{
#define GL_FUNCTION(ret, name, params, args) ret(GL_APIENTRY* name) params;
#include "Runtime/GfxDevice/opengles/GLFunctionList.def"
#undef GL_FUNCTION
};

// Finds an entry point by name, null when absent.
typedef void* (*GLFunctionLookup)(const char* name);

// The default lookup: the running program's own symbols (dlsym on the handle of
// the process image, opened once), then eglGetProcAddress, which is the only way
// to reach extension functions through a vendor-neutral dispatch library.
void* LookupGLFunction(const char* name);
