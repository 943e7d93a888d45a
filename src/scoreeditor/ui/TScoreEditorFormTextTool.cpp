// The score window's lyrics tool: one tool at a time, opened by the text
// palette, closed by its own button through a posted event (the tool goes
// while its click is still under way), its text and place kept for the
// next opening.  Its buttons' messages arrive here: take the text, step
// back one syllable through the host's undo, save the text, choose a font.

#include "scoreeditor/ui/TScoreEditorForm.h"

#include "base/FileFailure.h"
#include "base/FileIO.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "base/ui/FileDialogs.h"
#include "controls/FileFailureBox.h"
#include "controls/TQORMessageDlg.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scoreeditor/ui/TScoreTextToolDlg.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

// Drives the lyrics tool window from palette button to closing. TextPaletteOpensTool works out a
// place, OpenTextTool creates or reuses the window, and ConfigureTextToolFor then fits it to the
// chosen text kind. From there the window's messages reach TextToolCommand, which hands them to
// the methods that work on the active view, the layout's fonts or a text file. FTextTool is the
// shared state: it is null while no tool exists, so the methods test it before use, and
// CloseTextTool resets it. The undo button and the selected syllable are refreshed from the active
// view as syllables come and go.
QString ScoreEditorFormTextToolLang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

constexpr int ScoreEditorFormTextToolInfoCaption = 12150;
constexpr int NotAvailableText = 12224;
constexpr int ScoreEditorFormTextToolMessageOk = 0;
constexpr int FileText = 5662, LyricsText = 5663;
// Text palette buttons: karaoke, lyrics 1-5, free text, chords.
constexpr int KaraokeButton = 1, LastLyricsButton = 6, FreeTextTool = 7, ChordsButton = 8;
// Stands for "no place stored" when both coordinates hold it.
constexpr int AtMouse = -1;

TConfigFile *ScoreEditorFormTextToolSettings() { return ProgramSettings.get(); }

} // namespace

bool TScoreEditorForm::event(QEvent *e)
{
    if (e->type() == TScoreTextToolDlg::CloseEvent) {
        CloseTextTool();
        if (ActiveView())
            ActiveView()->SetTextMode(stm_KaraokeMode, {});
        return true;
    }
    return QWidget::event(e);
}

// Buttons 1 to 6 and 8 open the tool; 7 (free text) and anything outside 1 to 8, such as 0 or 9,
// are ignored.
void TScoreEditorForm::TextPaletteOpensTool(int button)
{
    if (button == FreeTextTool || button < KaraokeButton || button > ChordsButton)
        return;
    TConfigFile *settings = ScoreEditorFormTextToolSettings();
    TConfigWindow *place = settings ? settings->GetWindow(Setting::TextToolPlacement, AtMouse, AtMouse, 0, 0, false)
                                    : nullptr;
    // Both coordinates must be -1 to mean "at the mouse". A stored place of -1, 200 is still used
    // as a real position.
    const bool atMouse = !place || (place->Left == AtMouse && place->Top == AtMouse);
    // Opening comes first because ConfigureTextToolFor does nothing while FTextTool is null.
    OpenTextTool(atMouse ? QCursor::pos() : QPoint(place->Left, place->Top));
    ConfigureTextToolFor(button);
}

// A tool that is already open is kept: it gets the current section again, moves to the new place
// and is shown.
void TScoreEditorForm::OpenTextTool(QPoint screenPos)
{
    if (!ActiveView())
        return;
    // A text edited in place is left as it was: the tool takes the typing.
    ActiveView()->CloseInPlaceEdit(false);
    setFocus();
    // The connection is made only together with a new tool. Connecting on every opening would run
    // each command several times per click.
    if (!FTextTool) {
        FTextTool = new TScoreTextToolDlg(this);
        TConfigFile *settings = ScoreEditorFormTextToolSettings();
        // Stored or default, the splitter value is forced into the dialog's limits, so an
        // out-of-range setting lands on the nearest limit.
        FTextTool->SetSplitter(std::clamp(
            settings ? GetSetting(*settings, Setting::TextToolSplitter) : Setting::TextToolSplitter.Default,
            TScoreTextToolDlg::SplitterMin, TScoreTextToolDlg::SplitterMax));
        connect(FTextTool, &TToolFormBaseDlg::OnBttnMessage, this,
                [this](TToolFormBaseDlg *, int, int code) { TextToolCommand(code); });
    }
    const TScoreData *layout = ActiveLayout();
    FTextTool->SetTextToolSection(layout ? layout->PrintSection.get() : nullptr);
    // At the mouse near the screen's edge the whole tool stays on it.
    const QScreen *screen = QGuiApplication::screenAt(screenPos);
    // screenAt gives null for a point on no screen, for instance a stored place on a monitor that
    // is no longer attached.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        // On a screen spanning 0 to 1919 a tool 400 wide asked for at 1800 moves to 1519. The
        // inner max keeps the upper limit from falling below the lower one, which std::clamp does
        // not allow; a tool wider than the screen therefore starts at its left edge.
        screenPos.setX(std::clamp(screenPos.x(), room.left(), std::max(room.left(), room.right() - FTextTool->width())));
        screenPos.setY(std::clamp(screenPos.y(), room.top(), std::max(room.top(), room.bottom() - FTextTool->height())));
    }
    FTextTool->move(screenPos);
    FTextTool->show();
}

