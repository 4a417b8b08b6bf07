#pragma once
// The string operations and log lines the game's saves and flow use everywhere: fixed texts as
// managed strings, ordinal equality (null equals only null), and lines to the engine's log.
#include <string>

struct KestromString;
class KestromException;

struct GameText
{
    static KestromString* Of(const char* text);
    static KestromString* Of(const std::string& text) { return Of(text.c_str()); }
    static std::string Utf8(const KestromString* text);
    static bool Equals(const KestromString* a, const KestromString* b);
    static bool IsNullOrEmpty(const KestromString* text);
    static void Log(const std::string& line);
    static void LogWarning(const std::string& line);
    static void LogError(const std::string& line);
    // The managed exception's message ("" when it has none).
    static std::string MessageOf(const KestromException& exception);
};
