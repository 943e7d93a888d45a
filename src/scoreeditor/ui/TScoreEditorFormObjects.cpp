// The score window's side of the page objects: the graphic palette that
// chooses the page view's drawing tools, the object menu over marked page
// objects, the hidden-bars menu at a marker and the bar menu's entries the
// view decides on.  The view carries every operation out.

#include "scoreeditor/ui/TScoreEditorForm.h"

#include "base/CheckedMath.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/FileDialogs.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TGitiLibrary.h"
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/ui/TGitiDlg.h"
#include "sequencer/TEventDlg.h"
#include "song/TPart.h"
#include "song/TStrCounter.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

#include <QFileInfo>
#include <QMenu>

namespace {

QString ScoreEditorFormObjectsLang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

// Starts at 1 to match the palette's button numbers. gbSelect has no case in GraphicButton, as the
// select tool is already armed there before the switch.
enum TGraphicButton : int { gbTextBox = 1, gbBox, gbPicture, gbGuitarChord, gbPianoChord, gbSelect };

constexpr int ShowHiddenBarText = 5646;
constexpr int ShowCountHiddenText = 5650;
constexpr int ShowCountText = 5651;
constexpr int RemoveLineBreakText = 5648;
constexpr int PropertiesText = 5642;
constexpr int FrontText = 5652;
constexpr int BackText = 5653;
constexpr int ScoreEditorFormObjectsDeleteText = 5654;
// A marker after the layout's end offers every fixed count.
constexpr int AfterEndCount = 33;
// Must stay in rising order, since the menu lists the counts as they stand here. AfterEndCount has
// to be larger than the last one.
constexpr int FixedCounts[] = {4, 8, 16, 32};

const char *const PictureFilter = "Meta-File|*.EMF|Bitmap|*.BMP|Jpg|*.JPG";
// Positions in PictureFilter counted from 1 by pairs of name and pattern, so a change to the order
// of the filter text changes these as well.
constexpr int BitmapFilter = 2, MetafileFilter = 1;

// A language text with its "xxx" standing for the number.
QString WithCount(int textId, int count)
{
    // simplified() also trims the ends and folds runs of spaces into one, so the text's own
    // padding around the number does not show in the menu.
    return ScoreEditorFormObjectsLang(textId).replace(QStringLiteral("xxx"), QString::number(count)).simplified();
}

// Null when no settings are loaded, so callers test it and fall back to their defaults.
TConfigFile *Settings() { return ProgramSettings.get(); }

// A picture file chosen in the open dialog, its folder kept in the setting.
std::string ChoosePicture(QWidget *owner, const TTextSetting &folderSetting, const std::string &defaultFolder,
                          const QString &defaultExt, int filterIndex)
{
    TConfigFile *settings = Settings();
    std::string folder = settings ? GetSetting(*settings, folderSetting) : std::string();
    // An empty setting counts as none, so the first use opens in the default folder.
    if (folder.empty())
        folder = defaultFolder;
    QString file;
    if (!RunFileDialog(owner, defaultExt, QLatin1String(PictureFilter), QString::fromStdString(folder), QString(), file,
                       filterIndex, true, false, true, true))
        return {};
    // absolutePath() has no slash at its end, so one is added: choosing /a/b/c.bmp stores /a/b/. A
    // cancelled dialog returns earlier and leaves the setting as it was.
    if (settings)
        settings->SetString(folderSetting.Id, QFileInfo(file).absolutePath().toStdString() + "/");
    return file.toStdString();
}

} // namespace

// Builds the menu's contents as plain data, which FillHiddenBarsMenu turns into actions. The Count
// of an entry is either a number of bars or one of the special codes for the break and for all
// bars.
std::vector<TScoreEditorForm::THiddenBarsEntry> TScoreEditorForm::HiddenBarsEntries(int count, int kind)
{
    std::vector<THiddenBarsEntry> entries;
    // At a line break there are no bars to bring back, so removing the break is the sole entry.
    if (kind == hmBreak) {
        entries.push_back({HiddenBreakEntry, ScoreEditorFormObjectsLang(RemoveLineBreakText)});
        return entries;
    }
    // Before the first bar or between two bars the real count applies, and the entry for all comes
    // first. After the end there is no such entry, and the count is replaced so that 4, 8, 16 and
    // 32 all pass the test below.
    if (kind == hmBeforeFirst || kind == hmBetween)
        entries.push_back({HiddenAllEntry, count == 1 ? ScoreEditorFormObjectsLang(ShowHiddenBarText)
                                                      : WithCount(ShowCountHiddenText, count)});
    else
        count = AfterEndCount;
    // The test is strict because an equal count would repeat the entry for all. Ten hidden bars
    // offer all, 4 and 8; eight offer all and 4.
    for (int n : FixedCounts)
        if (n < count)
            entries.push_back({n, WithCount(ShowCountText, n)});
    return entries;
}

// ---- the graphic palette ------------------------------------------------------------

