// The graphics format descriptor table and the queries, names and sizes built on it.
#include "Runtime/Graphics/Texture/GraphicsFormat.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace
{
// Describes pixel formats by table lookup: a GraphicsFormat is a row number, and the queries read
// sizes, components and flags from that row. Two smaller tables lead from texture formats to row
// numbers, one for linear and one for sRGB data, with 0 standing for no match. Names and image
// sizes are worked out from the row's swizzle, block and flags, with a few row numbers written out
// as special cases. The tables are constants, so the queries may be called in any order.
// Renumbering a row means changing the mapping tables and those special cases too.
constexpr uint8_t kC = kFormatFlagCompressed, kP = kFormatFlagPacked, kS = kFormatFlagSRGB, kN = kFormatFlagNormalized,
                  kU = kFormatFlagUnsigned, kSg = kFormatFlagSigned, kI = kFormatFlagInteger, kF = kFormatFlagIEEEFloat;
// These three go in a row's last column, which is read through moreFlags. The flags of the line
// above go in the column before it, and the tests on one column do not look at the other.
constexpr uint8_t kD = kFormatMoreFlagDepth, kSt = kFormatMoreFlagStencil, kMb = kFormatMoreFlagMinOneBlock;
// Where each of the four channels comes from: a stored component, or the constant 0 or 1 for a
// channel the format does not store. A one-component row is therefore R, 0, 0, 1. The values also
// index the letters in GetGraphicsFormatName.
constexpr uint32_t kR = kSwzR, kG = kSwzG, kB = kSwzB, kA = kSwzA, kZ = kSwz0, kO = kSwz1;

// size, block w/h/d, swizzle, fallback, alpha format, texture format, render texture format,
// colour and alpha components, own name, flags, more flags.
constexpr GraphicsFormatDesc kGraphicsFormatDescs[kGraphicsFormatCount] = {
    /*   0 */ {0, 0, 0, 0, {kR, kG, kB, kA}, 0, 0, 0, 28, 0, 0, "", 0, 0},
    /*   1 */ {1, 1, 1, 1, {kR, kZ, kZ, kO}, 4, 4, 0, 28, 1, 0, "", kS | kN | kU, 0},
    /*   2 */ {2, 1, 1, 1, {kR, kG, kZ, kO}, 4, 4, 0, 28, 2, 0, "", kS | kN | kU, 0},
    /*   3 */ {3, 1, 1, 1, {kR, kG, kB, kO}, 4, 4, 3, 28, 3, 0, "", kS | kN | kU, 0},
    /*   4 */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 4, 4, 0, 3, 1, "", kS | kN | kU, 0},
    /*   5 */ {1, 1, 1, 1, {kR, kZ, kZ, kO}, 8, 8, 63, 16, 1, 0, "", kN | kU, 0},
    /*   6 */ {2, 1, 1, 1, {kR, kG, kZ, kO}, 8, 8, 62, 25, 2, 0, "", kN | kU, 0},
    /*   7 */ {3, 1, 1, 1, {kR, kG, kB, kO}, 8, 8, 3, 28, 3, 0, "", kN | kU, 0},
    /*   8 */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 8, 4, 0, 3, 1, "", kN | kU, 0},
    /*   9 */ {1, 1, 1, 1, {kR, kZ, kZ, kO}, 12, 12, 0, 28, 1, 0, "", kN | kSg, 0},
    /*  10 */ {2, 1, 1, 1, {kR, kG, kZ, kO}, 12, 12, 0, 28, 2, 0, "", kN | kSg, 0},
    /*  11 */ {3, 1, 1, 1, {kR, kG, kB, kO}, 12, 12, 0, 28, 3, 0, "", kN | kSg, 0},
    /*  12 */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 12, 0, 28, 3, 1, "", kN | kSg, 0},
    /*  13 */ {1, 1, 1, 1, {kR, kZ, kZ, kO}, 16, 16, 0, 28, 1, 0, "", kU | kI, 0},
    /*  14 */ {2, 1, 1, 1, {kR, kG, kZ, kO}, 16, 16, 0, 28, 2, 0, "", kU | kI, 0},
    /*  15 */ {3, 1, 1, 1, {kR, kG, kB, kO}, 16, 16, 0, 28, 3, 0, "", kU | kI, 0},
    /*  16 */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 16, 0, 28, 3, 1, "", kU | kI, 0},
    /*  17 */ {1, 1, 1, 1, {kR, kZ, kZ, kO}, 20, 20, 0, 28, 1, 0, "", kSg | kI, 0},
    /*  18 */ {2, 1, 1, 1, {kR, kG, kZ, kO}, 20, 20, 0, 28, 2, 0, "", kSg | kI, 0},
    /*  19 */ {3, 1, 1, 1, {kR, kG, kB, kO}, 20, 20, 0, 28, 3, 0, "", kSg | kI, 0},
    /*  20 */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 20, 0, 28, 3, 1, "", kSg | kI, 0},
    /*  21 */ {2, 1, 1, 1, {kR, kZ, kZ, kO}, 24, 24, 0, 28, 1, 0, "", kN | kU, 0},
    /*  22 */ {4, 1, 1, 1, {kR, kG, kZ, kO}, 24, 24, 0, 23, 2, 0, "", kN | kU, 0},
    /*  23 */ {6, 1, 1, 1, {kR, kG, kB, kO}, 24, 24, 0, 28, 3, 0, "", kN | kU, 0},
    /*  24 */ {8, 1, 1, 1, {kR, kG, kB, kA}, 0, 24, 0, 10, 3, 1, "", kN | kU, 0},
    /*  25 */ {2, 1, 1, 1, {kR, kZ, kZ, kO}, 28, 28, 0, 28, 1, 0, "", kN | kSg, 0},
    /*  26 */ {4, 1, 1, 1, {kR, kG, kZ, kO}, 28, 28, 0, 28, 2, 0, "", kN | kSg, 0},
    /*  27 */ {6, 1, 1, 1, {kR, kG, kB, kO}, 28, 28, 0, 28, 3, 0, "", kN | kSg, 0},
    /*  28 */ {8, 1, 1, 1, {kR, kG, kB, kA}, 0, 28, 0, 28, 3, 1, "", kN | kSg, 0},
    /*  29 */ {2, 1, 1, 1, {kR, kZ, kZ, kO}, 32, 32, 0, 28, 1, 0, "", kU | kI, 0},
    /*  30 */ {4, 1, 1, 1, {kR, kG, kZ, kO}, 32, 32, 0, 28, 2, 0, "", kU | kI, 0},
    /*  31 */ {6, 1, 1, 1, {kR, kG, kB, kO}, 32, 32, 0, 28, 3, 0, "", kU | kI, 0},
    /*  32 */ {8, 1, 1, 1, {kR, kG, kB, kA}, 0, 32, 0, 24, 3, 1, "", kU | kI, 0},
    /*  33 */ {2, 1, 1, 1, {kR, kZ, kZ, kO}, 36, 36, 0, 28, 1, 0, "", kSg | kI, 0},
    /*  34 */ {4, 1, 1, 1, {kR, kG, kZ, kO}, 36, 36, 0, 28, 2, 0, "", kSg | kI, 0},
    /*  35 */ {6, 1, 1, 1, {kR, kG, kB, kO}, 36, 36, 0, 28, 3, 0, "", kSg | kI, 0},
    /*  36 */ {8, 1, 1, 1, {kR, kG, kB, kA}, 0, 36, 0, 28, 3, 1, "", kSg | kI, 0},
    /*  37 */ {4, 1, 1, 1, {kR, kZ, kZ, kO}, 0, 40, 0, 28, 1, 0, "", kU | kI, 0},
    /*  38 */ {8, 1, 1, 1, {kR, kG, kZ, kO}, 0, 40, 0, 28, 2, 0, "", kU | kI, 0},
    /*  39 */ {12, 1, 1, 1, {kR, kG, kB, kO}, 0, 40, 0, 28, 3, 0, "", kU | kI, 0},
    /*  40 */ {16, 1, 1, 1, {kR, kG, kB, kA}, 0, 40, 0, 28, 3, 1, "", kU | kI, 0},
    /*  41 */ {4, 1, 1, 1, {kR, kZ, kZ, kO}, 0, 44, 0, 19, 1, 0, "", kSg | kI, 0},
    /*  42 */ {8, 1, 1, 1, {kR, kG, kZ, kO}, 0, 44, 0, 18, 2, 0, "", kSg | kI, 0},
    /*  43 */ {12, 1, 1, 1, {kR, kG, kB, kO}, 0, 44, 0, 28, 3, 0, "", kSg | kI, 0},
    /*  44 */ {16, 1, 1, 1, {kR, kG, kB, kA}, 0, 44, 0, 17, 3, 1, "", kSg | kI, 0},
    /*  45 */ {2, 1, 1, 1, {kR, kZ, kZ, kO}, 48, 48, 15, 15, 1, 0, "", kSg | kF, 0},
    /*  46 */ {4, 1, 1, 1, {kR, kG, kZ, kO}, 48, 48, 16, 13, 2, 0, "", kSg | kF, 0},
    /*  47 */ {6, 1, 1, 1, {kR, kG, kB, kO}, 48, 48, 0, 28, 3, 0, "", kSg | kF, 0},
    /*  48 */ {8, 1, 1, 1, {kR, kG, kB, kA}, 52, 48, 17, 2, 3, 1, "", kSg | kF, 0},
    /*  49 */ {4, 1, 1, 1, {kR, kZ, kZ, kO}, 52, 52, 18, 14, 1, 0, "", kSg | kF, 0},
    /*  50 */ {8, 1, 1, 1, {kR, kG, kZ, kO}, 52, 52, 19, 12, 2, 0, "", kSg | kF, 0},
    /*  51 */ {12, 1, 1, 1, {kR, kG, kB, kO}, 52, 52, 23, 28, 3, 0, "", kSg | kF, 0},
    /*  52 */ {16, 1, 1, 1, {kR, kG, kB, kA}, 0, 52, 20, 11, 3, 1, "", kSg | kF, 0},
    /*  53 */ {2, 1, 1, 1, {kR, kG, kB, kO}, 8, 55, 7, 4, 3, 0, "R5G6B5", kP | kN | kU, 0},
    /*  54 */ {2, 1, 1, 1, {kR, kG, kB, kA}, 8, 55, 0, 6, 3, 1, "RGB5A1", kP | kN | kU, 0},
    /*  55 */ {2, 1, 1, 1, {kR, kG, kB, kA}, 8, 55, 13, 5, 3, 1, "RGBA4", kP | kN | kU, 0},
    /*  56 */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 56, 0, 8, 3, 1, "RGB10A2", kP | kN | kU, 0},
    /*  57 */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 57, 0, 28, 3, 1, "RGB10A2", kP | kU | kI, 0},
    /*  58 */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 58, 0, 28, 3, 1, "RGB10A2", kP | kSg | kI, 0},
    /*  59 */ {4, 1, 1, 1, {kR, kG, kB, kO}, 47, 48, 22, 28, 3, 0, "RGB9E5", kP | kU | kF, 0},
    /*  60 */ {4, 1, 1, 1, {kR, kG, kB, kO}, 47, 48, 0, 22, 3, 0, "RG11B10", kP | kU | kF, 0},
    /*  61 */ {1, 1, 1, 1, {kZ, kZ, kZ, kR}, 8, 61, 1, 28, 0, 1, "", kN | kU, 0},
    /*  62 */ {2, 1, 1, 1, {kZ, kZ, kZ, kR}, 61, 62, 9, 28, 0, 1, "", kN | kU, 0},
    /*  63 */ {3, 1, 1, 1, {kB, kG, kR, kO}, 3, 64, 8, 28, 3, 0, "", kS | kN | kU, 0},
    /*  64 */ {4, 1, 1, 1, {kB, kG, kR, kA}, 4, 64, 14, 20, 3, 1, "", kS | kN | kU, 0},
    /*  65 */ {3, 1, 1, 1, {kB, kG, kR, kO}, 7, 66, 8, 28, 3, 0, "", kN | kU, 0},
    /*  66 */ {4, 1, 1, 1, {kB, kG, kR, kA}, 8, 66, 14, 20, 3, 1, "", kN | kU, 0},
    /*  67 */ {3, 1, 1, 1, {kB, kG, kR, kO}, 11, 68, 0, 28, 3, 0, "", kN | kSg, 0},
    /*  68 */ {4, 1, 1, 1, {kB, kG, kR, kA}, 12, 68, 0, 28, 3, 1, "", kN | kSg, 0},
    /*  69 */ {3, 1, 1, 1, {kB, kG, kR, kO}, 15, 70, 0, 28, 3, 0, "", kU | kI, 0},
    /*  70 */ {4, 1, 1, 1, {kB, kG, kR, kA}, 16, 70, 0, 28, 3, 1, "", kU | kI, 0},
    /*  71 */ {3, 1, 1, 1, {kB, kG, kR, kO}, 19, 72, 0, 28, 3, 0, "", kSg | kI, 0},
    /*  72 */ {4, 1, 1, 1, {kB, kG, kR, kA}, 20, 72, 0, 28, 3, 1, "", kSg | kI, 0},
    /*  73 */ {2, 1, 1, 1, {kB, kG, kR, kO}, 53, 75, 0, 28, 3, 0, "B5G6B5", kP | kN | kU, 0},
    /*  74 */ {2, 1, 1, 1, {kB, kG, kR, kA}, 54, 74, 0, 28, 3, 1, "BGR5A1", kP | kN | kU, 0},
    /*  75 */ {2, 1, 1, 1, {kB, kG, kR, kA}, 55, 75, 2, 28, 3, 1, "BGRA4", kP | kN | kU, 0},
    /*  76 */ {4, 1, 1, 1, {kB, kG, kR, kA}, 56, 76, 0, 28, 3, 1, "BGR10A2", kP | kN | kU, 0},
    /*  77 */ {4, 1, 1, 1, {kB, kG, kR, kA}, 57, 77, 0, 28, 3, 1, "BGR10A2", kP | kU | kI, 0},
    /*  78 */ {4, 1, 1, 1, {kB, kG, kR, kA}, 0, 78, 0, 28, 3, 1, "BGR10A2XR", kP | kS | kN | kU, 0},
    /*  79 */ {4, 1, 1, 1, {kB, kG, kR, kA}, 0, 79, 0, 28, 3, 1, "BGR10A2XR", kP | kN | kU, 0},
    /*  80 */ {4, 1, 1, 1, {kB, kG, kR, kO}, 0, 82, 0, 28, 3, 0, "BGR10XR", kP | kS | kN | kU, 0},
    /*  81 */ {4, 1, 1, 1, {kB, kG, kR, kO}, 0, 83, 0, 27, 3, 0, "BGR10XR", kP | kN | kU, 0},
    /*  82 */ {8, 1, 1, 1, {kB, kG, kR, kA}, 0, 82, 0, 28, 3, 1, "BGRA10XR", kP | kS | kN | kU, 0},
    /*  83 */ {8, 1, 1, 1, {kB, kG, kR, kA}, 0, 83, 0, 26, 3, 1, "BGRA10XR", kP | kN | kU, 0},
    /*  84 */ {4, 1, 1, 1, {kA, kR, kG, kB}, 4, 84, 5, 28, 3, 1, "", kS | kN | kU, 0},
    /*  85 */ {4, 1, 1, 1, {kA, kR, kG, kB}, 8, 85, 5, 28, 3, 1, "", kN | kU, 0},
    /*  86 */ {16, 1, 1, 1, {kA, kR, kG, kB}, 52, 86, 6, 28, 3, 1, "", kSg | kF, 0},
    /*  87 */ {2, 1, 1, 1, {kR, kG, kB, kA}, 0, 0, 0, 28, 1, 0, "D16 UInt", kP | kU | kI, kD},
    /*  88 */ {3, 1, 1, 1, {kR, kG, kB, kA}, 0, 0, 0, 28, 1, 0, "D24 UInt", kP | kU | kI, kD},
    /*  89 */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 0, 0, 28, 2, 0, "D24 UInt S8 UInt", kP | kU | kI, kD | kSt},
    /*  90 */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 0, 0, 28, 1, 0, "D32 SFloat", kP | kSg | kF, kD},
    /*  91 */ {8, 1, 1, 1, {kR, kG, kB, kA}, 0, 0, 0, 28, 2, 0, "D32 SFloat S8 UInt", kP | kSg | kF, kD | kSt},
    /*  92 */ {1, 1, 1, 1, {kR, kG, kB, kA}, 0, 0, 0, 28, 1, 0, "S8 UInt", kP | kU | kI, kSt},
    /*  93 */ {8, 4, 4, 1, {kR, kG, kB, kO}, 4, 97, 10, 28, 3, 0, "DXT1", kC | kS | kN | kU, 0},
    /*  94 */ {8, 4, 4, 1, {kR, kG, kB, kO}, 8, 98, 10, 28, 3, 0, "DXT1", kC | kN | kU, 0},
    /*  95 */ {16, 4, 4, 1, {kR, kG, kB, kA}, 4, 95, 11, 28, 3, 1, "DXT3", kC | kS | kN | kU, 0},
    /*  96 */ {16, 4, 4, 1, {kR, kG, kB, kA}, 8, 96, 11, 28, 3, 1, "DXT3", kC | kN | kU, 0},
    /*  97 */ {16, 4, 4, 1, {kR, kG, kB, kA}, 4, 97, 12, 28, 3, 1, "DXT5", kC | kS | kN | kU, 0},
    /*  98 */ {16, 4, 4, 1, {kR, kG, kB, kA}, 8, 98, 12, 28, 3, 1, "DXT5", kC | kN | kU, 0},
    /*  99 */ {8, 4, 4, 1, {kR, kZ, kZ, kO}, 5, 0, 26, 28, 1, 0, "BC4", kC | kN | kU, 0},
    /* 100 */ {8, 4, 4, 1, {kR, kZ, kZ, kO}, 10, 0, 0, 28, 1, 0, "BC4", kC | kN | kSg, 0},
    /* 101 */ {16, 4, 4, 1, {kR, kG, kZ, kO}, 6, 0, 27, 28, 2, 0, "BC5", kC | kN | kU, 0},
    /* 102 */ {16, 4, 4, 1, {kR, kG, kZ, kO}, 10, 0, 0, 28, 2, 0, "BC5", kC | kN | kSg, 0},
    /* 103 */ {16, 4, 4, 1, {kR, kG, kB, kO}, 48, 0, 24, 28, 3, 0, "BC6H", kC | kU | kF, 0},
    /* 104 */ {16, 4, 4, 1, {kR, kG, kB, kO}, 48, 0, 0, 28, 3, 0, "BC6H", kC | kSg | kF, 0},
    /* 105 */ {16, 4, 4, 1, {kR, kG, kB, kA}, 4, 105, 25, 28, 3, 1, "BC7", kC | kS | kN | kU, 0},
    /* 106 */ {16, 4, 4, 1, {kR, kG, kB, kA}, 8, 106, 25, 28, 3, 1, "BC7", kC | kN | kU, 0},
    /* 107 */ {32, 16, 8, 1, {kR, kG, kB, kO}, 4, 111, 30, 28, 3, 0, "PVRTC 2BPP", kC | kS | kN | kU, kMb},
    /* 108 */ {32, 16, 8, 1, {kR, kG, kB, kO}, 8, 112, 30, 28, 3, 0, "PVRTC 2BPP", kC | kN | kU, kMb},
    /* 109 */ {32, 8, 8, 1, {kR, kG, kB, kO}, 4, 113, 32, 28, 3, 0, "PVRTC 4BPP", kC | kS | kN | kU, kMb},
    /* 110 */ {32, 8, 8, 1, {kR, kG, kB, kO}, 8, 114, 32, 28, 3, 0, "PVRTC 4BPP", kC | kN | kU, kMb},
    /* 111 */ {32, 16, 8, 1, {kR, kG, kB, kA}, 4, 111, 31, 28, 3, 1, "PVRTC 2BPP", kC | kS | kN | kU, kMb},
    /* 112 */ {32, 16, 8, 1, {kR, kG, kB, kA}, 8, 112, 31, 28, 3, 1, "PVRTC 2BPP", kC | kN | kU, kMb},
    /* 113 */ {32, 8, 8, 1, {kR, kG, kB, kA}, 4, 113, 33, 28, 3, 1, "PVRTC 4BPP", kC | kS | kN | kU, kMb},
    /* 114 */ {32, 8, 8, 1, {kR, kG, kB, kA}, 8, 114, 33, 28, 3, 1, "PVRTC 4BPP", kC | kN | kU, kMb},
    /* 115 */ {8, 4, 4, 1, {kR, kG, kB, kO}, 8, 116, 35, 28, 3, 0, "ATC", kC | kN | kU, 0},
    /* 116 */ {16, 4, 4, 1, {kR, kG, kB, kA}, 8, 116, 36, 28, 3, 1, "ATC", kC | kN | kU, 0},
    /* 117 */ {8, 4, 4, 1, {kR, kG, kB, kO}, 8, 123, 34, 28, 3, 0, "ETC", kC | kN | kU, kMb},
    /* 118 */ {8, 4, 4, 1, {kR, kG, kB, kO}, 4, 122, 45, 28, 3, 0, "ETC2", kC | kS | kN | kU, kMb},
    /* 119 */ {8, 4, 4, 1, {kR, kG, kB, kO}, 8, 123, 45, 28, 3, 0, "ETC2", kC | kN | kU, kMb},
    /* 120 */ {8, 4, 4, 1, {kR, kG, kB, kA}, 4, 122, 46, 28, 3, 1, "ETC2 punchthrough", kC | kS | kN | kU, kMb},
    /* 121 */ {8, 4, 4, 1, {kR, kG, kB, kA}, 8, 123, 46, 28, 3, 1, "ETC2 punchthrough", kC | kN | kU, kMb},
    /* 122 */ {16, 4, 4, 1, {kR, kG, kB, kA}, 4, 122, 47, 28, 3, 1, "ETC2", kC | kS | kN | kU, kMb},
    /* 123 */ {16, 4, 4, 1, {kR, kG, kB, kA}, 8, 123, 47, 28, 3, 1, "ETC2", kC | kN | kU, kMb},
    /* 124 */ {8, 4, 4, 1, {kR, kZ, kZ, kO}, 5, 0, 41, 28, 1, 0, "EAC", kC | kN | kU, kMb},
    /* 125 */ {8, 4, 4, 1, {kR, kZ, kZ, kO}, 10, 0, 42, 28, 1, 0, "EAC", kC | kN | kSg, kMb},
    /* 126 */ {16, 4, 4, 1, {kR, kG, kZ, kO}, 6, 0, 43, 28, 2, 0, "EAC", kC | kN | kU, kMb},
    /* 127 */ {16, 4, 4, 1, {kR, kG, kZ, kO}, 10, 0, 44, 28, 2, 0, "EAC", kC | kN | kSg, kMb},
    /* 128 */ {16, 4, 4, 1, {kR, kG, kB, kA}, 4, 128, 48, 28, 3, 1, "ASTC4X4", kC | kS | kN | kU, 0},
    /* 129 */ {16, 4, 4, 1, {kR, kG, kB, kA}, 8, 129, 48, 28, 3, 1, "ASTC4X4", kC | kN | kU, 0},
    /* 130 */ {16, 5, 5, 1, {kR, kG, kB, kA}, 4, 130, 49, 28, 3, 1, "ASTC5X5", kC | kS | kN | kU, 0},
    /* 131 */ {16, 5, 5, 1, {kR, kG, kB, kA}, 8, 131, 49, 28, 3, 1, "ASTC5X5", kC | kN | kU, 0},
    /* 132 */ {16, 6, 6, 1, {kR, kG, kB, kA}, 4, 132, 50, 28, 3, 1, "ASTC6X6", kC | kS | kN | kU, 0},
    /* 133 */ {16, 6, 6, 1, {kR, kG, kB, kA}, 8, 133, 50, 28, 3, 1, "ASTC6X6", kC | kN | kU, 0},
    /* 134 */ {16, 8, 8, 1, {kR, kG, kB, kA}, 4, 134, 51, 28, 3, 1, "ASTC8X8", kC | kS | kN | kU, 0},
    /* 135 */ {16, 8, 8, 1, {kR, kG, kB, kA}, 8, 135, 51, 28, 3, 1, "ASTC8X8", kC | kN | kU, 0},
    /* 136 */ {16, 10, 10, 1, {kR, kG, kB, kA}, 4, 136, 52, 28, 3, 1, "ASTC10X10", kC | kS | kN | kU, 0},
    /* 137 */ {16, 10, 10, 1, {kR, kG, kB, kA}, 8, 137, 52, 28, 3, 1, "ASTC10X10", kC | kN | kU, 0},
    /* 138 */ {16, 12, 12, 1, {kR, kG, kB, kA}, 4, 138, 53, 28, 3, 1, "ASTC12X12", kC | kS | kN | kU, 0},
    /* 139 */ {16, 12, 12, 1, {kR, kG, kB, kA}, 8, 139, 53, 28, 3, 1, "ASTC12X12", kC | kN | kU, 0},
    /* 140 */ {2, 2, 2, 2, {kZ, kZ, kZ, kO}, 0, 0, 21, 28, 3, 0, "YUV", 0, 0},
    /* 141 */ {2, 1, 1, 1, {kR, kG, kB, kA}, 55, 141, 13, 7, 3, 1, "RGBA4", kP | kN | kU, 0},
    /* 142 */ {2, 1, 1, 1, {kR, kG, kB, kA}, 55, 142, 13, 9, 3, 1, "RGBA4", kP | kN | kU, 0},
    /* 143 */ {2, 1, 1, 1, {kR, kG, kB, kA}, 55, 0, 13, 1, 3, 1, "RGBA4", kP | kN | kU, kD},
    /* 144 */ {2, 1, 1, 1, {kR, kG, kB, kA}, 55, 0, 13, 3, 3, 1, "RGBA4", kP | kN | kU, kD},
    /* 145 */ {2, 2, 2, 2, {kZ, kZ, kZ, kO}, 0, 0, 0, 21, 3, 0, "Video", 0, 0},
};
static_assert(sizeof(kGraphicsFormatDescs) / sizeof(kGraphicsFormatDescs[0]) == kGraphicsFormatCount);

