#pragma once
// The answers the transfer layer asks of the object model (which it may not
// include): installed by the runtime start-up, or by hand in tests.

// Installs the class-ID resolver of the safe reader's "Type*" conversions.
void InstallSerializationObjectHooks();
void UninstallSerializationObjectHooks();
