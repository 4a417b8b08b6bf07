#pragma once
// One text file of a folder as a text record: read whole on Load, replaced whole on Save (a
// temporary file renamed over it, so a crash leaves the old text or the new), then marked as
// excluded from device backups. A file that exists but cannot be read stays unloaded, so the
// empty text in its place is never saved over it.
#include "StandIns/Kestrom/KestromLayout.h"

struct KestromClass;

struct TextFile : KestromObject
{
    KestromString* directory;
    KestromString* fileName;
    bool loaded;
    KestromString* text;

    static KestromClass* ManagedClass();
    static TextFile* New(KestromString* directory, KestromString* fileName);

    KestromString* get_Path();
    void Reset();

    // ITextRecord.
    KestromString* get_Value() { return text; }
    void set_Value(KestromString* value) { text = value; }
    // Refused, logged, unless loaded; folder and file errors reach the caller.
    void Save();
    bool get_IsLoaded() { return loaded; }
    // A missing file loads as the empty text; a read error is logged and leaves the record unloaded.
    void Load();
    void Reload();
};
