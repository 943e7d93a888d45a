#include "song/TMacroObject.h"

std::unique_ptr<TMacroObject> TMacroObject::CreateFromText(std::string_view text)
{
    auto m = std::make_unique<TMacroObject>();
    const auto p = text.find(MacroCode);
    if (p == std::string_view::npos)
        return m;
    m->FSource = std::string(text.substr(p));
    std::string_view rest = text.substr(p + MacroCode.size());
    m->FName = std::string(rest.substr(0, rest.find(';')));
    return m;
}

std::unique_ptr<TMacroObject> TMacroObject::CreateCopy(const TMacroObject &src)
{
    return std::make_unique<TMacroObject>(src);
}
