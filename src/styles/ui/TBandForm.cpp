/*
 * Builds the band window: a left column of style, transposition, form, loop and page controls
 * beside the chord sheet editor, which reports back to the form as its host. The chosen style is
 * loaded from its file into ProgramGlobals().CurrentBandStyle, and generating, the instrument
 * dialog and the style maker take it from there. Generate compares the meters, may change the
 * song's meter and then asks the tape to regenerate; Regenerate makes the arrangement and hands
 * over the undo step. FMeterStep carries a meter change from the one to the other, so that both
 * can be undone together. The user's choices are kept as program settings, and RefreshEditor
 * brings the style lists back in line with them.
 */
#include "styles/ui/TBandForm.h"

#include "actions/GlobalActions.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TStyleDir.h"
#include "base/TextMarks.h"
#include "controls/TQORMessageDlg.h"
#include "shell/TTapeForm.h"
#include "shell/TapeHost.h"
#include "song/ProgramGlobals.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"
#include "styles/BandBarCommands.h"
#include "styles/BandFormRules.h"
#include "styles/BandGenerationUndo.h"
#include "styles/BandStyleFile.h"
#include "styles/ChordSheetMeter.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandClip.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"
#include "styles/ui/BandTexts.h"
#include "styles/ui/StyleMaker.h"
#include "styles/ui/TBandEditForm.h"
#include "styles/ui/TBandToolDlg.h"
#include "styles/ui/TDeleteInsertBandBarsDlg.h"
#include "styles/ui/TStyleInstrumentDlg.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

// The left column's halves: the style lists at least 103 pixels wide,
// wider (up to 170) where their names need it, and the buttons 104.
constexpr int HalfWidth = 103;
constexpr int MaxHalfWidth = 170;
constexpr int HalfGap = 3;
constexpr int RightWidth = 104;
// Room besides the text: a combo box's arrow, a list's scroll bar and
// padding, a button's frame.
constexpr int ComboRoom = 30, ListRoom = 32, ButtonRoom = 16;
constexpr int RowHeight = 22;
constexpr int LoopSpinMax = 98;
// The form buttons have the ids 0 to 3 for A, B, A-B and A-B-A, and the id itself is what the
// settings store. Reordering the buttons would give stored values another meaning.
constexpr int FormABA = 3;

constexpr int CaptionText = 5410, GenerateText = 5411, InstrumentsText = 5412;
constexpr int PageText = 5454, TransposeText = 5455;
constexpr int LoopText = 16206, StyleMakerText = 16207;
constexpr int CaptionNotice = 12151, TextNoStyle = 5414;
constexpr int CaptionInfo = 12150, TextMixedMeter = 5457, TextChordsWithoutBeat = 16202, TextStyleUnreadable = 12249;
constexpr int BandFormCaptionQuestion = 12152, TextUseStyleMeter = 5413, BandFormTextAppendBars = 5415;
constexpr int CaptionEditRefused = 12166, TextOtherResolution = 12247;
constexpr int BandQuestionBox = 3;

// Without program settings a read gives the setting's default and a write is dropped, so the
// callers need no check of their own.
int32_t ReadInt(const TIntSetting &s) { return ProgramSettings ? GetSetting(*ProgramSettings, s) : s.Default; }
void WriteInt(const TIntSetting &s, int32_t value)
{
    if (ProgramSettings)
        ProgramSettings->SetInteger(s.Id, value);
}

// The engine is held by a shared pointer, so copies of the returned function go on in one sequence
// instead of each repeating it. The result lies in 0 to bound - 1: a bound of 4 gives 0 to 3. A
// bound of 0 is treated as 1 and gives 0, since 0 - 1 would wrap round to the largest unsigned
// number.
TBandRandom ClockRandom()
{
    auto engine = std::make_shared<std::mt19937>(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    return [engine](uint32_t bound) {
        return std::uniform_int_distribution<uint32_t>(0, std::max(bound, 1u) - 1)(*engine);
    };
}

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // The buttons take no keyboard focus, so a click on one leaves the focus where it was, for
    // instance in the chord edit.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A style's name in "Styles.ini" marks a menu accelerator with "&"; the
// list shows the name without it ("&&" stands for "&" itself).
QString ShownStyleName(const std::string &name)
{
    std::string shown;
    // The inner increment skips the "&" and the character after it is taken as it stands: "&Rock"
    // gives "Rock" and "R && B" gives "R & B". A single "&" at the very end has nothing after it
    // and is dropped.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '&' && ++i == name.size())
            break;
        shown += name[i];
    }
    return QString::fromStdString(shown);
}

