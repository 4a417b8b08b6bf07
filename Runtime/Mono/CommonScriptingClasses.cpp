// The builder registry of the native lists and the filling of the common classes.
#include "Runtime/Mono/CommonScriptingClasses.h"

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingClassLookup.h"

namespace
{
// Keeps the registered builders and free functions of the native class lists, and fills the record
// of common classes. Registration has to come first: InitCommonScriptingClasses runs the builders,
// then reads the core list for the engine image, then looks up the corlib entries one by one.
CallbackArray<void()> s_Builders;
CallbackArray<void()> s_FreeFunctions;
} // namespace

// The two callbacks are checked separately. Registering a known builder with a new free function
// adds just the free function, and two lists that share one free function record it once.
void RegisterScriptingClassesCallbacks(ScriptingClassesCallback builder, ScriptingClassesCallback freeFunction)
{
    if (!s_Builders.IsRegistered(builder))
        s_Builders.Register(builder);
    if (!s_FreeFunctions.IsRegistered(freeFunction))
        s_FreeFunctions.Register(freeFunction);
}

bool IsScriptingClassesBuilderRegistered(ScriptingClassesCallback builder)
{
    return s_Builders.IsRegistered(builder);
}

// Forgets the callbacks without calling them, the free functions included.
void ClearScriptingClassesCallbacks()
{
    s_Builders.Clear();
    s_FreeFunctions.Clear();
}

void InitCommonScriptingClasses(CommonScriptingClasses& record)
{
    // Must run before the core list is read on the next line, so that the object class comes from
    // the current build and not from an earlier one.
    s_Builders.Invoke();
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    // The image is taken from the engine's object class, so without that class it is null.
    record.engineCoreModuleImage = engineObject != nullptr ? GetScriptingClassImage(engineObject) : nullptr;

    record.iEnumerator = RequireCorlibClass("System.Collections", "IEnumerator");
    record.systemObject = RequireCorlibClass("System", "Object");
    record.systemType = RequireCorlibClass("System", "Type");
    record.valueType = RequireCorlibClass("System", "ValueType");
    record.systemAttribute = RequireCorlibClass("System", "Attribute");
    record.string = RequireCorlibClass("System", "String");
    record.int32 = RequireCorlibClass("System", "Int32");
    record.floatSingle = RequireCorlibClass("System", "Single");
    record.floatDouble = RequireCorlibClass("System", "Double");
    record.sByte = RequireCorlibClass("System", "SByte");
    record.byte = RequireCorlibClass("System", "Byte");
    record.charClass = RequireCorlibClass("System", "Char");
    record.intPtr = RequireCorlibClass("System", "IntPtr");
    record.uInt16 = RequireCorlibClass("System", "UInt16");
    record.uInt32 = RequireCorlibClass("System", "UInt32");
    record.uInt64 = RequireCorlibClass("System", "UInt64");
    record.int16 = RequireCorlibClass("System", "Int16");
    record.int64 = RequireCorlibClass("System", "Int64");
    record.boolean = RequireCorlibClass("System", "Boolean");
    record.multicastDelegate = RequireCorlibClass("System", "MulticastDelegate");
    record.attributeUsageAttribute = RequireCorlibClass("System", "AttributeUsageAttribute");
    record.hashtable = RequireCorlibClass("System.Collections", "Hashtable");
    record.arrayList = RequireCorlibClass("System.Collections", "ArrayList");
    record.iList = RequireCorlibClass("System.Collections", "IList");
    record.iDictionary = RequireCorlibClass("System.Collections", "IDictionary");
    record.dateTime = RequireCorlibClass("System", "DateTime");
    record.fixedBufferAttribute = RequireCorlibClass("System.Runtime.CompilerServices", "FixedBufferAttribute");
    // These methods are looked up on the interfaces themselves, not on an implementing class. For
    // IDisposable the record keeps the method but not the class.
    record.iEnumeratorMoveNext = RequireCorlibMethod("System.Collections", "IEnumerator", "MoveNext");
    record.iEnumeratorGetCurrent = RequireCorlibMethod("System.Collections", "IEnumerator", "get_Current");
    record.iDisposableDispose = RequireCorlibMethod("System", "IDisposable", "Dispose");
    record.systemEnum = RequireCorlibClass("System", "Enum");
    // Built from floatSingle, so it has to follow that lookup; if the lookup gave null, this stays
    // null too.
    record.floatSingleArray = record.floatSingle != nullptr ? GetScriptingArrayClass(record.floatSingle, 1) : nullptr;
}
