/*
 * Holds copied bars together with their count and the song resolution, which Clear leaves
 * unchanged and AddBarCopy takes anew.
 */
#include "styles/TBandClip.h"

#include "song/ProgramGlobals.h"
#include "song/TTickerResolution.h"

TBandClip::TBandClip() : SourceResolution(TickerResolution().Resolution) {}

void TBandClip::Clear()
{
    Bars.FreeItems();
    BarCount = 0;
}

void TBandClip::AddBarCopy(const TBandBar &bar)
{
    Bars.Add(TBandBar::CreateCopy(bar));
    BarCount = Bars.Count();
    SourceResolution = TickerResolution().Resolution;
}

TBandClip *ProgramBandClipboard() { return ProgramGlobals().BandClipboard.Get<TBandClip>(); }

void InstallBandClipboardFactory()
{
    // Only stores the factory; the clipboard itself is made when the factory is called.
    BandClipboardFactory = [] { return TOwnedObject::Own(std::make_unique<TBandClip>()); };
}
