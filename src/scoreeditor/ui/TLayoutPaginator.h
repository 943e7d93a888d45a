#pragma once
// Pagination of several layouts of one song on a thread of its own, a
// layout ahead of the thread that draws them: the multi-layout PDF paints
// one layout's pages while the next layout is laid out.
//
// Threading: the constructor copies the layouts on the caller's thread and
// starts one worker thread; Next() and the destructor are called from the
// caller's thread too.  The worker paginates the copies in the order given,
// each on a page core of its own, measuring on a surface of its own (a
// surface is never shared between threads).  Of the song it only reads
// what the notation reads, never its layouts: the song must not change
// while the paginator lives.
// Next() hands a finished core over; from then on the core, its layout
// copy and its surface belong to the caller, and the worker never touches
// them again.  The worker starts layout k only once the caller asked for
// layout k - 1, so at most one layout is laid out while another is drawn,
// and, as the notation reads the spacing mode and the smallest notated
// length from program-wide tables, a layout that differs from the one
// before in them only once the caller asked for layout k itself (it has
// drawn the one before).  An exception on the worker ends its work and is
// thrown again by the Next() that asks for that layout.  The destructor
// lets the layout in progress finish, stops the worker and joins it, on
// every path.  One mutex guards the hand-over; besides it both threads
// only read what they share (the song, the program-wide tables).

#include "base/PrintPageMetrics.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TScoreData;
class TScoreEditor;
class TTapeSong;

class TLayoutPaginator {
public:
    // layoutIndexes: indexes into the song's layouts (one outside the list
    // takes the first, as a page view's binding does).  pixelsPerInch: the
    // resolution of the cores' measuring surfaces.
    TLayoutPaginator(TTapeSong &song, std::vector<int> layoutIndexes, int pixelsPerInch,
                     const TPrintPageSetup &pageSetup);
    ~TLayoutPaginator();
    TLayoutPaginator(const TLayoutPaginator &) = delete;
    TLayoutPaginator &operator=(const TLayoutPaginator &) = delete;

    // The next layout's core once it is laid out (its pages kept laid out
    // for drawing), nullptr after the last; the core handed over before
    // goes.  A song without layouts gives cores that hold no pages.
    TScoreEditor *Next();

private:
    struct TPaginated;
    struct TLayoutCopy {
        std::unique_ptr<TScoreData> Layout; // nullptr: the song has none
        int Index = 0;
        // Spacing mode and smallest length as the layout before has them.
        bool SharesTables = true;
    };
    void Run();
    // Waits until the caller has asked for `asked` layouts; false when the
    // paginator is stopping.
    bool WaitForAsked(std::size_t asked);
    std::unique_ptr<TPaginated> Paginate(TLayoutCopy &copy) const;

    TTapeSong &FSong;
    const int FPixelsPerInch;
    const TPrintPageSetup FPageSetup;
    // The worker's until it hands each over inside a core.
    std::vector<TLayoutCopy> FCopies;

    std::mutex FMutex;
    std::condition_variable FChanged;
    // Guarded by FMutex.
    std::vector<std::unique_ptr<TPaginated>> FReady;
    std::size_t FFinished = 0;
    std::size_t FAsked = 0;
    std::exception_ptr FError;
    bool FStop = false;

    // The caller's: the core handed over last.
    std::unique_ptr<TPaginated> FCurrent;
    std::thread FWorker;
};
