#pragma once
// What tests do to the kit that no device would: make any call fail, stand in for output drivers,
// and raise a change of the device list. Process-wide; Testing_Reset restores the defaults.
#include "StandIns/SoundKit/SoundKitTypes.h"

namespace FMOD
{
class System;
class DSP;

// The next `count` calls of `call` (its name as "Class::method", such as "System::init") answer
// `result` without doing anything, after `skip` calls that go through.
void Testing_FailCall(const char* call, FMOD_RESULT result, int count = 1, int skip = 0);

struct SimulatedDriver
{
    const char* name;
    FMOD_GUID guid;
    FMOD_SPEAKERMODE speakerMode;
    int outputRate;
    // setDriver to this driver answers FMOD_ERR_OUTPUT_INIT.
    bool failsToStart;
};

// While held, non-blocking opens stay FMOD_OPENSTATE_LOADING (until released, or until their system
// closes). Release the hold before releasing a held sound: a release waits for its open to end.
void Testing_HoldOpens(bool hold);

// The arguments the last call of `call` received, before the kit brought them into range; false
// before any. Kept for the 3D distance, pan-level and spread setters of channels.
bool Testing_LastArguments(const char* call, float* first, float* second);

// Systems initialised from now on list these drivers instead of the platform's, and mix as the
// no-sound output does. A count of 0 lists none.
void Testing_SetDrivers(const SimulatedDriver* drivers, int count);

// The next System::update of `system` calls its system callback with the device-list change.
void Testing_RaiseDeviceListChanged(System* system);

// What the unit's read callback answered for the last block it ran (FMOD_OK before any).
FMOD_RESULT Testing_LastReadResult(DSP* dsp);

void Testing_Reset();
} // namespace FMOD
