/*
 * Runs a three-page dialog that edits a layout for a new song: the number of instruments, then
 * each track, then song and page settings. All pages work on one TLayout, lent by the caller or
 * owned by the dialog, which SetTemplate provides. Track handlers write to the selected track at
 * once, while most values of the last page wait in their widgets until StoreToTemplate runs on
 * finishing or saving. FillFromTemplate goes the other way, from layout to widgets. The preview
 * draws from the layout, so it shows what has been stored there.
 */
#include "shell/TSongWizardDlg.h"
#include "shell/TClefGrid.h"

#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "base/MusicTables.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "base/ui/CaptionTexts.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_PushButtons.h"
#include "controls/FileFailureBox.h"
#include "controls/TMIDIChannel.h"
#include "controls/TPrintPaper.h"
#include "controls/TQORMessageDlg.h"
#include "controls/TTuneGroup.h"
#include "devices/TInstrLib.h"
#include "devices/ui/TPrgChgWahlDlg.h"
#include "song/NotationTables.h"
#include "songfiles/SongResolution.h"
#include "songfiles/TLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace {

const QColor Background(224, 222, 216);
const char* const HelpTopic = "?42,a4,a42";
const char* const LayoutFilter = "Layout (*.lot *.LOT)";
// Page measures are kept in units of 1/600 inch, about 23.6 to the millimetre. A width of 210 mm
// is thus 4961 units after rounding.
constexpr double UnitsPerMillimetre = 600.0 / 25.4;
constexpr int FreeWidthMm = 210;
constexpr int FreeHeightMm = 297;
// The transposition list has no negative rows, so this offset is added for the row and taken off
// again when storing: -3 stands in row 21, 0 in row 24.
constexpr int TransposeRange = 24;
// The channel picker's place on the track tab, beside its label.
constexpr QRect ChannelPickerPlace(70, 262, 152, 40);
constexpr int LabelGap = 6;

// Both measures are in layout units, for the sheet standing upright. Landscape is made by
// exchanging them where they are shown or stored.
struct TPaper {
    int Width, Height;
};
// Paper kinds 1..5 in portrait; kind 0 is the free size.
constexpr TPaper PaperSizes[] = {{0, 0}, {3496, 4961}, {4960, 7016}, {7016, 9921}, {5100, 6600}, {5100, 8400}};
// The order must match PaperSizes, because the combo box index serves both as paper kind in the
// layout and as index into that table.
const char* const PaperNames[] = {"freie Masse", "A5", "A4", "A3", "US-letter", "US-legal"};
// The row chosen is stored as the layout's key number, so moving or inserting an entry would
// change the meaning of saved layouts.
const char* const KeyNames[] = {"C",         "C# (7#)",  "Db (5b)",   "D   (2#)",  "Eb  (3b) ", "E    (4#)",
                                "F    (1b)", "F#  (6#)", "Gb  (6b)",  "G    (1#)", "Ab  (4b)",  "A    (3#)",
                                "Bb  (2b)",  "H   (5#)", "B    (5#)", "Cb  (7b)"};
// Indexed by the menu entry of the band song button; there must be at least BandSongCount entries.
constexpr TMeterEntry BandSongMeters[] = {{5, 4}, {4, 4}, {3, 4}, {2, 4}, {6, 8}, {3, 8}};

// Calls without a default text show the marker ".E." if the id is missing from the language table,
// so a gap can be seen in the dialog.
QString SongWizardDlgLang(int id, const char* def = ".E.") { return QString::fromStdString(GetLangText(id, def)); }

TC2_TextBttn* Button(QWidget* parent, const char* name, QRect r)
{
    auto* b = new TC2_TextBttn(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    return b;
}

// The label gets no size here. ApplyLanguageTexts finds it by its object name, sets the caption
// and then fits the size to it, so the name must be unique in the dialog.
QLabel* Label(QWidget* parent, const char* name, QPoint at)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->move(at);
    return l;
}

template <class W>
W* Make(QWidget* parent, const char* name, QRect r)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(r);
    return w;
}

QSlider* Slider(QWidget* parent, const char* name, QRect r, int low, int high)
{
    auto* s = Make<QSlider>(parent, name, r);
    s->setOrientation(Qt::Horizontal);
    s->setRange(low, high);
    return s;
}

// Keeps a decimal number only: commas and points become the locale's
// separator, anything else goes; a change beeps.
void KeepDecimal(QLineEdit* edit)
{
    // With a decimal comma, "21a.5" becomes "21,5". Minus signs go as well. Several separators in
    // one text are let through here; MillimetresToUnits answers such a text with its fallback.
    const QChar sep = QLocale().decimalPoint().at(0);
    QString clean;
    for (QChar c : edit->text()) {
        if (c.isDigit())
            clean += c;
        else if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            clean += sep;
    }
    // The text is set only if it differs, so ordinary typing doesn't move the cursor. setText
    // sends no textEdited, so the handler that called this isn't entered again.
    if (clean != edit->text()) {
        QApplication::beep();
        edit->setText(clean);
        edit->end(false);
    }
}

} // namespace

// One chooser shared by all wizards, returned by reference so that it can be assigned. It may be
// empty; KeyToolBttnClick tests for that before calling it.
std::function<bool(QWidget*, int, int32_t&, int32_t&)>& TSongWizardDlg::ChooseNoteMap()
{
    static std::function<bool(QWidget*, int, int32_t&, int32_t&)> chooser;
    return chooser;
}

// More staves need smaller notes. Up to 2 instruments keep the current size and 3 to 5 only cap
// it: 4 instruments turn 150 into 120 but leave 90 alone. From 6 on the size is fixed whatever it
// was, so 7 instruments turn 90 into 100.
int TSongWizardDlg::NotationSizeForCount(int count, int current)
{
    if (count > 14)
        return 70;
    if (count >= 9)
        return 80;
    if (count >= 6)
        return 100;
    if (count >= 3)
        return std::min(current, 120);
    return current;
}

// One decimal is shown, so the way through text isn't exact: 4960 units read "210.0", and that
// reads back as 4961. StoreToTemplate therefore takes the fixed paper sizes from the table and not
// from the edits.
QString TSongWizardDlg::UnitsToMillimetres(int units) { return QLocale().toString(units / UnitsPerMillimetre, 'f', 1); }

// Empty, unreadable, negative or huge input gives the fallback, which lets the caller choose
// between keeping an old value and marking the input as missing. "21.5" gives 507.87, rounded to
// 508 units.
int TSongWizardDlg::MillimetresToUnits(const QString& text, int fallback)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    t.replace(QLocale().decimalPoint(), QStringLiteral("."));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double mm = t.toDouble(&ok);
    if (!ok || mm < 0 || mm > 10000)
        return fallback;
    return int(std::nearbyint(mm * UnitsPerMillimetre));
}

// The library may be null: ShowTrack then offers all channels, and the button for choosing an
// instrument has no effect. No template is set yet; SetTemplate does that.
TSongWizardDlg::TSongWizardDlg(QWidget* parent, TInstrLib* library) : QDialog(parent), FLibrary(library)
{
    setObjectName(QStringLiteral("SongWizardDlg"));
    FormCreate();
}

TSongWizardDlg::~TSongWizardDlg() = default;

// The order matters: the pages create the widgets that ApplyLanguageTexts uses without testing
// them, and ShowPage needs the labels, the buttons and the preview in place.
void TSongWizardDlg::FormCreate()
{
    setFixedSize(720, 500);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Background);
    setPalette(p);
    PageControl = Make<QStackedWidget>(this, "PageControl", {8, 8, 480, 440});
    PageControl->addWidget(MakePage1());
    PageControl->addWidget(MakePage2());
    PageControl->addWidget(MakePage3());
    Preview = Make<TPrintPaper>(this, "Preview", {500, 16, 210, 300});
    BackBtn = Button(this, "BackBtn", {362, 462, 84, 28});
    NextBtn = Button(this, "NextBtn", {452, 462, 84, 28});
    CancelBtn = Button(this, "CancelBtn", {542, 462, 84, 28});
    HelpBtn = Button(this, "HelpBtn", {632, 462, 80, 28});
    // Enter steps forward through the pages and, on the last one, finishes the dialog.
    NextBtn->setDefault(true);
    connect(BackBtn, &QPushButton::clicked, this, &TSongWizardDlg::BackBttnClick);
    connect(NextBtn, &QPushButton::clicked, this, &TSongWizardDlg::NextBttnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1String(HelpTopic)); });
    DelInstrBtn->setEnabled(false);
    ApplyLanguageTexts();
    ShowPage(1);
}

