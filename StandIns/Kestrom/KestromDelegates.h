#pragma once
// Delegates of the class library: System.Delegate holds a target and a method, or, for a combination
// (System.MulticastDelegate), the invocation list of single delegates in call order. Combining and
// removing make new delegates; a delegate is never changed once made.
#include <vector>

#include "StandIns/Kestrom/KestromLayout.h"
#include "StandIns/Kestrom/KestromMetadata.h"

struct KestromDelegate : KestromObject
{
    KestromObject* target;
    const KestromMethod* method;
    // Null for a single delegate; else the singles, each with its target and method.
    KestromArray* invocationList;
};

// A sealed delegate class over System.MulticastDelegate whose Invoke takes the parameters.
KestromClass* KestromDefineDelegateClass(KestromImage* image, const char* nameSpace, const char* name,
                                         KestromType* returnType, std::vector<KestromType*> parameters);
// A nested delegate class ("Outer/Name").
KestromClass* KestromDefineNestedDelegateClass(KestromClass* outer, const char* name, KestromType* returnType,
                                               std::vector<KestromType*> parameters);

// Gives a class derived from System.MulticastDelegate its Invoke (for classes defined with the
// class library itself, which cannot use the two definitions above).
void KestromAddDelegateInvoke(KestromClass* delegateClass, KestromType* returnType,
                              std::vector<KestromType*> parameters);

// A delegate of the class bound to the method (a null target for a static method).
KestromDelegate* KestromDelegateNew(KestromClass* delegateClass, KestromObject* target, const KestromMethod* method);

// a then b: null when both are null, the other when one is; a delegate of a's class otherwise.
// Delegates of different classes raise ArgumentException "Delegates must be of the same type.".
KestromObject* KestromDelegateCombine(KestromObject* a, KestromObject* b);
// The source without the last run of value's invocation list (matched by target and method); the
// source itself when the run is not in it, null when nothing is left.
KestromObject* KestromDelegateRemove(KestromObject* source, KestromObject* value);
// The number of singles the delegate calls (0 for null).
int32_t KestromDelegateCount(KestromObject* delegate);
// Calls every single in order with the arguments (as RuntimeInvokeMethod takes them); managed
// exceptions pass through and stop the calls after it. The last call's result.
KestromObject* KestromDelegateInvoke(KestromObject* delegate, void** arguments);