// Linear and sRGB graphics formats of texture formats 0-63 (sRGB 0: use the linear one).
constexpr uint8_t kLinearOfTextureFormat[kTexFormatTotalCount] = {
    0,   61,  75,  7,   8,   85,  86,  53,  65,  62,  // 0-9
    94,  96,  98,  55,  66,  45,  46,  48,  49,  50,  // 10-19
    52,  140, 59,  51,  103, 106, 99,  101, 94,  98,  // 20-29
    108, 112, 110, 114, 117, 115, 116, 0,   0,   0,   // 30-39
    0,   124, 125, 126, 127, 119, 121, 123, 129, 131, // 40-49
    133, 135, 137, 139, 129, 131, 133, 135, 137, 139, // 50-59
    117, 123, 6,   5,                                 // 60-63
};
// A 0 means that the texture format has no sRGB row; GetGraphicsFormat then falls back to the
// linear table. The nonzero entries all name rows with the sRGB flag: texture format 12 gives 97
// here and 98 in the linear table. Format 34 has linear row 117 (ETC), which has no sRGB twin, so
// it borrows the ETC2 row 118. Format 60 shares row 117 but holds 0 here, and so stays linear even
// when sRGB is asked for.
constexpr uint8_t kSRGBOfTextureFormat[kTexFormatTotalCount] = {
    0,   0,   0,   3,   4,   84,  0,   0,   63,  0,   // 0-9
    93,  95,  97,  0,   64,  0,   0,   0,   0,   0,   // 10-19
    0,   0,   0,   0,   0,   105, 0,   0,   93,  97,  // 20-29
    107, 111, 109, 113, 118, 0,   0,   0,   0,   0,   // 30-39
    0,   0,   0,   0,   0,   118, 120, 122, 128, 130, // 40-49
    132, 134, 136, 138, 128, 130, 132, 134, 136, 138, // 50-59
    0,   0,   2,   1,                                 // 60-63
};
} // namespace

