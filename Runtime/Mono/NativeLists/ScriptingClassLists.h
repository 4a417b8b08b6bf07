/*
 * Expands the table of each module into a struct with one pointer member per table line and
 * declares the functions that serve it. Callers read a class or method as a named member of the
 * struct a getter returns, while the builder fills the same memory by index. The order and size of
 * the members are therefore a contract with the entry arrays in the .cpp file. The macros are
 * undefined at the end so that the .cpp file can expand the same tables as initializers.
 */
#pragma once
// The native lists of managed classes and methods, one per engine module, each
// generated from its table (the .def file of the same name). A getter builds its
// list on first use and registers the builder, so loading the assemblies later
// refills it.
#include "Runtime/Mono/ScriptingTypes.h"

// Only the slot name matters for the layout; the names to look up and the required flag go into
// the entry array.
#define SCRIPTING_CLASS(slot, nameSpace, className, required) ScriptingClassPtr slot;
#define SCRIPTING_CLASS_IN_ASSEMBLY(slot, assembly, nameSpace, className, required) ScriptingClassPtr slot;
// A method takes one pointer, as a class does, so a table may mix both kinds in any order.
#define SCRIPTING_METHOD(slot, nameSpace, className, methodName, required) ScriptingMethodPtr slot;

// The reference from the getter points straight into the list's block, so it must not be used
// after the free function has run.
#define SCRIPTING_CLASS_LIST(List)                                                                                     \
    List& Get##List();                                                                                                 \
    void Build##List();                                                                                                \
    void Free##List();

// Members come from the table alone; one added by hand would have no entry and would fail the size
// assertion.
struct CoreScriptingClasses
{
#include "Runtime/Mono/NativeLists/CoreScriptingClasses.def"
};
struct PhysicsScriptingClasses
{
#include "Runtime/Mono/NativeLists/PhysicsScriptingClasses.def"
};
struct AnimationScriptingClasses
{
#include "Runtime/Mono/NativeLists/AnimationScriptingClasses.def"
};
struct TextRenderingScriptingClasses
{
#include "Runtime/Mono/NativeLists/TextRenderingScriptingClasses.def"
};
struct UIScriptingClasses
{
#include "Runtime/Mono/NativeLists/UIScriptingClasses.def"
};
struct IMGUIScriptingClasses
{
#include "Runtime/Mono/NativeLists/IMGUIScriptingClasses.def"
};
struct WebRequestScriptingClasses
{
#include "Runtime/Mono/NativeLists/WebRequestScriptingClasses.def"
};
struct OrvixConnectScriptingClasses
{
#include "Runtime/Mono/NativeLists/OrvixConnectScriptingClasses.def"
};
struct AudioScriptingClasses
{
#include "Runtime/Mono/NativeLists/AudioScriptingClasses.def"
};
struct GameCenterScriptingClasses
{
#include "Runtime/Mono/NativeLists/GameCenterScriptingClasses.def"
};
struct Physics2DScriptingClasses
{
#include "Runtime/Mono/NativeLists/Physics2DScriptingClasses.def"
};

// The macro supplies its own semicolons, so these lines have none.
SCRIPTING_CLASS_LIST(CoreScriptingClasses)
SCRIPTING_CLASS_LIST(PhysicsScriptingClasses)
SCRIPTING_CLASS_LIST(AnimationScriptingClasses)
SCRIPTING_CLASS_LIST(TextRenderingScriptingClasses)
SCRIPTING_CLASS_LIST(UIScriptingClasses)
SCRIPTING_CLASS_LIST(IMGUIScriptingClasses)
SCRIPTING_CLASS_LIST(WebRequestScriptingClasses)
SCRIPTING_CLASS_LIST(OrvixConnectScriptingClasses)
SCRIPTING_CLASS_LIST(AudioScriptingClasses)
SCRIPTING_CLASS_LIST(GameCenterScriptingClasses)
SCRIPTING_CLASS_LIST(Physics2DScriptingClasses)

#undef SCRIPTING_CLASS_LIST
#undef SCRIPTING_CLASS
#undef SCRIPTING_CLASS_IN_ASSEMBLY
#undef SCRIPTING_METHOD
