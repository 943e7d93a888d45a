#pragma once
// Language texts put together with what the program adds to them.

#include <initializer_list>
#include <string>
#include <string_view>

// Puts the values into the text's "xxx" marks in order; marks without a
// value stay, values without a mark are dropped.
std::string FillXxxMarkers(std::string_view text, std::initializer_list<std::string_view> values);
// A caption that opens a dialog ends in "..."; a language text that brings
// its own "..." (or "\u2026") gets no second one.
std::string WithEllipsis(std::string_view text);
