#pragma once
// A small song for the edit-action tests: track 2 with a part over bars 1-2
// holding notes, a bank select before its program change, a pitch bend and
// two sysex events at one tick; song lyrics with two verses at one tick,
// chords, meta texts and a song-level sysex event; 96 ticks per quarter.

#include "SongBuilder.h"
#include "SongSnapshot.h"

#include "actions/UndoAppliers.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TStrCounterColl.h"
#include "song/TSysexCounterColl.h"

#include <gtest/gtest.h>

struct TActionSong {
    static constexpr int TrackNr = 2;
    TSongBuilder Builder{96, 4};
    TUndoAppliers Appliers;

    TActionSong()
    {
        RegisterUndoAppliers(Appliers);
        Builder.Track(TrackNr).Part(1, 2).Note(0, 96, 60).Note(96, 96, 62);
        TPart &p = Part();
        p.Ctrls->InsertEvent(0, 0xB0, 0, 1); // bank select first, then its program change
        TMidiList *atZero = nullptr;
        p.Ctrls->MsgsAtTick(0, &atZero);
        atZero->Add(TMidiMsg(0xC0, 5, 0));
        atZero->Add(TMidiMsg(0xB0, 7, 100));
        p.Ctrls->InsertEvent(48, 0xE0, 0, 70);
        p.Ctrls->InsertEvent(192, 0xB0, 7, 90);
        AddSysex(p.Sysex.get(), 10, 0x41);
        AddSysex(p.Sysex.get(), 10, 0x42);
        AddSysex(p.Sysex.get(), 200, 0x43);
        AddSysex(Song().SysExColl.get(), 0, 0x7E);
        Song().KaraokeList->AddText(0, 1, false, "Hel");
        Song().KaraokeList->AddText(0, 2, false, "Good");
        Song().KaraokeList->AddText(96, 1, false, "lo");
        Song().KaraokeList->AddText(384, 1, false, "end");
        Song().ChordList->AddText(0, 1, false, "C");
        Song().ChordList->AddText(384, 1, false, "G7");
        AddMeta(0, 6, "Intro");
        AddMeta(384, 6, "Verse");
    }

    TTapeSong &Song() { return Builder.Song(); }
    TPart &Part() { return *Song().Track(TrackNr)->PartList->Items(0); }

    static void AddSysex(TSysexCounterColl *list, int32_t tick, uint8_t id)
    {
        const uint8_t bytes[] = {0xF0, id, 0x10, 0x42, 0xF7};
        list->InsertAt(tick, TSysexMsg(bytes, sizeof bytes), false);
    }
    static std::unique_ptr<TMetaStrCounter> Meta(int32_t tick, uint8_t type, const std::string &text)
    {
        return TMetaStrCounter::Create(tick, reinterpret_cast<const uint8_t *>(text.data()), int32_t(text.size()),
                                       type);
    }
    void AddMeta(int32_t tick, uint8_t type, const std::string &text)
    {
        int index = -1;
        Song().MetaEvents->InsertSorted(Meta(tick, type, text), index);
    }
    // Runs the edit with do, undo, redo, undo and expects the song to match.
    void ExpectCycle(const TSongEdit &edit)
    {
        const std::string report = CheckUndoRedoCycle(Song(), edit, Appliers);
        EXPECT_EQ(report, "");
    }
};

struct ActionSongTest : ::testing::Test, TActionSong {};
