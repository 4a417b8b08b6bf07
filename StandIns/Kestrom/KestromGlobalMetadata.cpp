// Digests of the defined images, and the file that records them.
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "StandIns/Kestrom/KestromCorlib.h"

namespace
{
// Reduces each defined image to a name, a class count and a 64-bit digest, and writes these to a
// file or compares them with one. Registrars collect definition functions, which run once, before
// the first digest is taken. Writing and checking both go through DigestImages, so they describe
// the images in the same way. The file holds these eight bytes, a 4-byte image count, then for
// each image a 4-byte name length, the name, a 4-byte class count and the 8-byte digest, with
// numbers in the machine's own byte order.
const char kMagic[8] = {'K', 'S', 'T', 'M', 'E', 'T', 'A', '1'};
const uint32_t kMaxImages = 4096;
const uint32_t kMaxNameLength = 4096;

// Built on first use, because registrars that are static objects can run before other statics of
// this file are initialised. It is never destroyed.
std::vector<KestromImageDefinition>& Definitions()
{
    static std::vector<KestromImageDefinition>* definitions = new std::vector<KestromImageDefinition>();
    return *definitions;
}

struct ImageDigest
{
    std::string name;
    uint32_t classCount;
    uint64_t digest;
};

// Folds in one byte at a time, with the multiplication wrapping at 64 bits. The closing 0xFF step
// marks the end of the text, so "ab" then "c" does not feed the same bytes as "a" then "bc".
void Mix(uint64_t& hash, const std::string& text)
{
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    hash = (hash ^ 0xFFu) * 1099511628211ull;
}

// Writes a class as one line of text, such as "Game.Player:Game.Actor#24|fhealth@16t8|mUpdate/0":
// name, parent, instance size, then fields with offset and type code, then methods with their
// parameter count. Fields and methods keep their stored order, so moving a field or changing the
// layout changes the digest. A change to this text makes existing metadata files fail the check.
std::string Describe(const KestromClass* klass)
{
    std::string text;
    if (klass->declaringType != nullptr)
        text.append(Describe(klass->declaringType)).append("/");
    else
        text.append(klass->nameSpace).append(".");
    text.append(klass->name);
    if (klass->parent != nullptr)
        text.append(":").append(klass->parent->nameSpace).append(".").append(klass->parent->name);
    text.append("#").append(std::to_string(klass->instanceSize));
    for (const KestromField* field : klass->fields)
        text.append("|f")
            .append(field->name)
            .append("@")
            .append(std::to_string(field->offset))
            .append("t")
            .append(std::to_string(field->type->code));
    for (const KestromMethod* method : klass->methods)
        text.append("|m").append(method->name).append("/").append(std::to_string(method->parameters.size()));
    return text;
}

std::vector<ImageDigest> DigestImages()
{
    KestromDefineRegisteredImages();
    std::vector<ImageDigest> digests;
    for (const KestromImage* image : KestromGetImages())
    {
        // Order-free: the same image defined from other translation units in
        // another order has the same digest.
        std::vector<std::string> descriptions;
        for (const KestromClass* klass : image->classes)
            descriptions.push_back(Describe(klass));
        std::sort(descriptions.begin(), descriptions.end());
        uint64_t hash = 14695981039346656037ull;
        for (const std::string& description : descriptions)
            Mix(hash, description);
        digests.push_back({image->fileName, static_cast<uint32_t>(image->classes.size()), hash});
    }
    // Sorted by name so that the written file does not depend on the order in which images were
    // defined.
    std::sort(digests.begin(), digests.end(),
              [](const ImageDigest& a, const ImageDigest& b) { return a.name < b.name; });
    return digests;
}

bool ReadExact(FILE* file, void* out, size_t bytes)
{
    return fread(out, 1, bytes, file) == bytes;
}
} // namespace

KestromImageRegistrar::KestromImageRegistrar(KestromImageDefinition definition)
{
    Definitions().push_back(definition);
}

void KestromDefineRegisteredImages()
{
    static std::once_flag once;
    // Other threads wait here until the first call has finished. A definition must not call this
    // function itself, as entering the same once flag again from inside it would deadlock.
    std::call_once(once,
                   []
                   {
                       KestromCorlib();
                       for (KestromImageDefinition definition : Definitions())
                           definition();
                   });
}

bool KestromWriteGlobalMetadata(const char* path, std::string& error)
{
    const std::vector<ImageDigest> digests = DigestImages();
    const std::string temporary = std::string(path) + ".tmp";
    FILE* file = fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        error = "cannot open " + temporary + " for writing";
        return false;
    }
    const uint32_t count = static_cast<uint32_t>(digests.size());
    bool ok = fwrite(kMagic, 1, sizeof(kMagic), file) == sizeof(kMagic) && fwrite(&count, 4, 1, file) == 1;
    for (const ImageDigest& image : digests)
    {
        const uint32_t length = static_cast<uint32_t>(image.name.size());
        // Once a write fails, ok short-circuits the remaining ones; the loop only runs out.
        ok = ok && fwrite(&length, 4, 1, file) == 1 && fwrite(image.name.data(), 1, length, file) == length &&
             fwrite(&image.classCount, 4, 1, file) == 1 && fwrite(&image.digest, 8, 1, file) == 1;
    }
    // Closing flushes buffered data and can fail too, so its result counts. It stands first in the
    // expression so that the file is closed even when ok is already false.
    ok = (fclose(file) == 0) && ok;
    // Written aside and renamed, so a reader never sees half a file.
    if (!ok || rename(temporary.c_str(), path) != 0)
    {
        remove(temporary.c_str());
        error = std::string("cannot write ") + path;
        return false;
    }
    return true;
}

bool KestromCheckGlobalMetadata(const char* path, std::string& error)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
    {
        error = std::string("missing ") + path;
        return false;
    }
    std::vector<ImageDigest> stored;
    char magic[sizeof(kMagic)];
    uint32_t count = 0;
    // The magic is compared before the count is read, and the count is bounded before it drives
    // the loop.
    bool ok = ReadExact(file, magic, sizeof(magic)) && memcmp(magic, kMagic, sizeof(kMagic)) == 0 &&
              ReadExact(file, &count, 4) && count <= kMaxImages;
    for (uint32_t i = 0; ok && i < count; ++i)
    {
        uint32_t length = 0;
        ImageDigest image;
        // The length is bounded before the resize, so a damaged file cannot ask for a huge name
        // buffer.
        ok = ReadExact(file, &length, 4) && length <= kMaxNameLength;
        if (!ok)
            break;
        image.name.resize(length);
        ok = ReadExact(file, image.name.data(), length) && ReadExact(file, &image.classCount, 4) &&
             ReadExact(file, &image.digest, 8);
        stored.push_back(image);
    }
    fclose(file);
    if (!ok)
    {
        error = std::string("corrupt ") + path;
        return false;
    }
    const std::vector<ImageDigest> defined = DigestImages();
    for (const ImageDigest& image : defined)
    {
        // Entries are matched by name, so their order in the file does not matter.
        auto it = std::find_if(stored.begin(), stored.end(),
                               [&](const ImageDigest& entry) { return entry.name == image.name; });
        if (it == stored.end())
        {
            error = image.name + " is not described by " + path;
            return false;
        }
        if (it->classCount != image.classCount || it->digest != image.digest)
        {
            error = image.name + " does not match " + path;
            return false;
        }
    }
    // The loop has found an entry for each defined image; a larger stored count means the file
    // holds entries that were not asked for.
    if (stored.size() != defined.size())
    {
        error = std::string(path) + " describes images this player does not have";
        return false;
    }
    return true;
}
