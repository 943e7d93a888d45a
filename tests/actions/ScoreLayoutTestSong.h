/*
 * Builds a small song whose score layouts hold something of each sort the layout edits touch, and
 * offers the calls that undo and redo those edits. The constructor fills one layout completely,
 * copies it and hands both to the song's register collection; from then on the accessors look the
 * layouts up by register index. PushAndUndo and Redo work on the song's own undo history with the
 * registered appliers, while ExpectCycle runs an edit through a whole cycle and compares the song.
 * Tests derive from the song and create further ones when they need an unedited state.
 */
#pragma once
// A twelve-bar song with two score layouts for the layout edit tests:
// tracks 2 and 3 with a part each, register 0 with two staves, two pages
// holding a free drawing of every kind, three line infos (the last one
// locked) with staff corrections, global and print-track symbols and line
// texts; register 1 a copy with layout part 2.  96 ticks per quarter, 4/4.

#include "SongBuilder.h"
#include "SongSnapshot.h"

#include "actions/UndoAppliers.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "scorelayout/LayoutMeasures.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"
#include "song/TStrCounterColl.h"

#include <gtest/gtest.h>

// Ten pixels a character at any font.
class TTenPixelMetrics : public TTextMetrics {
public:
    // Ignores the font and the size, so widths depend only on the byte count: "dolce" is 50 wide
    // on every machine.
    int32_t TextWidth(const TFontSetting &, int32_t, std::string_view text) const override
    {
        return int32_t(text.size()) * 10;
    }
};

// Each object owns its song, store and appliers, so several can exist side by side in one test
// without sharing layouts or undo history.
struct TScoreLayoutSong {
    static constexpr int32_t Bars = 12;
    // Four quarters of 96 ticks. Tests use multiples of it as ticks: bar 3, counted from 0, starts
    // at 1152.
    static constexpr int32_t BarTicks = 384;
    TSongBuilder Builder{96, Bars};
    TConfigFile Store{"", ProgramSettingsVersion};
    TUndoAppliers Appliers;

    TScoreLayoutSong()
    {
        // Without the registered appliers the undo and redo runs would have nothing to carry out
        // the records with.
        RegisterUndoAppliers(Appliers);
        Builder.Track(2).Part(1, 4).Note(0, 96, 60).Note(96, 96, 62);
        Builder.Track(3).Part(1, 4).Note(0, 192, 48);
        Builder.GlobalSymbol(0, 126).GlobalSymbol(BarTicks, 137);
        auto layout = Builder.Layout(Store);
        layout->FieldList->SetSingleRange(0, Bars);
        layout->FieldList->RenumberRelativeStarts();
        layout->TM = 300;
        layout->RM = 200;
        AddPages(*layout);
        AddLineInfos(*layout);
        AddTrackItems(*layout);
        // Copied only after pages, lines and track items are in place, so the second layout holds
        // them too. It must also happen before the first layout is moved into its register.
        auto second = TScoreData::CreateCopy(*layout);
        // Gives the copy a layout part of its own. The voices in the note attributes are kept per
        // part, so the two registers stay distinguishable there.
        second->PrintSection->PartNr = 2;
        TRegisterCollection &registers = EnsureArrangeList(Song());
        registers.Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
        registers.Add(std::make_unique<TRegisterObject>("Second", std::move(second), rtScoreLayout));
    }

    TTapeSong &Song() { return Builder.Song(); }
    // The index is the position in the register list, not a lasting identity: after register 0 is
    // deleted, Layout(0) is the former Layout(1). The result is dereferenced unchecked, so the
    // index must exist.
    TScoreData &Layout(int index = 0) { return *ArrangeListOf(Song())->LayoutAt(index); }
    TFreeDrawList &Drawings(int page = 0) { return *Layout().GetPage(page)->FreeDrawList; }
    TPrintTrackObject &Staff(int index) { return *Layout().PrintSection->PrintTrackList->Items(index); }