// The value is used directly as the index, so each row has to stay at the position its number
// says. The reference is to constant static data and stays valid for the whole run. Row 0 has zero
// sizes, components and flags, which is why the queries below need no check of their own for
// unknown formats.
const GraphicsFormatDesc& GetGraphicsFormatDesc(GraphicsFormat format)
{
    // Callers pass values read from data; an unknown one reads the empty row rather than past the table.
    return kGraphicsFormatDescs[format < kGraphicsFormatCount ? format : kGraphicsFormatNone];
}

// A stencil part counts as a component here: row 89, depth with stencil, gives 2. Alpha-only rows
// give 0.
uint32_t GetGraphicsFormatColorComponents(GraphicsFormat format)
{
    return GetGraphicsFormatDesc(format).colorComponents;
}

// Each row holds 0 or 1 here. An alpha channel that the swizzle fills with the constant 1 is not
// counted.
uint32_t GetGraphicsFormatAlphaComponents(GraphicsFormat format)
{
    return GetGraphicsFormatDesc(format).alphaComponents;
}

// Bytes per block, which is bytes per pixel for rows with 1 x 1 blocks. Row 8 gives 4 for one
// pixel, while row 94 gives 8 for 4 x 4 pixels, so the result must not be multiplied by a pixel
// count without looking at the block's size.
uint32_t GetGraphicsFormatBlockSize(GraphicsFormat format)
{
    return GetGraphicsFormatDesc(format).blockSize;
}

