#pragma once
// Tests and benchmarks: the text generator's layout calls as an input field reads them, over a
// fixed grid (10 units a character, 20 a line; a line feed starts the next line), with the
// characters, lines and extents of each generator's last run.
#include <map>
#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextGenerator.h"
#include "Runtime/Mono/ScriptingClassApi.h"

namespace UITest
{
namespace InputFieldNatives
{
struct EditLayout
{
    std::u16string text;
    float width = 0.0f, height = 0.0f;
    std::vector<OrvixEngine::UICharInfo> characters;
    std::vector<OrvixEngine::UILineInfo> lines;
};

// Kept beside each generator (whose own native record stays the text stand-in's), so generators
// finalised after a world reach the same disposal as every other.
std::map<const OrvixEngine::TextGenerator*, EditLayout>& EditLayouts();
// An internal call answered by a stand-in function.
template <class F> void RegisterStandInCall(const char* name, F* function)
{
    RegisterInternalCall(name, reinterpret_cast<const void*>(function));
}
// Populate, vertices, characters, lines, their counts, extents and the font's character test.
void RegisterEditLayoutStandIns();
} // namespace InputFieldNatives
} // namespace UITest
