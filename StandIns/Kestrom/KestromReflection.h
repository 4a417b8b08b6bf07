#pragma once
// Reflection of the class library: a class's methods by name and parameter types, constructors,
// assignability, type lookup by (assembly-qualified) name, System.Reflection.MethodInfo objects,
// generic construction and delegate creation with its signature check.
#include <string>
#include <vector>

#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromMetadata.h"

// System.Reflection.MethodInfo (constructors too): the method record it describes.
struct KestromMethodInfo : KestromObject
{
    const KestromMethod* method;
};

// Binding flags of the class library's method queries.
enum KestromBindingFlags : uint32_t
{
    kKestromBindingDeclaredOnly = 2,
    kKestromBindingInstance = 4,
    kKestromBindingStatic = 8,
    kKestromBindingPublic = 16,
    kKestromBindingNonPublic = 32,
};

// Whether a value (or reference) of class `from` can be stored where `to` is expected: the same
// class, a subclass, an implemented interface; any reference goes to System.Object.
bool KestromClassIsAssignableFrom(const KestromClass* to, const KestromClass* from);
// Whether the type is one of the class library's primitives (boolean, char, the integers, the
// floats, the native integers); strings, enums and other value types are not.
bool KestromTypeIsPrimitive(const KestromType* type);

// The method declared by the class itself with the name whose parameters fit the types, as the
// class library's default selection picks it: the parameters of exactly these types first, else
// the first whose every parameter accepts the given type (a reference parameter accepts a
// subclass; a value parameter only its own type). `bindingFlags` chooses instance and/or static
// methods (neither given: none). Null when none fits.
const KestromMethod* KestromFindDeclaredMethod(const KestromClass* klass, const char* name,
                                               const std::vector<const KestromClass*>& parameterTypes,
                                               uint32_t bindingFlags);
// The first method of the name that the binding flags admit (instance and/or static), looked for
// in the class, then in its bases unless kKestromBindingDeclaredOnly is given, as the class
// library's lookup by name alone. Null when none.
const KestromMethod* KestromFindMethodByName(const KestromClass* klass, const char* name, uint32_t bindingFlags);
// The instance constructor (".ctor") of the class whose parameters are exactly the types; null
// when it has none.
const KestromMethod* KestromFindConstructor(const KestromClass* klass,
                                            const std::vector<const KestromClass*>& parameterTypes);
// A new object of the constructor's class, the constructor run with the arguments (as
// RuntimeInvokeMethod takes them). Managed exceptions pass through.
KestromObject* KestromInvokeConstructor(const KestromMethod* constructor, void** arguments);

// The one MethodInfo object of a method (made on first use, kept for the process); null for null.
KestromMethodInfo* KestromMethodInfoOf(const KestromMethod* method);

// "Namespace.Name" (nested classes "Outer+Inner", generic instances with their arguments in
// brackets, each assembly-qualified) and the assembly-qualified form: the full name, ", ", the
// assembly name and ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
std::string KestromClassFullName(const KestromClass* klass);
std::string KestromClassAssemblyQualifiedName(const KestromClass* klass);
// The class a type name names, never raising: "Namespace.Name" alone is looked up in the class
// library; "Namespace.Name, Assembly[, Version=..., Culture=..., PublicKeyToken=...]" in the
// loaded image of that assembly (the version, culture and key parts are not compared). Nested
// classes are named "Outer+Inner". Null when nothing is found or the text is malformed.
KestromClass* KestromFindClassByName(const std::string& typeName);

// The generic definition constructed with the arguments (System.Type.MakeGenericType): null when
// the definition is not generic or the argument count differs.
KestromClass* KestromMakeGenericClass(KestromClass* definition, const std::vector<KestromClass*>& arguments);

// A delegate of the class bound to the method and target, after the class library's signature
// check: the class must derive from System.MulticastDelegate; the method's parameters must match
// the delegate's Invoke one by one (a reference parameter may take a base of the delegate's
// parameter) and its result the Invoke's; an instance method needs a target of its class, a static
// one none. A mismatch raises ArgumentException when throwOnBindFailure is set, else gives null.
KestromDelegate* KestromCreateDelegate(KestromClass* delegateClass, KestromObject* target,
                                       const KestromMethod* method, bool throwOnBindFailure);
