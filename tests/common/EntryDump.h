#pragma once
// A tick list as text, one entry a line with every message's bytes, flag
// word and whether it carries attributes: two lists that must agree are
// compared through it, and a failure shows where they part.
#include "song/TMidiCounterColl.h"

#include <string>

inline std::string DumpEntries(const TMidiCounterColl &l)
{
    std::string s;
    for (const TMidiCounter &c : l) {
        s += std::to_string(c.Tick) + ":";
        for (const TMidiMsg &m : c.Messages)
            s += " " + std::to_string(m.Status) + "/" + std::to_string(m.Data1) + "/" + std::to_string(m.Data2) + "/" +
                 std::to_string(m.Flags) + (m.Attributes ? "/a" : "");
        s += "\n";
    }
    return s;
}