QWidget* TSongWizardDlg::MakePage1()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* title = Label(page, "Page1Title", {8, 8});
    title->setObjectName(QStringLiteral("Page1Title"));
    QFont big = title->font();
    // The size is asked of QFontInfo because a font defined in pixels reports -1 as its point
    // size, and the factor would then make no sense.
    big.setPointSizeF(QFontInfo(big).pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    Label(page, "InstrumentsLabel", {8, 64});
    InstrumentCountLabel = Label(page, "InstrumentCountLabel", {200, 60});
    QFont count = InstrumentCountLabel->font();
    count.setPointSizeF(QFontInfo(count).pointSizeF() * 2);
    count.setBold(true);
    InstrumentCountLabel->setFont(count);
    AddInstrumentBtn = Button(page, "AddInstrumentBtn", {8, 100, 180, 28});
    DelInstrBtn = Button(page, "DelInstrBtn", {8, 134, 180, 28});
    SingelInstrumentBtn = Button(page, "SingelInstrumentBtn", {8, 168, 180, 28});
    LoadLayoutBtn = Button(page, "LoadLayoutBtn", {8, 240, 180, 28});
    BandSongBtn = Button(page, "BandSongBtn", {8, 290, 180, 28});
    connect(AddInstrumentBtn, &QPushButton::clicked, this, &TSongWizardDlg::AddInstrumentBtnClick);
    connect(DelInstrBtn, &QPushButton::clicked, this, &TSongWizardDlg::DelInstrBtnClick);
    connect(SingelInstrumentBtn, &QPushButton::clicked, this, &TSongWizardDlg::SingelInstrumentBtnClick);
    connect(LoadLayoutBtn, &QPushButton::clicked, this, &TSongWizardDlg::LoadLayoutBtnClick);
    auto* bandMenu = new QMenu(this);
    bandMenu->setObjectName(QStringLiteral("BandSongMenu"));
    for (int i = 0; i < BandSongCount; ++i) {
        const TMeterEntry m = BandSongMeters[i];
        QAction* a = bandMenu->addAction(QStringLiteral("%1/%2 BandSong").arg(m.Numerator).arg(m.Denominator));
        // The index is captured by value; each menu entry must keep its own number after the loop
        // has ended.
        connect(a, &QAction::triggered, this, [this, i] { BandSongChoice(i); });
    }
    // popup returns at once and the menu stands below the button. The choice arrives later through
    // the triggered connection, which leads to BandSongChoice.
    connect(BandSongBtn, &QPushButton::clicked, this,
            [this, bandMenu] { bandMenu->popup(BandSongBtn->mapToGlobal(QPoint(0, BandSongBtn->height()))); });
    return page;
}

QWidget* TSongWizardDlg::MakePage2()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    Label(page, "TracksLabel", {8, 4});
    TrackListBox = Make<QListWidget>(page, "TrackListBox", {8, 24, 160, 372});
    // This signal comes from changes made in code as well as by the user. FillTrackList blocks it
    // while it rebuilds the list and calls SelectTrack itself.
    connect(TrackListBox, &QListWidget::currentRowChanged, this, &TSongWizardDlg::SelectTrack);
    Page2InsBtn = Button(page, "Page2InsBtn", {8, 404, 38, 26});
    Page2DelBtn = Button(page, "Page2DelBtn", {48, 404, 38, 26});
    Page2UpBtn = Button(page, "Page2UpBtn", {88, 404, 38, 26});
    Page2DownBtn = Button(page, "Page2DownBtn", {128, 404, 38, 26});
    Page2InsBtn->setText(QStringLiteral("+"));
    Page2DelBtn->setText(QStringLiteral("\u2212"));
    Page2UpBtn->setText(QStringLiteral("\u2191"));
    Page2DownBtn->setText(QStringLiteral("\u2193"));
    connect(Page2InsBtn, &QPushButton::clicked, this, &TSongWizardDlg::Page2InsBtnClick);
    connect(Page2DelBtn, &QPushButton::clicked, this, &TSongWizardDlg::Page2DelBtnClick);
    connect(Page2UpBtn, &QPushButton::clicked, this, [this] { Page2MoveClick(-1); });
    connect(Page2DownBtn, &QPushButton::clicked, this, [this] { Page2MoveClick(1); });

    TrackTabs = Make<QTabWidget>(page, "TrackTabs", {176, 4, 300, 428});
    AllgemeinTabSheet = new QWidget;
    AllgemeinTabSheet->setObjectName(QStringLiteral("AllgemeinTabSheet"));
    Label(AllgemeinTabSheet, "TrackNameLabel", {8, 10});
    TrackEdit = Make<QLineEdit>(AllgemeinTabSheet, "TrackEdit", {8, 28, 280, 24});
    // textEdited is sent for typing only, so ShowTrack can fill the edit without writing back. The
    // name goes to the track, the list row and the preview at once; StoreTrack doesn't handle it.
    connect(TrackEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!FTrack)
            return;
        FTrack->Name = text.toStdString();
        if (QListWidgetItem* item = TrackListBox->currentItem())
            item->setText(text);
        UpdatePreview();
    });
    Label(AllgemeinTabSheet, "ClefLabel", {8, 62});
    auto* clefs = new TClefGrid(AllgemeinTabSheet, 30, 3);
    clefs->move(8, 80);
    // Clef buttons are numbered from 1, while the array below and the track's KeyType count from
    // 0.
    connect(clefs, &TClefGrid::Clicked, this, [this](int n) { KeyToolBttnClick(n); });
    for (int n = 1; n <= ClefCount; ++n)
        KeyToolBttn[size_t(n - 1)] = clefs->Button(n);
    CheckChords = Make<QCheckBox>(AllgemeinTabSheet, "CheckChords", {8, 150, 280, 22});
    CheckStrophen = Make<QCheckBox>(AllgemeinTabSheet, "CheckStrophen", {8, 174, 280, 22});
    CheckGruppierung = Make<QCheckBox>(AllgemeinTabSheet, "CheckGruppierung", {8, 198, 280, 22});
    NormalSizeCheck = Make<QRadioButton>(AllgemeinTabSheet, "NormalSizeCheck", {8, 230, 130, 22});
    KleinerSizeCheck = Make<QRadioButton>(AllgemeinTabSheet, "KleinerSizeCheck", {140, 230, 140, 22});
    // clicked is sent for user actions and not for setChecked, so showing another track doesn't
    // store through these boxes.
    connect(CheckChords, &QCheckBox::clicked, this, &TSongWizardDlg::StoreTrack);
    connect(CheckStrophen, &QCheckBox::clicked, this, &TSongWizardDlg::StoreTrack);
    // The grouping flag is drawn in the preview, unlike the two boxes above, so this one also
    // redraws.
    connect(CheckGruppierung, &QCheckBox::clicked, this, [this] {
        StoreTrack();
        UpdatePreview();
    });
    connect(NormalSizeCheck, &QRadioButton::clicked, this, &TSongWizardDlg::StoreTrack);
    connect(KleinerSizeCheck, &QRadioButton::clicked, this, &TSongWizardDlg::StoreTrack);
    Label(AllgemeinTabSheet, "MIDIKanalLabel", {8, 268});
    MIDIKanal = new TMIDIChannel;
    MIDIKanal->Embed(AllgemeinTabSheet);
    MIDIKanal->setGeometry(ChannelPickerPlace);
    MIDIKanal->SetFlat(false);
    MIDIKanal->OnChange = [this] { StoreTrack(); };
    TrackTabs->addTab(AllgemeinTabSheet, QString());

    auto* instrument = new QWidget;
    instrument->setObjectName(QStringLiteral("InstrumentTabSheet"));
    BitBtn4 = Button(instrument, "BitBtn4", {8, 10, 160, 26});
    connect(BitBtn4, &QPushButton::clicked, this, &TSongWizardDlg::BitBtn4Click);
    DevicePanel = Make<QLabel>(instrument, "DevicePanel", {8, 42, 280, 20});
    FamilyPanel = Make<QLabel>(instrument, "FamilyPanel", {8, 64, 280, 20});
    InstrumentPanel = Make<QLabel>(instrument, "InstrumentPanel", {8, 86, 280, 20});
    for (QLabel* l : {DevicePanel, FamilyPanel, InstrumentPanel}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
    }
    Label(instrument, "VolLabel", {8, 118});
    VolScroller = Slider(instrument, "VolScroller", {90, 116, 190, 20}, 0, 127);
    Label(instrument, "PanLabel", {8, 144});
    PanpotScroller = Slider(instrument, "PanpotScroller", {90, 142, 190, 20}, 0, 127);
    Label(instrument, "ReverbLabel", {8, 170});
    ReverbScroller = Slider(instrument, "ReverbScroller", {90, 168, 190, 20}, 0, 127);
    // Stores once when the handle is let go, not for each value passed while dragging.
    for (QSlider* s : {VolScroller, PanpotScroller, ReverbScroller})
        connect(s, &QSlider::sliderReleased, this, &TSongWizardDlg::StoreTrack);
    Label(instrument, "TransposeLabel", {8, 198});
    li5_instrument = Make<QListWidget>(instrument, "li5_instrument", {8, 216, 280, 176});
    std::vector<std::string> entries;
    FillTransposeInstrumentList(entries);
    for (const std::string& e : entries)
        li5_instrument->addItem(QString::fromStdString(e));
    // Connected after the rows are filled, so building the list stores nothing. Later,
    // setCurrentRow in ShowTrack does send this signal, and FShowing keeps StoreTrack from acting
    // on it.
    connect(li5_instrument, &QListWidget::currentRowChanged, this, [this] { StoreTrack(); });
    TrackTabs->addTab(instrument, QString());
    return page;
}

