#pragma once
// Software decoding of ETC1/ETC2 colour blocks and EAC alpha blocks to 8-bit RGBA.
#include <cstddef>
#include <cstdint>

// Blocks are 64-bit words assembled most-significant byte first. Each writes
// columns x rows pixels (at most 4 x 4) starting at destination, rows apart by pitch bytes.
void DecodeETC2RGBBlock(uint64_t block, uint8_t* destination, size_t pitch, int columns, int rows);
void DecodeETC2RGBA1Block(uint64_t block, uint8_t* destination, size_t pitch, int columns, int rows);
// Colour only: leaves the alpha bytes as 255.
void DecodeETC2ColorBlock(uint64_t block, uint8_t* destination, size_t pitch, int columns, int rows);
// destination points at the first pixel's alpha byte.
void DecodeEACAlphaBlock(uint64_t block, uint8_t* alphaDestination, size_t pitch, int columns, int rows);

// Whole images into a destinationWidth x destinationHeight RGBA32 image; blocks past
// the destination are clipped. False (nothing written) when the source holds fewer
// bytes than its blocks or the arguments are not usable.
bool DecodeETC2RGBImage(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int sourceWidth,
                        int sourceHeight, int destinationWidth, int destinationHeight);
bool DecodeETC2RGBA1Image(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int sourceWidth,
                          int sourceHeight, int destinationWidth, int destinationHeight);
bool DecodeETC2RGBA8Image(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int sourceWidth,
                          int sourceHeight, int destinationWidth, int destinationHeight);
