#pragma once
// Tests: the tween test world (a 1/30 s clock, the log kept) with a text mesh whose shown texts
// are recorded by a stand-in for the text module's call, and seeded record factories.
#include <string>
#include <vector>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"

class JsonCheckWorld : public TweenWorld
{
public:
    static std::vector<std::string>& Shown();

protected:
    void SetUp() override;
    // A text mesh wrapper whose texts land in Shown().
    static OrvixEngine::TextMesh* RecordingTextMesh();
    // The log lines since the mark.
    std::vector<std::string> LoggedSince(size_t mark) const;
};
