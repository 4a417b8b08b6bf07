#pragma once
// The minimal class library image "mscorlib.dll": the root classes, the
// primitive types, the exceptions the runtime raises, the collection interfaces
// and the generic List and Dictionary. Built once, on first use.
#include "StandIns/Kestrom/KestromMetadata.h"

struct KestromCorlibClasses
{
    KestromImage* image;
    KestromClass* objectClass;
    // System.Object's virtual Equals (object) and GetHashCode (): identity and the object's address.
    KestromMethod* objectEquals;
    KestromMethod* objectGetHashCode;
    KestromClass* valueType;
    KestromClass* enumClass;
    KestromClass* arrayClass;
    KestromClass* stringClass;
    KestromClass* typeClass;
    // System.Reflection.MethodInfo (KestromReflection.h): one field, the method record.
    KestromClass* methodInfoClass;
    // KestromLibrary.h: System.WeakReference, System.Guid, System.IO.Stream and its virtuals.
    KestromClass* weakReferenceClass;
    KestromClass* guidClass;
    KestromClass* streamClass;
    KestromClass* voidClass;
    KestromClass* booleanClass;
    KestromClass* charClass;
    KestromClass* sbyteClass;
    KestromClass* byteClass;
    KestromClass* int16Class;
    KestromClass* uint16Class;
    KestromClass* int32Class;
    KestromClass* uint32Class;
    KestromClass* int64Class;
    KestromClass* uint64Class;
    KestromClass* singleClass;
    KestromClass* doubleClass;
    KestromClass* intPtrClass;
    KestromClass* uintPtrClass;
    KestromClass* attributeClass;
    KestromClass* delegateClass;
    KestromClass* multicastDelegateClass;
    KestromClass* exceptionClass;
    KestromClass* systemExceptionClass;
    KestromClass* argumentExceptionClass;
    KestromClass* argumentNullExceptionClass;
    KestromClass* nullReferenceExceptionClass;
    KestromClass* invalidOperationExceptionClass;
    KestromClass* overflowExceptionClass;
    // System.Reflection.TargetInvocationException: what a reflected call wraps its callee's exception in.
    KestromClass* targetInvocationExceptionClass;
    KestromClass* ienumerator;
    KestromClass* idisposable;
    KestromClass* genericList;
    KestromClass* genericDictionary;
    // System.Predicate`1 (bool Invoke (T)) and System.Comparison`1 (int Invoke (T, T)).
    KestromClass* genericPredicate;
    KestromClass* genericComparison;
    // System.IO.TextWriter and its two virtual writes (a character, a string).
    KestromClass* textWriterClass;
    KestromMethod* textWriterWriteChar;
    KestromMethod* textWriterWriteString;
    KestromClass* formatExceptionClass;
    // System.Console: its standard output, a static text-writer field.
    KestromClass* consoleClass;
    KestromField* consoleOut;
    // System.Collections.Queue (KestromThreading.h) and System.Threading.SynchronizationContext.
    KestromClass* queueClass;
    KestromClass* stackClass;
    // System.Text.StringBuilder (KestromStrings.h).
    KestromClass* stringBuilderClass;
    KestromClass* synchronizationContextClass;
    // System.AppDomain (KestromAppDomain.h): its unhandled-exception event, the event's handler type
    // (object sender, UnhandledExceptionEventArgs) and arguments (m_Exception, m_IsTerminating).
    KestromClass* appDomainClass;
    KestromField* appDomainUnhandledException;
    KestromField* appDomainCurrent;
    KestromClass* unhandledExceptionEventArgsClass;
    KestromClass* unhandledExceptionEventHandlerClass;
};

const KestromCorlibClasses& KestromCorlib();

// The console's standard output: none until a program sets one (this runtime has no console
// stream of its own), so writes before that go nowhere. Setting null raises ArgumentNullException.
KestromObject* KestromConsoleOut();
void KestromConsoleSetOut(KestromObject* writer);

// The corlib class of a primitive type code (void to double, string, object,
// native integers); null for other codes.
KestromClass* KestromCorlibClassForTypeCode(int32_t code);

// Field offsets of System.Exception (and ArgumentException's parameter name).
enum : int32_t
{
    kKestromExceptionMessageOffset = 16,
    kKestromExceptionStackTraceOffset = 24,
    kKestromExceptionInnerOffset = 32,
    kKestromExceptionHResultOffset = 40,
    // The exception's size as a struct lays it out (the record's ends after the 32-bit HResult).
    kKestromExceptionSize = 48,
    kKestromArgumentExceptionParamNameOffset = 48,
};
// The System.Type object's field: the type record it describes.
enum : int32_t
{
    kKestromTypeObjectTypeOffset = 16,
};
