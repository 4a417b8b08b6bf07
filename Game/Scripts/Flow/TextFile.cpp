// A text file's record, its reads and its replacing writes.
#include "Game/Scripts/Flow/TextFile.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Flow/TextRecords.h"
#include "Runtime/Mono/ManagedApi/ClassLibrary/FileFunctions.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Device.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

using SystemIO::Directory;
using SystemIO::File;
using SystemIO::Path;

namespace
{
// Beside the file, so the rename stays on one volume.
const char kPartialSuffix[] = ".partial";
} // namespace

// Keeps one file's text in memory and writes it back so that a save replaces the whole file. Load
// fills text and sets loaded, set_Value changes only the memory, and Save puts that text on disk.
// The loaded flag links them: Reset clears it, a finished Load sets it, and Save and Reload do
// nothing to the file or the text without it. A caller therefore loads before it sets a value,
// because a later Load drops whatever was set.
KestromClass* TextFile::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<TextFile>(GameImage(), "", "TextFile", nullptr)
                                       .Field<&TextFile::directory>("directory", kKestromFieldPrivate)
                                       .Field<&TextFile::fileName>("fileName", kKestromFieldPrivate)
                                       .Field<&TextFile::loaded>("loaded", kKestromFieldPrivate)
                                       .Field<&TextFile::text>("text", kKestromFieldPrivate)
                                       .Method<&TextFile::get_Value>("get_Value")
                                       .Method<&TextFile::set_Value>("set_Value")
                                       .Method<&TextFile::Save>("Save")
                                       .Method<&TextFile::get_IsLoaded>("get_IsLoaded")
                                       .Method<&TextFile::Load>("Load")
                                       .Method<&TextFile::Reload>("Reload")
                                       .Method<&TextFile::Reset>("Reset")
                                       .Implementing(ManagedClassOf<ITextRecord>())
                                       .Done();
    return s_Class;
}

TextFile* TextFile::New(KestromString* directory, KestromString* fileName)
{
    auto* file = static_cast<TextFile*>(KestromAllocateObject(ManagedClass()));
    file->directory = directory;
    file->fileName = fileName;
    // The record starts empty and unloaded, so a Save before the first Load is refused.
    file->Reset();
    return file;
}

KestromString* TextFile::get_Path()
{
    return Path::Combine(directory, fileName);
}

// Clears only the memory; the file on disk stays as it is.
void TextFile::Reset()
{
    text = GameText::Of("");
    loaded = false;
}

void TextFile::Load()
{
    Reset();
    try
    {
        // Built inside the try, so a failure to join the path is logged like a failed read.
        KestromString* path = get_Path();
        // With no file, text stays empty from the Reset and loaded still becomes true, which lets
        // the first Save create the file.
        if (File::Exists(path))
            text = File::ReadAllText(path);
        loaded = true;
    }
    catch (const KestromException& error)
    {
        GameText::Log("Could not read the save file: " + GameText::MessageOf(error));
        Reset();
    }
}

void TextFile::Save()
{
    if (!loaded)
    {
        GameText::LogWarning("Not saving " + GameText::Utf8(fileName) + ": it was never read");
        return;
    }
    // Comes before the write because WriteAllText does not create missing folders.
    Directory::CreateDirectory(directory);
    KestromString* path = get_Path();
    KestromString* partial = GameText::Of(GameText::Utf8(path) + kPartialSuffix);
    File::WriteAllText(partial, text);
    // The last argument allows an existing file at path to be replaced; without it every save
    // after the first would fail.
    File::Move(partial, path, true);
    // The rename puts a new file at path, so the flag is set after it and again on each save.
    OrvixEngine::iOS::Device::SetNoBackupFlag(path);
}

// Drops unsaved changes in favour of the text on disk. An unloaded record is left alone, and a
// failed read leaves the record unloaded, so later saves are refused.
void TextFile::Reload()
{
    if (loaded)
        Load();
}

namespace
{
const KestromImageRegistrar s_TextFileRegistrar([] { TextFile::ManagedClass(); });
} // namespace
