// The table preloader's record and start.
#include "Game/Scripts/Common/TablePreloader.h"

#include <string>

#include "Game/Scripts/Amounts/FractionTable.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Geometry/ProfileTable.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

KestromClass* TablePreloader::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<TablePreloader>(GameImage(), "", "TablePreloader", ManagedClassOf<MonoBehaviour>())
            .Method<&TablePreloader::Start>("Start")
            .Done();
    return s_Class;
}

// The two get_Instance calls come first because the counts in the message are taken from the
// tables they return. Nothing is kept in this object, so it has no fields to declare. With 12 sets
// and 8 profiles the line reads "Tables loaded: 12 fraction sets, 8 edge profiles".
void TablePreloader::Start()
{
    FractionTable* fractions = FractionTable::get_Instance();
    const ProfileTable& profiles = ProfileTable::get_Instance();
    const std::string line = "Tables loaded: " + std::to_string(fractions->sets->Count()) + " fraction sets, " +
                             std::to_string(profiles.get_Count()) + " edge profiles";
    // The logger takes a general object, so the string is passed through its object header.
    Debug::LogMessage(&KestromStringFromUTF8(line.c_str())->object);
}

namespace
{
const KestromImageRegistrar s_TablePreloaderRegistrar([] { TablePreloader::ManagedClass(); });
} // namespace