QWidget* TSongWizardDlg::MakePage3()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    SettingsTabs = Make<QTabWidget>(page, "SettingsTabs", {0, 0, 480, 440});

    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("TabSheet4"));
    Label(general, "TitleLabel", {8, 10});
    SongTitelEdit = Make<QLineEdit>(general, "SongTitelEdit", {130, 6, 330, 24});
    Label(general, "MeterLabel", {8, 44});
    TaktartComboBox = Make<QComboBox>(general, "TaktartComboBox", {130, 40, 90, 24});
    // The row number is used as a meter index by MeterChange and StoreToTemplate, so the rows must
    // keep the order of MeterList.
    for (const TMeterEntry& m : MeterList)
        TaktartComboBox->addItem(QStringLiteral("%1/%2").arg(m.Numerator).arg(m.Denominator));
    TaktaufteilungsBox = Make<QComboBox>(general, "TaktaufteilungsBox", {226, 40, 110, 24});
    AllaBreveCheck = Make<QCheckBox>(general, "AllaBreveCheck", {346, 40, 120, 24});
    Label(general, "KeyLabel", {8, 78});
    TonartComboBox = Make<QComboBox>(general, "TonartComboBox", {130, 74, 110, 24});
    for (const char* k : KeyNames)
        TonartComboBox->addItem(QLatin1String(k));
    TuneGroup = Make<TTuneGroup>(general, "TuneGroup", {346, 70, 110, 80});
    // activated is sent only when the user picks a row. MeterChange can thus set the index of this
    // box itself without being called again.
    connect(TaktartComboBox, &QComboBox::activated, this, &TSongWizardDlg::MeterChange);
    connect(TaktaufteilungsBox, &QComboBox::activated, this, [this] { ShowMeter(); });
    connect(AllaBreveCheck, &QCheckBox::clicked, this, [this] { ShowMeter(); });
    // The key goes into the layout as soon as it is picked, whereas the title, tempo and bars
    // below wait for StoreToTemplate.
    connect(TonartComboBox, &QComboBox::activated, this, [this](int key) {
        if (FTemplate)
            FTemplate->Key = key;
        ShowMeter();
    });
    Label(general, "TempoLabel", {8, 112});
    TempoScroll = Make<QSpinBox>(general, "TempoScroll", {130, 108, 90, 24});
    // The range also limits what a layout brings in: a tempo of 500 is shown as 400, and 400 is
    // what gets stored.
    TempoScroll->setRange(20, 400);
    Label(general, "BarsLabel", {8, 146});
    nBarsSpin = Make<QSpinBox>(general, "nBarsSpin", {130, 142, 90, 24});
    nBarsSpin->setRange(1, 9999);
    Label(general, "SizeLabel", {8, 180});
    NotationSizeScroll = Make<QSpinBox>(general, "NotationSizeScroll", {130, 176, 90, 24});
    NotationSizeScroll->setRange(30, 300);
    NotationSizeScroll->setSuffix(QStringLiteral(" %"));
    Label(general, "SpacingLabel", {8, 214});
    engCheck = Make<QRadioButton>(general, "engCheck", {130, 212, 160, 22});
    normalCheck = Make<QRadioButton>(general, "normalCheck", {130, 234, 160, 22});
    weitCheck = Make<QRadioButton>(general, "weitCheck", {130, 256, 160, 22});
    userCheck = Make<QRadioButton>(general, "userCheck", {130, 278, 160, 22});
    SwingCheckBox = Make<QCheckBox>(general, "SwingCheckBox", {130, 310, 300, 22});
    SettingsTabs->addTab(general, QString());

    auto* pageTab = new QWidget;
    pageTab->setObjectName(QStringLiteral("TabSheet5"));
    Label(pageTab, "PaperLabel", {8, 10});
    PageComboBox = Make<QComboBox>(pageTab, "PageComboBox", {160, 6, 130, 24});
    for (const char* n : PaperNames)
        PageComboBox->addItem(QLatin1String(n));
    connect(PageComboBox, &QComboBox::activated, this, &TSongWizardDlg::PaperKindChange);
    PortraitRadioButton = Make<QRadioButton>(pageTab, "PortraitRadioButton", {300, 4, 160, 22});
    LandscapeRadioButton = Make<QRadioButton>(pageTab, "LandscapeRadioButton", {300, 26, 160, 22});
    auto turn = [this](bool portrait) {
        if (!FTemplate)
            return;
        if (portrait != FTemplate->PageFlag && PageComboBox->currentIndex() == 0 && portrait)
            std::swap(FFreeWidth, FFreeHeight);
        FTemplate->PageFlag = portrait;
        ShowPageSize();
        UpdatePreview();
    };
    connect(PortraitRadioButton, &QRadioButton::clicked, this, [turn] { turn(true); });
    connect(LandscapeRadioButton, &QRadioButton::clicked, this, [turn] { turn(false); });
    Label(pageTab, "WidthLabel", {8, 60});
    PageWidthEdit = Make<QLineEdit>(pageTab, "PageWidthEdit", {160, 56, 80, 24});
    Label(pageTab, "HeightLabel", {8, 90});
    PageHeightEdit = Make<QLineEdit>(pageTab, "PageHeightEdit", {160, 86, 80, 24});
    // The order of these seven edits is shared with the margin arrays in FillFromTemplate and
    // StoreToTemplate and with the caption ids from 8288 on. Change all of them together, or
    // values end up in the wrong margin.
    const char* marginNames[] = {"TopMarginEdit", "BottomMarginEdit", "LeftMarginEdit",  "RightMarginEdit",
                                 "HeadlineEdit",  "FootlineEdit",     "NextHeadlineEdit"};
    for (int i = 0; i < 7; ++i) {
        Label(pageTab, "MarginLabel", {8, 130 + i * 30})->setObjectName(QStringLiteral("MarginLabel%1").arg(i));
        MarginEdits[size_t(i)] = Make<QLineEdit>(pageTab, marginNames[i], {300, 126 + i * 30, 80, 24});
    }
    for (QLineEdit* e : {PageWidthEdit, PageHeightEdit})
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            KeepDecimal(e);
            // Only the free size, kind 0, is taken from typing; for the other kinds the measures
            // come from the table.
            if (PageComboBox->currentIndex() != 0 || !FTemplate)
                return;
            const bool portrait = PortraitRadioButton->isChecked();
            // FFreeWidth and FFreeHeight describe the upright sheet. In landscape the width edit
            // therefore holds the upright height: typing 300 there gives false here, and
            // FFreeHeight becomes 7087 units.
            const bool isWidth = (e == PageWidthEdit) == portrait;
            int& value = isWidth ? FFreeWidth : FFreeHeight;
            value = MillimetresToUnits(e->text(), 0);
            // An empty, unreadable or zero entry would make a page without extent, so the default
            // of 210 or 297 mm takes its place while the edit keeps what was typed.
            if (value == 0)
                value = MillimetresToUnits(QString::number(isWidth ? FreeWidthMm : FreeHeightMm), 0);
        });
    for (QLineEdit* e : MarginEdits)
        connect(e, &QLineEdit::textEdited, this, [e] { KeepDecimal(e); });
    FontLabel = Make<QLabel>(pageTab, "FontLabel", {8, 350, 280, 24});
    FontLabel->setFrameShape(QFrame::Panel);
    FontLabel->setFrameShadow(QFrame::Sunken);
    FontBttn = Button(pageTab, "FontBttn", {300, 348, 150, 26});
    connect(FontBttn, &QPushButton::clicked, this, &TSongWizardDlg::FontBttnClick);
    SettingsTabs->addTab(pageTab, QString());

    auto* extended = new QWidget;
    extended->setObjectName(QStringLiteral("Tab_Erweitert"));
    Label(extended, "ResolutionLabel", {8, 10});
    TickerResComboBox = Make<QComboBox>(extended, "TickerResComboBox", {8, 30, 120, 24});
    // The row number is the index into SongResolutions; FillFromTemplate and StoreToTemplate both
    // rely on this.
    for (int32_t r : SongResolutions)
        TickerResComboBox->addItem(QString::number(r));
    SaveLayoutBtn = Button(extended, "SaveLayoutBtn", {8, 80, 200, 28});
    connect(SaveLayoutBtn, &QPushButton::clicked, this, &TSongWizardDlg::SaveLayoutBtnClick);
    SettingsTabs->addTab(extended, QString());
    return page;
}

