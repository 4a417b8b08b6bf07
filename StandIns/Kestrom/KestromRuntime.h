#pragma once
// The runtime's exported call interface: every operation the engine's scripting
// bridge forwards to. Handles are the runtime's own records; texts are UTF-8.
#include <cstddef>
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"

struct KestromMethod;
struct KestromField;
struct KestromType;
struct KestromImage;
struct KestromAssembly;
struct KestromDomain;
struct KestromThread;
struct KestromCallShape;

// Start, stop and configuration.
void RuntimeSetCommandLineArguments(int argc, const char* const* argv, const char* baseDirectory);
void RuntimeSetConfigDir(const char* directory);
void RuntimeSetDataDir(const char* directory);
// Starts the collector and the root domain. True only when "global-metadata.dat"
// in the data directory describes exactly the images this process defines.
bool RuntimeInit(const char* rootDomainName);
bool RuntimeIsInitialized();
void RuntimeSetConfig(const char* configurationName);
void RuntimeShutdown();
void RuntimeAddInternalCall(const char* name, const void* function);
// With the shape of the function's own type (KestromCallShape.h), which callers call it through.
void RuntimeAddTypedInternalCall(const char* name, const void* function, const KestromCallShape* shape);
// The full name first, then the name cut before its first "(".
const void* RuntimeLookupInternalCall(const char* name);
struct RuntimeInternalCall
{
    const void* function = nullptr;
    // Null for a call registered untyped.
    const KestromCallShape* shape = nullptr;
};
RuntimeInternalCall RuntimeLookupTypedInternalCall(const char* name);
// A number that changes with every registration of an internal call: a caller that found nothing
// need not ask again while it stays the same.
uint64_t RuntimeInternalCallRevision();
KestromImage* RuntimeGetCorlib();
KestromDomain* RuntimeDomainGet();
KestromAssembly* RuntimeDomainAssemblyOpen(KestromDomain* domain, const char* name);
KestromImage* RuntimeAssemblyGetImage(KestromAssembly* assembly);
const char* RuntimeImageGetName(KestromImage* image);
void RuntimeFree(void* memory);
void RuntimeCollectGarbage();

// Classes, methods, fields and types.
KestromClass* RuntimeClassFromName(KestromImage* image, const char* nameSpace, const char* name);
const char* RuntimeClassGetName(KestromClass* klass);
const char* RuntimeClassGetNamespace(KestromClass* klass);
KestromClass* RuntimeClassGetParent(KestromClass* klass);
KestromClass* RuntimeClassGetDeclaringType(KestromClass* klass);
KestromImage* RuntimeClassGetImage(KestromClass* klass);
const char* RuntimeClassGetAssemblyName(KestromClass* klass);
KestromType* RuntimeClassGetType(KestromClass* klass);
KestromClass* RuntimeClassFromType(KestromType* type);
KestromClass* RuntimeClassFromSystemType(KestromObject* systemType);
KestromObject* RuntimeTypeGetObject(KestromType* type);
int32_t RuntimeTypeGetTypeCode(KestromType* type);
KestromClass* RuntimeTypeGetClassOrElementClass(KestromType* type);
char* RuntimeTypeGetName(KestromType* type);
bool RuntimeClassIsSubclassOf(KestromClass* klass, KestromClass* base, bool checkInterfaces);
bool RuntimeClassHasParent(KestromClass* klass, KestromClass* parent);
bool RuntimeClassIsValueType(KestromClass* klass);
bool RuntimeClassIsEnum(KestromClass* klass);
bool RuntimeClassIsInterface(KestromClass* klass);
bool RuntimeClassIsAbstract(KestromClass* klass);
bool RuntimeClassIsGeneric(KestromClass* klass);
bool RuntimeClassIsInflated(KestromClass* klass);
uint32_t RuntimeClassGetFlags(KestromClass* klass);
int32_t RuntimeClassInstanceSize(KestromClass* klass);
int32_t RuntimeClassArrayElementSize(KestromClass* klass);
int32_t RuntimeArrayElementSize(KestromClass* arrayClass);
KestromType* RuntimeClassEnumBaseType(KestromClass* klass);
bool RuntimeClassHasAttribute(KestromClass* klass, KestromClass* attribute);
bool RuntimeMethodHasAttribute(KestromMethod* method, KestromClass* attribute);
bool RuntimeFieldHasAttribute(KestromField* field, KestromClass* attribute);
// Iterators: the state starts null; null at the end.
KestromMethod* RuntimeClassGetMethods(KestromClass* klass, void** iterator);
KestromField* RuntimeClassGetFields(KestromClass* klass, void** iterator);
KestromClass* RuntimeClassGetNestedTypes(KestromClass* klass, void** iterator);
KestromField* RuntimeClassGetFieldFromName(KestromClass* klass, const char* name);
const char* RuntimeMethodGetName(KestromMethod* method);
KestromClass* RuntimeMethodGetClass(KestromMethod* method);
KestromType* RuntimeMethodGetReturnType(KestromMethod* method);
int32_t RuntimeMethodGetParamCount(KestromMethod* method);
KestromType* RuntimeMethodGetParamType(KestromMethod* method, int32_t index);
bool RuntimeMethodIsInstance(KestromMethod* method);
bool RuntimeMethodIsGeneric(KestromMethod* method);
bool RuntimeMethodIsInflated(KestromMethod* method);
const char* RuntimeFieldGetName(KestromField* field);
KestromType* RuntimeFieldGetType(KestromField* field);
KestromClass* RuntimeFieldGetParent(KestromField* field);
int32_t RuntimeFieldGetOffset(KestromField* field);
uint32_t RuntimeFieldGetFlags(KestromField* field);

