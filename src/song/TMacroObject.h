#pragma once
// The symbol macro a text event carries when its text holds a macro code
// "@[m;" (name, settings and graphic items).  The macro library and the
// drawing of macros belong to score engraving; the event model only makes,
// copies and frees the object, so it keeps the macro text and its name.

#include <memory>
#include <string>
#include <string_view>

class TMacroObject {
public:
    static constexpr std::string_view MacroCode = "@[m;";

    // From a text holding "@[m;": the code and everything after it.
    static std::unique_ptr<TMacroObject> CreateFromText(std::string_view text);
    static std::unique_ptr<TMacroObject> CreateCopy(const TMacroObject &src);

    const std::string &Source() const { return FSource; }
    // The macro's name: the text after the code up to the next ";".
    const std::string &Name() const { return FName; }

private:
    std::string FSource;
    std::string FName;
};
