#pragma once
// Makes device creation build the client of this library when it chooses one.
void InstallGfxDeviceClientFactory();
