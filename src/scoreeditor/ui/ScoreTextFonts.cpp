/*
 * Gathers text fonts from a layout's section data, and looks up the notes the engine recorded for
 * one staff of a line. Both results hold pointers to objects owned elsewhere, so they must not
 * outlive the metrics or the engine's record.
 */
#include "scoreeditor/ui/ScoreTextFonts.h"

#include "base/NotationFontRecords.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "engraving/TScoreBase.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "scorelayout/ui/CanvasTextMetrics.h"

void FillLineTextFonts(TLineTextFonts &fonts, const TPrintSectionData &s, TCanvasTextMetrics &metrics)
{
    // Without loaded settings the setting's own default decides.
    const bool chordFont =
        ProgramSettings ? GetSetting(*ProgramSettings, Setting::ChordSymbolFont) : Setting::ChordSymbolFont.Default;
    fonts.Metrics = &metrics;
    fonts.Chord.Name = chordFont ? ChordFontSetting.Name : s.MFonts;
    fonts.Chord.Style = chordFont ? s.ChordFont.Style : s.MFontStyle;
    // The size comes from the layout in both cases; the setting switches only name and style.
    fonts.ChordHigh = s.ChordFont.Size;
    const TSectionFont verses = DrawnVerseFont(s.LyricsFont);
    fonts.Lyric.Name = verses.Name;
    fonts.Lyric.Style = verses.Style;
    fonts.LyricHigh = verses.Size;
    // Karaoke text depends on the lyrics font as well as its own.
    const TSectionFont karaoke = DrawnKaraokeFont(s.KaraokeFont, s.LyricsFont);
    fonts.Karaoke.Name = karaoke.Name;
    fonts.Karaoke.Style = karaoke.Style;
    fonts.KaraokeHigh = karaoke.Size;
    fonts.FreeText.Name = s.FreeTextFont.Name;
    fonts.FreeText.Style = s.FreeTextFont.Style;
    fonts.FreeTextHigh = s.FreeTextFont.Size;
}

TStaffVoiceBars DrawnVoiceBarsOf(TScoreBase &engine, const TPageLineObject &line, const TPageLineTrackObject &staff)
{
    TStaffVoiceBars voices{};
    const TLineVoices *drawn = engine.LineVoices(line);
    if (!drawn)
        return voices;
    for (const TLineStaff &s : drawn->Staves)
        if (s.PrintTrack == staff.PrintTrack) {
            // Stops at the shorter of the two, so voices without a record keep their null entry.
            for (std::size_t v = 0; v < voices.size() && v < s.Voices.size(); ++v)
                voices[v] = &s.Voices[v].Notes;
            break;
        }
    return voices;
}
