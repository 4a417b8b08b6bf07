#pragma once
// The process-wide copy buffer behind the immediate-mode GUI's copy and paste.
#include "Runtime/Core/Strings/CoreString.h"

core::string GetSystemCopyBuffer();
void SetSystemCopyBuffer(const core::string& text);