    // The pages meet without a gap: bars 1 to 4 cover ticks 0 to 1535 and bars 5 to 12 cover 1536
    // to 4607. Bars count from 1 here and the last tick is inclusive.
    static void AddPages(TScoreData &layout)
    {
        TPageObject *first = layout.AddPage(1, 4, 0, 4 * BarTicks - 1);
        TPageObject *second = layout.AddPage(5, 12, 4 * BarTicks, 12 * BarTicks - 1);
        auto text = std::make_unique<TFreeDrawTextObject>();
        text->Name = "one two three";
        text->x = 40;
        text->y = 100;
        text->w = 300;
        text->h = 60;
        first->FreeDrawList->AddObject(std::move(text));
        auto box = std::make_unique<TFreeDrawPaintBoxObject>();
        box->x = 500;
        box->y = 600;
        box->w = 200;
        box->h = 100;
        first->FreeDrawList->AddObject(std::move(box));
        auto picture = std::make_unique<TFreeDrawPictureObject>();
        picture->Name = "pic.png";
        picture->x = 10;
        picture->w = 80;
        picture->h = 40;
        first->FreeDrawList->AddObject(std::move(picture));
        auto guitar = std::make_unique<TFreeDrawGuitarObject>();
        // The doubled backslash puts a single literal backslash into the name.
        guitar->Name = "Am\\x2";
        guitar->x = 900;
        first->FreeDrawList->AddObject(std::move(guitar));
        auto line = std::make_unique<TFreeDrawLineObject>();
        line->x = 30;
        line->y = 30;
        line->w = 400;
        first->FreeDrawList->AddObject(std::move(line));
        second->FreeDrawList->AddObject(std::make_unique<TFreeDrawPictureObject>(fdkPicture2));
        second->FreeDrawList->AddObject(TFreeDrawMainObject::CreateOfKind(fdkPlain));
    }

    static void AddLineInfos(TScoreData &layout)
    {
        for (int i = 0; i < 3; ++i) {
            auto line = std::make_unique<TLineInfoObject>();
            line->xLeft = 10 * i;
            line->xRight = -5 * i;
            line->BarDif = i;
            line->Locked = i == 2 ? 4 : 0;
            for (int staff = 0; staff < 2; ++staff) {
                // The singles carry the numbers 2 and 3, the song's two tracks with parts.
                auto single = std::make_unique<TSingleLineInfoObject>(staff + 2);
                single->yFirst = 3 + staff;
                single->yText = 7;
                line->Singles->Add(std::move(single));
            }
            layout.LineList->Add(std::move(line));
        }
    }

    static void AddTrackItems(TScoreData &layout)
    {
        TPrintTrackObject &pt = *layout.PrintSection->PrintTrackList->Items(0);
        pt.TrackGraficList->InsertSorted(96, 20, 0, 50, 0, 0, 0);
        pt.TrackGraficList->InsertSorted(BarTicks, 0, 0, 110, 0, 0, 0);
        pt.FreeTrackTextList->AddText(0, 0, false, "dolce");
        pt.FreeTrackTextList->Items(0)->Pos = 30;
        pt.FreeTrackTextList->AddText(BarTicks, 0, false, "rit.");
    }

    // The edit, then undo, redo and undo: the song must match each time.
    void ExpectCycle(const TSongEdit &edit) { EXPECT_EQ(CheckUndoRedoCycle(Song(), edit, Appliers), ""); }
    // Pushes the step and undoes it; the combined flags and the register
    // index the appliers gave.
    TUndoRunResult PushAndUndo(std::unique_ptr<TUndoBasisObject> step)
    {
        // The history takes the step over; the caller's pointer is empty afterwards.
        Song().Undo->Push(std::move(step));
        return RunUndoRedo(Song(), *Song().Undo, true, Appliers, false);
    }
    TUndoRunResult Redo() { return RunUndoRedo(Song(), *Song().Undo, false, Appliers, false); }
};

// GoogleTest constructs a new fixture for each test, so every test starts from the song as built
// above.
struct ScoreLayoutSongTest : ::testing::Test, TScoreLayoutSong {};