void TScoreEditorForm::ConfigureTextToolFor(int button)
{
    const TScoreData *layout = ActiveLayout();
    if (!FTextTool || !layout || !layout->PrintSection)
        return;
    const TPrintSectionData &section = *layout->PrintSection;
    // The order of the tests matters: karaoke (1) is taken out first, so "up to LastLyricsButton"
    // means 2 to 6, and button - 1 turns these into "Lyrics 1" to "Lyrics 5".
    if (button == KaraokeButton)
        FTextTool->ConfigureTextTool(QStringLiteral("KaraokeText"), section.KaraokeFont.Name, &section,
                                     TScoreTextToolDlg::tkKaraoke);
    else if (button <= LastLyricsButton)
        FTextTool->ConfigureTextTool(QStringLiteral("Lyrics %1").arg(button - 1), section.LyricsFont.Name, &section,
                                     TScoreTextToolDlg::tkLyrics);
    else if (button == ChordsButton)
        FTextTool->ConfigureTextTool(QStringLiteral("Chords"), section.ChordFont.Name, &section,
                                     TScoreTextToolDlg::tkChords);
    FTextTool->AutoInsertBtn->setEnabled(button != ChordsButton);
    FTextTool->ShowTextOf(button);
}

// Does nothing for a tool not flagged as shown. SaveText clears that flag around its file dialog,
// so a close arriving meanwhile cannot delete the tool SaveText goes on using.
void TScoreEditorForm::CloseTextTool()
{
    if (!FTextTool || !FTextTool->Shown())
        return;
    // Text and position are read from the window, so both must be stored before the delete.
    FTextTool->KeepText();
    if (TConfigFile *settings = ScoreEditorFormTextToolSettings())
        settings->SetWindow(Setting::TextToolPlacement, FTextTool->x(), FTextTool->y(), 0, 0, false);
    delete FTextTool;
    FTextTool = nullptr;
}

void TScoreEditorForm::TextToolCommand(int code)
{
    if (!FTextTool || !ActiveView())
        return;
    switch (code) {
    case TScoreTextToolDlg::tmTake: TakeText(); break;
    case TScoreTextToolDlg::tmUndo: UndoSyllable(); break;
    case TScoreTextToolDlg::tmLoad:
        ShowMessageBoxIds(this, ScoreEditorFormTextToolInfoCaption, NotAvailableText, ScoreEditorFormTextToolMessageOk);
        break;
    case TScoreTextToolDlg::tmSave: SaveText(); break;
    case TScoreTextToolDlg::tmClose: CloseTextTool(); break;
    // The four font codes share one handler because ApplyTextToolFont reads name and size from the
    // tool, not from the code.
    case TScoreTextToolDlg::tmStandardFont:
    case TScoreTextToolDlg::tmHarmonicaFont:
    case TScoreTextToolDlg::tmOrdelFont:
    case TScoreTextToolDlg::tmChordFont: ApplyTextToolFont(); break;
    default: break;
    }
}

void TScoreEditorForm::TakeText()
{
    if (!ActiveView() || !FTextTool)
        return;
    // The mode changes before the check for an empty memo, so taking an empty text still leaves
    // the view in text mode.
    if (ActiveView()->ScreenWorkMode() != swm_TextMode) {
        ChangeMode();
        ActiveView()->SetWorkMode(swm_TextMode);
    }
    if (FTextTool->TextMemo->document()->isEmpty())
        return;
    ActiveView()->SetLyricText(FTextTool->TakeableText().toStdString(), FTextTool->StartPosition());
    FTextTool->UndoLyricsBtn->setEnabled(ActiveView()->HasPreviousSyllable());
    SelectCurrentSyllable();
}

