#pragma once
// The input field's enumerations, stored as 32-bit integers: what its content is, how it is drawn,
// how Return behaves and which characters it takes.
#include <cstdint>
#include <string>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine::UI
{
// A preset of the four settings below (Custom: set one by one).
enum class InputContentKind : int32_t
{
    Plain = 0,
    AutoCorrected = 1,
    WholeNumber = 2,
    DecimalNumber = 3,
    LettersAndDigits = 4,
    PersonName = 5,
    Email = 6,
    Secret = 7,
    SecretDigits = 8,
    Custom = 9,
};

// Masked: drawn as the mask character, never copied.
enum class InputEntryKind : int32_t
{
    Plain = 0,
    AutoCorrect = 1,
    Masked = 2,
};

enum class InputLineMode : int32_t
{
    OneLine = 0,
    // Several lines; Return ends editing.
    LinesSubmitOnReturn = 1,
    // Several lines; Return inserts a line feed.
    LinesNewlineOnReturn = 2,
};

enum class CharacterRule : int32_t
{
    AnyCharacter = 0,
    WholeNumber = 1,
    DecimalNumber = 2,
    LettersAndDigits = 3,
    PersonName = 4,
    Email = 5,
};
} // namespace OrvixEngine::UI

template <> struct ManagedTypeOf<OrvixEngine::UI::InputContentKind>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.InputContentKind"; }
};
template <> struct ManagedTypeOf<OrvixEngine::UI::InputEntryKind>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.InputEntryKind"; }
};
template <> struct ManagedTypeOf<OrvixEngine::UI::InputLineMode>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.InputLineMode"; }
};
template <> struct ManagedTypeOf<OrvixEngine::UI::CharacterRule>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.CharacterRule"; }
};
