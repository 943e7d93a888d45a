#pragma once
// The rules of the meta-event editor without its widgets: unique template
// names, which byte a click selects, which drags of bytes are allowed, and
// the type button of a meta type.

#include <string>

class TMetaLibrary;
class TMetaEvent;

// Byte positions 0-2 (start, type, length) are fixed.
constexpr int FirstDataByte = 3;

// The entered name, or with "-1", "-2", ... until no other template has it
// (compared case-insensitively).  `renamed` is left out of the comparison,
// so a template keeps its own name.
std::string UniqueTemplateName(const TMetaLibrary& library, const std::string& entered,
                               const TMetaEvent* renamed = nullptr);

// The byte a click on row `row` selects: a fixed byte selects the first data
// byte; -1 when the template has no data byte.
int SelectableByte(int row, int byteCount);

// A drag of byte `from` onto byte `to`: both data bytes.
bool ByteSwapAllowed(int from, int to, int byteCount);

// Meta types with their own button; any other type belongs to the "other"
// button.  Returns the button's type, or -1 for the other button.
int TypeButtonOf(int metaType);
constexpr int MetaTypeButtons[] = {1, 2, 3, 4, 5, 6, 7, 127};

// The character shown for a byte value: printable Latin-1 (33-126,
// 161-254), else none.
bool ShowsCharacter(int value);
