// Thread attachment scope.
#include "Runtime/Mono/ScopedScriptingThreadAttach.h"

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

// Leaves the main thread and threads already attached alone, so a nested scope on a worker does
// not attach it twice.
ScopedScriptingThreadAttach::ScopedScriptingThreadAttach(ScriptingDomainPtr domain)
{
    if (Thread::CurrentThreadIsMainThread() || IsCurrentThreadAttachedToScripting())
        return;
    AttachScriptingThread(domain);
}
