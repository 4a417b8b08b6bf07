#include "Game/Scripts/Common/GameClasses.h"

#include <map>

namespace GameClasses
{
namespace
{
// Filled while the image's classes register, read afterwards.
std::map<std::string, Entry>& Entries()
{
    static std::map<std::string, Entry> s_Entries;
    return s_Entries;
}
} // namespace

void Register(const std::string& name, KestromClass* klass, Factory make)
{
    Entries()[name] = Entry{klass, make};
}

const Entry* Find(const std::string& name)
{
    auto found = Entries().find(name);
    return found == Entries().end() ? nullptr : &found->second;
}
} // namespace GameClasses