// Gives 0 when the row has no texture format. The way back is not exact, because several texture
// formats share a row: 54 maps to row 129, and row 129 answers 48. The sRGB and linear twins also
// answer alike, as rows 4 and 8 both give 4, so whether the data is sRGB must be kept separately.
int32_t GetTextureFormatOfGraphicsFormat(GraphicsFormat format)
{
    return GetGraphicsFormatDesc(format).textureFormat;
}

// Goes by the flag and not by the block's size: rows 140 and 145 have 2 x 2 x 2 blocks without the
// flag and give false.
bool IsCompressedGraphicsFormat(GraphicsFormat format)
{
    return (GetGraphicsFormatDesc(format).flags & kFormatFlagCompressed) != 0;
}

bool IsSRGBGraphicsFormat(GraphicsFormat format)
{
    return (GetGraphicsFormatDesc(format).flags & kFormatFlagSRGB) != 0;
}

// True for more than plain float channels: the packed rows 59 and 60, the compressed rows 103 and
// 104 and the float depth rows 90 and 91 carry the flag too. Callers that need a known component
// width use the two tests below.
bool IsIEEEFloatGraphicsFormat(GraphicsFormat format)
{
    return (GetGraphicsFormatDesc(format).flags & kFormatFlagIEEEFloat) != 0;
}