// The picker stands at its place unless its label's caption reaches it:
// then right of the caption.
void TSongWizardDlg::PlaceChannelPicker()
{
    const auto* label = findChild<QLabel*>(QStringLiteral("MIDIKanalLabel"));
    // right() is the last pixel inside the label, hence the 1. A label at x 8 that is 60 wide ends
    // at 67, so the picker must start at 74 and moves 4 to the right of its usual 70. At a width
    // of 50 the sum is 64, and the picker stays.
    const int left = label ? label->geometry().right() + 1 + LabelGap : 0;
    MIDIKanal->setGeometry(ChannelPickerPlace.translated(std::max(0, left - ChannelPickerPlace.left()), 0));
}

// Needs all three pages to exist. The caption of the Next button isn't set here because it depends
// on the page; ShowPage does it.
void TSongWizardDlg::ApplyLanguageTexts()
{
    setWindowTitle(SongWizardDlgLang(8240, "Neuer Song"));
    // A name without a matching label is passed over in silence, so a renamed label simply stays
    // without a caption.
    auto text = [this](const char* name, const QString& t) {
        if (auto* l = findChild<QLabel*>(QLatin1String(name))) {
            l->setText(t);
            l->adjustSize();
        }
    };
    text("Page1Title", SongWizardDlgLang(8240, "Neuer Song"));
    text("InstrumentsLabel", SongWizardDlgLang(14102, "Anzahl der Instrumente") + QLatin1Char(':'));
    AddInstrumentBtn->setText(SongWizardDlgLang(8260));
    DelInstrBtn->setText(SongWizardDlgLang(8265));
    SingelInstrumentBtn->setText(SongWizardDlgLang(14103, "ein Instrument"));
    LoadLayoutBtn->setText(WithDots(SongWizardDlgLang(8245)));
    BandSongBtn->setText(WithDots(SongWizardDlgLang(8243)));
    text("TracksLabel", SongWizardDlgLang(8304));
    TrackTabs->setTabText(0, SongWizardDlgLang(8305));
    TrackTabs->setTabText(1, SongWizardDlgLang(8263));
    text("TrackNameLabel", SongWizardDlgLang(8262) + QLatin1Char(':'));
    text("ClefLabel", SongWizardDlgLang(8271) + QLatin1Char(':'));
    CheckChords->setText(SongWizardDlgLang(8277));
    CheckStrophen->setText(SongWizardDlgLang(8278));
    CheckGruppierung->setText(SongWizardDlgLang(8281));
    NormalSizeCheck->setText(SongWizardDlgLang(8279));
    KleinerSizeCheck->setText(SongWizardDlgLang(8280));
    text("MIDIKanalLabel", SongWizardDlgLang(8266) + QLatin1Char(':'));
    // Must follow the caption of the channel label, since it measures how far that label reaches
    // in the current language.
    PlaceChannelPicker();
    BitBtn4->setText(WithDots(SongWizardDlgLang(8264)));
    text("VolLabel", SongWizardDlgLang(8267) + QLatin1Char(':'));
    text("PanLabel", SongWizardDlgLang(8268) + QLatin1Char(':'));
    text("ReverbLabel", SongWizardDlgLang(8269) + QLatin1Char(':'));
    text("TransposeLabel", SongWizardDlgLang(8270) + QLatin1Char(':'));
    SettingsTabs->setTabText(0, SongWizardDlgLang(8305));
    SettingsTabs->setTabText(1, SongWizardDlgLang(8282));
    SettingsTabs->setTabText(2, SongWizardDlgLang(14104, "Erweitert"));
    text("TitleLabel", SongWizardDlgLang(8247) + QLatin1Char(':'));
    text("MeterLabel", SongWizardDlgLang(8253) + QLatin1Char(':'));
    AllaBreveCheck->setText(QStringLiteral("alla breve"));
    text("KeyLabel", SongWizardDlgLang(8254) + QLatin1Char(':'));
    text("TempoLabel", SongWizardDlgLang(8255) + QLatin1Char(':'));
    text("BarsLabel", SongWizardDlgLang(8256) + QLatin1Char(':'));
    text("SizeLabel", SongWizardDlgLang(8303) + QLatin1Char(':'));
    text("SpacingLabel", SongWizardDlgLang(8297) + QLatin1Char(':'));
    engCheck->setText(SongWizardDlgLang(8298));
    normalCheck->setText(SongWizardDlgLang(8299));
    weitCheck->setText(SongWizardDlgLang(8300));
    userCheck->setText(SongWizardDlgLang(8301));
    SwingCheckBox->setText(SongWizardDlgLang(8302));
    text("PaperLabel", SongWizardDlgLang(8283) + QLatin1Char(':'));
    PortraitRadioButton->setText(SongWizardDlgLang(8284));
    LandscapeRadioButton->setText(SongWizardDlgLang(8285));
    text("WidthLabel", SongWizardDlgLang(8286) + QStringLiteral(" (mm):"));
    text("HeightLabel", SongWizardDlgLang(8287) + QStringLiteral(" (mm):"));
    // The captions have consecutive ids, 8288 to 8294, in the order of the margin edits.
    for (int i = 0; i < 7; ++i)
        text(QStringLiteral("MarginLabel%1").arg(i).toLatin1().constData(),
             SongWizardDlgLang(8288 + i) + QStringLiteral(" (mm):"));
    FontBttn->setText(WithDots(SongWizardDlgLang(8296)));
    text("ResolutionLabel", SongWizardDlgLang(8258) + QLatin1Char(':'));
    SaveLayoutBtn->setText(WithDots(SongWizardDlgLang(8246)));
    BackBtn->setText(QStringLiteral("< ") + SongWizardDlgLang(7109));
    CancelBtn->setText(SongWizardDlgLang(7101));
    HelpBtn->setText(SongWizardDlgLang(7106));
}

void TSongWizardDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Makes an owned layout if there is none and leaves an existing one untouched. ReadFromStore gives
// the new object its values before anything uses it.
void TSongWizardDlg::EnsureTemplate()
{
    if (FTemplate)
        return;
    FOwnTemplate = std::make_unique<TLayout>();
    TConfigFile empty(std::string(), TemplateFileVersion);
    FOwnTemplate->ReadFromStore(empty);
    FTemplate = FOwnTemplate.get();
}

// A layout passed in is edited in place and must live as long as the dialog uses it. With null,
// the layout called name is read from the template folder into an object the dialog owns.
void TSongWizardDlg::SetTemplate(TLayout* songTemplate, const std::string& name)
{
    FTemplate = songTemplate;
    if (!FTemplate) {
        std::string base = name;
        // Only the part from the last dot on is cut: "Trio.lot" becomes "Trio", and a name without
        // a dot stays whole.
        if (const auto dot = base.find_last_of('.'); dot != std::string::npos)
            base.erase(dot);
        try {
            FOwnTemplate = TLayout::Create(GetTemplateFolder(*ProgramSettings), base);
            FTemplate = FOwnTemplate.get();
        } catch (const EQorError& e) {
            // If reading fails, the wizard goes on with a default layout. It gets the folder and
            // name first, because the message takes its path from FilePath.
            EnsureTemplate();
            FTemplate->Folder = GetTemplateFolder(*ProgramSettings);
            FTemplate->Name = base;
            ShowFileFailure(this, ffOpenFile, FTemplate->FilePath(), e);
        }
    }
    // A layout without tracks still counts as one instrument; the missing track is made by
    // FitTrackList when page 1 is left.
    FInstrumentCount = std::clamp(int(FTemplate->Tracks.size()), 1, MaxInstruments);
    FillFromTemplate();
    ShowPage(1);
}

// Hands over the layout the dialog owns, or null if it has none. FTemplate is cleared first if it
// points to that object, so the dialog keeps no pointer to something the caller may delete. A
// layout lent by the caller stays set.
std::unique_ptr<TLayout> TSongWizardDlg::TakeOwnTemplate()
{
    if (FTemplate == FOwnTemplate.get())
        FTemplate = nullptr;
    return std::move(FOwnTemplate);
}

// Pages count from 1 to 3 and the stack from 0. The instrument buttons are updated on each change
// because adding and deleting tracks on page 2 alters the count that page 1 shows.
void TSongWizardDlg::ShowPage(int page)
{
    FPage = page;
    PageControl->setCurrentIndex(page - 1);
    BackBtn->setVisible(page > 1);
    NextBtn->setText(page == 3 ? SongWizardDlgLang(8323) : SongWizardDlgLang(7105) + QStringLiteral(" >"));
    UpdateInstrumentButtons();
    if (Preview)
        Preview->SetPageModus(page, false);
    UpdatePreview();
}

// Changes only the number. The tracks of the layout are not added or removed until FitTrackList
// runs, so going up and down on page 1 loses no track settings.
void TSongWizardDlg::SetInstrumentCount(int count)
{
    FInstrumentCount = std::clamp(count, 1, MaxInstruments);
    UpdateInstrumentButtons();
    UpdatePreview();
}

void TSongWizardDlg::UpdateInstrumentButtons()
{
    InstrumentCountLabel->setText(QString::number(FInstrumentCount));
    InstrumentCountLabel->adjustSize();
    AddInstrumentBtn->setEnabled(FInstrumentCount < MaxInstruments);
    DelInstrBtn->setEnabled(FInstrumentCount > 1);
}

void TSongWizardDlg::AddInstrumentBtnClick() { SetInstrumentCount(FInstrumentCount + 1); }
void TSongWizardDlg::DelInstrBtnClick() { SetInstrumentCount(FInstrumentCount - 1); }
void TSongWizardDlg::SingelInstrumentBtnClick() { SetInstrumentCount(1); }

void TSongWizardDlg::FitTrackList()
{
    // Tracks are dropped and added at the end: 5 tracks with a count of 3 lose the last two, and
    // the first three keep their settings. FTrack may point to a dropped one, so FillTrackList has
    // to follow before it is used.
    auto& tracks = FTemplate->Tracks;
    while (int(tracks.size()) > FInstrumentCount && tracks.size() > 1)
        tracks.pop_back();
    while (int(tracks.size()) < FInstrumentCount)
        tracks.push_back(std::make_unique<TLayoutTrackObject>(int(tracks.size()) + 1));
    // Only a layout that doesn't come from a file takes its grouping from the program setting; a
    // loaded one keeps the groups saved with it.
    if (!FTemplate->FileExists) {
        const bool grouped = GetSetting(*ProgramSettings, Setting::SystemGroupAlways);
        for (auto& t : tracks)
            t->ToNextFlag = grouped;
    }
    // The flag joins a staff to the one below it, and the last staff has none.
    tracks.back()->ToNextFlag = false;
}

void TSongWizardDlg::NextBttnClick()
{
    if (!FTemplate)
        return;
    if (FPage == 1) {
        FitTrackList();
        nBarsSpin->setValue(FTemplate->Bars);
        // Set before ShowPage, because the preview of page 2 draws with the value of this box. It
        // is worked out anew whenever page 1 is left forwards.
        NotationSizeScroll->setValue(NotationSizeForCount(FInstrumentCount, NotationSizeScroll->value()));
        ShowPage(2);
        // Selects the first track and so points FTrack into the track list that was just fitted.
        FillTrackList(0);
    } else if (FPage == 2) {
        ShowPage(3);
    } else {
        // The widgets are read before the dialog closes, so the layout is complete when the caller
        // sees the result.
        StoreToTemplate();
        accept();
    }
}

void TSongWizardDlg::BackBttnClick()
{
    if (FPage == 2) {
        ShowPage(1);
    } else if (FPage == 3) {
        ShowPage(2);
        // The track's widgets are filled again now that their page is showing, which also lets
        // ShowTrack put the focus in the name edit.
        ShowTrack();
    }
}

// Shortcut that ends the wizard from page 1. Only the meter goes into the layout and FBandSong
// marks the choice; StoreToTemplate isn't called, so other widget values are not taken over.
void TSongWizardDlg::BandSongChoice(int entry)
{
    if (entry < 0 || entry >= BandSongCount)
        return;
    EnsureTemplate();
    FTemplate->MeterNum = BandSongMeters[entry].Numerator;
    FTemplate->MeterDen = BandSongMeters[entry].Denominator;
    FBandSong = true;
    accept();
}

// The content of the current layout is replaced, not the pointer, so a layout lent by the caller
// receives the loaded values. Gives false, with the old content unchanged, on an empty path or a
// file that can't be read.
bool TSongWizardDlg::LoadTemplateFile(const QString& path)
{
    if (path.isEmpty() || !FTemplate)
        return false;
    const QFileInfo info(path);
    // The last suffix is replaced by the template's own, whatever was picked. completeBaseName
    // cuts just that one, so "My.Song.lot" keeps "My.Song".
    const std::string file =
        (info.absolutePath() + QLatin1Char('/') + info.completeBaseName()).toStdString() + TemplateFileExt;
    // Reading goes into a separate object, so an exception halfway through can't leave the current
    // layout half filled.
    TLayout loaded;
    try {
        TConfigFile empty(std::string(), TemplateFileVersion);
        // Gives each setting a starting value first, so that entries absent from the file are
        // still defined.
        loaded.ReadFromStore(empty);
        loaded.LoadFromFile(file);
    } catch (const EQorError& e) {
        ShowFileFailure(this, ffOpenFile, file, e);
        return false;
    }
    *FTemplate = std::move(loaded);
    // The folder is remembered only after a successful load, with the closing slash added.
    ProgramSettings->SetString(Setting::TemplateFolder, info.absolutePath().toStdString() + "/");
    FInstrumentCount = std::clamp(int(FTemplate->Tracks.size()), 1, MaxInstruments);
    FillFromTemplate();
    UpdateInstrumentButtons();
    return true;
}

