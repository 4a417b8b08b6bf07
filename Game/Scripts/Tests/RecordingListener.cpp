/*
 * Defines a managed event listener that logs its name each time it is invoked and then runs the
 * action a test has set for that name. The log and the actions are statics shared by all
 * listeners, so two listeners of one name share one action. New makes a listener, OnInvoke gives
 * access to its action, and Log shows the order of the calls. Reset empties both statics, so
 * nothing carries over to the next test.
 */
#include "Game/Scripts/Tests/RecordingListener.h"

#include <map>

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
std::map<std::string, std::function<void(EventChannel*, EventArgs*)>> s_Actions;

// Narrows each unit to one char, which keeps ASCII names intact; null gives the empty string.
std::string Utf8(const KestromString* text)
{
    std::string out;
    for (int32_t i = 0; text != nullptr && i < text->length; ++i)
        out += char(text->chars[i]);
    return out;
}
} // namespace

KestromClass* RecordingListener::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<RecordingListener>(GameImage(), "", "RecordingListener", nullptr)
            .Field<&RecordingListener::name>("name")
            .Field<&RecordingListener::oneShot>("oneShot")
            .Field<&RecordingListener::runningTime>("runningTime")
            .Field<&RecordingListener::kept>("kept")
            .Field<&RecordingListener::removed>("removed")
            .Field<&RecordingListener::refuses>("refuses")
            .Field<&RecordingListener::prepared>("prepared")
            .Method<&RecordingListener::Accepts>("Accepts", kKestromMethodVirtual)
            .Method<&RecordingListener::Invoke>("Invoke", kKestromMethodVirtual)
            .Method<&RecordingListener::get_IsOneShot>("get_IsOneShot", kKestromMethodVirtual)
            .Method<&RecordingListener::HasRunningTime>("HasRunningTime", kKestromMethodVirtual)
            .Method<&RecordingListener::get_IsKept>("get_IsKept", kKestromMethodVirtual)
            .Method<&RecordingListener::get_IsRemoved>("get_IsRemoved", kKestromMethodVirtual)
            .Method<&RecordingListener::Prepare>("Prepare", kKestromMethodVirtual)
            .Method<&RecordingListener::get_Name>("get_Name", kKestromMethodVirtual)
            .Implementing(ManagedClassOf<IEventListener>())
            .Done();
    return s_Class;
}

RecordingListener* RecordingListener::New(const char* text)
{
    auto* made = static_cast<RecordingListener*>(KestromAllocateObject(ManagedClass()));
    made->name = KestromStringFromUTF8(text);
    return made;
}

// The log entry is written first, so it stands even when the action throws.
void RecordingListener::Invoke(EventArgs* args, EventChannel* channel)
{
    const std::string self = Utf8(name);
    Log().push_back(self);
    auto found = s_Actions.find(self);
    // OnInvoke leaves an empty function behind when nothing is assigned to its result, and calling
    // that would throw.
    if (found != s_Actions.end() && found->second)
    {
        // A copy runs, since the action may call Reset or replace itself, which would destroy the
        // function while it executes.
        auto action = found->second;
        action(channel, args);
    }
}

std::vector<std::string>& RecordingListener::Log()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

// Creates an empty entry for an unknown name. An action stays after it has run and repeats until
// it is replaced or Reset is called; Reset also ends the life of the returned reference.
std::function<void(EventChannel*, EventArgs*)>& RecordingListener::OnInvoke(const std::string& self)
{
    return s_Actions[self];
}

void RecordingListener::Reset()
{
    Log().clear();
    s_Actions.clear();
}

std::vector<std::string> ListenerNames(const EventChannel* channel)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < channel->Count(); ++i)
        names.push_back(Utf8(IEventListener::NameOf(channel->ListenerAt(i))));
    return names;
}
