// Reads the built-in shader list and the texts it names.
#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderList.h"

#include <fstream>
#include <sstream>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"

namespace
{
// False means only that the file could not be opened, and `text` is then left as it was. An empty
// file gives an empty text and true: inserting an empty buffer just sets the fail bit of
// `contents`, which nothing tests.
bool ReadWholeFile(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

// Keeps empty fields, which the caller relies on to refuse a line: "a||b" gives "a", "", "b", and
// "a|" gives "a", "". The result has at least one field.
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true)
    {
        const size_t bar = line.find('|', start);
        fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}
} // namespace

bool ReadBuiltinShaderList(const std::string& folder, std::vector<BuiltinShaderSource>& shaders)
{
    // A failure further down leaves the shaders of the earlier lines in the vector, so its
    // contents are complete only when the result is true.
    shaders.clear();
    const std::string listPath = folder + "/BuiltinShaders.list";
    std::string list;
    if (!ReadWholeFile(listPath, list))
    {
        ErrorString(FormatToTempString("Cannot read the built-in shader list '%s'", listPath.c_str()).c_str());
        return false;
    }
    std::istringstream lines(list);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line))
    {
        ++lineNumber;
        // The list is read in binary, so a CRLF file leaves '\r' on each line. Kept, it would end
        // up in the last file name and make a blank line look filled.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields = SplitFields(line);
        bool valid = fields.size() >= 2;
        for (const std::string& field : fields)
            valid = valid && !field.empty();
        if (!valid)
        {
            ErrorString(
                FormatToTempString("%s:%d: expected a name and at least one pass text", listPath.c_str(), lineNumber)
                    .c_str());
            return false;
        }
        BuiltinShaderSource shader;
        shader.name = fields[0];
        for (size_t i = 1; i < fields.size(); ++i)
        {
            std::string text;
            const std::string path = folder + "/" + fields[i];
            if (!ReadWholeFile(path, text))
            {
                ErrorString(
                    FormatToTempString("%s:%d: cannot read '%s'", listPath.c_str(), lineNumber, path.c_str()).c_str());
                return false;
            }
            // Both vectors grow together, so one index gives a pass's file and text; field i
            // becomes pass i - 1.
            shader.passFiles.push_back(fields[i]);
            shader.passTexts.push_back(std::move(text));
        }
        shaders.push_back(std::move(shader));
    }
    return true;
}