void TSongWizardDlg::LoadLayoutBtnClick()
{
    const QString folder = QString::fromStdString(GetTemplateFolder(*ProgramSettings));
    // An installed hook answers instead of the file dialog. Cancelling gives an empty path, which
    // LoadTemplateFile turns down.
    const QString path = ChooseLoadFile ? ChooseLoadFile(folder)
                                        : QFileDialog::getOpenFileName(this, SongWizardDlgLang(8245), folder,
                                                                       QLatin1String(LayoutFilter));
    LoadTemplateFile(path);
}

bool TSongWizardDlg::SaveTemplateFile(const QString& path)
{
    if (path.isEmpty() || !FTemplate)
        return false;
    // The last page's values live in the widgets until now. They are in the layout afterwards even
    // if writing the file fails.
    StoreToTemplate();
    const QFileInfo info(path);
    const std::string file =
        (info.absolutePath() + QLatin1Char('/') + info.completeBaseName()).toStdString() + TemplateFileExt;
    try {
        FTemplate->SaveToFile(file);
    } catch (const EQorError& e) {
        ShowFileFailure(this, ffSaveFile, file, e);
        return false;
    }
    ProgramSettings->SetString(Setting::TemplateFolder, info.absolutePath().toStdString() + "/");
    return true;
}

void TSongWizardDlg::SaveLayoutBtnClick()
{
    const QString folder = QString::fromStdString(GetTemplateFolder(*ProgramSettings));
    const QString path = ChooseSaveFile ? ChooseSaveFile(folder)
                                        : QFileDialog::getSaveFileName(this, SongWizardDlgLang(8246), folder,
                                                                       QLatin1String(LayoutFilter));
    SaveTemplateFile(path);
}

// ---- page 2

void TSongWizardDlg::FillTrackList(int select)
{
    // Rebuilds the list after any change to the tracks and selects a row. At least one track is
    // needed, since the clamp below requires an upper limit of 0 or more. Clearing the last
    // track's flag here covers inserting, deleting and moving alike.
    auto& tracks = FTemplate->Tracks;
    if (!tracks.empty())
        tracks.back()->ToNextFlag = false;
    // clear and setCurrentRow would otherwise send row changes and call SelectTrack in the middle
    // of the rebuild.
    const QSignalBlocker block(TrackListBox);
    TrackListBox->clear();
    for (const auto& t : tracks)
        TrackListBox->addItem(QString::fromStdString(t->Name));
    select = std::clamp(select, 0, int(tracks.size()) - 1);
    TrackListBox->setCurrentRow(select);
    // Called directly because the signal is blocked. It also replaces an FTrack whose track has
    // just been deleted.
    SelectTrack(select);
    UpdatePreview();
}

void TSongWizardDlg::SelectTrack(int index)
{
    // FTrack only points into the layout's tracks and owns nothing. An index outside the list,
    // such as the -1 of an empty list box, makes it null, and the handlers then do nothing.
    FTrack = FTemplate && index >= 0 && index < int(FTemplate->Tracks.size()) ? FTemplate->Tracks[size_t(index)].get()
                                                                              : nullptr;
    ShowTrack();
    UpdateTrackButtons();
}

void TSongWizardDlg::UpdateTrackButtons()
{
    const int count = FTemplate ? int(FTemplate->Tracks.size()) : 0;
    const bool selected = FTrack != nullptr;
    Page2InsBtn->setEnabled(count < MaxInstruments);
    // The last remaining track can't be deleted, and with a single track there is nowhere to move
    // it.
    Page2DelBtn->setEnabled(selected && count > 1);
    Page2UpBtn->setEnabled(selected && count > 1);
    Page2DownBtn->setEnabled(selected && count > 1);
}

void TSongWizardDlg::ShowTrack()
{
    if (!FTrack)
        return;
    // While this is set StoreTrack returns at once. Without it, the first widget that signals a
    // change would write the widgets still showing the previous track into the new one.
    FShowing = true;
    TrackEdit->setText(QString::fromStdString(FTrack->Name));
    // The focus is taken only if the name edit can be seen; the text is selected so that typing
    // replaces the name.
    if (TrackTabs->currentWidget() == AllgemeinTabSheet && isVisible()) {
        TrackEdit->setFocus();
        TrackEdit->selectAll();
    }
    // KeyType 0 belongs to button 1, so the button whose number is one higher is pressed and the
    // others are released.
    for (int n = 1; n <= ClefCount; ++n)
        KeyToolBttn[size_t(n - 1)]->setChecked(n == FTrack->KeyType + 1);
    CheckStrophen->setChecked(FTrack->Flag3);
    CheckChords->setChecked(FTrack->Flag4);
    // The last staff has nothing below to group with, so its flag is cleared in the track itself
    // and the box is disabled.
    const bool last = FTrack == FTemplate->Tracks.back().get();
    if (last)
        FTrack->ToNextFlag = false;
    CheckGruppierung->setEnabled(!last);
    CheckGruppierung->setChecked(FTrack->ToNextFlag);
    NormalSizeCheck->setChecked(FTrack->NormalNotes);
    KleinerSizeCheck->setChecked(!FTrack->NormalNotes);
    TInstrDef def;
    if (FTrack->Instrument)
        def = *FTrack->Instrument;
    if (FLibrary) {
        // Showing a track can change it: its channel is fitted to the instrument, and the result
        // is written back before the picker displays it.
        FTrack->Channel = uint8_t(FLibrary->FitChannelToInstrDef(def, FTrack->Channel));
        MIDIKanal->SetEnabledChannels(FLibrary->GetChannelMaskForInstrDef(def));
    } else {
        // Without a library there is nothing to restrict the choice; one bit per channel leaves
        // all 16 open.
        MIDIKanal->SetEnabledChannels(0xFFFF);
    }
    MIDIKanal->SetChannel(FTrack->Channel);
    DevicePanel->setText(QString::fromStdString(def.DeviceName));
    FamilyPanel->setText(QString::fromStdString(def.FamilyName));
    InstrumentPanel->setText(FTrack->Value12 == 2 ? QString() : QString::fromStdString(def.InstrName));
    VolScroller->setValue(FTrack->Volume);
    PanpotScroller->setValue(FTrack->Pan);
    ReverbScroller->setValue(FTrack->Reverb);
    // A transposition of 0 selects row 24. Values beyond the list end up on its first or last row.
    const int row = std::clamp(FTrack->Transposition + TransposeRange, 0, li5_instrument->count() - 1);
    li5_instrument->setCurrentRow(row);
    // Scrolls so that up to three rows stay visible above the selected one; near the top the list
    // starts at row 0.
    li5_instrument->scrollToItem(li5_instrument->item(std::max(0, row - 3)), QAbstractItemView::PositionAtTop);
    FShowing = false;
}

// Writes the widgets to the selected track in one go, whichever of them changed. The name, the
// clef and the instrument have handlers of their own.
void TSongWizardDlg::StoreTrack()
{
    if (!FTrack || FShowing)
        return;
    FTrack->Flag3 = CheckStrophen->isChecked();
    FTrack->Flag4 = CheckChords->isChecked();
    // The box is disabled for the last track, which therefore never gets the flag.
    FTrack->ToNextFlag = CheckGruppierung->isEnabled() && CheckGruppierung->isChecked();
    FTrack->NormalNotes = NormalSizeCheck->isChecked();
    FTrack->Channel = uint8_t(MIDIKanal->GetChannel());
    FTrack->Volume = VolScroller->value();
    FTrack->Pan = PanpotScroller->value();
    FTrack->Reverb = ReverbScroller->value();
    // A list without a current row returns -1; the track then keeps its transposition. Row 21
    // stores -3.
    if (li5_instrument->currentRow() >= 0)
        FTrack->Transposition = li5_instrument->currentRow() - TransposeRange;
}