// The items of one step go on after those of another: one undo step.
void JoinSteps(TUndoBasisObject &first, std::unique_ptr<TUndoBasisObject> then)
{
    // The order matters: the items of the second step were made on the state the first one left
    // behind.
    for (TUndoItem &item : then->Items)
        first.Items.push_back(std::move(item));
}

} // namespace

// The controls must exist before the lists are filled, because filling them ends in PlaceControls,
// which moves every control including EditForm. The style is loaded after the lists, as it is
// found through their current rows.
TBandForm::TBandForm(TTapeForm &tape) : QWidget(&tape), FTape(tape)
{
    setObjectName("BandEditor");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xDE, 0xD8));
    setPalette(pal);
    CreateControls();
    BandGenerateErrorReport() = [this](int code, int bar) { ReportFormError(code, bar); };
    FillFolders();
    LoadSelectedStyle();
    ApplyCaptions();
    const int form = std::clamp(ReadInt(Setting::BandArrangementForm), 0, FormABA);
    FFormGroup->button(form)->setChecked(true);
    // Checking a button from code does not emit idClicked, so SelectForm does not run here and the
    // loop button has to be enabled by hand.
    DoLoopButton->setEnabled(form == FormABA);
    // The spin box starts at 1, so any other stored value emits valueChanged: the setting is
    // written again and ApplyLoop reports the loop as off, the loop button being still unchecked.
    LoopSpin2->setValue(std::clamp(ReadInt(Setting::BandLoopRepeat), 1, LoopSpinMax));
}

TBandForm::~TBandForm()
{
    // The report function holds a pointer to this form and is reachable from outside it, so it
    // must be cleared before the form is gone.
    BandGenerateErrorReport() = nullptr;
    // The palette's parent is the top window and not this form, so it would stay open after the
    // form. FTool is empty if the user has closed the palette, as closing deletes it.
    if (FTool)
        delete FTool.data();
}

void TBandForm::CreateControls()
{
    QORFarbverlauf = new QLabel(this);
    QORFarbverlauf->setObjectName("QORFarbverlauf");
    QORFarbverlauf->setAutoFillBackground(true);
    ToolBevel = new QWidget(this);
    ToolBevel->setObjectName("ToolBevel");
    InstrumentButton = MakeButton(ToolBevel, "InstrumentButton", {});
    connect(InstrumentButton, &QPushButton::clicked, this, [this] { OpenInstrumentDialog(); });
    StyleDirCombo = new QComboBox(ToolBevel);
    StyleDirCombo->setObjectName("StyleDirCombo");
    connect(StyleDirCombo, &QComboBox::activated, this, [this](int i) { SelectFolder(i); });
    StyleList = new QListWidget(ToolBevel);
    StyleList->setObjectName("StyleList");
    StyleList->setStyleSheet(
        "QListWidget::item{padding-left:10px;} QListWidget::item:selected{background:#C3CCD0;color:black;}");
    connect(StyleList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { SelectStyle(StyleList->row(item)); });
    GenerierenButton = MakeButton(ToolBevel, "GenerierenButton", {});
    connect(GenerierenButton, &QPushButton::clicked, this, [this] { Generate(); });

    TransposePanel = new QWidget(ToolBevel);
    TransposePanel->setObjectName("TransposePanel");
    TransposeLabel = new QLabel(TransposePanel);
    TransposeLabel->setObjectName("TransposeLabel");
    DownTransposeBttn = MakeButton(TransposePanel, "DownTransposeBttn", QStringLiteral("-"));
    UpTransposeBttn = MakeButton(TransposePanel, "UpTransposeBttn", QStringLiteral("+"));
    connect(DownTransposeBttn, &QPushButton::clicked, this, [this] { StepTransposition(false); });
    connect(UpTransposeBttn, &QPushButton::clicked, this, [this] { StepTransposition(true); });

    FFormGroup = new QButtonGroup(this);
    const char *names[] = {"DoAButton", "DoBButton", "DoABButton", "DoABAButton"};
    const char *texts[] = {"A", "B", "A-B", "A-B-A"};
    QPushButton **buttons[] = {&DoAButton, &DoBButton, &DoABButton, &DoABAButton};
    for (int i = 0; i <= FormABA; ++i) {
        *buttons[i] = MakeButton(ToolBevel, names[i], QString::fromLatin1(texts[i]));
        (*buttons[i])->setCheckable(true);
        FFormGroup->addButton(*buttons[i], i);
    }
    // idClicked comes only from a user's click, so the setChecked call inside SelectForm does not
    // bring it back here.
    connect(FFormGroup, &QButtonGroup::idClicked, this, [this](int id) { SelectForm(id); });
    LoopSpin2 = new QSpinBox(ToolBevel);
    LoopSpin2->setObjectName("LoopSpin2");
    LoopSpin2->setRange(1, LoopSpinMax);
    connect(LoopSpin2, &QSpinBox::valueChanged, this, [this](int v) {
        WriteInt(Setting::BandLoopRepeat, v);
        ApplyLoop();
    });
    DoLoopButton = MakeButton(ToolBevel, "DoLoopButton", {});
    DoLoopButton->setCheckable(true);
    connect(DoLoopButton, &QPushButton::toggled, this, [this] { ApplyLoop(); });

    SeitenPanel = new QWidget(ToolBevel);
    SeitenPanel->setObjectName("SeitenPanel");
    PageLabel = new QLabel(SeitenPanel);
    PageLabel->setObjectName("PageLabel");
    LastPageButton = MakeButton(SeitenPanel, "LastPageButton", QStringLiteral("<"));
    NextPageButton = MakeButton(SeitenPanel, "NextPageButton", QStringLiteral(">"));
    connect(LastPageButton, &QPushButton::clicked, this, [this] { Editor()->PreviousPage(), CheckPageButtons(); });
    connect(NextPageButton, &QPushButton::clicked, this, [this] { Editor()->NextPage(), CheckPageButtons(); });
    StylemakerBttn = MakeButton(ToolBevel, "StylemakerBttn", {});
    connect(StylemakerBttn, &QPushButton::clicked, this, [this] { OpenStyleMakerOnStyle(); });
    // The form passes itself twice, as the parent widget and as the host the editor calls.
    // Editor() goes through EditForm, so nothing may call it before this line.
    EditForm = new TBandEditForm(this, *this);
}

