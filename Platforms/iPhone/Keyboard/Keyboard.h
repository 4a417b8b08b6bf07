#pragma once
// The engine's way to the shell's keyboard: requests built from the engine's values, and queries
// that answer false or 0 while no keyboard delegate is installed. Main thread only.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

enum KeyboardStatus : int32_t
{
    kKeyboardVisible = 0,
    kKeyboardDone = 1,
    kKeyboardCanceled = 2,
    kKeyboardLostFocus = 3,
};

// A request in the platform's values.
struct KeyboardShowParam
{
    const char* text = nullptr;
    const char* placeholder = nullptr;
    int64_t keyboardType = 0;
    int64_t autocorrectionType = 0;
    int64_t keyboardAppearance = 0;
    uint8_t multiline = 0;
    uint8_t secure = 0;
};

// The engine's keyboard types 0..10 as the platform's; 8 and anything outside the table are the
// default keyboard (0).
int64_t PlatformKeyboardType(int32_t engineType);
KeyboardShowParam MakeKeyboardShowParam(int32_t engineType, bool autocorrection, bool multiline, bool secure,
                                        bool alert, const char* text, const char* placeholder);

// The shell's keyboard delegate, installed by it.
class KeyboardBackend
{
public:
    virtual ~KeyboardBackend() {}
    virtual void SetKeyboardParams(const KeyboardShowParam& param) = 0;
    virtual void Show() = 0;
    virtual void Dismiss() = 0;
    virtual void SetText(const char* utf8) = 0;
    virtual core::string GetText() const = 0;
    virtual bool IsActive() const = 0;
    virtual int32_t Status() const = 0;
    virtual void UpdateInputHidden() = 0;
    virtual void GetSelection(int32_t& start, int32_t& length) const = 0;
};
void SetKeyboardBackend(KeyboardBackend* backend);
KeyboardBackend* GetKeyboardBackend();

void KeyboardOpen(int32_t engineType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder);
void KeyboardShow();
void KeyboardDismiss();
void KeyboardSetText(const char* utf8);
core::string KeyboardGetText();
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
bool KeyboardExists();
void KeyboardSetInputHidden(bool hide);
void KeyboardGetSelection(int32_t& start, int32_t& length);
// The show waits for the next frame tick.
void KeyboardDeferShow();
void KeyboardShowIfDeferred();

// The engine's wish to hide the input field: the delegate takes it when it changed since last taken.
bool KeyboardInputHiddenWish();
bool TakeKeyboardInputHiddenWishIfChanged(bool& hide);

// Tests: no backend, no wish, no deferred show.
void ResetKeyboard();
