#pragma once
// A macro library whose only group holds a macro without a single symbol
// (as a library edited by hand may) before a drawn one.

#include "song/TGraficLibrary.h"

#include <memory>

namespace empty_macro_library {

constexpr int EmptyMacro = 0, DrawnMacro = 1;

inline std::unique_ptr<TGraficLibrary> LibraryWithAnEmptyMacro()
{
    auto library = std::make_unique<TGraficLibrary>();
    library->LoadLines({"<!macro version=\"1.0\">", "{macrogroup=Marks}", "[Nothing]", "  mw=20", "  mh=20", "[]",
                        "[Dot]", "  mw=20", "  mh=20", "  <circle>", "    x=0", "    y=8", "    x=8", "    y=0",
                        "    lw=0", "  <>", "[]", "{}"});
    return library;
}

} // namespace empty_macro_library
