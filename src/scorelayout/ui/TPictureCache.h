#pragma once
// Decoded pictures of free drawings, kept so that a repaint does not decode
// the file again.  An entry stands for one state of the file (its size and
// modification time): a picture replaced on disk is read again, a file that
// did not decode is not tried again until it changes.  The least recently
// used pictures are dropped once their memory passes the budget.  Safe to
// use from several painting threads.

#include "scorelayout/LayoutMeasures.h"

#include <QImage>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>

class TPictureCache : public TPictureSizes {
public:
    explicit TPictureCache(int64_t budgetBytes = DefaultBudgetBytes) : FBudget(budgetBytes) {}

    // A null image when the file is missing, no regular file, foreign,
    // too large or no picture.
    QImage Picture(const std::string &path);
    // From the file's header, without decoding.
    bool PictureSize(const std::string &path, int32_t &width, int32_t &height) const override;

    void Clear();
    std::size_t Count() const;
    int64_t MemoryUsed() const;

    static constexpr int64_t DefaultBudgetBytes = int64_t(512) * 1024 * 1024;
    static constexpr std::size_t MaxEntries = 256;

private:
    struct TEntry {
        std::string Path;
        int64_t FileSize = 0;
        int64_t ModifiedNs = 0;
        QImage Image; // null: the file did not give a picture
    };
    int64_t Cost(const TEntry &e) const { return e.Image.sizeInBytes(); }
    void Trim();

    int64_t FBudget;
    int64_t FUsed = 0;
    mutable std::mutex FLock;
    std::list<TEntry> FEntries; // most recently used first
};

// The program's cache; free drawings paint through it unless given another.
TPictureCache &FreeDrawPictures();
