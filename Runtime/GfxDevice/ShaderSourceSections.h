#pragma once
// Splits one shader source into its stage sections ("#ifdef VERTEX" ... "#endif").
#include "Runtime/Core/Strings/CoreString.h"

// The text of every "#ifdef <name>" section, nested #if blocks included; rest
// (optional) receives the text outside those sections.
core::string ExtractIfdefSections(const core::string& source, const char* name, core::string* rest);
