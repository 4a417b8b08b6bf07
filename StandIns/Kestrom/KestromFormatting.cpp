// Composite formatting over UTF-16 texts.
#include "StandIns/Kestrom/KestromFormatting.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// Expands composite format strings into managed strings. KestromFormatComposite scans the text
// once, copies literals, parses each placeholder and asks KestromFormatArgument for the argument's
// text, which it pads and appends. KestromFormatArgument picks a formatter by the object's class,
// and the numeric ones read the placeholder's format through ParseStandard. The output is gathered
// in a native string first, because a managed string needs its length when it is allocated.
const char kBadFormat[] = "Input string was not in a correct format.";
const char kBadIndex[] = "Index (zero based) must be greater than or equal to zero and less than the size of the "
                         "argument list.";

// Turns each char into one UTF-16 unit without decoding UTF-8, which is exact for ASCII text such
// as formatted numbers.
std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Nested classes are joined with "+", and the recursion ends at the outermost class, whose
// namespace leads the name: "Game.Outer+Inner".
std::string ClassFullName(const KestromClass* klass)
{
    if (klass->declaringType != nullptr)
        return ClassFullName(klass->declaringType) + "+" + klass->name;
    return klass->nameSpace.empty() ? klass->name : klass->nameSpace + "." + klass->name;
}

// "F2" style: a letter and an optional count of digits.
bool ParseStandard(const std::u16string& format, char& letter, int& digits)
{
    if (format.empty())
        return false;
    // Clearing bit 0x20 makes a lower-case letter upper case, so "d3" gives 'D' and 3. A count of
    // -1 means none was written, and the callers then use their own default.
    letter = static_cast<char>(format[0] & 0xDF);
    digits = -1;
    for (size_t i = 1; i < format.size(); ++i)
    {
        // Anything but digits after the letter, as in "0.00", is no standard format; callers then
        // fall back to their plain form.
        if (format[i] < u'0' || format[i] > u'9')
            return false;
        digits = (digits < 0 ? 0 : digits * 10) + (format[i] - u'0');
    }
    return true;
}

std::string FormatInteger(long long value, const std::u16string& format)
{
    char letter = 0;
    int digits = -1;
    char buffer[64];
    if (ParseStandard(format, letter, digits))
    {
        if (letter == 'D')
        {
            snprintf(buffer, sizeof(buffer), "%0*lld", digits < 0 ? 1 : digits, value);
            return buffer;
        }
        if (letter == 'X')
        {
            // The case of the format letter sets the case of the digits: 255 gives "00ff" for "x4"
            // and "FF" for "X".
            snprintf(buffer, sizeof(buffer), (format[0] == u'x') ? "%0*llx" : "%0*llX", digits < 0 ? 1 : digits,
                     static_cast<unsigned long long>(value));
            return buffer;
        }
        if (letter == 'F')
        {
            snprintf(buffer, sizeof(buffer), "%.*f", digits < 0 ? 2 : digits, static_cast<double>(value));
            return buffer;
        }
    }
    // Reached with an empty format, one ParseStandard refuses, or a letter not handled above.
    snprintf(buffer, sizeof(buffer), "%lld", value);
    return buffer;
}

std::string FormatReal(double value, int significant, const std::u16string& format)
{
    // Handled before any format is looked at, since printf would write "nan" and "inf" instead.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char letter = 0;
    int digits = -1;
    char buffer[64];
    if (ParseStandard(format, letter, digits) && letter == 'F')
    {
        snprintf(buffer, sizeof(buffer), "%.*f", digits < 0 ? 2 : digits, value);
        return buffer;
    }
    // The caller passes 7 digits for a float and 15 for a double. That hides the binary rounding
    // error: 0.1f prints as "0.1", not "0.100000001490116".
    snprintf(buffer, sizeof(buffer), "%.*g", significant, value);
    std::string text = buffer;
    // The exponent form the class library writes: "E+" and at least two digits.
    const size_t e = text.find('e');
    if (e != std::string::npos)
        text[e] = 'E';
    return text;
}
} // namespace

