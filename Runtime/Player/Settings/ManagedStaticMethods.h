#pragma once
// How the player reaches static managed methods by name: the scripting layer
// installs the lookup and invocation; until then no class is found.
#include "Runtime/Core/Strings/CoreString.h"

class ManagedStaticMethods
{
public:
    virtual ~ManagedStaticMethods() {}
    // Null when the assembly has no such class.
    virtual const void* FindClass(const core::string& assembly, const core::string& classNamespace,
                                  const core::string& className) const = 0;
    // The method in the class or its bases, with any number of parameters; null when none.
    virtual const void* FindMethod(const void* managedClass, const core::string& methodName) const = 0;
    // Without target and arguments; a managed exception is logged by the implementation.
    virtual void InvokeStatic(const void* method) const = 0;
};

// Never null: a lookup that finds nothing stands in until one is installed.
const ManagedStaticMethods& GetManagedStaticMethods();
// Null restores the empty lookup. Returns the previous one (null for the empty one).
const ManagedStaticMethods* SetManagedStaticMethods(const ManagedStaticMethods* methods);
