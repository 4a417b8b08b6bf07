#pragma once
// The engine's side of one managed keyboard: it keeps the request and opens the keyboard, which the
// next frame tick shows.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class TouchScreenKeyboardNative
{
public:
    TouchScreenKeyboardNative(const core::string& text, int32_t keyboardType, bool autocorrection, bool multiline,
                              bool secure, bool alert, const core::string& placeholder);

    int32_t GetKeyboardType() const { return m_KeyboardType; }
    const core::string& GetText() const { return m_Text; }

private:
    int32_t m_KeyboardType;
    core::string m_Text;
    bool m_Autocorrection;
    bool m_Multiline;
    bool m_Secure;
    bool m_Alert;
};