void TBandForm::ApplyCaptions()
{
    QORFarbverlauf->setText(LangText(CaptionText));
    InstrumentButton->setText(LangText(InstrumentsText));
    GenerierenButton->setText(LangText(GenerateText));
    DoLoopButton->setText(LangText(LoopText));
    StylemakerBttn->setText(LangText(StyleMakerText));
    UpdateTransposeLabel();
    CheckPageButtons();
    FitHalfWidth();
}

void TBandForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    PlaceControls();
}

// The left half, a gap, the right buttons and a gap: at the least width 103 + 3 + 104 + 3 = 213
// pixels. The editor begins at this x.
int TBandForm::ColumnWidth() const { return FHalfWidth + HalfGap + RightWidth + HalfGap; }

// Takes the widest of the folder names, the style names and the instrument button's text, each
// with its own extra room, within 103 to 170 pixels. A style name 120 pixels wide asks for 152;
// one of 150 asks for 182 and is held at 170. It has to run again whenever the lists or the
// captions change.
void TBandForm::FitHalfWidth()
{
    int needed = HalfWidth;
    const QFontMetrics combo(StyleDirCombo->font()), list(StyleList->font()), button(InstrumentButton->font());
    for (int i = 0; i < StyleDirCombo->count(); ++i)
        needed = std::max(needed, combo.horizontalAdvance(StyleDirCombo->itemText(i)) + ComboRoom);
    for (int i = 0; i < StyleList->count(); ++i)
        needed = std::max(needed, list.horizontalAdvance(StyleList->item(i)->text()) + ListRoom);
    needed = std::max(needed, button.horizontalAdvance(InstrumentButton->text()) + ButtonRoom);
    FHalfWidth = std::min(needed, MaxHalfWidth);
    PlaceControls();
}

