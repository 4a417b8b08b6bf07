// Texts and log lines over the runtime's strings and the managed log.
#include "Game/Scripts/Common/GameText.h"

#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Debug;

// Converts between native text and managed strings, compares managed strings by their code units,
// and passes lines to the engine's log. The log functions all go through Of, since the log takes a
// managed object.
KestromString* GameText::Of(const char* text)
{
    return KestromStringFromUTF8(text);
}

std::string GameText::Utf8(const KestromString* text)
{
    return KestromStringToUTF8(text);
}

bool GameText::Equals(const KestromString* a, const KestromString* b)
{
    // With a null on either side, only two nulls are equal; null and "" differ here, though
    // IsNullOrEmpty accepts both.
    if (a == nullptr || b == nullptr)
        return a == b;
    // Equal lengths also keep the loop's index within b.
    if (a->length != b->length)
        return false;
    for (int32_t at = 0; at < a->length; ++at)
        if (a->chars[at] != b->chars[at])
            return false;
    return true;
}

bool GameText::IsNullOrEmpty(const KestromString* text)
{
    return text == nullptr || text->length == 0;
}

void GameText::Log(const std::string& line)
{
    Debug::LogMessage(&Of(line)->object);
}

void GameText::LogWarning(const std::string& line)
{
    Debug::LogWarningMessage(&Of(line)->object);
}

void GameText::LogError(const std::string& line)
{
    Debug::LogErrorMessage(&Of(line)->object);
}

std::string GameText::MessageOf(const KestromException& exception)
{
    return Utf8(KestromExceptionMessage(exception.GetObject()));
}