static uint32_t BytesPerComponent(const GraphicsFormatDesc& desc)
{
    // Integer division, so the result is exact only where the components are equally wide. Row 48
    // gives 8 / 4 = 2, but packed row 59 gives 4 / 3 = 1 and compressed row 103 gives 16 / 3 = 5.
    // Row 0 has no components, and the test keeps it from dividing by zero.
    const uint32_t components = desc.colorComponents + desc.alphaComponents;
    return components == 0 ? 0 : desc.blockSize / components;
}

bool IsHalfGraphicsFormat(GraphicsFormat format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    // The size test also keeps out float rows whose components are not two bytes each: rows 59 and
    // 60 come to 1 and rows 103 and 104 to 5, so these four are neither half nor float32.
    return (desc.flags & kFormatFlagIEEEFloat) && BytesPerComponent(desc) == 2;
}

bool IsFloat32GraphicsFormat(GraphicsFormat format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    // Depth rows can pass as well: row 90 has 4 / 1 bytes, and row 91, with its stencil counted as
    // a component, has 8 / 2.
    return (desc.flags & kFormatFlagIEEEFloat) && BytesPerComponent(desc) == 4;
}

bool IsIntegerGraphicsFormat(GraphicsFormat format)
{
    const uint8_t flags = GetGraphicsFormatDesc(format).flags;
    return !(flags & kFormatFlagNormalized) || (flags & kFormatFlagInteger);
}

