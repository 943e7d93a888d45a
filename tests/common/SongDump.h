/*
 * Writes a song as text that can be compared line by line. DumpSong goes through the tracks, then
 * the song-wide lists, then the layouts; DumpTracksAndEvents works on that text alone and picks
 * lines by how they begin. The leading words, the two-space indent of part lines and the place of
 * the layouts at the end are thus an agreement between the two functions, and must be changed in
 * both together.
 */
#pragma once
// The song as readable text, for following a failing undo sequence: parts
// with their events, meters, tempo, keys, texts and every layout's bar
// fields, symbols and line texts.
#include "actions/ScoreLists.h"
#include "scorelayout/TScoreData.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"
#include "song/TTapeSong.h"
#include <sstream>
#include <string>
#include <vector>

inline std::string DumpSong(TTapeSong &song)
{
    std::ostringstream o;
    // Track numbers start at 1, while parts and layouts are numbered from 0.
    for (int nr = 1; nr <= TrackSlotCount; ++nr) {
        TTrackHeader &t = *song.Track(nr);
        // Both conditions must hold: a track that is set up but has no parts still gets its header
        // line.
        if (t.PartList->Empty() && t.IsUnusedSlot())
            continue;
        o << "track " << nr << " '" << t.TrackName << "' unused=" << t.IsUnusedSlot() << "\n";
        for (int i = 0; i < t.PartList->Count(); ++i) {
            TPart &p = *t.PartList->Items(i);
            o << "  part " << i << " '" << p.PartName << "' " << p.PartStart << ".." << p.PartEnd
              << " bar0=" << p.StartTaktNr << " n=" << p.TaktNum << " loop=" << p.GetLoopEndBar() << "\n    notes:";
            for (int k = 0; k < p.Notes->Count(); ++k) {
                const TMidiCounter &c = *p.Notes->Items(k);
                // A note-on of key 60 at tick 0 prints as 0:90/60, the status in hex and the key
                // in decimal. Velocity is not printed, so songs that differ only there give the
                // same text. The stream keeps its number base, hence the return to decimal right
                // after the status.
                for (const TMidiMsg &m : c.Messages)
                    o << " " << c.Tick << ":" << std::hex << int(m.Status) << std::dec << "/" << int(m.Data1);
            }
            o << "\n    ctrls:";
            for (int k = 0; k < p.Ctrls->Count(); ++k) {
                // As with the notes, the second data byte is left out: controller 7 at value 90
                // and at value 100 look the same here.
                const TMidiCounter &c = *p.Ctrls->Items(k);
                for (const TMidiMsg &m : c.Messages)
                    o << " " << c.Tick << ":" << std::hex << int(m.Status) << std::dec << "/" << int(m.Data1);
            }
            o << "\n    sysex:";
            // Only the tick is shown, so a change to a message's bytes does not appear.
            for (const auto &e : *p.Sysex)
                o << " " << e->Tick;
            o << " strings:";
            for (const auto &e : *p.Strings)
                o << " " << e->Tick << "'" << e->Text << "'";
            o << " lyrics:";
            for (const auto &e : *p.Lyrics)
                o << " " << e->Tick << "'" << e->Text << "'v" << int(e->Verse);
            o << " grafics:";
            for (const auto &e : *p.Grafics)
                o << " " << e->Tick;
            o << "\n";
        }
    }
    o << "meters:";
    for (const auto &f : *song.TaktArtList)
        o << " [" << f->beginC << "-" << f->endC << " " << int(f->Numerator) << "/" << int(f->Denominator) << " bars "
          << f->FirstNum << "-" << f->LastNum << "]";
    o << "\ntempo:";
    for (int k = 0; k < song.GlobalCtrlColl->Count(); ++k) {
        const TMidiCounter &c = *song.GlobalCtrlColl->Items(k);
        // The tempo line shows each message's Flags field, not its status or data bytes.
        for (const TMidiMsg &m : c.Messages)
            o << " " << c.Tick << ":" << m.Flags;
    }
    o << "\nkeys:";
    for (const auto &e : *song.TuneList)
        o << " b" << e->BarNr << "@" << e->Tick << "=" << int(e->Tonart);
    o << "\nchords:";
    for (const auto &e : *song.ChordList)
        o << " " << e->Tick << "'" << e->Text << "'";
    o << "\nlyrics:";
    for (const auto &e : *song.KaraokeList)
        o << " " << e->Tick << "'" << e->Text << "'v" << int(e->Verse);
    o << "\nmeta:";
    for (const auto &e : *song.MetaEvents)
        o << " " << e->Tick << "'" << e->GetText() << "'";
    o << "\n";
    for (int32_t r = 0; r < RegisterCountOf(song); ++r) {
        TScoreData *l = LayoutOfRegister(song, r);
        // A register without a layout is passed over but keeps its number, so the numbers printed
        // can have gaps.
        if (!l)
            continue;
        o << "layout " << r << " fields:";
        for (const auto &f : *l->FieldList)
            o << " [" << f->RelStartBar << ":" << f->BarStart << "+" << f->BarNum << "]";
        o << " global:";
        // A layout may have no global list; the heading is printed all the same.
        if (l->GlobalGraficList)
            for (const auto &s : *l->GlobalGraficList)
                o << " " << s->Tick << "#" << int(s->Char);
        o << "\n";
        TPrintTrackList &pts = *l->PrintSection->PrintTrackList;
        for (int i = 0; i < pts.Count(); ++i) {
            o << "  pt" << i << " sym:";
            // Tick and symbol code, as 96#50 for code 50 at tick 96; the symbols of parts above
            // show their tick only.
            for (const auto &s : *pts.Items(i)->TrackGraficList)
                o << " " << s->Tick << "#" << int(s->Char);
            o << " txt:";
            for (const auto &s : *pts.Items(i)->FreeTrackTextList)
                o << " " << s->Tick << "'" << s->Text << "'";
            o << "\n";
        }
    }
    return o.str();
}

// The tracks with their parts and events, tempo, keys and texts of a song
// dump.  Left out: tracks without parts (a loaded song has its record
// track), the meter list's open end and the score layouts, which an import
// and a loaded song hold in different but equal forms.
inline std::string DumpTracksAndEvents(const std::string &dump)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : dump) {
        if (c != '\n') {
            line += c;
            continue;
        }
        // A line counts only once its newline is read, which holds for every line DumpSong writes.
        lines.push_back(line);
        line.clear();
    }
    std::string kept;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string &l = lines[i];
        // Layouts come last in the dump, so everything from the first one on can be dropped.
        if (l.rfind("layout", 0) == 0)
            break;
        // A track has parts exactly when an indented line follows its header. A header followed
        // directly by another track or by the meters line is dropped. The test for the last line
        // comes first so that lines[i + 1] is never read past the end.
        const bool emptyTrack =
            l.rfind("track ", 0) == 0 && (i + 1 == lines.size() || lines[i + 1].rfind("  ", 0) != 0);
        if (emptyTrack || l.rfind("meters:", 0) == 0)
            continue;
        kept += l + '\n';
    }
    return kept;
}