// Objects, strings, arrays, handles, invocation, threads and exceptions.
KestromClass* RuntimeObjectGetClass(KestromObject* object);
KestromObject* RuntimeObjectNewNoThrow(KestromClass* klass);
void RuntimeObjectInit(KestromObject* object, KestromObject** exception);
void* RuntimeObjectUnbox(KestromObject* boxed);
KestromMethod* RuntimeObjectGetVirtualMethod(KestromObject* object, KestromMethod* method);
KestromString* RuntimeStringNew(const char* text);
KestromString* RuntimeStringNewWithLength(const char* text, uint32_t length);
int32_t RuntimeStringLength(KestromString* string);
uint16_t* RuntimeStringChars(KestromString* string);
KestromClass* RuntimeArrayClassGet(KestromClass* elementClass, uint32_t rank);
// Raises System.OverflowException above 2147483647 elements; use from managed code.
KestromArray* RuntimeArrayNew(KestromClass* elementClass, uint64_t length);
uint64_t RuntimeArrayLength(KestromArray* array);
uint32_t RuntimeGCHandleNew(KestromObject* object, bool pinned);
uint32_t RuntimeGCHandleNewWeak(KestromObject* object, bool trackResurrection);
KestromObject* RuntimeGCHandleGetTarget(uint32_t handle);
void RuntimeGCHandleFree(uint32_t handle);
// With a null exception slot a managed exception propagates to the managed caller.
KestromObject* RuntimeInvokeMethod(KestromMethod* method, void* target, void** arguments, KestromObject** exception);
KestromThread* RuntimeThreadCurrent();
KestromThread* RuntimeThreadAttach(KestromDomain* domain);
void RuntimeThreadDetach(KestromThread* thread);
[[noreturn]] void RuntimeRaiseException(KestromObject* exception);
KestromObject* RuntimeExceptionFromNameMessage(KestromImage* image, const char* nameSpace, const char* name,
                                               const char* message);
KestromObject* RuntimeGetArgumentNullException(const char* parameterName);

// Heap reachability: reports every object of the filter class reachable from a
// root, or from all static fields, with the world stopped between begin and end.
typedef void (*RuntimeLivenessReport)(KestromObject** objects, int32_t count, void* userData);
typedef void (*RuntimeWorldCallback)();
struct KestromLivenessState;
KestromLivenessState* RuntimeLivenessBegin(KestromClass* filter, int32_t capacity, RuntimeLivenessReport report,
                                           void* userData, RuntimeWorldCallback stopWorld,
                                           RuntimeWorldCallback startWorld);
void RuntimeLivenessFromRoot(KestromObject* root, KestromLivenessState* state);
void RuntimeLivenessFromStatics(KestromLivenessState* state);
void RuntimeLivenessEnd(KestromLivenessState* state);