bool IsAlphaOnlyGraphicsFormat(GraphicsFormat format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    // Holds for rows 61 and 62. Their stored component sits in the first slot and the swizzle
    // moves it to alpha, so the swizzle alone would make them look like a red format.
    return desc.alphaComponents == 1 && desc.colorComponents == 0;
}

bool IsDepthGraphicsFormat(GraphicsFormat format)
{
    // Besides rows 87 to 91 this is true for rows 143 and 144, which are laid out as 16-bit RGBA4.
    // Row 92 has only stencil and gives false.
    return (GetGraphicsFormatDesc(format).moreFlags & kFormatMoreFlagDepth) != 0;
}

bool IsStencilGraphicsFormat(GraphicsFormat format)
{
    // True for the combined rows 89 and 91 and for the stencil-only row 92, so a true result does
    // not mean that there is depth as well.
    return (GetGraphicsFormatDesc(format).moreFlags & kFormatMoreFlagStencil) != 0;
}

uint32_t GetGraphicsFormatMinDimension(GraphicsFormat format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    // Without the flag the smallest side is 1, even for block formats such as row 94, whose
    // partial blocks are rounded up when the size is computed.
    if (!(desc.moreFlags & kFormatMoreFlagMinOneBlock))
        return 1;
    // One number serves for both sides, so the largest block side is taken: 8 for row 109 and 4
    // for the ETC and EAC rows.
    return std::max({desc.blockWidth, desc.blockHeight, desc.blockDepth});
}

