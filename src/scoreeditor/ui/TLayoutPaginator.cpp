/*
 * Turns a list of layouts into paginated cores on a worker thread while the caller draws them one
 * by one. The constructor fills FCopies, Run makes a TPaginated from each and parks it in FReady,
 * and Next moves it on into FCurrent. Two counters under FMutex steer both sides: FAsked, raised
 * by Next, lets the worker go on, and FFinished, raised by Run, lets Next return. FChanged signals
 * both, so each wait tests its own condition.
 */
#include "scoreeditor/ui/TLayoutPaginator.h"

#include "drawing/QorCanvas.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TScoreData.h"
#include "songfiles/SongLayouts.h"

#include <algorithm>

// A laid-out layout with what its core measures on: the core goes first.
struct TLayoutPaginator::TPaginated {
    TPaginated(int pixelsPerInch, const TPrintPageSetup &pageSetup)
        : Measure(nullptr, pixelsPerInch), Reference(&Measure), Core(Reference, pageSetup)
    {
    }
    TQorDC Measure;
    TScreen_Canvas Reference;
    // Declared before Core because members are destroyed in reverse: the core holds this layout's
    // raw pointer and must go before it.
    std::unique_ptr<TScoreData> Layout;
    TScoreEditor Core;
};

namespace {

bool SharesTables(const TScoreData *a, const TScoreData *b)
{
    // With nothing to compare, the layouts count as sharing, so the worker does not hold back.
    if (!a || !b || !a->PrintSection || !b->PrintSection)
        return true;
    return a->PrintSection->NotSpace == b->PrintSection->NotSpace &&
           a->PrintSection->NoteMin == b->PrintSection->NoteMin;
}

} // namespace

TLayoutPaginator::TLayoutPaginator(TTapeSong &song, std::vector<int> layoutIndexes, int pixelsPerInch,
                                   const TPrintPageSetup &pageSetup)
    : FSong(song), FPixelsPerInch(pixelsPerInch), FPageSetup(pageSetup)
{
    // The song's layouts are found (a default one made when it has none)
    // and copied here: the worker neither changes them nor sees them.
    const TScoreData *previous = nullptr;
    for (int index : layoutIndexes) {
        TLayoutCopy copy;
        copy.Index = index;
        const TScoreData *layout = GetScoreData(song, std::max(index, 0));
        if (!layout && index != 0) {
            copy.Index = 0;
            layout = GetScoreData(song, 0);
        }
        if (layout)
            copy.Layout = TScoreData::CreateCopy(*layout);
        copy.SharesTables = !previous || SharesTables(previous, layout);
        // A missing layout leaves the last one found in place, so the next comparison still has a
        // partner.
        previous = layout ? layout : previous;
        FCopies.push_back(std::move(copy));
    }
    FReady.resize(FCopies.size());
    // Started last: the worker indexes FCopies and FReady, which must have their final size by
    // then.
    FWorker = std::thread([this] { Run(); });
}

TLayoutPaginator::~TLayoutPaginator()
{
    {
        std::lock_guard lock(FMutex);
        FStop = true;
    }
    FChanged.notify_all();
    FWorker.join();
}

TScoreEditor *TLayoutPaginator::Next()
{
    // The caller is done with the layout before.
    FCurrent.reset();
    std::unique_lock lock(FMutex);
    // The first call has k = 0 and raises FAsked to 1, which frees the worker for layout 1 if it
    // shares its tables; otherwise layout 1 waits for FAsked = 2, set by the second call.
    const std::size_t k = FAsked++;
    FChanged.notify_all();
    if (k >= FCopies.size())
        return nullptr;
    FChanged.wait(lock, [this, k] { return FFinished > k || FError; });
    // Layouts finished before the error are still handed out.
    if (FFinished <= k)
        std::rethrow_exception(FError);
    FCurrent = std::move(FReady[k]);
    return &FCurrent->Core;
}

bool TLayoutPaginator::WaitForAsked(std::size_t asked)
{
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this, asked] { return FStop || FAsked >= asked; });
    return !FStop;
}

std::unique_ptr<TLayoutPaginator::TPaginated> TLayoutPaginator::Paginate(TLayoutCopy &copy) const
{
    auto done = std::make_unique<TPaginated>(FPixelsPerInch, FPageSetup);
    done->Core.KeepPagesLaidOut(true);
    if (copy.Layout) {
        done->Layout = std::move(copy.Layout);
        done->Core.SetLayout(&FSong, done->Layout.get(), copy.Index);
    }
    return done;
}

void TLayoutPaginator::Run()
{
    try {
        for (std::size_t k = 0; k < FCopies.size(); ++k) {
            // One layout ahead of the drawing; a layout that writes other
            // program-wide tables waits until the one before is drawn.
            if (!WaitForAsked(FCopies[k].SharesTables ? k : k + 1))
                return;
            // Laid out without the lock, so Next can raise FAsked meanwhile.
            std::unique_ptr<TPaginated> done = Paginate(FCopies[k]);
            std::lock_guard lock(FMutex);
            FReady[k] = std::move(done);
            FFinished = k + 1;
            FChanged.notify_all();
        }
    } catch (...) {
        std::lock_guard lock(FMutex);
        FError = std::current_exception();
        FChanged.notify_all();
    }
}
