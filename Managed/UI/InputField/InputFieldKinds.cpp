// The enumerations' records in the UI image, each defined on first use.
#include "Managed/UI/InputField/InputFieldKinds.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedEnum.h"

// Supplies the managed classes of the four enumerations, each built on first request and then kept
// in a function-local static. The lists hold names without numbers, so a name's position is its
// value: "Secret", eighth in the first list, is 7. Keep their order the same as in the header.
KestromClass* ManagedTypeOf<OrvixEngine::UI::InputContentKind>::Class()
{
    static KestromClass* s_Class =
        DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "InputContentKind",
                             {"Plain", "AutoCorrected", "WholeNumber", "DecimalNumber", "LettersAndDigits",
                              "PersonName", "Email", "Secret", "SecretDigits", "Custom"});
    return s_Class;
}

KestromClass* ManagedTypeOf<OrvixEngine::UI::InputEntryKind>::Class()
{
    static KestromClass* s_Class =
        DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "InputEntryKind", {"Plain", "AutoCorrect", "Masked"});
    return s_Class;
}

KestromClass* ManagedTypeOf<OrvixEngine::UI::InputLineMode>::Class()
{
    static KestromClass* s_Class = DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "InputLineMode",
                                                        {"OneLine", "LinesSubmitOnReturn", "LinesNewlineOnReturn"});
    return s_Class;
}

KestromClass* ManagedTypeOf<OrvixEngine::UI::CharacterRule>::Class()
{
    // Names shared with InputContentKind have other numbers here: Email is 5 in this list and 6 in
    // that one, so the two must not be cast into each other.
    static KestromClass* s_Class = DefineSequentialEnum(
        UIImage(), "OrvixEngine.UI", "CharacterRule",
        {"AnyCharacter", "WholeNumber", "DecimalNumber", "LettersAndDigits", "PersonName", "Email"});
    return s_Class;
}
