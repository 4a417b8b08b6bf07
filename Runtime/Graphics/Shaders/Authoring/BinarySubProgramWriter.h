#pragma once
// Writes binary sub-program entries and the program data block that indexes them, in the layout
// the shader loader parses: what the authoring tools store and the tests and fuzz seeds feed it.
#include <cstdint>
#include <string>
#include <vector>

struct BinarySubProgramDesc
{
    struct Parameter
    {
        std::string name;
        int type = 0;
        int rows = 1;
        int columns = 4;
        bool isMatrix = false;
        int arraySize = 0;
        int index = 0;
    };
    // Group 0 holds the loose parameters; every later group is a constant buffer.
    struct Group
    {
        std::string name;
        int size = 0;
        std::vector<Parameter> parameters;
    };
    struct Binding
    {
        std::string name;
        int kind = 0;
        int index = 0;
        uint32_t extra = 0;
    };

    int programType = 0;
    std::vector<std::string> keywords;
    std::string code;
    uint32_t sourceMap = 0;
    std::vector<std::pair<int, int>> channels; // (source channel, target)
    std::vector<Group> groups;
    std::vector<Binding> bindings;
};

// Appends one entry.
void WriteBinarySubProgram(const BinarySubProgramDesc& desc, std::vector<uint8_t>& out);
// The block: entry count, (offset, length) per entry, then the entries one after another.
std::vector<uint8_t> WriteProgramData(const std::vector<std::vector<uint8_t>>& entries);
