#pragma once
// Opening a URL in the user's browser or mail program: only web and mail addresses are handed on,
// as one argument of the desktop's opener program, never through a shell.
#include <sys/types.h>

#include "Runtime/Core/Strings/CoreString.h"

// http, https and mailto, with no control characters and no leading "-" an opener could read as
// a switch; http and https also need a host.
bool IsOpenableURL(const core::string& url);

// Refused URLs are logged and open nothing; an empty string opens nothing silently. The opener runs
// on its own and is reaped when it ends.
void OpenURL(const core::string& url);

// Starts the opener for an openable URL and returns its process id (the caller reaps it), or -1.
pid_t SpawnURLOpener(const core::string& url);

// "xdg-open" (looked up on PATH) unless set; empty restores it.
void SetURLOpenerProgram(const core::string& program);

// The page the web view shows when a load fails, with the error's description escaped as text.
core::string BuildWebViewErrorPage(const core::string& description);
