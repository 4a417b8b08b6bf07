#pragma once
// ASTC decoding through the ASTC codec library: one decompress-only context per
// block footprint, made on first use and shared by every thread.
#include <cstddef>
#include <cstdint>

// Decodes a width x height image of square blockEdge blocks; copies min(destinationRows,
// height) rows of width x 4 bytes at destinationPitch bytes apart.
bool DecodeASTCImage(const uint8_t* source, size_t sourceBytes, int width, int height, int blockEdge,
                     uint8_t* destination, size_t destinationPitch, int destinationRows);

// Prepares the codec for the footprint (once per process and footprint).
bool InitializeASTCDecoderTables(int blockEdge);
// How many codec contexts exist; tests check that concurrent first uses share one.
int GetASTCDecoderContextCount();
void ReportASTCInternalError(const char* file, int line);
