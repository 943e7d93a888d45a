// The properties of a marked staff text: its text and font in the text
// dialog, changed in place as one undo step.  The dialog's font choices
// become the defaults of the next free text, as when a text is placed.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "actions/PartTextActions.h"
#include "actions/ScoreSymbolActions.h"
#include "base/ProgramSettings.h"
#include "engraving/ScoreTexts.h"
#include "scoreeditor/ui/TGlobalSymbDlg.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TScoreData.h"
#include "song/TStrCounter.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

#include <QPlainTextEdit>

namespace {

constexpr int32_t TrackTextChangeText = 13303;

// A text without font codes is drawn in the default text font: the dialog
// offers the text tool's font for it.
void LoadStaffText(TGlobalSymbDlg &dialog, const std::string &text)
{
    const TFontText decoded = DecodeFontText(text);
    if (decoded.Plain.size() < text.size()) {
        dialog.LoadFontText(text);
        return;
    }
    dialog.OutText->setPlainText(QString::fromStdString(text));
    dialog.LoadFontSetting(ProgramSettings ? ReadTextToolFont(*ProgramSettings) : TFontSetting{}, true);
}

// The coded text the dialog gives on OK when it differs from the one it was
// loaded with.  An emptied text would leave an invisible object nobody can
// click again: it changes nothing.
bool AskStaffTextChange(QWidget *owner, std::string &codedText)
{
    TGlobalSymbDlg dialog(owner);
    LoadStaffText(dialog, codedText);
    // Compared in the dialog's own form, so that OK on an untouched plain
    // text does not turn it into a coded one.
    const std::string loaded = dialog.GetFontText();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StoreFontDefaults();
    const std::string typed = dialog.GetFontText();
    if (typed == loaded || dialog.OutText->toPlainText().isEmpty())
        return false;
    codedText = typed;
    return true;
}

} // namespace

bool TScoreEditorBase::EditMarkedTrackText()
{
    if (FMarked.Count() == 0 || FMarked.Items(0)->Kind != mkTrackText)
        return false;
    auto *mark = dynamic_cast<TMarkedStringObj *>(FMarked.Items(0));
    TStrCounter *event = mark ? mark->Info.Obj.Text.Get() : nullptr;
    if (!event || !FSong || !FLayout)
        return false;
    EndDrag();
    std::string text = event->Text;
    if (AskStaffTextChange(this, text)) {
        // The record keeps the text as it was; the change is made here.
        auto record = DoScoreLineTextEdit(*FSong, erLineTextChanged, EditLayoutIndex(), *event,
                                          FLayout->PrintTrackIndex(mark->Info.Track));
        if (record) {
            event->Text = text;
            mark->Info.Text = text;
            mark->EventKey = CaptureEventKey(mark->Info.Obj);
            if (TMarkBoxMeasurer *measurer = MarkMeasurer())
                TMarkedList::MeasureText(*mark, *measurer, LayoutIndex(), FZoom);
            FMarked.UpdateBounds();
            auto step = TUndoBasisObject::CreateStep(TrackTextChangeText);
            step->AddRecord(std::move(record));
            FSong->Modified = true;
            CommitUndo(std::move(step), true);
        }
    }
    RepaintPage();
    return true;
}
