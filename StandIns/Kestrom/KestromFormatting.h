#pragma once
// The class library's composite formatting: "{index[,alignment][:format]}" placeholders replaced by
// the texts of the arguments, "{{" and "}}" for braces. A null format raises ArgumentNullException
// ("format"), a malformed placeholder or an index past the arguments FormatException.
#include <string>

#include "StandIns/Kestrom/KestromLayout.h"

// The arguments are an object array (null counts as empty).
KestromString* KestromFormatComposite(KestromString* format, KestromArray* arguments);
// The text of one argument: "" for null, strings as they are, boxed numbers, booleans and characters
// as the class library writes them, other objects by their class's full name. The format part of a
// placeholder ("F2", "D3", "X") applies to numbers.
std::u16string KestromFormatArgument(KestromObject* argument, const std::u16string& format);
