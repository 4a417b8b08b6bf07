// Entry tables, builders, free functions and getters of the native lists.
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/NativeLists/ScriptingNativeList.h"

// Turns the table of each engine module into an array of lookup entries and generates the storage,
// builder, free function and getter of its list. The same .def files are expanded in the header as
// struct members, so entry i of an array describes member i of the struct. A getter's first call
// builds the block and registers the builder and free function; later calls return the block
// through the static pointer without any lookup. The builder passes that pointer by reference to
// BuildScriptingNativeList, which allocates the block if needed and fills it by index.
#define SCRIPTING_CLASS(slot, nameSpace, className, required) {nullptr, nameSpace, className, nullptr, required},
// Fills the assembly field, which the builder prefers over the list's own assembly. The other two
// macros leave it null and so fall back to the name given to SCRIPTING_CLASS_LIST_FUNCTIONS.
#define SCRIPTING_CLASS_IN_ASSEMBLY(slot, assembly, nameSpace, className, required)                                    \
    {assembly, nameSpace, className, nullptr, required},
// A method name that is not null makes the builder look up a method instead of a class. The slot
// name is dropped, as in the macros above, because position alone ties an entry to its struct
// member.
#define SCRIPTING_METHOD(slot, nameSpace, className, methodName, required)                                             \
    {nullptr, nameSpace, className, methodName, required},

// The getter casts an untyped block to the struct, so the assertion ties the two layouts together.
// With 3 entries on a 64-bit target an entry takes 40 bytes, the array 120, and 120 / 40 * 8 gives
// the 24 bytes that a struct of three pointers must have. The builder and free function take no
// arguments, so that their addresses can be registered as plain callbacks; the table, count and
// assembly are fixed in the generated body.
#define SCRIPTING_CLASS_LIST_FUNCTIONS(List, Assembly)                                                                 \
    static_assert(sizeof(List) == sizeof(k##List##Entries) / sizeof(ScriptingNativeListEntry) * sizeof(void*),         \
                  "one slot per entry");                                                                               \
    static void* s_##List = nullptr;                                                                                   \
    void Build##List()                                                                                                 \
    {                                                                                                                  \
        BuildScriptingNativeList(s_##List, k##List##Entries, sizeof(k##List##Entries) / sizeof(k##List##Entries[0]),   \
                                 Assembly);                                                                            \
    }                                                                                                                  \
    void Free##List()                                                                                                  \
    {                                                                                                                  \
        FreeScriptingNativeList(s_##List);                                                                             \
    }                                                                                                                  \
    List& Get##List()                                                                                                  \
    {                                                                                                                  \
        if (s_##List == nullptr)                                                                                       \
        {                                                                                                              \
            Build##List();                                                                                             \
            RegisterScriptingClassesCallbacks(&Build##List, &Free##List);                                              \
        }                                                                                                              \
        return *static_cast<List*>(s_##List);                                                                          \
    }

// The table file is read twice in this translation unit, first in the header for the struct and
// here for the array, so it cannot carry an include guard. Its lines need no separators, since the
// macros above end each initializer with a comma.
static const ScriptingNativeListEntry kCoreScriptingClassesEntries[] = {
#include "Runtime/Mono/NativeLists/CoreScriptingClasses.def"
};
// The macro pastes the array's name from the list name, so the array must be defined first and be
// called k, the list name, then Entries.
SCRIPTING_CLASS_LIST_FUNCTIONS(CoreScriptingClasses, "OrvixEngine.CoreModule.dll")

static const ScriptingNativeListEntry kPhysicsScriptingClassesEntries[] = {
#include "Runtime/Mono/NativeLists/PhysicsScriptingClasses.def"
};
// Every list has its own static pointer and null check, so the first use of this getter fills the
// physics block and no other one.
SCRIPTING_CLASS_LIST_FUNCTIONS(PhysicsScriptingClasses, "OrvixEngine.PhysicsModule.dll")

static const ScriptingNativeListEntry kAnimationScriptingClassesEntries[] = {
#include "Runtime/Mono/NativeLists/AnimationScriptingClasses.def"
};
SCRIPTING_CLASS_LIST_FUNCTIONS(AnimationScriptingClasses, "OrvixEngine.AnimationModule.dll")

static const ScriptingNativeListEntry kTextRenderingScriptingClassesEntries[] = {
#include "Runtime/Mono/NativeLists/TextRenderingScriptingClasses.def"
};
SCRIPTING_CLASS_LIST_FUNCTIONS(TextRenderingScriptingClasses, "OrvixEngine.TextRenderingModule.dll")

static const ScriptingNativeListEntry kUIScriptingClassesEntries[] = {
#include "Runtime/Mono/NativeLists/UIScriptingClasses.def"
};
SCRIPTING_CLASS_LIST_FUNCTIONS(UIScriptingClasses, "OrvixEngine.UIModule.dll")

static const ScriptingNativeListEntry kIMGUIScriptingClassesEntries[] = {
#include "Runtime/Mono/NativeLists/IMGUIScriptingClasses.def"
};
SCRIPTING_CLASS_LIST_FUNCTIONS(IMGUIScriptingClasses, "OrvixEngine.IMGUIModule.dll")

static const ScriptingNativeListEntry kWebRequestScriptingClassesEntries[] = {
#include "Runtime/Mono/NativeLists/WebRequestScriptingClasses.def"
};
// The first argument forms the identifiers and the second is only a lookup string, so the list
// name and the module name need not match, as here.
SCRIPTING_CLASS_LIST_FUNCTIONS(WebRequestScriptingClasses, "OrvixEngine.OrvixWebRequestModule.dll")

static const ScriptingNativeListEntry kOrvixConnectScriptingClassesEntries[] = {
#include "Runtime/Mono/NativeLists/OrvixConnectScriptingClasses.def"
};
SCRIPTING_CLASS_LIST_FUNCTIONS(OrvixConnectScriptingClasses, "OrvixEngine.OrvixConnectModule.dll")

static const ScriptingNativeListEntry kAudioScriptingClassesEntries[] = {
#include "Runtime/Mono/NativeLists/AudioScriptingClasses.def"
};
SCRIPTING_CLASS_LIST_FUNCTIONS(AudioScriptingClasses, "OrvixEngine.AudioModule.dll")

static const ScriptingNativeListEntry kGameCenterScriptingClassesEntries[] = {
#include "Runtime/Mono/NativeLists/GameCenterScriptingClasses.def"
};
SCRIPTING_CLASS_LIST_FUNCTIONS(GameCenterScriptingClasses, "OrvixEngine.GameCenterModule.dll")

static const ScriptingNativeListEntry kPhysics2DScriptingClassesEntries[] = {
#include "Runtime/Mono/NativeLists/Physics2DScriptingClasses.def"
};
// A further list needs its .def file, a struct and a SCRIPTING_CLASS_LIST line in the header, and
// an array with this macro here.
SCRIPTING_CLASS_LIST_FUNCTIONS(Physics2DScriptingClasses, "OrvixEngine.Physics2DModule.dll")
