// Key codes are the engine's (ASCII for printable keys, 273 and up for arrows and navigation).
#include "Managed/UI/InputField/EditingKeys.h"

namespace OrvixEngine::UI
{
namespace
{
enum : int32_t
{
    kKeyBackspace = 8,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeyA = 97,
    kKeyC = 99,
    kKeyV = 118,
    kKeyX = 120,
    kKeyDelete = 127,
    kKeyUpArrow = 273,
    kKeyDownArrow = 274,
    kKeyRightArrow = 275,
    kKeyLeftArrow = 276,
    kKeyKeypadEnter = 271,
    kKeyHome = 278,
    kKeyEnd = 279,
};
} // namespace

// A plain lookup: nothing is kept between events, and a key that is not listed becomes Type, so
// the caller goes on to the event's character.
EditingKey DecodeEditingKey(int32_t keyCode, int32_t modifiers, bool commandIsCtrl, InputLineMode lineMode)
{
    const bool shift = (modifiers & kEditingModifierShift) != 0;
    const bool alt = (modifiers & kEditingModifierAlt) != 0;
    // Only one of the two bits counts: with commandIsCtrl set, modifiers 8 with A selects
    // everything, while modifiers 2 with A types.
    const bool ctrl = (modifiers & (commandIsCtrl ? kEditingModifierCommand : kEditingModifierControl)) != 0;
    // Shift or Alt turns the letter commands back into typing: modifiers 3 (Shift and Control)
    // with key 97 give Type, still with shift and ctrl set in the result.
    const bool ctrlOnly = ctrl && !shift && !alt;
    const auto key = [shift, ctrl](EditingKeyAction action) { return EditingKey{action, shift, ctrl}; };
    switch (keyCode)
    {
    case kKeyBackspace:
        return key(EditingKeyAction::DeleteBackward);
    case kKeyDelete:
        return key(EditingKeyAction::DeleteForward);
    case kKeyHome:
        return key(EditingKeyAction::MoveToStart);
    case kKeyEnd:
        return key(EditingKeyAction::MoveToEnd);
    case kKeyA:
        return key(ctrlOnly ? EditingKeyAction::SelectAll : EditingKeyAction::Type);
    case kKeyC:
        return key(ctrlOnly ? EditingKeyAction::Copy : EditingKeyAction::Type);
    case kKeyV:
        return key(ctrlOnly ? EditingKeyAction::Paste : EditingKeyAction::Type);
    case kKeyX:
        return key(ctrlOnly ? EditingKeyAction::Cut : EditingKeyAction::Type);
    case kKeyLeftArrow:
        return key(EditingKeyAction::MoveLeft);
    case kKeyRightArrow:
        return key(EditingKeyAction::MoveRight);
    case kKeyUpArrow:
        return key(EditingKeyAction::MoveUp);
    case kKeyDownArrow:
        return key(EditingKeyAction::MoveDown);
    // Only LinesNewlineOnReturn types here; under any other line mode Return ends the edit,
    // whether Shift is held or not.
    case kKeyReturn:
    case kKeyKeypadEnter:
        return key(lineMode == InputLineMode::LinesNewlineOnReturn ? EditingKeyAction::Type
                                                                   : EditingKeyAction::StopEditing);
    case kKeyEscape:
        return key(EditingKeyAction::CancelEditing);
    default:
        return key(EditingKeyAction::Type);
    }
}

bool TakeTypedCharacter(char16_t& ch, InputLineMode lineMode)
{
    const bool oneLine = lineMode == InputLineMode::OneLine;
    // Ignored characters return before ch is written, so the caller's value is unchanged.
    if (oneLine && (ch == u'\t' || ch == u'\n' || ch == u'\r'))
        return false;
    // In several lines a tab passes as it is, while a carriage return goes in as '\r' and comes
    // out as '\n'.
    if (ch == 3 || (!oneLine && ch == u'\r'))
        ch = u'\n';
    return true;
}
} // namespace OrvixEngine::UI
