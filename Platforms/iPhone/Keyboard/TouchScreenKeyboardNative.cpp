// Opening is immediate; showing waits for the tick so it never happens inside a platform callback.
#include "Platforms/iPhone/Keyboard/TouchScreenKeyboardNative.h"

#include "Platforms/iPhone/Keyboard/Keyboard.h"

TouchScreenKeyboardNative::TouchScreenKeyboardNative(const core::string& text, int32_t keyboardType,
                                                     bool autocorrection, bool multiline, bool secure, bool alert,
                                                     const core::string& placeholder)
    : m_KeyboardType(keyboardType), m_Text(text), m_Autocorrection(autocorrection), m_Multiline(multiline),
      m_Secure(secure), m_Alert(alert)
{
    KeyboardOpen(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert, m_Text.c_str(),
                 placeholder.c_str());
    KeyboardDeferShow();
}