void TSongWizardDlg::KeyToolBttnClick(int button)
{
    if (!FTrack || button < 1 || button > ClefCount)
        return;
    // The clef changes at once and stays changed even if the note-map chooser below is cancelled.
    FTrack->KeyType = button - 1;
    int32_t map = FTrack->MapIndex;
    int32_t value = FTrack->Value11;
    if ((button == DrumMapClefButton || button == HarmonicaClefButton) && ChooseNoteMap()) {
        // For the harmonica the chooser starts from the layout used last, kept in the settings,
        // and not from the track's own map.
        if (button == HarmonicaClefButton)
            map = GetSetting(*ProgramSettings, Setting::WizardHarmonicaLayout);
        if (ChooseNoteMap()(this, button, map, value)) {
            FTrack->MapIndex = map;
            // The harmonica has a fixed value of 5 here; for the drum map the value the chooser
            // left is taken.
            FTrack->Value11 = button == HarmonicaClefButton ? 5 : value;
            if (button == HarmonicaClefButton)
                ProgramSettings->SetInteger(Setting::WizardHarmonicaLayout.Id, map);
        }
    } else if (button != DrumMapClefButton && button != HarmonicaClefButton) {
        // The other clefs use no note map, so one left over from an earlier clef is dropped.
        FTrack->MapIndex = 0;
    }
    UpdatePreview();
}

void TSongWizardDlg::Page2InsBtnClick()
{
    auto& tracks = FTemplate->Tracks;
    if (int(tracks.size()) >= MaxInstruments)
        return;
    // The new track goes below the selected one, or to the end if none is selected. With row 2
    // selected, at is 3 and the track is created with number 4.
    const int at = FTrack ? TrackListBox->currentRow() + 1 : int(tracks.size());
    auto track = std::make_unique<TLayoutTrackObject>(at + 1, "New");
    track->ToNextFlag = false;
    tracks.insert(tracks.begin() + at, std::move(track));
    // The count must follow the list; otherwise FitTrackList would cut the new track off again the
    // next time page 1 is left.
    FInstrumentCount = int(tracks.size());
    FillTrackList(at);
}

void TSongWizardDlg::Page2DelBtnClick()
{
    auto& tracks = FTemplate->Tracks;
    const int row = TrackListBox->currentRow();
    if (!FTrack || tracks.size() <= 1 || row < 0)
        return;
    // FTrack points to the erased object from here until FillTrackList selects anew, so nothing
    // may use it in between.
    tracks.erase(tracks.begin() + row);
    FInstrumentCount = int(tracks.size());
    // The row stays selected, which is now the next track. Deleting the last of five, row 4,
    // selects row 3.
    FillTrackList(std::min(row, int(tracks.size()) - 1));
}

void TSongWizardDlg::Page2MoveClick(int direction)
{
    auto& tracks = FTemplate->Tracks;
    const int row = TrackListBox->currentRow();
    const int to = row + direction;
    if (!FTrack || row < 0 || to < 0 || to >= int(tracks.size()))
        return;
    // Only the owning pointers change places, so the tracks keep all their settings. FillTrackList
    // then clears the grouping flag of whichever track has become the last.
    std::swap(tracks[size_t(row)], tracks[size_t(to)]);
    FillTrackList(to);
}

void TSongWizardDlg::BitBtn4Click()
{
    if (!FTrack || !FLibrary)
        return;
    TPrgChgWahlDlg chooser(FLibrary, nullptr, this);
    TInstrDef current;
    if (FTrack->Instrument)
        current = *FTrack->Instrument;
    chooser.SetupForTrack(QString::fromStdString(FTrack->Name), current, TrackListBox->currentRow() + 1,
                          MIDIKanal->GetChannel());
    chooser.move(QCursor::pos());
    if (chooser.exec() != QDialog::Accepted)
        return;
    const TInstrumentChoice c = chooser.GetSelection();
    // Device and family are both required. The member may be missing, and the instrument is then
    // stored with an empty name.
    if (!c.Device || !c.Family)
        return;
    FTrack->Instrument = std::make_unique<TInstrDef>(c.Device->DevName, c.Family->FamName,
                                                     c.Member ? c.Member->GetName() : std::string());
    FTrack->Value12 = c.Family->FamType;
    // Shows the new names and, with them, fits the channel to the instrument just chosen.
    ShowTrack();
}

void TSongWizardDlg::UpdatePreview()
{
    if (!Preview || !FTemplate)
        return;
    // Margins and page size are read from the layout, so values still being typed on the last page
    // don't appear until they are stored.
    const TLayout& t = *FTemplate;
    Preview->SetAllValues(t.PageFlag, t.TM, t.BM, t.LM, t.RM, 0, t.FirstHH, t.NextHH, t.FoodHigh, t.PageWidth,
                          t.PageHeight, 1, FInstrumentCount, false, t.PageValue4 == 0);
    // Staves are drawn on page 2 only. The first call carries the notation size from its box; the
    // following tracks are added without one.
    if (FPage == 2 && !t.Tracks.empty()) {
        for (std::size_t i = 0; i < t.Tracks.size(); ++i) {
            const TLayoutTrackObject& tr = *t.Tracks[i];
            const QString name = QString::fromStdString(tr.Name);
            if (i == 0)
                Preview->InsertFirstTrack(name, tr.KeyType, 5, NotationSizeScroll->value(), tr.ToNextFlag);
            else
                Preview->InsertNextTrack(name, tr.KeyType, 5, tr.ToNextFlag);
        }
    }
    Preview->update();
}

// ---- page 3

void TSongWizardDlg::ShowMeter()
{
    // Redraws the sample of key and meter from the boxes alone and stores nothing. Grouping and
    // alla breve count only while their boxes are enabled, so a leftover choice from another meter
    // isn't shown.
    const int meter = TaktartComboBox->currentIndex();
    TuneGroup->SetAllValues(TonartComboBox->currentIndex(), true, true, meter, 5, 0);
    TuneGroup->SetTaktAufteilung(TaktaufteilungsBox->isEnabled() ? TaktaufteilungsBox->currentText() : QString());
    TuneGroup->SetAllaBreve(AllaBreveCheck->isEnabled() && AllaBreveCheck->isChecked(), 0);
    TuneGroup->update();
}

void TSongWizardDlg::MeterChange(int index)
{
    if (index < 0 || index >= MeterListCount)
        return;
    // Needed when the call comes from FillFromTemplate, where the box still shows the old meter.
    TaktartComboBox->setCurrentIndex(index);
    const TMeterEntry m = MeterFromComboIndex(index);
    if (FTemplate) {
        FTemplate->MeterNum = m.Numerator;
        FTemplate->MeterDen = m.Denominator;
    }
    std::vector<std::string> groupings;
    const bool grouped = FillMeterGroupingList(groupings, index);
    // The groupings belong to one meter, so the list is rebuilt and the selection starts at the
    // first entry. A caller that wants a stored grouping has to set it after this method, as
    // FillFromTemplate does.
    TaktaufteilungsBox->clear();
    for (const std::string& g : groupings)
        TaktaufteilungsBox->addItem(QString::fromStdString(g));
    TaktaufteilungsBox->setEnabled(grouped);
    if (grouped)
        TaktaufteilungsBox->setCurrentIndex(0);
    // Alla breve can be chosen for 4/4 and 2/2 only; a change to another meter also takes the tick
    // away.
    const bool breve = (m.Numerator == 4 && m.Denominator == 4) || (m.Numerator == 2 && m.Denominator == 2);
    AllaBreveCheck->setEnabled(breve);
    if (!breve)
        AllaBreveCheck->setChecked(false);
    ShowMeter();
}