// Places everything from the form's present size and FHalfWidth. The heights and widths that
// depend on the window are kept at 1 or more, so a very small window gives no negative sizes.
void TBandForm::PlaceControls()
{
    const int h = height();
    const int columnWidth = ColumnWidth(), rightColumn = FHalfWidth + HalfGap;
    QORFarbverlauf->setGeometry(0, 2, columnWidth - 1, 15);
    ToolBevel->setGeometry(0, 18, columnWidth, std::max(1, h - 22));
    const int panel = ToolBevel->height();
    InstrumentButton->setGeometry(0, 2, FHalfWidth, RowHeight);
    StyleDirCombo->setGeometry(0, 2 + RowHeight + 2, FHalfWidth, RowHeight);
    const int listTop = 2 + 2 * (RowHeight + 2);
    // The list takes the height left below the folder box, but stays at least one row high.
    StyleList->setGeometry(0, listTop, FHalfWidth, std::max(RowHeight, panel - 6 - listTop));
    int y = 2;
    GenerierenButton->setGeometry(rightColumn, y, RightWidth, RowHeight);
    y += RowHeight + 4;
    // The label over the whole width, the buttons below it at the right.
    TransposePanel->setGeometry(rightColumn, y, RightWidth, 2 * RowHeight);
    TransposeLabel->setGeometry(2, 0, RightWidth - 4, RowHeight);
    DownTransposeBttn->setGeometry(RightWidth - 38, RowHeight + 1, 19, RowHeight - 2);
    UpTransposeBttn->setGeometry(RightWidth - 19, RowHeight + 1, 19, RowHeight - 2);
    y += 2 * RowHeight + 4;
    for (QPushButton *b : {DoAButton, DoBButton, DoABButton, DoABAButton}) {
        b->setGeometry(rightColumn, y, RightWidth, RowHeight);
        y += RowHeight;
    }
    LoopSpin2->setGeometry(rightColumn, y + 2, 50, RowHeight);
    DoLoopButton->setGeometry(rightColumn + 52, y + 2, RightWidth - 52, RowHeight);
    StylemakerBttn->setGeometry(rightColumn, y + RowHeight + 6, RightWidth, RowHeight);
    // The page panel stands at the bottom of the column, but not higher than just below the style
    // maker button. Here y is 164, so its top is at least 218; from a column height of 268 on it
    // moves down with the bottom edge.
    SeitenPanel->setGeometry(rightColumn, std::max(y + 2 * RowHeight + 10, panel - 6 - 2 * RowHeight), RightWidth,
                             2 * RowHeight);
    PageLabel->setGeometry(2, 0, RightWidth - 4, RowHeight);
    LastPageButton->setGeometry(RightWidth - 38, RowHeight + 1, 19, RowHeight - 2);
    NextPageButton->setGeometry(RightWidth - 19, RowHeight + 1, 19, RowHeight - 2);
    EditForm->setGeometry(columnWidth, 2, std::max(1, width() - columnWidth - 1), std::max(1, h - 7));
}

// ---- styles

void TBandForm::FillFolders()
{
    const TStyleLinkList &links = StyleLinkList();
    const QSignalBlocker block(StyleDirCombo);
    StyleDirCombo->clear();
    for (const auto &group : links)
        StyleDirCombo->addItem(QString::fromStdString(group->Name));
    const int stored = ReadInt(Setting::BandStyleFolder);
    const int folder = ClampListIndex(stored, links.Count());
    // A stored index that no longer fits the folders is corrected in the settings too.
    // FollowStyleSettings compares the settings with the lists and would otherwise find a
    // difference each time.
    if (folder != stored)
        WriteInt(Setting::BandStyleFolder, folder);
    StyleDirCombo->setCurrentIndex(links.Empty() ? -1 : folder);
    FillStyles();
}

// Fills the list from the folder shown in the combo box, so the box must be set first. Without a
// valid folder the list stays empty and the stored style index is left alone.
void TBandForm::FillStyles()
{
    StyleList->clear();
    const TStyleLinkList &links = StyleLinkList();
    const int folder = StyleDirCombo->currentIndex();
    if (folder < 0 || folder >= links.Count())
        return;
    const TStyleDir &group = *links[folder];
    for (const auto &file : group)
        StyleList->addItem(ShownStyleName(file->Name));
    const int stored = ReadInt(Setting::BandStyleIndex);
    const int style = ClampListIndex(stored, group.Count());
    if (style != stored)
        WriteInt(Setting::BandStyleIndex, style);
    if (!group.Empty())
        StyleList->setCurrentRow(style);
    FitHalfWidth();
}

void TBandForm::FollowStyleSettings()
{
    // An undone or redone generation chooses its own style again.
    if (ReadInt(Setting::BandStyleFolder) == StyleDirCombo->currentIndex() &&
        ReadInt(Setting::BandStyleIndex) == StyleList->currentRow())
        return;
    FillFolders();
    LoadSelectedStyle();
}

// Neither setCurrentIndex nor filling the list emits the signals connected in CreateControls, so
// this runs once for each choice. The box is set before FillStyles, which reads the folder from
// it.
void TBandForm::SelectFolder(int index)
{
    WriteInt(Setting::BandStyleFolder, index);
    StyleDirCombo->setCurrentIndex(index);
    FillStyles();
    EditorActivated();
}

