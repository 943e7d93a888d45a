#pragma once
// A bar of a part with notes, for the bar analysis tests: the part's event
// list, one bar record with its beats and groups, the flag record and the
// analysis context.  Runs at a given resolution and puts the program-wide
// one back afterwards.

#include "engraving/RhythmFlags.h"
#include "engraving/VoiceAnalysis.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TBarNoteObject.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TAttributeList.h"
#include "song/TNoteCounterColl.h"
#include "song/TTickerResolution.h"

#include <memory>

class TResolutionScope {
public:
    explicit TResolutionScope(uint16_t ppq) : FSaved(TickerResolution().Resolution)
    {
        TickerResolution().SetResolution(ppq);
    }
    ~TResolutionScope() { TickerResolution().SetResolution(FSaved); }
    TResolutionScope(const TResolutionScope &) = delete;
    TResolutionScope &operator=(const TResolutionScope &) = delete;

private:
    uint16_t FSaved;
};

class TBarRig {
public:
    // A bar of the meter from barStart (song ticks); the part starts at
    // partStart.
    explicit TBarRig(uint16_t meter, uint16_t ppq = 96, int32_t barStart = 0, int32_t partStart = 0,
                     int variant = 0)
        : Scope(ppq), Meter(meter), PartStart(partStart), Bar(1, 1)
    {
        Bar.InitBar(0, 0, 0, variant, false, false, -1, -1, meter, barStart, false, false, false, false);
        Section.SetDefaults();
    }

    const TTickerResolution &Res() const { return TickerResolution(); }
    int32_t BarStart() const { return Bar.StartTick; }
    int32_t BarEnd() const { return Bar.StartTick + Bar.Length; }

    // A note at a song tick; voice 0 adds no attribute.
    void Note(int32_t start, int32_t length, uint8_t key = 67, int32_t voice = 0)
    {
        TAttributeList attrs;
        if (voice != 0)
            attrs.SetNoteVoice(Layout, voice, false);
        const TAttributeList *a = voice != 0 ? &attrs : nullptr;
        Notes.InsertEvent(start - PartStart, 0x90, key, 100, 0, a);
        Notes.InsertEvent(start - PartStart + length, 0x80, key, 0);
    }

    TRhythmContext Context(bool swing = false, int voiceClass = 9, bool filter = false)
    {
        return TRhythmContext{Res(), Bar, Notes, PartStart, BarStart(), BarEnd(), Meter, swing, voiceClass, filter,
                              Layout, Track.KeyType, &Track};
    }

    // The rhythm flags of the bar, as the voice analysis computes them.
    const TBarStructObject &Flags(bool swing = false)
    {
        const TRhythmContext ctx = Context(swing);
        ResetBarFlags(FlagRecord);
        for (const auto &e : Notes) {
            const int32_t t = e.Tick + PartStart;
            if (t < BarStart() || t >= BarEnd())
                continue;
            CheckNoteTriplets(ctx, FlagRecord, e, QuantiseBarOffset(Res(), t - BarStart()));
        }
        ApplyCompoundMeterFlags(ctx, FlagRecord);
        return FlagRecord;
    }

    TVoiceInput Input()
    {
        TVoiceInput in{Res(), Section, Track, Bar};
        in.KeyType = Track.KeyType;
        in.Notes = &Notes;
        in.PartStart = PartStart;
        in.LayoutIndex = Layout;
        in.VoiceClass = 9;
        in.VoiceFilter = Track.KeyType != 1;
        in.Meter = Meter;
        in.Swing = Section.SwingOn;
        in.BarKey = Key;
        in.Accidentals = &Accidentals;
        return in;
    }

    // The bar-note object of the bar after the voice analysis.
    TBarNoteObject &Analyse(TVoiceInput in)
    {
        Items = std::make_unique<TBarNoteObject>(nullptr, 1, BarEnd(), 0, BarStart());
        AnalyseVoiceNotes(in, *Items, FlagRecord, nullptr, Output);
        return *Items;
    }
    TBarNoteObject &Analyse() { return Analyse(Input()); }

    TResolutionScope Scope;
    uint16_t Meter;
    int32_t PartStart;
    static constexpr int32_t Layout = 1;
    TBarInfoObject Bar;
    TNoteCounterColl Notes;
    TBarStructObject FlagRecord;
    TPrintSectionData Section;
    TPrintTrackObject Track;
    uint8_t Key = 0;
    TStepAccidentals Accidentals{};
    std::unique_ptr<TBarNoteObject> Items;
    TVoiceOutput Output;
};