std::u16string KestromFormatArgument(KestromObject* argument, const std::u16string& format)
{
    if (argument == nullptr)
        return std::u16string();
    const KestromCorlibClasses& c = KestromCorlib();
    KestromClass* klass = argument->klass;
    // A boxed value lies directly after the object header. The pointer is read only once the class
    // has shown which type is stored there.
    void* value = reinterpret_cast<char*>(argument) + kKestromObjectHeaderSize;
    // Classes are compared by identity, so an object of a class not listed here ends at the last
    // line and gives its class name.
    if (klass == c.stringClass)
    {
        KestromString* string = reinterpret_cast<KestromString*>(argument);
        return std::u16string(reinterpret_cast<const char16_t*>(string->chars), string->length);
    }
    if (klass == c.booleanClass)
        return *static_cast<bool*>(value) ? u"True" : u"False";
    if (klass == c.charClass)
        return std::u16string(1, static_cast<char16_t>(*static_cast<uint16_t*>(value)));
    if (klass == c.int32Class)
        return Widen(FormatInteger(*static_cast<int32_t*>(value), format));
    if (klass == c.int64Class)
        return Widen(FormatInteger(*static_cast<int64_t*>(value), format));
    if (klass == c.uint32Class)
        return Widen(FormatInteger(*static_cast<uint32_t*>(value), format));
    if (klass == c.int16Class)
        return Widen(FormatInteger(*static_cast<int16_t*>(value), format));
    if (klass == c.byteClass)
        return Widen(FormatInteger(*static_cast<uint8_t*>(value), format));
    if (klass == c.singleClass)
        return Widen(FormatReal(*static_cast<float*>(value), 7, format));
    if (klass == c.doubleClass)
        return Widen(FormatReal(*static_cast<double*>(value), 15, format));
    return Widen(ClassFullName(klass));
}

KestromString* KestromFormatComposite(KestromString* format, KestromArray* arguments)
{
    if (format == nullptr)
        KestromThrow(RuntimeGetArgumentNullException("format"));
    // With no array the count is 0, so the index check below throws before the null element
    // pointer is used.
    const uint64_t count = arguments != nullptr ? arguments->length : 0;
    KestromObject** elements = arguments != nullptr ? reinterpret_cast<KestromObject**>(arguments->elements) : nullptr;
    const char16_t* text = reinterpret_cast<const char16_t*>(format->chars);
    const size_t length = static_cast<size_t>(format->length);
    std::u16string out;
    for (size_t i = 0; i < length; ++i)
    {
        const char16_t c = text[i];
        // Outside a placeholder a closing brace is legal only when doubled; the extra step of i
        // then skips the second one.
        if (c == u'}')
        {
            if (i + 1 < length && text[i + 1] == u'}')
            {
                out.push_back(u'}');
                ++i;
                continue;
            }
            KestromThrowCorlib("FormatException", kBadFormat);
        }
        if (c != u'{')
        {
            out.push_back(c);
            continue;
        }
        if (i + 1 < length && text[i + 1] == u'{')
        {
            out.push_back(u'{');
            ++i;
            continue;
        }
        // {index[,alignment][:format]}
        size_t p = i + 1;
        // For "{0,-6:F2}" and a boxed 1.5 the steps below give index 0, alignment -6 and item
        // format "F2"; the item "1.50" is then padded on the right to six characters.
        uint64_t index = 0;
        bool any = false;
        for (; p < length && text[p] >= u'0' && text[p] <= u'9'; ++p, any = true)
            index = index * 10 + (text[p] - u'0');
        // At least one digit must follow the brace directly, so "{}" and "{ 0}" are malformed.
        if (!any)
            KestromThrowCorlib("FormatException", kBadFormat);
        long alignment = 0;
        if (p < length && text[p] == u',')
        {
            ++p;
            const bool negative = p < length && text[p] == u'-';
            if (negative)
                ++p;
            bool digits = false;
            for (; p < length && text[p] >= u'0' && text[p] <= u'9'; ++p, digits = true)
                alignment = alignment * 10 + (text[p] - u'0');
            if (!digits)
                KestromThrowCorlib("FormatException", kBadFormat);
            alignment = negative ? -alignment : alignment;
        }
        std::u16string itemFormat;
        // The item format runs to the first closing brace, so it cannot contain one itself.
        if (p < length && text[p] == u':')
            for (++p; p < length && text[p] != u'}'; ++p)
                itemFormat.push_back(text[p]);
        // Also catches a text that ends inside the placeholder; p must be tested first, as it may
        // equal the length.
        if (p >= length || text[p] != u'}')
            KestromThrowCorlib("FormatException", kBadFormat);
        // Checked only after the whole placeholder has parsed, so a malformed one reports bad
        // syntax even if its index is too large as well.
        if (index >= count)
            KestromThrowCorlib("FormatException", kBadIndex);
        std::u16string item = KestromFormatArgument(elements[index], itemFormat);
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        // The alignment is a minimum width: longer items are never cut. A positive value pads on
        // the left, a negative one on the right.
        if (item.size() < width)
        {
            const std::u16string pad(width - item.size(), u' ');
            item = alignment < 0 ? item + pad : pad + item;
        }
        out += item;
        // Leaves i on the closing brace; the loop's own increment moves past it.
        i = p;
    }
    KestromString* result = KestromAllocateString(static_cast<int32_t>(out.size()));
    for (size_t k = 0; k < out.size(); ++k)
        result->chars[k] = out[k];
    return result;
}
