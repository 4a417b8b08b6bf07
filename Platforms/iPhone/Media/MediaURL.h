#pragma once
// URL texts as the media code reads them: scheme checks, the file path of a file URL, percent
// escapes, and the default monotonic clock of the players.
#include <string>

bool StartsWithNoCase(const std::string& text, const char* lowerPrefix);
bool IsHTTPURL(const std::string& url);
bool IsFileURL(const std::string& url);
// The unescaped path of a "file://" URL; other URLs unchanged.
std::string DemuxerSourceOfURL(const std::string& url);
std::string PercentEscape(const std::string& text);
std::string PercentUnescape(const std::string& text);
double MediaSteadySeconds();
