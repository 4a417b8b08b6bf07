// libFuzzer target: the input is the text of a "boot.config" file. It is read
// into a store of its own (the process-wide one is left alone) and every key and
// value is read back.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Config/BootConfig.h"
#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BootConfig::Data store;
    // The file reader hands the parser a NUL-terminated buffer of the file's length.
    std::string text(reinterpret_cast<const char*>(data), size);
    BootConfig::ParseText(store, nullptr, 0, text.c_str(), text.size());
    size_t total = 0;
    for (BootConfig::KeyNode* key = store.GetFirstKey(); key != nullptr; key = key->next)
    {
        const int count = store.GetValueCount(key->name);
        for (int i = 0; i < count; ++i)
            total += strlen(store.GetValue(key->name, i));
        if (store.GetValue(key->name, count) != nullptr)
            __builtin_trap();
    }
    return total == size_t(-1) ? 1 : 0;
}
