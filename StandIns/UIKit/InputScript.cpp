// Strict parsing: a number must be a whole token, times may not go backwards, touches stay inside
// the event's shape, so a mistyped script is refused instead of running something else.
#include "StandIns/UIKit/InputScript.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace
{
// One row of the event table. `numbers` is not read for text, which ParseLine handles earlier, and
// for a capture it leaves out the file name.
struct EventName
{
    const char* name;
    ScriptEventKind kind;
    int numbers; // numbers after the name (a touch's id counts as one)
};

// The largest super size a capture takes.
const int kMaxCaptureSuperSize = 16;

// ParseLine treats every row with three numbers, except accel, as a touch whose first number is an
// id. A new event with three numbers would need its own case there.
const EventName kEventNames[] = {
    {"touch-down", ScriptEventKind::TouchDown, 3},
    {"touch-move", ScriptEventKind::TouchMove, 3},
    {"touch-up", ScriptEventKind::TouchUp, 3},
    {"touch-cancel", ScriptEventKind::TouchCancel, 3},
    {"focus-out", ScriptEventKind::FocusOut, 0},
    {"focus-in", ScriptEventKind::FocusIn, 0},
    {"background", ScriptEventKind::Background, 0},
    {"foreground", ScriptEventKind::Foreground, 0},
    {"memory-warning", ScriptEventKind::MemoryWarning, 0},
    {"accel", ScriptEventKind::Accel, 3},
    {"text", ScriptEventKind::Text, 0},
    {"capture", ScriptEventKind::Capture, 1},
    {"quit", ScriptEventKind::Quit, 0},
    {"key-down", ScriptEventKind::KeyDown, 1},
    {"key-up", ScriptEventKind::KeyUp, 1},
};

// Plain decimal only: an optional sign, digits with an optional fraction, an optional exponent.
// strtod alone would also take hexadecimal ("0x10"), "inf" and leading white space.
bool IsDecimalNumber(const std::string& token)
{
    // A single cursor moves over the token part by part, and the token passes only if the cursor
    // ends at its end.
    size_t at = 0;
    if (at < token.size() && (token[at] == '+' || token[at] == '-'))
        ++at;
    const size_t integerStart = at;
    while (at < token.size() && std::isdigit(static_cast<unsigned char>(token[at])))
        ++at;
    size_t digits = at - integerStart;
    if (at < token.size() && token[at] == '.')
    {
        const size_t fractionStart = ++at;
        while (at < token.size() && std::isdigit(static_cast<unsigned char>(token[at])))
            ++at;
        // Digits on both sides of the point are added up, so "1." and ".5" pass while "." and "+"
        // do not.
        digits += at - fractionStart;
    }
    if (digits == 0)
        return false;
    if (at < token.size() && (token[at] == 'e' || token[at] == 'E'))
    {
        ++at;
        if (at < token.size() && (token[at] == '+' || token[at] == '-'))
            ++at;
        const size_t exponentStart = at;
        while (at < token.size() && std::isdigit(static_cast<unsigned char>(token[at])))
            ++at;
        // An exponent mark needs at least one digit: "1e" and "1e+" are refused.
        if (at == exponentStart)
            return false;
    }
    // Leftover characters refuse the token: for "0x10" the cursor stops at the x, at 1 of 4.
    return at == token.size();
}

// Checks the token's shape first, then lets strtod convert it. `value` may have been written even
// when the result is false.
bool ParseNumber(const std::string& token, double& value)
{
    if (!IsDecimalNumber(token))
        return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old error would refuse a
    // good number. "1e999" has a valid shape and is refused here.
    errno = 0;
    value = strtod(token.c_str(), &end);
    // The end check also matters where the locale uses another decimal mark: strtod would stop at
    // the point, and the number is refused rather than cut short.
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

// Whether text is well-formed UTF-8: no stray continuation bytes, truncated, overlong or surrogate
// sequences, nothing above U+10FFFF.
bool IsValidUTF8(const std::string& text)
{
    const size_t size = text.size();
    for (size_t at = 0; at < size;)
    {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80)
        {
            ++at;
            continue;
        }
        size_t length = 0;
        // `minimum` is the smallest code point that needs this many bytes. The bytes C0 AF decode
        // to 0x2F, below 0x80, so they are an overlong form and are refused.
        uint32_t code = 0, minimum = 0;
        if ((lead & 0xE0) == 0xC0)
            length = 2, code = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, code = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, code = lead & 0x07, minimum = 0x10000;
        else
            return false;
        // `at` is below `size` here, so the subtraction cannot wrap. A sequence cut off by the end
        // of the text fails before its bytes are read.
        if (size - at < length)
            return false;
        for (size_t i = 1; i < length; ++i)
        {
            const unsigned char next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits. E2 82 AC starts as 0x2, becomes 0x82 and ends
            // as 0x20AC, the euro sign.
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

// Reads one quoted argument from the rest of a line. A backslash makes the next character literal,
// so \" gives a quote and \n gives the letter n, not a line break. On failure `text` may hold a
// part of the argument.
bool ParseQuoted(const std::string& rest, std::string& text)
{
    size_t at = rest.find_first_not_of(" \t");
    if (at == std::string::npos || rest[at] != '"')
        return false;
    text.clear();
    for (++at; at < rest.size(); ++at)
    {
        const char c = rest[at];
        // Only blanks may follow the closing quote. The carriage return is among them so that
        // lines ending in CR LF are accepted.
        if (c == '"')
            return rest.find_first_not_of(" \t\r", at + 1) == std::string::npos;
        // A backslash as the very last character has nothing to escape and is kept, but the text
        // is then unclosed and refused below.
        if (c == '\\' && at + 1 < rest.size())
            text.push_back(rest[++at]);
        else
            text.push_back(c);
    }
    return false;
}

// Turns one line into an event, or fills `reason` and returns false. The event may be partly
// filled on failure, so the caller must drop it. ParseInputScript has already removed blank and
// comment lines.
bool ParseLine(const std::string& line, ScriptEvent& event, std::string& reason)
{
    // Extraction splits at white space, which includes a trailing carriage return, so numbers and
    // names need no trimming.
    std::istringstream in(line);
    std::string timeToken, name;
    in >> timeToken >> name;
    double seconds = 0.0;
    if (!ParseNumber(timeToken, seconds) || seconds < 0.0)
    {
        reason = "the line must start with a time in seconds (0 or more)";
        return false;
    }
    event.seconds = seconds;
    const EventName* found = nullptr;
    for (const EventName& candidate : kEventNames)
        if (name == candidate.name)
            found = &candidate;
    if (found == nullptr)
    {
        reason = name.empty() ? "an event name is missing" : "unknown event '" + name + "'";
        return false;
    }
    event.kind = found->kind;
    if (found->kind == ScriptEventKind::Text)
    {
        std::string rest;
        // The rest of the line is taken whole, because reading it word by word would lose the
        // spacing inside the quotes.
        std::getline(in, rest);
        if (!ParseQuoted(rest, event.text))
        {
            reason = "text needs one \"quoted\" argument";
            return false;
        }
        return true;
    }
    if (found->kind == ScriptEventKind::Capture)
    {
        // A plain file name: the capture is written inside the persistent data folder only.
        in >> event.text;
        // A missing name leaves the text empty, as the event is fresh for each line. Names cannot
        // hold spaces: in "capture my shot.png 1" the word shot.png is read as a number and
        // refused.
        if (event.text.empty() || event.text == "." || event.text == ".." ||
            event.text.find_first_of("/\\") != std::string::npos)
        {
            reason = "capture needs a file name (no folders) and a super size";
            return false;
        }
    }
    std::vector<double> numbers;
    // Kept in step with `numbers` so that the range error further down can quote a value as it was
    // written.
    std::vector<std::string> tokens;
    std::string token;
    while (in >> token)
    {
        double value = 0.0;
        if (!ParseNumber(token, value))
        {
            reason = "'" + token + "' is not a number";
            return false;
        }
        numbers.push_back(value);
        tokens.push_back(token);
    }
    // The count must match exactly, and it is checked before numbers[0] is used below. "touch-down
    // 1 10" gives "touch-down needs 3 numbers, not 2".
    if (static_cast<int>(numbers.size()) != found->numbers)
    {
        reason = name + " needs " + std::to_string(found->numbers) + " numbers, not " + std::to_string(numbers.size());
        return false;
    }
    // Comparing with the floor refuses fractions such as 1.5. A valid size falls through and ends
    // up in values[0].
    if (found->kind == ScriptEventKind::Capture &&
        (numbers[0] < 0.0 || numbers[0] > kMaxCaptureSuperSize || numbers[0] != std::floor(numbers[0])))
    {
        reason = "a capture's super size is a whole number from 0 to " + std::to_string(kMaxCaptureSuperSize);
        return false;
    }
    if (found->kind == ScriptEventKind::KeyDown || found->kind == ScriptEventKind::KeyUp)
    {
        // The count itself is out of range, as codes start at 0. The check comes before the cast,
        // since converting a double that does not fit an integer is undefined.
        if (numbers[0] < 0.0 || numbers[0] >= kInputScriptKeyCodeCount || numbers[0] != std::floor(numbers[0]))
        {
            reason = "a key code is a whole number from 0 to " + std::to_string(kInputScriptKeyCodeCount - 1);
            return false;
        }
        event.keyCode = static_cast<int32_t>(numbers[0]);
        return true;
    }
    // Index of the first number that goes into `values`. It becomes 1 for touches, whose id is
    // stored apart.
    size_t first = 0;
    if (found->numbers == 3 && found->kind != ScriptEventKind::Accel)
    {
        if (numbers[0] < 0.0 || numbers[0] > 1000000.0 || numbers[0] != std::floor(numbers[0]))
        {
            reason = "a touch id is a whole number from 0 to 1000000";
            return false;
        }
        event.touchId = static_cast<int32_t>(numbers[0]);
        first = 1;
    }
    // A value beyond float's range has no float to become (the conversion would be undefined).
    for (size_t i = first; i < numbers.size(); ++i)
        if (std::fabs(numbers[i]) > std::numeric_limits<float>::max())
        {
            reason = "'" + tokens[i] + "' is out of range";
            return false;
        }
    // Shifting by `first` fills `values` from 0: "touch-down 1 10 20" gives touchId 1 and values
    // 10 and 20, while "accel 0 -1 0.5" fills three values.
    for (size_t i = first; i < numbers.size(); ++i)
        event.values[i - first] = static_cast<float>(numbers[i]);
    return true;
}
} // namespace

bool ParseInputScript(const std::string& text, const std::string& name, std::vector<ScriptEvent>& events,
                      std::string& error)
{
    // Events are gathered here and handed over only when the whole script is accepted, so a
    // refused script leaves the caller's vector as it was.
    std::vector<ScriptEvent> parsed;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // A text of exactly the limit is accepted. LoadInputScript relies on this check to refuse the
    // one extra byte it reads.
    if (text.size() > kMaxInputScriptBytes)
    {
        error = name + ": the input script is larger than 16 MiB";
        return false;
    }
    while (std::getline(lines, line))
    {
        // Every line is counted, including blank lines and comments, so that the number in an
        // error matches the one an editor shows.
        ++number;
        // A fresh event for each line keeps text, ids and values from carrying over to the next
        // one.
        ScriptEvent event;
        std::string reason;
        // Checked before anything else: the reason must be able to quote the line's words whole.
        if (line.size() > kMaxInputScriptLineBytes)
            reason = "the line is longer than 64 KiB";
        else if (line.find('\0') != std::string::npos)
            reason = "the line holds a NUL byte";
        else if (!IsValidUTF8(line))
            reason = "the line is not valid UTF-8";
        else
        {
            // Comments and blank lines are skipped only after the checks above, so a comment with
            // broken UTF-8 still refuses the script. '#' starts a comment only as the line's first
            // visible character: "1 quit # end" is an error.
            const size_t start = line.find_first_not_of(" \t\r");
            if (start == std::string::npos || line[start] == '#')
                continue;
        }
        // An empty reason means the line passed the earlier checks. ParseLine then either succeeds
        // or fills in the reason itself.
        if (reason.empty() && ParseLine(line, event, reason))
        {
            // Equal times are allowed and keep their order in the script. Comparing with the last
            // stored event is enough, as the stored times already never decrease.
            if (!parsed.empty() && event.seconds < parsed.back().seconds)
                reason = "times must not go backwards";
            else
            {
                parsed.push_back(event);
                continue;
            }
        }
        // The first bad line ends the parse. "1 quit" followed by "0 quit" in a script named fuzz
        // gives "fuzz:2: times must not go backwards".
        error = name + ":" + std::to_string(number) + ": " + reason;
        return false;
    }
    events = std::move(parsed);
    return true;
}

bool LoadInputScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error)
{
    // A folder opens as a stream that reads nothing: it would pass for an empty script.
    std::error_code folderError;
    std::ifstream in;
    // The error_code overload does not throw. A path that does not exist counts as no folder, then
    // fails to open and gets the same message as a folder.
    if (!std::filesystem::is_directory(path, folderError))
        in.open(path, std::ios::binary);
    if (!in.is_open())
    {
        error = "cannot read the input script " + path;
        return false;
    }
    // Read up to one byte past the limit: a larger file (or an endless one, /dev/zero) is refused
    // without being held whole.
    std::string text(kMaxInputScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the stream's end and fail flags, which is the normal
    // case. The text is therefore cut to the bytes really read, and only bad() counts as a read
    // error.
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.bad())
    {
        error = "cannot read the input script " + path;
        return false;
    }
    // The path serves as the script's name, so errors read as path, line number and reason.
    return ParseInputScript(text, path, events, error);
}
