// Opening a library on first use and resolving its symbols into typed slots.
#include "Runtime/Core/Platform/LazyLibrary.h"

#include <dlfcn.h>

#include <cstring>

bool LoadLazyLibrary(const char* library, const LazySymbol* symbols, size_t count, std::string& error)
{
    // Local: the symbols are reached through the slots only, and never bind in place of another
    // library's.
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* reason = dlerror();
        error = std::string(library) + " cannot be loaded: " + (reason != nullptr ? reason : "unknown reason");
        return false;
    }
    for (size_t i = 0; i < count; ++i)
    {
        void* address = dlsym(handle, symbols[i].name);
        if (address == nullptr)
        {
            error = std::string(library) + " has no " + symbols[i].name;
            return false;
        }
        // Object and function pointers have one size and form on every platform with dlsym.
        memcpy(symbols[i].slot, &address, sizeof(address));
    }
    return true;
}
