#pragma once
// Libraries that a run may never use (media decoding, report uploads), opened when first needed
// rather than by the dynamic linker at process start, which would relocate them and everything they
// pull in on every launch.
#include <cstddef>
#include <string>

struct LazySymbol
{
    const char* name;
    // Where the address goes: a function pointer of the symbol's own type.
    void* slot;
};

// Opens the library (a file name the dynamic linker searches for, such as "libz.so.1") and fills
// every slot; false, with the reason in error, when the library or any symbol is missing. An opened
// library stays loaded for the rest of the process.
bool LoadLazyLibrary(const char* library, const LazySymbol* symbols, size_t count, std::string& error);
