#pragma once
// The game's error reporting as its files hold it: the "Error Panel" prefab in the shared assets (a
// screen naming the exception's type, with a quit button behind the grown-up gate and a help link)
// and the "Error Console" prefab (a read-only `InputField` its `ErrorConsole` names, shown when a
// reporter's console is on), and in every level an "Error Reporter" with both, whose report endpoint is empty: nothing
// is sent.
#include <cstdint>

namespace DemoAuthoring
{
class DemoFile;
}

// Into the shared assets being written. Needs a stored-field session.
bool AddErrorConsolePrefab(DemoAuthoring::DemoFile& shared);
bool AddErrorPanelPrefab(DemoAuthoring::DemoFile& shared);
// At local IDs 6000 to 6002 of the level. Needs a stored-field session.
bool AddErrorReporter(DemoAuthoring::DemoFile& level, int32_t sharedFile);