void TBandForm::SelectStyle(int index)
{
    EditorActivated();
    WriteInt(Setting::BandStyleIndex, index);
    // The row must be current before loading, since LoadSelectedStyle takes the path from the
    // list's current row. The true lets a file that cannot be read be reported, because the user
    // has just asked for it.
    StyleList->setCurrentRow(index);
    LoadSelectedStyle(true);
}

void TBandForm::OpenStyleMakerOnStyle()
{
    const TStyleObject *style = CurrentStyle();
    if (!style) {
        TellUnreadableStyle();
        return;
    }
    OpenStyleMaker(this, *style, &FTape, FTape.Host() ? FTape.Host()->Engine() : nullptr);
    // The style maker edits a copy and writes only when the user saves; the
    // band's style is read again from its file, so a saved change plays.
    LoadSelectedStyle();
}

// Loads the file of the current folder and row and makes it the program's band style, which
// replaces the former object. Pointers taken from CurrentStyle before this call must not be used
// after it.
void TBandForm::LoadSelectedStyle(bool tell)
{
    const TStyleLinkList &links = StyleLinkList();
    const int folder = StyleDirCombo->currentIndex(), row = StyleList->currentRow();
    std::string path;
    if (folder >= 0 && folder < links.Count() && row >= 0 && row < links[folder]->Count())
        path = (*links[folder])[row]->Path;
    std::unique_ptr<TStyleObject> style;
    // FUnreadableStyle tells two cases apart later: it holds the path when a chosen file could not
    // be loaded, and is empty when there was no file to choose or the loading succeeded.
    FUnreadableStyle.clear();
    if (path.empty() || !LoadBandStyle(path, style)) {
        // A missing or damaged file gives no style: nothing is generated
        // from the empty default one.
        ProgramGlobals().CurrentBandStyle.Reset();
        FUnreadableStyle = path;
        if (tell)
            TellUnreadableStyle();
        return;
    }
    ProgramGlobals().CurrentBandStyle = TOwnedObject::Own(std::move(style));
}

// Says nothing when there is simply no style selected. The "#" parts the message into the text
// and, below it, the path.
void TBandForm::TellUnreadableStyle()
{
    if (!FUnreadableStyle.empty())
        Tell(CaptionInfo, GetLangTextOrMarker(TextStyleUnreadable) + "#" + FUnreadableStyle);
}

// Null when no style is loaded. The program globals own the object, so callers only borrow it.
TStyleObject *TBandForm::CurrentStyle() const { return ProgramGlobals().CurrentBandStyle.Get<TStyleObject>(); }

void TBandForm::OpenInstrumentDialog()
{
    TStyleObject *style = CurrentStyle();
    if (!style) {
        TellUnreadableStyle();
        return;
    }
    TStyleInstrumentDlg dlg(this);
    dlg.SetStyle(*style, TStyleInstrumentDlg::BandMode);
    // Only OK changes the style. The changes go to the object in the program globals, which the
    // next LoadSelectedStyle replaces with what the file holds.
    if (dlg.exec() == QDialog::Accepted)
        dlg.TakeOver(*style);
}

// ---- binding

void TBandForm::SetSong(TTapeSong *song)
{
    FSong = song;
    FTransposeIndex = std::clamp(ReadInt(Setting::BandTransposition), 0, TransposeIndexCount - 1);
    UpdateTransposeLabel();
    if (song && song->ViewState.BandToolShown && !FTool)
        OpenToolPalette(QPoint(song->ViewState.BandToolPlace.X, song->ViewState.BandToolPlace.Y));
    Editor()->SetSong(song, TransposeIndexSemitones(FTransposeIndex));
    EditForm->ResetScrollBar();
    CheckPageButtons();
}

void TBandForm::ReadSongSettings()
{
    // Opens the palette only where the song had it shown and none is open yet; a palette already
    // open keeps its place.
    if (FSong && FSong->ViewState.BandToolShown && !FTool)
        OpenToolPalette(QPoint(FSong->ViewState.BandToolPlace.X, FSong->ViewState.BandToolPlace.Y));
}

void TBandForm::StoreToolPlacement()
{
    if (!FSong)
        return;
    // A closed palette is stored as not shown, while the place last stored in the song stays for
    // the next opening.
    FSong->ViewState.BandToolShown = FTool && FTool->isVisible();
    if (FTool)
        FSong->ViewState.BandToolPlace = {FTool->x(), FTool->y()};
}

void TBandForm::FollowSongPosition(int32_t tick, bool) { Editor()->FollowPlayPosition(tick); }

