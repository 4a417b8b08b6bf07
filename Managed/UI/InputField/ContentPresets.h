#pragma once
// What each content kind sets: the entry kind, the touch keyboard's layout, a single line where
// the kind needs one, and the character rule. Custom (and a kind no build knows, from data) has
// no preset: the field's own settings stay.
#include <cstdint>

#include "Managed/UI/InputField/InputFieldKinds.h"

namespace OrvixEngine::UI
{
struct ContentPreset
{
    InputEntryKind entryKind;
    // The touch keyboard's layout (0 default, 1 ASCII-capable, 2 numbers and punctuation,
    // 4 number pad, 6 name and phone pad, 7 e-mail address).
    int32_t keyboardKind;
    // False: the line mode is left as it is.
    bool forcesOneLine;
    CharacterRule rule;
};

// False (and preset untouched) for Custom and for kinds outside the enumeration.
bool ContentPresetOf(InputContentKind kind, ContentPreset& preset);
} // namespace OrvixEngine::UI
