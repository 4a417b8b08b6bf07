#pragma once
// System.AppDomain: the process's one application domain as a managed object, made on first use and
// held by the class's static, and its UnhandledException event, which the domain raises with the
// exception and whether the process ends.
#include "StandIns/Kestrom/KestromLayout.h"

// System.AppDomain.CurrentDomain.
KestromObject* KestromAppDomainCurrent();
// add_UnhandledException and remove_UnhandledException: the event's handlers combine and remove as
// delegates do; a null domain raises NullReferenceException.
void KestromAppDomainAddUnhandledException(KestromObject* domain, KestromObject* handler);
void KestromAppDomainRemoveUnhandledException(KestromObject* domain, KestromObject* handler);
// The event's handlers (null for none).
KestromObject* KestromAppDomainUnhandledException(KestromObject* domain);
// Calls every handler with (the domain, new UnhandledExceptionEventArgs(exception, isTerminating));
// nothing happens without handlers. A handler's managed exception passes through.
void KestromAppDomainRaiseUnhandledException(KestromObject* domain, KestromObject* exception, bool isTerminating);