void TBandForm::ActivateTitle()
{
    QORFarbverlauf->setStyleSheet(
        "background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #9A545F,stop:1 #E0DED8);color:white;");
}

void TBandForm::DeactivateTitle()
{
    QORFarbverlauf->setStyleSheet(
        "background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #808080,stop:1 #E0DED8);color:white;");
}

void TBandForm::RefreshChords() { RefreshEditor(); }

int TBandForm::PrintPageCount() const { return FSong ? Editor()->PrintPageCount() : 0; }

void TBandForm::BeginPrinting(const TPrintPageSetup &printerSetup) { Editor()->BeginPrinting(printerSetup); }

void TBandForm::PrintPage(TQOR_Canvas &canvas, int pageIndex) { Editor()->PrintPage(canvas, pageIndex); }

void TBandForm::EndPrinting() { Editor()->EndPrinting(); }

// Brings the whole window in line after the song was changed from elsewhere. The styles come
// first, as an undone generation can have changed their settings; the page buttons come last,
// since the rebuilt sheet can have another number of pages.
void TBandForm::RefreshEditor()
{
    FollowStyleSettings();
    Editor()->RebuildFromSheet();
    EditForm->ResetScrollBar();
    UpdateToolPalette(Editor()->SelectedBar());
    CheckPageButtons();
}

TBandEditor *TBandForm::Editor() const { return EditForm->Editor(); }

TBandToolDlg *TBandForm::ToolPalette() const { return FTool.data(); }

bool TBandForm::IsChordEditing() const { return Editor()->IsChordEditing(); }

void TBandForm::CommitChordEdit() { Editor()->CommitChordEdit(); }

// The bars are counted from 0. Without a selection the result is false and the caller's variables
// stay as they were.
bool TBandForm::GetBarSelection(int &first, int &last) const
{
    int32_t f = 0, l = 0;
    if (!Editor()->SelectionRange(f, l))
        return false;
    first = f;
    last = l;
    return true;
}

// ---- the editor's host

void TBandForm::EditorActivated() { FTape.SetActiveEditor(edBandForm); }

void TBandForm::AddBandUndo(std::unique_ptr<TUndoBasisObject> step)
{
    if (step)
        FTape.AddUndo(std::move(step));
}

int TBandForm::Ask(int captionId, int textId, int kind)
{
    // When FAsk is set, it answers in place of the message box and no window is opened.
    if (FAsk)
        return FAsk(captionId, textId, kind);
    return ShowMessageBoxIds(this, captionId, textId, kind);
}

void TBandForm::ReportFormError(int code, int bar)
{
    // FAsk receives only the text number, while the message shown to the user is built with the
    // bar as well.
    if (FAsk) {
        FAsk(BandErrorCaptionText, BandErrorTextBase + code, 0);
        return;
    }
    Tell(BandErrorCaptionText, BandErrorMessage(code, bar));
}

void TBandForm::Tell(int captionId, const std::string &text)
{
    if (FTell)
        FTell(captionId, text);
    else
        ShowMessageBox(this, LangText(captionId), QString::fromStdString(text), 0);
}

void TBandForm::TellUnreadableChord(const std::string &message) { Tell(CaptionInfo, message); }

int TBandForm::AskAppendBars() { return Ask(BandFormCaptionQuestion, BandFormTextAppendBars, BandQuestionBox); }

void TBandForm::PagesChanged()
{
    EditForm->ResetScrollBar();
    CheckPageButtons();
}

void TBandForm::SelectedBarChanged(int32_t barIndex) { UpdateToolPalette(barIndex); }

void TBandForm::CheckPageButtons()
{
    const int page = Editor()->CurrentPage(), pages = Editor()->PageCount();
    LastPageButton->setEnabled(page > 1);
    // Pages count from 1: on page 2 of 3 both buttons work, on page 3 of 3 only the one going
    // back.
    NextPageButton->setEnabled(pages >= 2 && page < pages);
    PageLabel->setText(QStringLiteral("%1 %2/%3").arg(LangText(PageText)).arg(page).arg(pages));
}

// ---- transposition, form and loop

void TBandForm::UpdateTransposeLabel()
{
    TransposeLabel->setText(LangText(TransposeText) + " " +
                            QString::fromStdString(TransposeIndexLabel(FTransposeIndex)));
}

// What is stored is the index of the step, not the number of semitones; the editor gets the
// semitones worked out from it.
void TBandForm::StepTransposition(bool up)
{
    FTransposeIndex = StepTransposeIndex(FTransposeIndex, up);
    WriteInt(Setting::BandTransposition, FTransposeIndex);
    UpdateTransposeLabel();
    Editor()->SetTransposition(TransposeIndexSemitones(FTransposeIndex));
    EditorActivated();
}

