// Command line of the clip author: ClipAuthor <out.mov|out.mp4> [width height fps frames codec audioTracks]
// where codec is mpeg4, qtrle or qtrle-rgb.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Tools/ClipAuthor/ClipAuthoring.h"

// Builds a ClipDescription from positional arguments and hands it to AuthorClip. The exit status
// is 2 when the output path is missing, 1 when authoring fails and 0 on success. Arguments left
// out at the end keep the ClipDescription defaults, and setting a later one means giving all
// before it.
int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: ClipAuthor <out.mov|out.mp4> [width height fps frames codec audioTracks]\n");
        return 2;
    }
    ClipDescription clip;
    if (argc > 2) clip.width = std::atoi(argv[2]);
    if (argc > 3) clip.height = std::atoi(argv[3]);
    if (argc > 4) clip.frameRateNumerator = std::atoi(argv[4]);
    if (argc > 5) clip.frameCount = std::atoi(argv[5]);
    // Any other word, mpeg4 included, selects kVideoMpeg4.
    if (argc > 6)
        clip.videoCodec = std::strcmp(argv[6], "qtrle") == 0       ? ClipDescription::kVideoQtrle
                          : std::strcmp(argv[6], "qtrle-rgb") == 0 ? ClipDescription::kVideoQtrleRGB
                                                                    : ClipDescription::kVideoMpeg4;
    if (argc > 7) clip.audioTracks = std::atoi(argv[7]);
    std::string error;
    if (!AuthorClip(argv[1], clip, &error))
    {
        std::fprintf(stderr, "ClipAuthor: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
