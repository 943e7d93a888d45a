#pragma once
// The import log as the dialog shows it.  A file of many chunks writes a
// line or two for each, far more than anyone reads and faster than a list
// box can take them one at a time: the log keeps only the newest lines and
// counts those it let go, and the dialog takes what changed in one go now
// and then.

#include <cstddef>
#include <deque>
#include <string>

class TImportLog {
public:
    static constexpr std::size_t DefaultKept = 500;

    explicit TImportLog(std::size_t kept = DefaultKept) : FKept(kept ? kept : 1) {}

    void Add(std::string line);
    // Replaces the newest line (adds it when there is none).
    void ReplaceLast(std::string line);

    // The newest lines, oldest first, at most the number kept.
    const std::deque<std::string>& Lines() const { return FLines; }
    // The lines added before them that are no longer kept.
    std::size_t Omitted() const { return FOmitted; }
    // Whether anything changed since the last call, which clears the mark.
    bool TakeChanged();

private:
    std::size_t FKept;
    std::deque<std::string> FLines;
    std::size_t FOmitted = 0;
    bool FChanged = false;
};
