/*
 * Publishes the device-generation codes to managed code as an int32-based enumeration and turns a
 * code into text. One table of name and code pairs feeds the enumeration, and the text lookup asks
 * that enumeration rather than the table, so a new row serves both.
 */
#include "Runtime/Mono/ManagedApi/CoreModule/DeviceGeneration.h"

#include <iterator>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
// The codes of Platforms/iPhone/Device/DeviceGeneration.cpp.
const struct
{
    const char* name;
    // Stored explicitly because the codes are not consecutive: they jump from 3 to 8 near the
    // start and from 36 to 10001 for the unknown models. A row's position therefore says nothing
    // about its code.
    int32_t code;
} kGenerations[] = {
    {"Unknown", 0},
    {"iPhone3GS", 3},
    {"iPhone4", 8},
    {"iPodTouch4Gen", 9},
    {"iPad2Gen", 10},
    {"iPhone4S", 11},
    {"iPad3Gen", 12},
    {"iPhone5", 13},
    {"iPodTouch5Gen", 14},
    {"iPadMini1Gen", 15},
    {"iPad4Gen", 16},
    {"iPhone5C", 17},
    {"iPhone5S", 18},
    {"iPadAir1", 19},
    {"iPadMini2Gen", 20},
    {"iPhone6", 21},
    {"iPhone6Plus", 22},
    {"iPadMini3Gen", 23},
    {"iPadAir2", 24},
    {"iPhone6S", 25},
    {"iPhone6SPlus", 26},
    {"iPadPro1Gen", 27},
    {"iPadMini4Gen", 28},
    {"iPhoneSE1Gen", 29},
    {"iPadPro10Inch1Gen", 30},
    {"iPhone7", 31},
    {"iPhone7Plus", 32},
    {"iPodTouch6Gen", 33},
    {"iPad5Gen", 34},
    {"iPadPro2Gen", 35},
    {"iPadPro10Inch2Gen", 36},
    {"iPhoneUnknown", 10001},
    {"iPadUnknown", 10002},
    {"iPodTouchUnknown", 10003},
};
} // namespace

KestromClass* OrvixEngine::iOS::DeviceGenerationClass()
{
    // Building inside the initializer means the members are already added when the first caller
    // gets the pointer, and that they are added only once.
    static KestromClass* s_Class = []
    {
        KestromClass* kind =
            KestromDefineEnum(CoreModuleImage(), "OrvixEngine.iOS", "DeviceGeneration", KestromCorlib().int32Class);
        for (const auto& generation : kGenerations)
            KestromAddEnumValue(kind, generation.name, generation.code);
        return kind;
    }();
    return s_Class;
}

std::string OrvixEngine::iOS::DeviceGenerationName(int32_t generation)
{
    // Fetching the class here defines it if needed, so this works before anything else has used
    // the enumeration. Code 13 gives "iPhone5", while 37, which no row has, gives "37".
    return KestromEnumValueText(DeviceGenerationClass(), generation);
}

namespace
{
const KestromImageRegistrar s_DeviceGenerationRegistrar([] { OrvixEngine::iOS::DeviceGenerationClass(); });
} // namespace
