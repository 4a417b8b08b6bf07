// The base defaults of the device operations that do nothing or return a fixed
// value, generated from the operation list.
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
template <typename... T> inline void GfxUnused(const T&...) {}
} // namespace

#define GFX_PURE(family, result, name, params, args)
#define GFX_BASE(family, result, name, params, args)
#define GFX_DEF(family, result, name, params, args, ...)                                                              \
    result GfxDevice::name params                                                                                      \
    {                                                                                                                  \
        GfxUnused args;                                                                                                \
        return __VA_ARGS__;                                                                                            \
    }
#define GFX_DEFN GFX_DEF
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef GFX_PURE
#undef GFX_BASE
#undef GFX_DEF
#undef GFX_DEFN
