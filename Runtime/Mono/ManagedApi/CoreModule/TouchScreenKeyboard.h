#pragma once
// OrvixEngine.TouchScreenKeyboard: the on-screen keyboard. Its one field owns the native keyboard
// record from construction until Destroy (explicit or at finalisation); a keyboard without one reads
// "" and false and ignores what it is told. The options reach the native constructor packed in
// TouchScreenKeyboard_InternalConstructorHelperArguments.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace OrvixEngine
{
struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    int32_t keyboardType;
    int32_t autocorrection;
    int32_t multiline;
    int32_t secure;
    int32_t alert;

    static KestromClass* ManagedClass();
};

struct TouchScreenKeyboard : KestromObject
{
    void* m_Ptr;

    static KestromClass* ManagedClass();

    void Construct(KestromString* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
                   bool alert, KestromString* textPlaceholder);
    static TouchScreenKeyboard* Open(KestromString* text, int32_t keyboardType, bool autocorrection, bool multiline,
                                     bool secure, bool alert, KestromString* textPlaceholder);
    static TouchScreenKeyboard* Open(KestromString* text, int32_t keyboardType, bool autocorrection, bool multiline,
                                     bool secure);
    static TouchScreenKeyboard* Open(KestromString* text, int32_t keyboardType, bool autocorrection, bool multiline);
    void Destroy();
    static void Finalize(KestromObject* keyboard);

    // The player platforms with an on-screen keyboard (this program is platform 8).
    static bool IsSupportedOn(int32_t platform);
    static bool get_isSupported();

    KestromString* get_text();
    void set_text(KestromString* value);
    static void set_hideInput(bool value);
    bool get_active();
    void set_active(bool value);
    bool get_done();
    bool get_wasCanceled();
    static bool get_canGetSelection();
    // (start, length), both 0 when the platform fills nothing.
    IntRange get_selection();
};
} // namespace OrvixEngine
