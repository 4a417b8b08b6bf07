#pragma once
// The game's script classes that its files' behaviours run, as the scripting manager lists them
// (their MonoScript assets lie in the global managers' assets, in this order).
#include <cstdint>
#include <string>
#include <vector>

const std::vector<std::string>& GameScriptClasses();
// The MonoScript's local ID of the named class; -1 (printed) when the list lacks it.
int64_t GameScriptLocalIDOf(const char* className);
