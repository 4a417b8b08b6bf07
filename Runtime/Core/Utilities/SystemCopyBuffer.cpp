// Kept in a function-local static so that it exists before first use and is
// destroyed at exit.
#include "Runtime/Core/Utilities/SystemCopyBuffer.h"

static core::string& CopyBuffer()
{
    static core::string s_Buffer(kMemString);
    return s_Buffer;
}

core::string GetSystemCopyBuffer()
{
    return CopyBuffer();
}

void SetSystemCopyBuffer(const core::string& text)
{
    CopyBuffer().assign(text.c_str(), text.size());
}