void TSongWizardDlg::ShowPageSize()
{
    const int kind = PageComboBox->currentIndex();
    const bool free = kind == 0;
    // Both values describe the upright sheet and are exchanged for landscape below. A4 lying, 4960
    // by 7016 units, shows 297.0 as width and 210.0 as height.
    const int w = free ? FFreeWidth : PaperSizes[kind].Width;
    const int h = free ? FFreeHeight : PaperSizes[kind].Height;
    const bool portrait = PortraitRadioButton->isChecked();
    PageWidthEdit->setEnabled(free);
    PageHeightEdit->setEnabled(free);
    PageWidthEdit->setText(UnitsToMillimetres(portrait ? w : h));
    PageHeightEdit->setText(UnitsToMillimetres(portrait ? h : w));
}

void TSongWizardDlg::PaperKindChange(int kind)
{
    // The index goes straight into PaperSizes, so a kind outside the table is refused here.
    if (kind < 0 || kind >= PaperKindCount)
        return;
    PageComboBox->setCurrentIndex(kind);
    ShowPageSize();
}

void TSongWizardDlg::FontBttnClick()
{
    if (!FTemplate)
        return;
    QFont font(QString::fromStdString(FTemplate->FontName));
    font.setItalic(FTemplate->FontFlag1);
    font.setBold(FTemplate->FontFlag2);
    bool ok = false;
    font = QFontDialog::getFont(&ok, font, this);
    if (!ok)
        return;
    // Family, italic and bold are kept; the size picked in the font dialog is not.
    FTemplate->FontName = font.family().toStdString();
    FTemplate->FontFlag1 = font.italic();
    FTemplate->FontFlag2 = font.bold();
    FillFromTemplate();
}

// Brings the widgets in line with the layout after it was set, loaded or given a new font. What is
// out of range in the layout is replaced by a value the widgets can show.
void TSongWizardDlg::FillFromTemplate()
{
    if (!FTemplate)
        return;
    const TLayout& t = *FTemplate;
    FInstrumentCount = std::clamp(int(t.Tracks.size()), 1, MaxInstruments);
    SongTitelEdit->setText(QString::fromStdString(t.Titel));
    // Meter, grouping and alla breve are copied first, because t refers to the same layout that
    // MeterChange writes to.
    const int meter = MeterToComboIndex(t.MeterNum, t.MeterDen);
    const int grouping = t.Grouping;
    const bool breve = t.LayoutFlag != 0;
    MeterChange(meter);
    // Comes after MeterChange, which has just filled this list and chosen its first row. A stored
    // grouping the meter doesn't have leaves that first row selected.
    if (TaktaufteilungsBox->isEnabled() && grouping >= 0 && grouping < TaktaufteilungsBox->count())
        TaktaufteilungsBox->setCurrentIndex(grouping);
    AllaBreveCheck->setChecked(AllaBreveCheck->isEnabled() && breve);
    TonartComboBox->setCurrentIndex(std::clamp(int(t.Key), 0, TonartComboBox->count() - 1));
    TempoScroll->setValue(t.Tempo);
    nBarsSpin->setValue(t.Bars);
    // The array order is the meaning of the stored number: 0 to 3. Anything from 4 on selects the
    // normal spacing.
    QRadioButton* widths[] = {engCheck, normalCheck, weitCheck, userCheck};
    (t.Spacing < 4 ? widths[t.Spacing] : normalCheck)->setChecked(true);
    SwingCheckBox->setChecked(t.ViewFlag2);
    NotationSizeScroll->setValue(t.Scale);
    (t.PageFlag ? PortraitRadioButton : LandscapeRadioButton)->setChecked(true);
    // An unknown paper kind is shown as 2, which is A4.
    const int kind = t.PageValue4 >= 0 && t.PageValue4 < PaperKindCount ? t.PageValue4 : 2;
    if (kind == 0) {
        // The layout stores the sheet as it lies, these fields hold it upright. A landscape page
        // of 7016 by 4960 gives a free width of 4960. This has to happen before PaperKindChange,
        // which displays the fields.
        FFreeWidth = t.PageFlag ? t.PageWidth : t.PageHeight;
        FFreeHeight = t.PageFlag ? t.PageHeight : t.PageWidth;
    }
    PaperKindChange(kind);
    const int margins[] = {t.TM, t.BM, t.LM, t.RM, t.FirstHH, t.FoodHigh, t.NextHH};
    for (int i = 0; i < 7; ++i)
        MarginEdits[size_t(i)]->setText(UnitsToMillimetres(margins[i]));
    QString font = QString::fromStdString(t.FontName);
    if (t.FontFlag1)
        font += QStringLiteral(", italic");
    if (t.FontFlag2)
        font += QStringLiteral(", bold");
    FontLabel->setText(QStringLiteral(" ") + font);
    const auto res = std::find(SongResolutions.begin(), SongResolutions.end(), t.PPQ);
    // A resolution that isn't in the list selects the first entry, and that is what
    // StoreToTemplate will then write.
    TickerResComboBox->setCurrentIndex(res == SongResolutions.end() ? 0 : int(res - SongResolutions.begin()));
    UpdateInstrumentButtons();
    UpdatePreview();
}

// Counterpart of FillFromTemplate, covering the song and page settings. Tracks and font are not
// touched, since their handlers have already written them.
void TSongWizardDlg::StoreToTemplate()
{
    if (!FTemplate)
        return;
    TLayout& t = *FTemplate;
    t.Titel = SongTitelEdit->text().toStdString();
    t.Key = TonartComboBox->currentIndex();
    const TMeterEntry m = MeterFromComboIndex(std::max(0, TaktartComboBox->currentIndex()));
    t.MeterNum = m.Numerator;
    t.MeterDen = m.Denominator;
    t.LayoutFlag = AllaBreveCheck->isEnabled() && AllaBreveCheck->isChecked() ? 1 : 0;
    t.Grouping = TaktaufteilungsBox->isEnabled() ? std::max(0, TaktaufteilungsBox->currentIndex()) : 0;
    t.Tempo = TempoScroll->value();
    t.Scale = NotationSizeScroll->value();
    t.Bars = nBarsSpin->value();
    // Uses the numbers of the widths array in FillFromTemplate; 1, the normal spacing, is also the
    // result if no button is checked.
    t.Spacing = uint8_t(engCheck->isChecked() ? 0 : weitCheck->isChecked() ? 2 : userCheck->isChecked() ? 3 : 1);
    t.ViewFlag2 = SwingCheckBox->isChecked();
    t.PageFlag = PortraitRadioButton->isChecked();
    const int kind = std::max(0, PageComboBox->currentIndex());
    t.PageValue4 = kind;
    int w = PaperSizes[kind].Width;
    int h = PaperSizes[kind].Height;
    if (kind == 0) {
        // Reads the upright width: in landscape it stands in the height edit. Zero from an empty
        // or unreadable edit is replaced by the default further down.
        const int editW =
            t.PageFlag ? MillimetresToUnits(PageWidthEdit->text(), 0) : MillimetresToUnits(PageHeightEdit->text(), 0);
        const int editH =
            t.PageFlag ? MillimetresToUnits(PageHeightEdit->text(), 0) : MillimetresToUnits(PageWidthEdit->text(), 0);
        w = editW > 0 ? editW : MillimetresToUnits(QString::number(FreeWidthMm), 0);
        h = editH > 0 ? editH : MillimetresToUnits(QString::number(FreeHeightMm), 0);
    }
    // Back from upright to the sheet as it lies: A4 in landscape is stored with a width of 7016
    // and a height of 4960.
    t.PageWidth = t.PageFlag ? w : h;
    t.PageHeight = t.PageFlag ? h : w;
    // A margin of 0 is a margin of 0; only an empty edit keeps the value.
    int32_t* margins[] = {&t.TM, &t.BM, &t.LM, &t.RM, &t.FirstHH, &t.FoodHigh, &t.NextHH};
    // The old value is passed as fallback, so an edit that can't be read as a number doesn't
    // disturb the margin.
    for (int i = 0; i < 7; ++i)
        *margins[i] = MillimetresToUnits(MarginEdits[size_t(i)]->text(), *margins[i]);
    const int res = TickerResComboBox->currentIndex();
    // Both the first row and no selection, -1, give the first resolution.
    t.PPQ = res > 0 && res < int(SongResolutions.size()) ? SongResolutions[size_t(res)] : SongResolutions.front();
}
