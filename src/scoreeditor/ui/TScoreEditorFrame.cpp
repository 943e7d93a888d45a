// The rubber band of the score views: the page's drawings inside the band,
// or else every note, symbol and text of the page's lines it overlaps, join
// the marks.  Marks made before stay.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "drawing/QorCanvas.h"
#include "drawing/QorDC.h"
#include "engraving/CanvasMarkMeasurer.h"
#include "scorelayout/CollectObjectsInRect.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "scorelayout/ui/CanvasTextMetrics.h"

namespace {

// Texts are measured as the layout lays them out: in print units.
constexpr int MeasureDotsPerInch = 600;
constexpr uint8_t FreeObjectLayer = 2;
constexpr int32_t TrackTextMarkSize = 10;
constexpr const char *ProgramChordFont = "DA5d Odizav";

// Without program settings the chord font counts as switched on.
bool ChordsInChordFont()
{
    return !ProgramSettings || GetSetting(*ProgramSettings, Setting::ChordSymbolFont);
}

} // namespace

// Works in two stages: drawings in the band win and end the search, and only without them are the
// page's lines searched. Returns true when something was found. When both stages find nothing, it
// returns before touching layer colours or marks, so an empty band changes nothing.
bool TScoreEditorBase::SelectInFrame(const QRect &frame)
{
    TPageObject *page = FLayout ? FLayout->CurrentPage : nullptr;
    if (!page)
        return false;
    // A band dragged up or to the left has its corners swapped; normalizing puts left before right
    // and top before bottom for both searches.
    const QRect band = frame.normalized();
    if (page->FreeDrawList) {
        const auto drawings = page->FreeDrawList->FindInRect(band.left(), band.top(), band.bottom(), band.right());
        if (!drawings.empty()) {
            SetLayerColours(FreeObjectLayer, true);
            // Drops marks of other kinds, as the note branch below drops page object marks, so
            // drawings and notation are not marked together.
            FMarked.UnmarkAllExceptKind(mkPageObject);
            FSubSelectMode = ssm_Global;
            for (TFreeDrawMainObject *d : drawings)
                FMarked.ToggleFreeObject(d, false);
            update();
            return true;
        }
    }
    // The canvas draws on this dc, and the metrics and the measurer use the canvas, so these
    // locals have to live until the last object is marked.
    TQorDC dc(nullptr, MeasureDotsPerInch);
    TScreen_Canvas canvas(&dc);
    TCanvasTextMetrics metrics(canvas);
    TBandSearchScope scope;
    scope.Song = FSong;
    scope.Globals = FLayout->GlobalGraficList.get();
    scope.Fonts = LineTextFontsOf(*FLayout->PrintSection, &metrics, ChordsInChordFont());
    scope.Zoom = FZoom;
    // Voices count from 1 but the list from 0: voice 1 reads bars[0]. With four entries, voice 0
    // or 5 gives null instead of reading outside the list.
    scope.DrawnVoice = [this](const TPageLineObject &line, const TPageLineTrackObject &staff,
                              int voice) -> const TQorList<TBarNoteObject> * {
        const TStaffVoiceBars bars = DrawnVoiceBars(line, staff);
        return voice >= 1 && voice <= int(bars.size()) ? bars[std::size_t(voice - 1)] : nullptr;
    };
    std::vector<TSymbolObject> found;
    const TLineBox box{band.left(), band.top(), band.right(), band.bottom()};
    // A page without lines skips the loop. Hits of successive lines gather in the same vector,
    // each search getting its line's index.
    for (int i = 0; page->Lines && i < page->Lines->Count(); ++i)
        CollectObjectsInRect(scope, box, *page->Lines->Items(i), i, found);
    if (found.empty())
        return false;
    SetLayerColours(0, true);
    FMarked.UnmarkKind(mkPageObject);
    TCanvasMarkMeasurer measurer(canvas);
    for (TSymbolObject &o : found)
        MarkFoundObject(o, measurer);
    // Once after the loop is enough, as the bounds are needed only when all marks are in place.
    FMarked.UpdateBounds();
    // Marked notes and symbols take the mark colour in the notation itself.
    RepaintPage();
    return true;
}

// The kind of hit in SubSelect decides which mark is made, and the texts are measured with the
// font they are drawn in.
void TScoreEditorBase::MarkFoundObject(TSymbolObject &found, TMarkBoxMeasurer &measurer)
{
    const TPrintSectionData &section = *FLayout->PrintSection;
    TSymbolMsgInfos &info = found.Info;
    const int32_t layout = LayoutIndex();
    // The name is passed separately because the drawn font can differ from the section's, while
    // size and style come from the font given.
    auto text = [&](uint8_t kind, const TSectionFont &font, const std::string &name) {
        FMarked.MarkTextObject(measurer, info, layout, FZoom, false, font.Size, font.Style, name, kind);
    };
    auto trackText = [&](uint8_t kind) {
        FMarked.MarkTextObject(measurer, info, layout, FZoom, false, TrackTextMarkSize, 0, section.MFonts, kind);
    };
    switch (found.SubSelect) {
    case ssm_Noten:
        // ToggleNoteMark can return null, so the flags are set only on a mark that exists.
        if (TMarkedNotenObj *mark = FMarked.ToggleNoteMark(info, false))
            mark->SetItemFlags(1);
        break;
    case ssm_Chord:
        // Only the name depends on the chord font setting; size and style remain those of
        // ChordFont.
        text(mkChord, section.ChordFont, ChordsInChordFont() ? std::string(ProgramChordFont) : section.MFonts);
        break;
    case ssm_Karaoke: {
        // Here the whole font is worked out from the karaoke and lyrics fonts, so its size and
        // style count too. The lyric case below takes just the name from DrawnVerseFont.
        const TSectionFont karaoke = DrawnKaraokeFont(section.KaraokeFont, section.LyricsFont);
        text(mkKaraoke, karaoke, karaoke.Name);
        break;
    }
    case ssm_Lyric: text(mkLyric, section.LyricsFont, DrawnVerseFont(section.LyricsFont).Name); break;
    case ssm_MacroSymbol: trackText(mkMacro); break;
    case ssm_TrackText: trackText(mkTrackText); break;
    case ssm_Symbol: FMarked.MarkSymbolObject(info, found.SubSelect, FZoom, false, mkSymbol); break;
    case ssm_TrackSymbol: FMarked.MarkSymbolObject(info, found.SubSelect, FZoom, false, mkTrackSymbol); break;
    case ssm_GlobalSymbol: FMarked.MarkSymbolObject(info, found.SubSelect, FZoom, false, mkGlobalSymbol); break;
    default:
        // Nothing marks it (a free text of a part): it must not look marked.
        SetObjectMarkedFlag(info.Obj, 0);
        break;
    }
}
