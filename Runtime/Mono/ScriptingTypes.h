#pragma once
// The handles engine code holds on managed things: plain pointers to the
// runtime's records and objects, null meaning none.
#include "StandIns/Kestrom/KestromLayout.h"

struct KestromMethod;
struct KestromField;
struct KestromType;
struct KestromImage;
struct KestromDomain;
struct KestromThread;

typedef KestromObject* ScriptingObjectPtr;
typedef KestromString* ScriptingStringPtr;
typedef KestromArray* ScriptingArrayPtr;
typedef KestromObject* ScriptingExceptionPtr;
typedef KestromClass* ScriptingClassPtr;
typedef KestromMethod* ScriptingMethodPtr;
typedef KestromField* ScriptingFieldPtr;
typedef KestromType* ScriptingTypePtr;
typedef KestromImage* ScriptingImagePtr;
typedef KestromDomain* ScriptingDomainPtr;
typedef KestromThread* ScriptingThreadPtr;

inline ScriptingObjectPtr AsScriptingObject(ScriptingStringPtr string)
{
    return reinterpret_cast<ScriptingObjectPtr>(string);
}
inline ScriptingObjectPtr AsScriptingObject(ScriptingArrayPtr array)
{
    return reinterpret_cast<ScriptingObjectPtr>(array);
}
