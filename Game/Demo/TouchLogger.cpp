/*
 * Polls the touches each frame and logs one line for each that began, moved or ended, leaving out
 * those at rest. Update builds the line, with PhaseName supplying the word for the phase.
 */
#include "Game/Demo/TouchLogger.h"

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Input.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
// Matches the place of "stationary" in PhaseName's table.
const int32_t kStationary = 2;

// TouchPhase's names, in its order (0 began .. 4 cancelled).
const char* PhaseName(int32_t phase)
{
    static const char* const kNames[] = {"began", "moved", "stationary", "ended", "canceled"};
    // The bound has to follow the table's length; 3 gives "ended" and 5 gives "unknown".
    return phase >= 0 && phase < 5 ? kNames[phase] : "unknown";
}
} // namespace

KestromClass* TouchLogger::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<TouchLogger>(DemoImage(), "", "TouchLogger", ManagedClassOf<MonoBehaviour>())
            .Method<&TouchLogger::Update>("Update")
            .Done();
    return s_Class;
}

void TouchLogger::Update()
{
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        const Touch touch = Input::GetTouch(i);
        // A finger held still would otherwise add a line every frame.
        if (touch.get_phase() == kStationary)
            continue;
        // The 48 is starting room, not a limit on the line's length.
        KestromStringBuilder* line = KestromStringBuilderNew(48);
        KestromStringBuilderAppendUTF8(line, "TouchLogger: ");
        KestromStringBuilderAppendUTF8(line, PhaseName(touch.get_phase()));
        KestromStringBuilderAppendUTF8(line, " at ");
        KestromStringBuilderAppend(line, touch.get_position().ToString());
        Debug::LogMessage(&KestromStringBuilderToString(line)->object);
    }
}

namespace
{
const KestromImageRegistrar s_TouchLoggerRegistrar([] { TouchLogger::ManagedClass(); });
} // namespace
