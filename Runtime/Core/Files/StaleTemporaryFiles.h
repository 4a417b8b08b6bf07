#pragma once
// The temporary files that replace-by-rename writers leave behind when their process is killed in
// the middle of a save. The next start removes those of its own files, by their exact name pattern
// and only when the process that wrote them no longer runs (another running player may be saving).
#include "Runtime/Core/Strings/CoreString.h"

enum class TemporaryNaming
{
    // "<target>.tmp-<pid>": one writer per process and file (the preferences, the crash reports).
    kProcess,
    // "<target>.tmp-<pid>-<count>-<hex time>": WriteBytesToFile's names (screenshots, captures).
    kProcessCountTime,
};

// Whether name is a temporary of target in that naming; an empty target stands for any file name.
// pid is the writer's process.
bool IsTemporaryFileName(const core::string& name, const core::string& target, TemporaryNaming naming, long& pid);

// Removes the regular files directly in folder (not below it) named as temporaries of target (any
// name when empty) whose writer is neither this process nor any other running one. Returns how many
// were removed; a folder that cannot be listed removes none.
int RemoveStaleTemporaryFiles(const core::string& folder, const core::string& target, TemporaryNaming naming);
