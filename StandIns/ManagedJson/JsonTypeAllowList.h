#pragma once
// The classes a text may name for itself when type names are read: a text from outside chooses
// only among these, never any class of the process. A program allows its record classes when it
// defines them.
#include <string>

#include "StandIns/Kestrom/KestromMetadata.h"

void JsonAllowTypeName(KestromClass* klass);
// The allowed class of the name ("Namespace.Name, Assembly"); null when none.
KestromClass* JsonAllowedClassNamed(const std::string& name);
// The name written for a class: its full name and its assembly.
std::string JsonTypeNameOf(const KestromClass* klass);
