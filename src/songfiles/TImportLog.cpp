/*
 * A bounded queue of text lines; adding and replacing both set the change mark, which TakeChanged
 * reads and clears in one step.
 */
#include "songfiles/TImportLog.h"

#include <utility>

void TImportLog::Add(std::string line)
{
    // FKept is at least 1, so a full queue has a front line to drop.
    if (FLines.size() == FKept) {
        FLines.pop_front();
        ++FOmitted;
    }
    FLines.push_back(std::move(line));
    FChanged = true;
}

void TImportLog::ReplaceLast(std::string line)
{
    if (FLines.empty()) {
        Add(std::move(line));
        return;
    }
    FLines.back() = std::move(line);
    FChanged = true;
}

bool TImportLog::TakeChanged() { return std::exchange(FChanged, false); }
