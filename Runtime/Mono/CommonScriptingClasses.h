#pragma once
// The corlib classes and methods engine code uses everywhere, filled once the
// assemblies are loaded.
#include "Runtime/Mono/ScriptingTypes.h"

struct CommonScriptingClasses
{
    ScriptingImagePtr engineCoreModuleImage;
    ScriptingClassPtr systemEnum;
    ScriptingClassPtr iEnumerator;
    ScriptingClassPtr systemObject;
    ScriptingClassPtr systemType;
    ScriptingClassPtr valueType;
    ScriptingClassPtr systemAttribute;
    ScriptingClassPtr fixedBufferAttribute;
    ScriptingClassPtr intPtr;
    ScriptingClassPtr uInt16;
    ScriptingClassPtr uInt32;
    ScriptingClassPtr uInt64;
    ScriptingClassPtr int16;
    ScriptingClassPtr int32;
    ScriptingClassPtr int64;
    ScriptingClassPtr boolean;
    ScriptingClassPtr multicastDelegate;
    ScriptingClassPtr attributeUsageAttribute;
    ScriptingClassPtr hashtable;
    ScriptingClassPtr arrayList;
    ScriptingClassPtr dateTime;
    ScriptingClassPtr iDictionary;
    ScriptingClassPtr iList;
    ScriptingClassPtr sByte;
    ScriptingClassPtr byte;
    ScriptingClassPtr charClass;
    ScriptingClassPtr string;
    ScriptingClassPtr floatSingle;
    ScriptingClassPtr floatSingleArray;
    ScriptingClassPtr floatDouble;
    ScriptingMethodPtr iEnumeratorMoveNext;
    ScriptingMethodPtr iEnumeratorGetCurrent;
    ScriptingMethodPtr iDisposableDispose;
};

// Runs every registered native-list builder again, stores the core module's
// image and fills the corlib entries; each missing one logs and stays null.
void InitCommonScriptingClasses(CommonScriptingClasses& record);
// The record the scripting manager holds (see ScriptingManagerSeam).
CommonScriptingClasses& GetCommonScriptingClasses();

// The builder registry of the native lists: a builder (and its free function)
// is recorded once.
typedef void (*ScriptingClassesCallback)();
void RegisterScriptingClassesCallbacks(ScriptingClassesCallback builder, ScriptingClassesCallback freeFunction);
bool IsScriptingClassesBuilderRegistered(ScriptingClassesCallback builder);
// Tests: forget every builder.
void ClearScriptingClassesCallbacks();
