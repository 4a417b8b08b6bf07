// The installed managed-method lookup and the empty one before it.
#include "Runtime/Player/Settings/ManagedStaticMethods.h"

namespace
{
class NoManagedStaticMethods : public ManagedStaticMethods
{
public:
    const void* FindClass(const core::string&, const core::string&, const core::string&) const override
    {
        return nullptr;
    }
    const void* FindMethod(const void*, const core::string&) const override { return nullptr; }
    void InvokeStatic(const void*) const override {}
};

const NoManagedStaticMethods s_None;
const ManagedStaticMethods* s_Installed = nullptr;
} // namespace

const ManagedStaticMethods& GetManagedStaticMethods()
{
    return s_Installed != nullptr ? *s_Installed : s_None;
}

const ManagedStaticMethods* SetManagedStaticMethods(const ManagedStaticMethods* methods)
{
    const ManagedStaticMethods* previous = s_Installed;
    s_Installed = methods;
    return previous;
}
