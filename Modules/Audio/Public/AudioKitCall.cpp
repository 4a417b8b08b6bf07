// The checked kit call's message.
#include "Modules/Audio/Public/AudioKitCall.h"

#include <cstdio>

#include "Runtime/Core/Log/LogMessage.h"

// Turns a failed kit result into one logged error line and a false return, so that callers can
// carry on or tidy up.
const char* AudioKitErrorText(FMOD_RESULT result)
{
    return FMOD_ErrorString(result);
}

bool CheckAudioKitCall(FMOD_RESULT result, const char* file, int line, const char* callText)
{
    if (result == FMOD_OK)
        return true;
    // Longer messages are cut to fit.
    char message[1024];
    std::snprintf(message, sizeof(message), "%s(%d) : Error executing %s (%s)", file, line, callText,
                  AudioKitErrorText(result));
    ErrorString(message);
    return false;
}
