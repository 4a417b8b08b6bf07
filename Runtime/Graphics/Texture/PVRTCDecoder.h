#pragma once
// Software decoding of PVRTC1 (2 and 4 bits per pixel) images to 8-bit RGBA.
#include <cstddef>
#include <cstdint>

// Writes width x height pixels, rows destinationPitch bytes apart and at most
// destinationRows rows. False (nothing written) when the source holds fewer bytes
// than its block grid.
bool DecodePVRTCImage(const uint8_t* source, size_t sourceBytes, int width, int height, bool twoBitsPerPixel,
                      uint8_t* destination, size_t destinationPitch, int destinationRows);
