/*
 * Maps written type names to classes under one lock; names are stored as JsonTypeNameOf builds
 * them, so a lookup needs exactly that text.
 */
#include "StandIns/ManagedJson/JsonTypeAllowList.h"

#include <map>
#include <mutex>

#include "StandIns/Kestrom/KestromReflection.h"

namespace
{
std::mutex g_Lock;

std::map<std::string, KestromClass*>& Allowed()
{
    // Built on first use, so a static initialiser in another file can add names.
    static std::map<std::string, KestromClass*> allowed;
    return allowed;
}
} // namespace

std::string JsonTypeNameOf(const KestromClass* klass)
{
    return KestromClassFullName(klass) + ", " + klass->image->assemblyName;
}

void JsonAllowTypeName(KestromClass* klass)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    Allowed()[JsonTypeNameOf(klass)] = klass;
}

KestromClass* JsonAllowedClassNamed(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    auto found = Allowed().find(name);
    return found != Allowed().end() ? found->second : nullptr;
}
