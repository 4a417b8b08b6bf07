#pragma once
// What a key-down event asks of a focused input field: an editing command from the key table, or
// typing the event's character. Ctrl is the command key on macOS and the control key elsewhere;
// the letter commands need Ctrl alone (no Shift, no Alt), so Ctrl+Shift+A types.
#include <cstdint>

#include "Managed/UI/InputField/InputFieldKinds.h"

namespace OrvixEngine::UI
{
enum class EditingKeyAction : int32_t
{
    Type,
    DeleteBackward,
    DeleteForward,
    MoveToStart,
    MoveToEnd,
    SelectAll,
    Copy,
    Paste,
    Cut,
    MoveLeft,
    MoveRight,
    MoveUp,
    MoveDown,
    // Return or keypad Enter where Return does not insert a line feed.
    StopEditing,
    // Escape: editing stops as cancelled.
    CancelEditing,
};

struct EditingKey
{
    EditingKeyAction action;
    bool shift;
    // The word modifier of the horizontal moves.
    bool ctrl;
};

// Event modifier bits.
enum : int32_t
{
    kEditingModifierShift = 1,
    kEditingModifierControl = 2,
    kEditingModifierAlt = 4,
    kEditingModifierCommand = 8,
};

EditingKey DecodeEditingKey(int32_t keyCode, int32_t modifiers, bool commandIsCtrl, InputLineMode lineMode);

// What a Type action puts in: false when a one-line field ignores the character (tab, line feed,
// carriage return); otherwise ch becomes the character to type: 3 (Enter on some keyboards) and,
// in several lines, carriage return become a line feed.
bool TakeTypedCharacter(char16_t& ch, InputLineMode lineMode);
} // namespace OrvixEngine::UI
