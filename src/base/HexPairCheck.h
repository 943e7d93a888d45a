#pragma once
// The check of a text of hexadecimal byte pairs as the event values dialog
// takes it: each pair two hexadecimal digits followed by one blank.  A text
// that does not end with a blank gets one first.  The first malformed pair
// is reported by its offset and the length up to and including the blank
// after it (the rest of the text when there is none), so the editor can
// select it.

#include <cstddef>
#include <string>
#include <string_view>

struct THexPairCheck {
    bool Valid = true;
    std::string Text; // the text as checked (with its trailing blank)
    std::size_t BadStart = 0;
    std::size_t BadLength = 0;
};

THexPairCheck CheckHexPairs(std::string_view text);
