// A free text placed on a staff with the text palette's free-text tool:
// the press shows a provisional text symbol where the text will stand, the
// release asks for the text and its font in the text dialog, and the text
// becomes a line text of the staff's track in one undo step.
// Cancel (or no text) leaves nothing behind.  A free track text style
// puts its coded text there without asking.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "actions/PartTextActions.h"
#include "actions/ScoreLists.h"
#include "actions/ScoreSymbolActions.h"
#include "base/CheckedMath.h"
#include "base/ProgramSettings.h"
#include "engraving/ScoreTexts.h"
#include "scoreeditor/ui/TGlobalSymbDlg.h"
#include "scorelayout/LineObjectBoxes.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TStrCounterColl.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

#include <QPlainTextEdit>

namespace {

constexpr int32_t FreeTextStepText = 13249, TrackTextStepText = 13247;
constexpr uint8_t TrackTextSymbolCode = 84;

} // namespace

void TScoreEditorBase::SelectFreeTextTool()
{
    FTextMode = stm_FreeTextMode;
    SetWorkMode(swm_InsertMode);
    FSubInsertMode = sum_FreeTextMode;
    FGraficSymbol = FreeTextSymbolCode;
}

void TScoreEditorBase::SelectFreeTrackText(const std::string &styleCode)
{
    FMacroToPlace.reset();
    SetEditLayer(1);
    FTextMode = stm_FreeTextMode;
    SetWorkMode(swm_InsertMode);
    FSubInsertMode = sum_FreeTrackText;
    FGraficSymbol = TrackTextSymbolCode;
    FTrackTextStyle = styleCode;
}

bool TScoreEditorBase::AskFreeText(std::string &codedText)
{
    TGlobalSymbDlg dialog(this);
    dialog.OutText->clear();
    dialog.LoadFontSetting(ProgramSettings ? ReadTextToolFont(*ProgramSettings) : TFontSetting{}, true);
    if (dialog.exec() != QDialog::Accepted || dialog.OutText->toPlainText().isEmpty())
        return false;
    dialog.StoreFontDefaults();
    codedText = dialog.GetFontText();
    return true;
}

bool TScoreEditorBase::FinishFreeTextInsert()
{
    const TGraficCharCounter *symbol = FEditRecord.Obj.Symbol.Get();
    TPart *part = FSong ? FSong->GetPart(FEditRecord.Track, FEditRecord.PartIndex) : nullptr;
    if (!symbol || !part || !part->Grafics || !FLayout)
        return false;
    // The provisional symbol only showed the place: the text takes it over.
    // Line texts count their ticks from the song's start, symbols from
    // their part's.
    // A small staff draws its texts' offsets shrunk: the text stores the
    // offset that draws it where the symbol stood.
    const int printIndex = FLayout->PrintTrackIndex(FEditRecord.Track);
    const TPrintTrackObject *print = PrintTrackAt(FLayout, printIndex);
    const int32_t pos = StaffTextPosOf(print, symbol->yPos);
    const std::unique_ptr<TStrCounter> text =
        TStrCounter::Create(CheckedAdd(part->PartStart, symbol->Tick), false, symbol->xDelta, pos, "");
    TSymbolMsgInfos placedAt = FEditRecord;
    placedAt.OffsetY = CheckedAdd(CheckedSub(placedAt.OffsetY, symbol->yPos), TruncToInt(pos * StaffTextScale(print)));
    const int index = part->Grafics->IndexOf(symbol);
    if (index >= 0)
        part->Grafics->DeleteAndFree(index);
    ResetEditRecord();
    RepaintPage();
    const bool styled = FSubInsertMode == sum_FreeTrackText;
    if (styled)
        text->Text = FTrackTextStyle;
    if (text->Text.empty() && (styled || !AskFreeText(text->Text)))
        return false;
    auto record = DoScoreLineTextEdit(*FSong, erLineTextInserted, EditLayoutIndex(), *text, printIndex);
    if (!record)
        return false;
    auto step = TUndoBasisObject::CreateStep(styled ? TrackTextStepText : FreeTextStepText);
    step->AddRecord(std::move(record));
    FSong->Modified = true;
    CommitUndo(std::move(step), true);
    MarkPlacedLineText(placedAt, *text, printIndex);
    return true;
}

void TScoreEditorBase::MarkPlacedLineText(const TSymbolMsgInfos &placedAt, const TStrCounter &text, int printIndex)
{
    const TPrintTrackObject *print = PrintTrackAt(FLayout, printIndex);
    if (!print || !print->FreeTrackTextList)
        return;
    const TStrCounterColl &list = *print->FreeTrackTextList;
    int found = -1;
    for (int i = 0; i < list.Count(); ++i)
        if (SameString(*list.Items(i), text))
            found = i;
    if (found < 0)
        return;
    // The text stands where the provisional symbol stood: its record (line,
    // staff and offsets) measures the mark.
    FEditRecord = placedAt;
    FEditRecord.Obj = TScoreObjRef{};
    FEditRecord.Obj.Text = TEventRef<TStrCounter>(list.Items(found));
    FEditRecord.Text = text.Text;
    FEditRecord.Tick = text.Tick;
    FEditRecord.Voice = found;
    FEditRecord.PartIndex = -1;
    FEditRecord.TextScale = StaffTextScale(print);
    FSubSelectMode = ssm_TrackText;
    MarkEditObject(true);
    RepaintPage();
}