std::string TScoreEditorForm::ChooseGuitarChord()
{
    TGitiDlg chooser(this);
    TConfigFile *settings = Settings();
    chooser.OpenLibrary(GuitarChordLibraryPath(settings ? GetSetting(*settings, Setting::GuitarChordLibrary)
                                                        : std::string()));
    if (chooser.exec() != QDialog::Accepted)
        return {};
    // Name and code travel in one string, split by a backslash. A cancelled dialog gives an empty
    // string.
    return chooser.GetSelectedChordName() + "\\" + chooser.GetSelectedChordCode();
}

void TScoreEditorForm::GraphicButton(int button)
{
    // Comes before the test for a page view, so margin mode ends and the note mode button is set
    // in either case.
    SetNoteModeTool();
    if (!FPageView)
        return;
    // Armed first as the fallback: if the user cancels a picture dialog, this tool stays in force
    // instead of the one used before.
    FPageView->SelectFreeObjectSelectTool();
    switch (button) {
    case gbTextBox: FPageView->SelectTextBoxTool(); break;
    case gbBox: FPageView->SelectBoxTool(); break;
    case gbPicture:
        if (const std::string file =
                ChoosePicture(this, Setting::PictureFolder, DocumentsFolder, QStringLiteral("BMP"), BitmapFilter);
            !file.empty())
            FPageView->SelectPictureTool(file);
        break;
    case gbGuitarChord: FPageView->SelectChordDiagramTool(ChooseGuitarChord()); break;
    case gbPianoChord:
        if (const std::string file = ChoosePicture(this, Setting::PianoChordFolder, DocumentsFolder + "PianoChords/",
                                                   QStringLiteral("EMF"), MetafileFilter);
            !file.empty())
            FPageView->SelectInstrumentPictureTool(file);
        break;
    default: break;
    }
    FPageView->UpdateCursor(false);
}

// ---- the object menu and the hidden-bars menu ---------------------------------------

void TScoreEditorForm::BuildObjectMenu()
{
    FObjectMenu = new QMenu(this);
    FObjectMenu->setObjectName(QStringLiteral("EigenschaftenPopup"));
    auto add = [this](const char *name, int textId, auto handler) {
        QAction *item = FObjectMenu->addAction(ScoreEditorFormObjectsLang(textId));
        // ShowObjectMenu finds the actions by these names and uses the result without a test, so
        // the names must be the same in both places.
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, handler);
    };
    // The sign gives the direction, 1 to the front and -1 to the back. These handlers use
    // FPageView untested and rely on ShowObjectMenu, which does not open the menu without one.
    add("NachvornMenu", FrontText, [this] { FPageView->ShiftMarkedObjectsInOrder(1); });
    add("NachhintenMenu", BackText, [this] { FPageView->ShiftMarkedObjectsInOrder(-1); });
    add("DeleteMenu", ScoreEditorFormObjectsDeleteText, [this] {
        FPageView->DeleteMarked();
        FLeftTool->update();
    });
    FObjectMenu->addSeparator();
    add("EigenschaftenMenu", PropertiesText, [this] { FPageView->EditMarkedObjectProperties(); });
    // Stays empty here; FillHiddenBarsMenu fills it anew each time it is shown.
    FHiddenBarsMenu = new QMenu(this);
    FHiddenBarsMenu->setObjectName(QStringLiteral("HidePickPopupMenu"));
}

// Only enables or disables the entries that BuildObjectMenu made, so that has to run first.
void TScoreEditorForm::ShowObjectMenu(QPoint globalPos, const TObjectMenuState &state)
{
    if (!FPageView)
        return;
    for (const char *name : {"NachvornMenu", "NachhintenMenu"})
        FObjectMenu->findChild<QAction *>(QLatin1String(name))->setEnabled(state.Order);
    FObjectMenu->findChild<QAction *>(QStringLiteral("DeleteMenu"))->setEnabled(state.Delete);
    FObjectMenu->findChild<QAction *>(QStringLiteral("EigenschaftenMenu"))->setEnabled(state.Properties);
    FObjectMenu->popup(globalPos);
}

// ---- the properties of a chord symbol or syllable -----------------------------------

