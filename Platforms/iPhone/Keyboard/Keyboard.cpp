// Requests and queries pass straight to the installed delegate; without one they are harmless.
#include "Platforms/iPhone/Keyboard/Keyboard.h"

namespace
{
// Keeps one installed keyboard delegate and forwards the engine's requests and queries to it. The
// pointer is borrowed: nothing here deletes it, so whoever installs a delegate must clear the
// pointer before the delegate goes away. Two more pieces of state are recorded even without a
// delegate: the wish to hide the input field, which the delegate collects, and a deferred show,
// which KeyboardShowIfDeferred carries out.
KeyboardBackend* s_Backend = nullptr;
bool s_HideInputWish = false;
bool s_HideInputWishChanged = false;
bool s_ShowDeferred = false;
} // namespace

int64_t PlatformKeyboardType(int32_t engineType)
{
    static const int64_t kPlatformTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 9, 10};
    // A type outside the table (a script's cast) would read past it: the default keyboard instead.
    if (engineType < 0 || engineType >= static_cast<int32_t>(sizeof(kPlatformTypes) / sizeof(kPlatformTypes[0])))
        return 0;
    return kPlatformTypes[engineType];
}

KeyboardShowParam MakeKeyboardShowParam(int32_t engineType, bool autocorrection, bool multiline, bool secure,
                                        bool alert, const char* text, const char* placeholder)
{
    // The two text pointers are borrowed, not copied, so the strings must live as long as the
    // param is used.
    KeyboardShowParam param;
    param.text = text;
    param.placeholder = placeholder;
    param.keyboardType = PlatformKeyboardType(engineType);
    // 0 leaves autocorrection at the platform's default and 1 turns it off; no value here forces
    // it on.
    param.autocorrectionType = autocorrection ? 0 : 1;
    param.keyboardAppearance = alert ? 1 : 0;
    param.multiline = multiline ? 1 : 0;
    param.secure = secure ? 1 : 0;
    return param;
}

void SetKeyboardBackend(KeyboardBackend* backend)
{
    s_Backend = backend;
}

KeyboardBackend* GetKeyboardBackend()
{
    return s_Backend;
}

void KeyboardOpen(int32_t engineType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder)
{
    if (s_Backend != nullptr)
        s_Backend->SetKeyboardParams(
            MakeKeyboardShowParam(engineType, autocorrection, multiline, secure, alert, text, placeholder));
}

void KeyboardShow()
{
    if (s_Backend != nullptr)
        s_Backend->Show();
}

void KeyboardDismiss()
{
    if (s_Backend != nullptr)
        s_Backend->Dismiss();
}

void KeyboardSetText(const char* utf8)
{
    if (s_Backend != nullptr)
        s_Backend->SetText(utf8 != nullptr ? utf8 : "");
}

core::string KeyboardGetText()
{
    return s_Backend != nullptr ? s_Backend->GetText() : core::string();
}

bool KeyboardIsActive()
{
    return s_Backend != nullptr && s_Backend->IsActive();
}

// A keyboard that lost focus counts as neither done nor canceled.
bool KeyboardIsDone()
{
    return s_Backend != nullptr && s_Backend->Status() == kKeyboardDone;
}

bool KeyboardWasCanceled()
{
    return s_Backend != nullptr && s_Backend->Status() == kKeyboardCanceled;
}

bool KeyboardExists()
{
    return s_Backend != nullptr;
}

void KeyboardSetInputHidden(bool hide)
{
    // The wish is stored before the delegate is told, so the delegate can take the new value from
    // inside UpdateInputHidden. Without an active keyboard it waits until it is taken.
    s_HideInputWish = hide;
    s_HideInputWishChanged = true;
    if (KeyboardIsActive())
        s_Backend->UpdateInputHidden();
}

void KeyboardGetSelection(int32_t& start, int32_t& length)
{
    start = 0;
    length = 0;
    if (s_Backend != nullptr)
        s_Backend->GetSelection(start, length);
}

void KeyboardDeferShow()
{
    s_ShowDeferred = true;
}

void KeyboardShowIfDeferred()
{
    if (!s_ShowDeferred)
        return;
    // Cleared before the show, so a show deferred from inside it survives to the next call;
    // several deferrals before one call give a single show.
    s_ShowDeferred = false;
    KeyboardShow();
}

bool KeyboardInputHiddenWish()
{
    return s_HideInputWish;
}

bool TakeKeyboardInputHiddenWishIfChanged(bool& hide)
{
    // Written even when the answer is false, so the caller gets the current wish either way.
    hide = s_HideInputWish;
    if (!s_HideInputWishChanged)
        return false;
    s_HideInputWishChanged = false;
    return true;
}

void ResetKeyboard()
{
    s_Backend = nullptr;
    s_HideInputWish = false;
    s_HideInputWishChanged = false;
    s_ShowDeferred = false;
}
