/*
 * Gives each test an empty list of shown texts and the same random sequence, on top of the tween
 * world's own set-up. Text set on a mesh reaches the list through a replaced runtime call.
 */
#include "Game/Plugins/Json/Tests/JsonCheckWorld.h"

#include "Game/Plugins/Json/SampleDataFactory.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
void RecordShownText(OrvixEngine::TextMesh*, KestromString* text)
{
    // A null text is kept as "<null>", so it still counts as one shown text.
    JsonCheckWorld::Shown().push_back(text != nullptr ? KestromStringToUTF8(text) : "<null>");
}
} // namespace

std::vector<std::string>& JsonCheckWorld::Shown()
{
    static std::vector<std::string> s_Shown;
    return s_Shown;
}

void JsonCheckWorld::SetUp()
{
    TweenWorld::SetUp();
    // SetUp runs for every test, but the call is registered once per process.
    static const bool s_Registered = []
    {
        RuntimeAddInternalCall("OrvixEngine.TextMesh::set_text", reinterpret_cast<const void*>(&RecordShownText));
        return true;
    }();
    (void)s_Registered;
    Shown().clear();
    SampleDataFactory::Seed(20240611);
}

OrvixEngine::TextMesh* JsonCheckWorld::RecordingTextMesh()
{
    return static_cast<OrvixEngine::TextMesh*>(KestromAllocateObject(OrvixEngine::TextMesh::ManagedClass()));
}

std::vector<std::string> JsonCheckWorld::LoggedSince(size_t mark) const
{
    // The mark is an earlier Logged().size() and must not exceed the present size.
    return std::vector<std::string>(Logged().begin() + long(mark), Logged().end());
}