bool TScoreEditorForm::EditTextEventProperties(TTapeSong &song, const TMarkedStringObj &mark)
{
    // The method returns false when the mark is no text event or the dialog is cancelled. An
    // accepted dialog gives true, even if nothing was changed.
    const TStrCounter *event = mark.Info.Obj.Text.Get();
    // The range test relies on the order of the mark kinds: those from mkChord to mkKaraoke are
    // the ones taken here.
    if (!FPageView || !event || mark.Kind < mkChord || mark.Kind > mkKaraoke)
        return false;
    // Lyrics count their ticks from their part.
    const TPart *part = mark.Kind == mkLyric ? song.GetPart(mark.Info.Track, mark.Info.PartIndex) : nullptr;
    if (mark.Kind == mkLyric && !part)
        return false;
    // The dialog works in ticks from the song's start. A lyric at tick 480 of a part that starts
    // at 3840 is shown at 4320, while chords and karaoke add 0.
    const int32_t oldTick = CheckedAdd(event->Tick, part ? part->PartStart : 0);
    // A lyric's verse code is not the user's to edit: it is shown without
    // and put back after.
    std::string shown = event->Text;
    if (mark.Kind == mkLyric)
        TakeVerseSuffix(shown, true);
    // What TakeVerseSuffix cut off is the tail past the shortened text's length. For the other
    // kinds nothing was cut, so the suffix is empty and adding it later changes nothing.
    const std::string verseSuffix = event->Text.substr(shown.size());
    TEventDlg dialog(this);
    const TEventDlgScope scope(dialog);
    // The latest tick the dialog is given, reckoned as whole notes: 10 bars with a whole note of
    // 3840 ticks give 38400. The checked product guards against overflow in a very long song.
    const int32_t maxTick = CheckedMul<int32_t>(song.BarCount, TickerResolution().Whole);
    if (mark.Kind == mkChord)
        dialog.SetupChord(song.TaktArtList.get(), 0, maxTick, oldTick, event->Text);
    else
        dialog.SetupLyric(song.TaktArtList.get(), 0, maxTick, oldTick, shown);
    if (const QWidget *main = window())
        dialog.move(main->geometry().center() - dialog.rect().center());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Set beforehand, so the event keeps its tick if the dialog leaves this untouched.
    int32_t newTick = oldTick;
    std::string text;
    if (mark.Kind == mkChord)
        dialog.GetChord(newTick, text);
    else
        dialog.GetText(newTick, text);
    text += verseSuffix;
    // The dialog ran its own event loop: the event is looked up again.
    event = mark.Info.Obj.Text.Get();
    // An event that vanished while the dialog was open, or one left as it was, adds no undo step.
    if (!event || (text == event->Text && newTick == oldTick))
        return true;
    // Copied out because mark is a reference to a mark that UnmarkAll may remove; after that call
    // only these copies are used.
    const uint8_t kind = mark.Kind;
    const int partIndex = mark.Info.PartIndex, track = mark.Info.Track;
    // The mark points at the event the change replaces: it goes first.
    FPageView->UnmarkAll(false);
    FPageView->CommitUndo(
        TScoreEditorBase::ChangeTextEventOf(song, kind, oldTick, text, newTick, partIndex, track, *event), true);
    return true;
}

void TScoreEditorForm::FillHiddenBarsMenu(int count, int kind)
{
    // Clearing deletes the menu's own actions and their connections, so no handler with an old
    // count survives.
    FHiddenBarsMenu->clear();
    for (const THiddenBarsEntry &e : HiddenBarsEntries(count, kind)) {
        QAction *item = FHiddenBarsMenu->addAction(e.Text);
        // The handler must hold the number itself. The entry belongs to a list that is gone once
        // this loop ends, long before the user clicks.
        const int n = e.Count;
        // The number becomes part of the name, so the entry for 8 bars is HidePickShow_8_Bars.
        item->setObjectName(n == HiddenBreakEntry ? QStringLiteral("HidePickDeleteLineFeed")
                            : n == HiddenAllEntry ? QStringLiteral("HidePickShowAllBars")
                                                  : QStringLiteral("HidePickShow_%1_Bars").arg(n));
        connect(item, &QAction::triggered, this, [this, n] {
            if (!FPageView)
                return;
            // The code for all bars is passed to ShowHiddenBars like a count; only the break needs
            // a call of its own.
            if (n == HiddenBreakEntry)
                FPageView->DeleteBreakAtBar();
            else
                FPageView->ShowHiddenBars(n);
        });
    }
}

void TScoreEditorForm::ShowHiddenBarsMenu(QPoint globalPos, int count, int kind)
{
    if (!FPageView)
        return;
    FillHiddenBarsMenu(count, kind);
    FHiddenBarsMenu->popup(globalPos);
}

// False tells the caller that no menu was opened, because there is no page view, or because no
// bars are selected and there are none to show.
bool TScoreEditorForm::ShowBarMenu(QPoint globalPos, const TBarMenuState &state)
{
    if (!FPageView)
        return false;
    const bool selected = UpdateBarMenu();
    if (!selected && !state.ShowBars)
        return false;
    auto entry = [this](const char *name) { return FBarMenu->findChild<QAction *>(QLatin1String(name)); };
    entry("Takteeinblenden")->setEnabled(state.ShowBars);
    // Hiding needs a selection as well as the view's consent, while the other entries depend on
    // the view's state alone.
    entry("Takteausblenden")->setEnabled(state.HideBars && selected);
    entry("Linienumbrucheinfgen")->setEnabled(state.InsertBreak);
    entry("Linienumbruchaufheben")->setEnabled(state.DeleteBreak);
    FBarMenu->popup(globalPos);
    return true;
}
