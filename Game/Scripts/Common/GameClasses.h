#pragma once
// The one list of the game's classes that data chooses by a kind: a kind's member name to the class
// and the factory that makes an instance. Each class adds itself from its own registration, so a
// kind names only what the game registered and no text from data reaches a lookup by name.
#include <string>

#include "StandIns/Kestrom/KestromMetadata.h"

namespace GameClasses
{
typedef KestromObject* (*Factory)();

struct Entry
{
    KestromClass* klass;
    Factory make;
};

void Register(const std::string& name, KestromClass* klass, Factory make);
// The entry of the name, or null when no class registered under it.
const Entry* Find(const std::string& name);
} // namespace GameClasses
