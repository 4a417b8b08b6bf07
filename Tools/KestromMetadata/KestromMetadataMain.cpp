// Writes "global-metadata.dat" into a data folder's "Managed" directory from the
// managed images this program defines, so the player's runtime start accepts them.
#include <cstdio>
#include <string>

#include "StandIns/Kestrom/KestromGlobalMetadata.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <Managed directory>\n", argv[0]);
        return 2;
    }
    std::string path = argv[1];
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += kKestromGlobalMetadataFileName;
    std::string error;
    if (!KestromWriteGlobalMetadata(path.c_str(), error))
    {
        fprintf(stderr, "KestromMetadata: %s\n", error.c_str());
        return 1;
    }
    printf("KestromMetadata: wrote %s\n", path.c_str());
    return 0;
}