// checkedId is -1 when no button is checked, which counts here as form A.
int TBandForm::SelectedForm() const { return std::max(0, FFormGroup->checkedId()); }

void TBandForm::SelectForm(int form)
{
    FFormGroup->button(form)->setChecked(true);
    Editor()->FollowPlayPosition(0);
    WriteInt(Setting::BandArrangementForm, form);
    DoLoopButton->setEnabled(form == FormABA);
    // Only A-B-A can loop. Unchecking a checked button emits toggled, and so ApplyLoop also
    // switches the loop off at the tape.
    if (form != FormABA)
        DoLoopButton->setChecked(false);
}

void TBandForm::ApplyLoop() { FTape.SetBandLoop(DoLoopButton->isChecked()); }

// Gives 0 for the forms without a loop, so the number left in the spin box has no effect on them.
int TBandForm::LoopCountIfABA() const { return SelectedForm() == FormABA ? LoopSpin2->value() : 0; }

// ---- generating

bool TBandForm::AskMeter()
{
    const int answer = Ask(BandFormCaptionQuestion, TextUseStyleMeter, BandQuestionBox);
    // No goes on with the song's own meter, OK changes the song to the style's meter, and any
    // other answer gives up generating.
    if (answer == mrMsgNo)
        return true;
    if (answer != mrMsgOk)
        return false;
    // Generate has already made sure that the style and the song exist; this method relies on it.
    const TStyleObject &style = *CurrentStyle();
    // The undo step is kept back here instead of being handed over, so that Regenerate can join it
    // with the generated arrangement.
    FMeterStep = DoTimeSignatureSetWholeSong(*FSong, MakeMeter(style.Numerator, style.Denominator));
    // The sheet keeps its bars: each bar's chords stand on the beats of the
    // new bar, and the old meter gives the sheet back as it was.
    FTape.RefreshArrangementAndKeyEditor();
    SyncChordSheetMeter(*FSong);
    Editor()->RebuildFromSheet();
    // Counted only after the sheet has taken over the new meter, because the shorter or longer bar
    // decides which chords still have a beat.
    if (const int unheard = ChordsWithoutBeat(*FSong); unheard > 0)
        Tell(CaptionInfo, FillXxxMarkers(GetLangTextOrMarker(TextChordsWithoutBeat), {std::to_string(unheard)}));
    return true;
}

void TBandForm::Generate()
{
    EditorActivated();
    const TStyleObject *style = CurrentStyle();
    // A style that was chosen but could not be read is named by its path; the general notice below
    // is for no style or no song at all.
    if (!style && !FUnreadableStyle.empty()) {
        TellUnreadableStyle();
        return;
    }
    if (!style || !FSong) {
        Ask(CaptionNotice, TextNoStyle, 0);
        return;
    }
    switch (CheckStyleMeter(*FSong, *style)) {
    case TStyleMeterFit::Fits: break;
    case TStyleMeterFit::MixedMeter: Ask(CaptionInfo, TextMixedMeter, 0); return;
    case TStyleMeterFit::Differs:
        if (!AskMeter())
            return;
        break;
    }
    // Regenerate empties FMeterStep when it takes the step over. If the step is still there
    // afterwards, no generation took it and it is added on its own; otherwise the meter change
    // could not be undone.
    FTape.RegenerateBand();
    // Refused while playing: the meter change stands alone.
    if (FMeterStep)
        AddBandUndo(std::move(FMeterStep));
    ApplyLoop();
    FTape.RefreshAll();
}

// Makes the arrangement without any questions, with the current style and the checked form. Each
// call takes a new random sequence, so the same style and chords can give another result.
void TBandForm::Regenerate()
{
    const TStyleObject *style = CurrentStyle();
    if (!style || !FSong)
        return;
    TBandGenerateResult result;
    auto step = DoBandGenerateArrangement(*FSong, *style, SelectedForm(), ClockRandom(), result);
    if (FMeterStep) {
        // The meter items stand before those of the generation, in the order in which they were
        // carried out. The joined step takes the name of the generation, and moving it out leaves
        // FMeterStep empty, which Generate checks.
        JoinSteps(*FMeterStep, std::move(step));
        FMeterStep->DescriptionId = BandGenerateText;
        step = std::move(FMeterStep);
    }
    FSong->Modified = true;
    AddBandUndo(std::move(step));
    Editor()->RebuildFromSheet();
    CheckPageButtons();
}

