#pragma once
// What the staying scene "Popups" holds besides its bootstrap: the grown-up gate ("Gate Popup", a
// `PopupManager` over a digit pad of ten buttons, its hidden code empty), the links menu ("Links
// Menu", a `LinksMenu` over eight link buttons) and the `PersistentPanel`. Each hides itself as it
// wakes and stays across the scenes; the gate sorts over every other screen.
#include <cstdint>

namespace DemoAuthoring
{
class DemoFile;
}

// Into the scene's file at local IDs from 100 to 999, the shared assets at that external index
// (the fonts). Needs a stored-field session.
bool AddPopupsContent(DemoAuthoring::DemoFile& file, int32_t sharedFile);