void TScoreEditorForm::SelectCurrentSyllable()
{
    if (!ActiveView() || !FTextTool)
        return;
    // A start of -1 means there is no current syllable; the tool's selection then stays as it is.
    int32_t start = -1, length = 0;
    ActiveView()->GetSyllablePos(start, length);
    if (start != -1)
        FTextTool->SelectSyllable(start, length);
}

void TScoreEditorForm::SyllablePlaced()
{
    if (!FTextTool)
        return;
    FTextTool->UndoLyricsBtn->setEnabled(true);
    SelectCurrentSyllable();
}

void TScoreEditorForm::UndoSyllable()
{
    if (!ActiveView())
        return;
    // The syllable list and the song's undo list go back together: the
    // host's undo takes out the syllable placed last.
    if (!ActiveView()->PreviousSyllable().empty()) {
        // Runs only when the view gave back a syllable. Otherwise the host's undo would take back
        // some unrelated edit.
        FHost.Undo();
        SelectCurrentSyllable();
    }
    if (FTextTool)
        FTextTool->UndoLyricsBtn->setEnabled(ActiveView()->HasPreviousSyllable());
}

void TScoreEditorForm::SaveText()
{
    if (!FTextTool)
        return;
    TConfigFile *settings = ScoreEditorFormTextToolSettings();
    const QString folder =
        QString::fromStdString(settings ? settings->GetString(Setting::LastFolder, DocumentsFolder) : DocumentsFolder);
    QString file;
    int filter = 1;
    // The tool is out of the way while the file dialog runs and comes back before the result is
    // tested, so it returns after a cancel too.
    FTextTool->SetShown(false);
    FTextTool->hide();
    const bool chosen = RunFileDialog(
        this, QStringLiteral("TXT"),
        QStringLiteral("Text-") + ScoreEditorFormTextToolLang(FileText) + QStringLiteral(" (*.txt)|*.TXT"), folder,
        QString::fromStdString(SaveDialogTitle) + QStringLiteral(" - ") + ScoreEditorFormTextToolLang(LyricsText), file,
        filter, false, false, true, false);
    FTextTool->SetShown(true);
    FTextTool->show();
    if (!chosen)
        return;
    // One line break is added to the memo's text: "la la" is written as 6 bytes, and an empty memo
    // as a single line break.
    const std::string text = FTextTool->TextMemo->toPlainText().toStdString() + "\n";
    try {
        WriteFileAtomically(file.toStdString(), reinterpret_cast<const uint8_t *>(text.data()), text.size());
    } catch (const EQorError &error) {
        ShowFileFailure(this, ffSaveFile, file.toStdString(), error);
    }
}

void TScoreEditorForm::ApplyTextToolFont()
{
    TScoreData *layout = ActiveLayout();
    if (!FTextTool || !layout || !layout->PrintSection)
        return;
    TPrintSectionData &section = *layout->PrintSection;
    const TSubTextMode mode = ActiveView()->CurrentTextMode();
    // The five lyric modes share LyricsFont, so a font chosen for one verse changes them all. The
    // range test relies on the lyric modes being consecutive in the enum. Modes without a section
    // font, such as free text, end at the null test below.
    TSectionFont *font = mode == stm_ChordsMode    ? &section.ChordFont
                         : mode == stm_KaraokeMode ? &section.KaraokeFont
                         : mode >= stm_Lyric_1_Mode && mode <= stm_Lyric_5_Mode ? &section.LyricsFont
                                                                                : nullptr;
    if (!font)
        return;
    const std::string &name = FTextTool->GetTextToolFontName();
    const int size = FTextTool->GetTextToolFontSize();
    // Choosing the font already in use neither marks the song as modified nor lays the line out
    // again.
    if (font->Name != name || font->Size != size) {
        font->Name = name;
        font->Size = size;
        if (FSong)
            FSong->Modified = true;
        ActiveView()->RelayoutLine(true);
    }
    // The tool of the current text kind again, with the font's flavour.
    ActiveView()->SetTextMode(mode, {});
}