core::string GetGraphicsFormatName(GraphicsFormat format)
{
    if (format == 0 || format >= kGraphicsFormatCount)
        return core::string("None");
    // These two rows need a fixed name: their swizzles hold only constants, so there would be no
    // letters to print, and 2 bytes over 3 components would come to 0 bits.
    if (format == 140 || format == 145)
        return core::string("YUV");
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    char text[128];
    int length = 0;
    // Writes at the current end and moves length on. snprintf returns the length the part would
    // have had uncut, so a name that outgrew the buffer would push length past its end. The
    // longest name the table gives, "RGBA Compressed ETC2 punchthrough UNorm", has 39 characters;
    // keep new names well below 128.
    auto append = [&](const char* part) { length += std::snprintf(text + length, sizeof(text) - length, "%s", part); };
    // A packed row's own name already holds the channel order and the bit widths, which can differ
    // between channels as in "R5G6B5", so the letters and the bit count are both skipped.
    // Alpha-only rows are caught before the swizzle is read, since their one source is the red
    // slot.
    if (desc.flags & kFormatFlagPacked)
        append(desc.name);
    else if (IsAlphaOnlyGraphicsFormat(format))
        append("Alpha");
    else
    {
        // The two empty entries stand for the constants 0 and 1, so channels that are not stored
        // add nothing: row 5 prints "R" and row 66 prints "BGRA".
        static const char* const kLetters[6] = {"R", "G", "B", "A", "", ""};
        for (uint32_t source : desc.swizzle)
            append(kLetters[source < 6 ? source : 4]);
    }
    if (desc.flags & kFormatFlagCompressed)
    {
        // Bits per component mean nothing for a compressed block, so the scheme's name takes their
        // place, as in "RGB Compressed DXT1 UNorm" for row 94.
        append(" Compressed ");
        append(desc.name);
    }
    else if (!(desc.flags & kFormatFlagPacked))
    {
        char bits[16];
        // The width of one component, not of the pixel: row 48 has 8 bytes over 4 components,
        // hence 16 and the name "RGBA16 SFloat".
        std::snprintf(bits, sizeof(bits), "%u", BytesPerComponent(desc) * 8);
        append(bits);
    }
    // Rows 87 to 92 spell out the type of each part in their own names, as "D24 UInt S8 UInt"
    // does, and one suffix could not describe both parts. Rows 143 and 144 carry the depth flag
    // too and come out as plain "RGBA4".
    if (!(desc.moreFlags & (kFormatMoreFlagDepth | kFormatMoreFlagStencil)))
    {
        const uint8_t f = desc.flags;
        const bool isUnsigned = f & kFormatFlagUnsigned, isSigned = f & kFormatFlagSigned;
        // The order decides the suffix. The sRGB rows are also flagged normalised and unsigned and
        // would read " UNorm" if that were tested first. The float tests must come before the
        // integer ones, because IsIntegerGraphicsFormat accepts any row without the normalised
        // flag. A row with neither sign flag gets no suffix.
        if (f & kFormatFlagSRGB)
            append(" sRGB");
        else if ((f & kFormatFlagIEEEFloat) && isUnsigned)
            append(" UFloat");
        else if ((f & kFormatFlagIEEEFloat) && isSigned)
            append(" SFloat");
        else if ((f & kFormatFlagNormalized) && isUnsigned)
            append(" UNorm");
        else if ((f & kFormatFlagNormalized) && isSigned)
            append(" SNorm");
        else if (IsIntegerGraphicsFormat(format) && isUnsigned)
            append(" UInt");
        else if (IsIntegerGraphicsFormat(format) && isSigned)
            append(" SInt");
    }
    return core::string(text);
}

