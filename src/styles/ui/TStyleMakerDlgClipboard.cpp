// The style maker's bar clipboard: the pattern's bar into the program's
// part clipboard and a clipboard bar of the pattern's length back in.

#include "styles/ui/TStyleMakerDlg.h"

#include "base/LanguageTexts.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "shell/TBarCommands.h"
#include "shell/TTapeForm.h"
#include "song/ProgramGlobals.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"

#include <QCursor>
#include <QMenu>
#include <QPushButton>

#include <cmath>

namespace {

// Overwrite: the bar is cleared before the clip goes in.
constexpr int PasteOverwrite = 1;

TPartClip *PartClipboard() { return ProgramGlobals().PartClipboard.get(); }

QString Lang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

} // namespace

// Reads the bar from the pattern's own lists, not from the part on screen, so the part is stored
// into the pattern first. The old clip is emptied only once both a pattern and a clipboard exist.
void TStyleMakerDlg::CopyBarIntoClipboard()
{
    TPattern *pattern = FModel.EditedPattern();
    TPartClip *clip = PartClipboard();
    if (!pattern || !clip)
        return;
    FModel.StorePartInPattern();
    clip->Clear();
    const int32_t length = FModel.PatternLength();
    pattern->Notes->CopyNotesRangeTo(0, length, *clip->Notes);
    // One entry per status byte value, 0 to 255. Without a settings store all entries stay 0, so
    // no status is marked as wanted.
    std::array<uint8_t, 256> filter{};
    if (FStore) {
        const TBoolArray256 wanted = FStore->GetBoolArray(Setting::PartCopyStatusTable, TBoolArray256{});
        for (std::size_t i = 0; i < filter.size(); ++i)
            filter[i] = wanted[i] ? 1 : 0;
    }
    if (pattern->Controllers)
        pattern->Controllers->CopyRangeByStatusTo(0, length, filter, *clip->Ctrls);
    // Length and resolution go with the clip because ClipboardFits and InsertBarFromClipboard need
    // both to judge and rescale it.
    clip->Length = length;
    clip->Resolution = StyleMakerTicksPerQuarter;
}

bool TStyleMakerDlg::ClipboardFits() const
{
    const TPartClip *clip = PartClipboard();
    if (!clip || !FModel.EditedPattern() || clip->Length <= 0)
        return false;
    if (clip->Length == FModel.PatternLength())
        return true;
    // The lengths differ here, so only a different resolution can still make the clip fit. The
    // check for zero also protects the division below.
    if (clip->Resolution <= 0 || clip->Resolution == StyleMakerTicksPerQuarter)
        return false;
    // A clip of 1920 ticks at resolution 480 is 4 quarters long, so it fits a pattern of 4 times
    // StyleMakerTicksPerQuarter.
    const auto scaled = std::lround(double(clip->Length) / clip->Resolution * StyleMakerTicksPerQuarter);
    return scaled == FModel.PatternLength();
}

void TStyleMakerDlg::InsertBarFromClipboard()
{
    TPartClip *clip = PartClipboard();
    if (!ClipboardFits() || !FTape)
        return;
    if (clip->Resolution != StyleMakerTicksPerQuarter)
        clip->ScaleToResolution(StyleMakerTicksPerQuarter);
    TPartClipPaste where;
    where.TrackNr = FModel.EditedTrack();
    where.Part = FModel.EditedPart();
    where.Mode = PasteOverwrite;
    where.Bar = 1;
    where.Repeats = 1;
    // The paste changes the part in the working song. Storing the part afterwards brings the
    // pattern into line before the editor is refreshed.
    FTape->PastePartClip(&FModel.Song(), *clip, where);
    FModel.StorePartInPattern();
    MarkModified();
    RefreshEditor();
}

void TStyleMakerDlg::ShowGridMenu()
{
    if (!FModel.EditedPattern())
        return;
    FModel.StorePartInPattern();
    QMenu menu(this);
    menu.addAction(Lang(9362), this, [this] { CopyBarIntoClipboard(); });
    QAction *insert = menu.addAction(Lang(9363), this, [this] { InsertBarFromClipboard(); });
    // Only a bar of this style's length goes in, and only as an undo step.
    insert->setEnabled(ClipboardFits() && FTape);
    menu.exec(QCursor::pos());
}