// ---- bar commands

bool TBandForm::RunBandBarCommand(int code)
{
    TBandClip *clip = ProgramBandClipboard();
    if (!FSong || !ChordSheetOf(*FSong) || !clip)
        return false;
    int32_t first = 0, last = 0;
    const bool selected = Editor()->SelectionRange(first, last);
    // The editor counts bars from 0 and the commands from 1: a selection of 4 to 6 gives first bar
    // 5 and a count of 3. Without a selection it is bar 1 and a count of 1. Pasting always
    // proposes 1, as the length of the selection says nothing about it.
    const int32_t firstBar = selected ? first + 1 : 1;
    const int32_t count = code == BandBarsPasteCommand ? 1 : selected ? last - first + 1 : 1;
    // Cutting asks with the delete dialog; the two differ only in the operation chosen below.
    const int dialog = code == BandBarsCutCode ? BandBarsDeleteCommand : code;
    int32_t n = -1;
    if (FAskBars) {
        n = FAskBars(dialog, firstBar, count);
    } else {
        TDeleteInsertBandBarsDlg dlg(this);
        dlg.Prepare(dialog, firstBar, count);
        if (dlg.exec() == QDialog::Accepted)
            n = dlg.GetBarCount();
    }
    // n is still -1 when the dialog was cancelled.
    if (n < 0)
        return false;
    // Insert is the starting value, so every code not named in the switch inserts bars.
    TBandBarOperation operation = TBandBarOperation::Insert;
    switch (code) {
    case BandBarsDeleteCommand: operation = TBandBarOperation::Delete; break;
    case BandBarsCopyCommand: operation = TBandBarOperation::Copy; break;
    case BandBarsPasteCommand: operation = TBandBarOperation::Paste; break;
    case BandBarsCutCode: operation = TBandBarOperation::Cut; break;
    default: break;
    }
    TBandBarOutcome outcome = RunBandBarOperation(*FSong, operation, firstBar, n, *clip);
    if (outcome.WrongResolution) {
        Ask(CaptionEditRefused, TextOtherResolution, 0);
        return false;
    }
    AddBandUndo(std::move(outcome.Step));
    // The selection goes before the refresh, because the old bar numbers may now mean other bars
    // and RefreshEditor sets the palette from the selected bar.
    Editor()->ClearSelection();
    RefreshEditor();
    FTape.RefreshEditMenus();
    return true;
}

// ---- the palette

void TBandForm::OpenToolPalette(QPoint globalPos)
{
    if (!FTool) {
        FTool = new TBandToolDlg(window());
        FTool->setAttribute(Qt::WA_DeleteOnClose);
        connect(FTool, &TToolFormBaseDlg::OnBttnMessage, this,
                [this](TToolFormBaseDlg *, int, int n) { ToolButtonClicked(n); });
    }
    // At the mouse, but whole on its screen.
    QPoint at = globalPos;
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        const QSize size = FTool->frameGeometry().size();
        // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919 a
        // palette 200 pixels wide asked for at 1850 goes to 1920 - 200 = 1720. If it is wider than
        // the screen, the left edge wins. A point on no screen is used unchanged.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    }
    FTool->move(at);
    FTool->show();
    UpdateToolPalette(Editor()->SelectedBar());
}

void TBandForm::UpdateToolPalette(int32_t barIndex)
{
    // Without a song the buttons are set from an empty sheet, so they do not keep the marks of the
    // song before.
    if (FTool)
        FTool->SetButtons(BandToolStateForBar(FSong ? ChordSheetOf(*FSong) : nullptr, barIndex));
}

void TBandForm::ToolButtonClicked(int number)
{
    if (!FTool)
        return;
    // The button has already changed its state when the message arrives, so down means that the
    // mark is to be set and up that it is to be cleared.
    const bool down = FTool->IsDown(number);
    const TBandToolMark mark = BandToolButtonMark(number);
    // The mark actions keep Intro and part start apart on the first bar; the
    // buttons follow the bar's marks afterwards.
    Editor()->SetBarMark(mark.Start, mark.Index, down);
    UpdateToolPalette(Editor()->SelectedBar());
}

// Lets the tape window create the band window through a factory, without knowing this class. The
// new form is a child widget of the tape, so Qt deletes it together with the tape.
void InstallBandForm()
{
    TapeWindowFactories().BandForm = [](TTapeForm &tape) -> TBandWindow * { return new TBandForm(tape); };
}