GraphicsFormat GetLinearGraphicsFormat(int textureFormat)
{
    // Both ends are checked because the number is signed and may come from data. An unknown
    // texture format becomes row 0, whose block size is 0.
    return textureFormat >= 0 && textureFormat < kTexFormatTotalCount ? kLinearOfTextureFormat[textureFormat] : 0;
}

GraphicsFormat GetSRGBGraphicsFormat(int textureFormat)
{
    // The result 0 covers two cases, a number out of range and a format without an sRGB row, and
    // the caller cannot tell them apart.
    return textureFormat >= 0 && textureFormat < kTexFormatTotalCount ? kSRGBOfTextureFormat[textureFormat] : 0;
}

GraphicsFormat GetGraphicsFormat(int textureFormat, bool sRGB)
{
    // Asking for sRGB is a preference and not a guarantee. Texture format 4 gives row 4 with sRGB
    // and row 8 without, while format 15 has no sRGB row and gives row 45 either way. Use
    // IsSRGBGraphicsFormat on the result to learn which one was chosen.
    const GraphicsFormat srgb = sRGB ? GetSRGBGraphicsFormat(textureFormat) : 0;
    return srgb != 0 ? srgb : GetLinearGraphicsFormat(textureFormat);
}

uint32_t ComputeGraphicsFormatImageSize(int32_t width, int32_t height, GraphicsFormat format)
{
    // Has to come before the casts to unsigned below, where a width of -1 would turn into
    // 4294967295.
    if (width <= 0 || height <= 0)
        return 0;
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    const uint32_t m = GetGraphicsFormatMinDimension(format);
    // Raises small mips to the format's smallest side: a 4 x 4 image in row 109 is measured as 8 x
    // 8. For formats without a minimum m is 1 and changes nothing.
    const uint32_t w = std::max(uint32_t(width), m), h = std::max(uint32_t(height), m);
    // Both are 0 for row 0, which unknown formats read too. Such a format fails the range test and
    // has no compressed flag, so it does not reach the divisions and ends with a size of 0.
    const uint32_t bw = desc.blockWidth, bh = desc.blockHeight;
    // These are the PVRTC, ETC, ETC2 and EAC rows, the same ones that carry the one-block minimum;
    // 115 and 116 are the ATC rows in between, which go by whole blocks below. The bounds are
    // plain row numbers and must move with the table.
    if (format >= 107 && format <= 127 && format != 115 && format != 116)
    {
        // Row 109 has 32 * 8 / 8 / 8 = 4 bits per pixel, so a 4 x 4 image, raised to 8 x 8, takes
        // 4 * 8 * 8 / 8 = 32 bytes, which is one block.
        const uint32_t bitsPerPixel = desc.blockSize * 8u / bw / bh;
        return (bitsPerPixel * std::max(w, bw) * std::max(h, bh) + 7) / 8;
    }
    // Partial blocks at the right and bottom edges count as whole ones. A 10 x 10 image in row 129
    // needs (10 + 3) / 4 = 3 blocks each way, so 9 * 16 = 144 bytes.
    if (desc.flags & kFormatFlagCompressed)
        return (h + bh - 1) / bh * ((w + bw - 1) / bw) * desc.blockSize;
    // Here blockSize is bytes per pixel: 64 x 32 in row 8 takes 8192 bytes.
    return w * h * desc.blockSize;
}

uint32_t ComputeGraphicsFormatVolumeSize(int32_t width, int32_t height, int32_t depth, GraphicsFormat format)
{
    // Each slice is sized as an image of its own and blockDepth plays no part. Two 8 x 8 slices in
    // row 94 take 2 * 32 = 64 bytes. A depth of 0 or less gives 0, as bad widths and heights do in
    // the call.
    return depth <= 0 ? 0 : uint32_t(depth) * ComputeGraphicsFormatImageSize(width, height, format);
}

void WarnFormatDecompressed(GraphicsFormat format)
{
    // Held in a local so that the characters passed to PrintConsole live until the call is over.
    // The function only prints; the decompression is the caller's work.
    const core::string name = GetGraphicsFormatName(format);
    PrintConsole("WARNING: %s format is not supported, decompressing texture\n", name.c_str());
}

FormatUsageBit GetFormatUsageBit(int32_t usage)
{
    // An unknown usage gets an empty mask, which matches nothing when ANDed with a set of bits,
    // and -1, which must not be used as an index.
    if (usage < 0 || usage > 3)
        return {-1, 0};
    // Usages 0 to 3 give 3 to 6 paired with the masks 1, 2, 4 and 8; usage 2, for example, gives
    // {5, 4}. The first number is offset by 3 but the mask is not, so one cannot be shifted to get
    // the other.
    return {3 + usage, 1u << usage};
}
