// Entry-point lookup by name: the process image first, then EGL.
#include <EGL/egl.h>
#include <dlfcn.h>

#include "Runtime/GfxDevice/opengles/GLFunctions.h"

void* LookupGLFunction(const char* name)
{
    static void* const s_Self = dlopen(nullptr, RTLD_LOCAL | RTLD_LAZY);
    if (s_Self != nullptr)
        if (void* address = dlsym(s_Self, name))
            return address;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}
