// The style maker's side dialogs and tools: the style instrument dialog,
// the tempo dialog and the preview's error log.
#include "styles/ui/TStyleMakerDlg.h"

#include "controls/C2_CaptionControls.h"
#include "shell/TTempoDlg.h"
#include "styles/ui/TStyleInstrumentDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>

namespace {

// The tempo dialog opens below and left of the tempo button.
constexpr int TempoDialogOffset = 40;
constexpr int TempoDialogWidth = 270;

} // namespace

void TStyleMakerDlg::EditStyleInstruments()
{
    Stop();
    // The style is put in anew after the dialog: what the part holds of the
    // shown pattern goes into it first, or the edits since it was chosen
    // would be lost.
    if (FModel.PartHoldsPattern())
        FModel.StorePartInPattern();
    const int patternRow = FModel.PatternRow();
    TStyleInstrumentDlg dlg(this);
    dlg.SetStyle(FModel.Style(), TStyleInstrumentDlg::MakerMode);
    if (dlg.exec() != QDialog::Accepted)
        return;
    dlg.TakeOver(FModel.Style());
    FModel.ReloadOwnStyle();
    SetUndoButtons(false, false);
    FillInstrumentList();
    if (patternRow > 0 && patternRow < PatternList->count())
        ChoosePattern(patternRow);
    MarkModified();
}

void TStyleMakerDlg::ChooseTempo()
{
    TTempoDlg dlg(this);
    dlg.ModalUse = 1;
    dlg.MetronomCheck->hide();
    dlg.SetTempo(FPreviewTempo);
    const QPoint at = TempoBttn->mapToGlobal(QPoint(0, 0));
    dlg.move(at.x() - TempoDialogOffset, at.y() + TempoDialogOffset);
    dlg.setFixedWidth(TempoDialogWidth);
    if (dlg.exec() == QDialog::Accepted)
        SetTempo(dlg.GetTempo(), true);
}

void TStyleMakerDlg::CopyErrorLog()
{
    const std::vector<std::string> lines = FPreview->TakeErrorLog();
    if (lines.empty())
        return;
    QString text;
    for (const std::string &line : lines)
        text += QString::fromStdString(line) + QLatin1Char('\n');
    QApplication::clipboard()->setText(text);
}
