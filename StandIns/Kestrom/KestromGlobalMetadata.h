#pragma once
// "global-metadata.dat": a digest of every image the process defines, written by
// the metadata tool and checked when the runtime starts, so a player never runs
// against data built for other managed code.
#include <string>

// Defines every registered image (the class library first).
void KestromDefineRegisteredImages();

// An image definition run once by KestromDefineRegisteredImages.
typedef void (*KestromImageDefinition)();
class KestromImageRegistrar
{
public:
    explicit KestromImageRegistrar(KestromImageDefinition definition);
};

bool KestromWriteGlobalMetadata(const char* path, std::string& error);
// True when the file describes exactly the defined images; else error says why.
bool KestromCheckGlobalMetadata(const char* path, std::string& error);

static const char* const kKestromGlobalMetadataFileName = "global-metadata.dat";
