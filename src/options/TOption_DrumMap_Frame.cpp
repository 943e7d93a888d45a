/*
 * Edits the dialog's working note maps in place through two linked lists, the maps above and the
 * entries of the chosen map below. Choosing a row sets FMap or FEntry, which point into the
 * working list, and the edit handlers write through them, so both must be cleared when their
 * object is deleted. Text, spin box, slider, notehead, voice and colour changes go into the map at
 * once, while the map's check boxes wait for StoreMapSwitches. Rows are chosen with signals
 * blocked and the click method is then called directly, so a choice made in code runs its steps
 * once.
 */
#include "options/TOption_DrumMap_Frame.h"

#include "controls/TQORMessageDlg.h"
#include "controls/TTuneGroup.h"
#include "devices/TInstrLib.h"
#include "engine/TMidiEngine.h"
#include "engraving/NoteheadPicture.h"
#include "options/OptionWidgets.h"
#include "options/TOptionRowDelegate.h"
#include "options/TOptionenDialog.h"
#include "song/TNotenMap.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <array>

namespace {

// This and the next two are text numbers for Lang. In the two questions the code replaces xxx with
// a name.
constexpr int InfoCaption = 12150;
constexpr int CopyMapQuestion = 1740;
constexpr int DeleteQuestion = 1741;
constexpr int PercussionClef = 8;
constexpr int MaxKey = 127;
constexpr int NoChannel = 255;
constexpr int HeadPictureSide = 20; // on a strip button of 24
constexpr int MapRowTextX = 2;
constexpr int MapRowBaselineAbove = 4;

// Notehead n is shown by strip button HeadToButton[n].
constexpr std::array<int, TOption_DrumMap_Frame::HeadButtons> HeadToButton = {1, 4, 3,  7,  8,  5,  6,
                                                                              2, 9, 10, 11, 12, 13, 14};

// Decides the clef in ShowStaff: these two kinds get PercussionClef, other kinds get 0.
bool IsPercussionKind(uint8_t kind) { return kind == nmDrumOld || kind == nmDrum; }

} // namespace

// Notehead 1 gives button 4 and notehead 7 gives button 2. A value outside 0 to 13 gives button 1,
// the button of notehead 0, so KeyListBoxClick finds a button to check for such an entry too.
int TOption_DrumMap_Frame::ButtonOfNotehead(int head)
{
    return head >= 0 && head < HeadButtons ? HeadToButton[std::size_t(head)] : 1;
}

// Searches the same table backwards, so button 4 gives notehead 1 again. This relies on each
// button number standing in the table once; a number that is not there gives notehead 0.
int TOption_DrumMap_Frame::NoteheadOfButton(int button)
{
    for (int head = 0; head < HeadButtons; ++head)
        if (HeadToButton[std::size_t(head)] == button)
            return head;
    return 0;
}

TOption_DrumMap_Frame::TOption_DrumMap_Frame(QWidget* parent) : TOptionPage(parent)
{
    setObjectName(QStringLiteral("Option_DrumMap_Frame"));
    DrumListBox = MakeGroup(this, "DrumListBox", 8, 4, 503, 170);
    QWidget* g = DrumListBox;
    MapListBox = new QListWidget(g);
    MapListBox->setObjectName(QStringLiteral("MapListBox"));
    MapListBox->setGeometry(10, 22, 160, 108);
    // A row may carry a prefix before its first ";", which is not drawn.
    MapListBox->setItemDelegate(new TOptionRowDelegate(
        0, MapRowBaselineAbove,
        [](const QString& text) {
            // A name such as "1;Rock" is drawn as "Rock" and one without ";" is drawn whole. Only
            // the first ";" cuts, so later ones stay visible.
            const int cut = int(text.indexOf(QLatin1Char(';')));
            return std::vector<TOptionRowDelegate::TColumn>{{MapRowTextX, cut < 0 ? text : text.mid(cut + 1), {}}};
        },
        MapListBox));
    NeuMapBttn = MakeButton(g, "NeuMapBttn", 10, 136, 78, 24);
    DelMapBttn = MakeButton(g, "DelMapBttn", 92, 136, 78, 24);
    MapNameLabel = MakeLabel(g, "MapNameLabel", 180, 22, 60);
    MapEdit = MakeEdit(g, "MapEdit", 244, 20, 248);
    VorzeichenCheck = MakeCheck(g, "VorzeichenCheck", 180, 50, 156);
    NotenbeschriftungCheckBox = MakeCheck(g, "NotenbeschriftungCheckBox", 180, 72, 156);
    BalkenHorizCheckBox = MakeCheck(g, "BalkenHorizCheckBox", 180, 94, 156);
    PolyCheckBox = MakeCheck(g, "PolyCheckBox", 340, 50, 156);
    DrumSoundCheck = MakeCheck(g, "DrumSoundCheck", 340, 72, 156);
    DrumShortNeck = MakeCheck(g, "DrumShortNeck", 340, 94, 156);
    AnzahlLinienLabel = MakeLabel(g, "AnzahlLinienLabel", 180, 124, 150);
    LinienSpin = new QSpinBox(g);
    LinienSpin->setObjectName(QStringLiteral("LinienSpin"));
    LinienSpin->setGeometry(340, 120, 56, 24);
    // A stored line count outside this range shows as the nearer limit, and StoreMapSwitches then
    // writes that limit into the map.
    LinienSpin->setRange(1, 5);

    MapBox = MakeGroup(this, "MapBox", 8, 180, 503, 272);
    g = MapBox;
    KeyListBox = new QListWidget(g);
    KeyListBox->setObjectName(QStringLiteral("KeyListBox"));
    KeyListBox->setGeometry(10, 22, 160, 210);
    NeuKeyBttn = MakeButton(g, "NeuKeyBttn", 10, 238, 78, 24);
    DelKeyBttn = MakeButton(g, "DelKeyBttn", 92, 238, 78, 24);
    KeyNameLabel = MakeLabel(g, "KeyNameLabel", 180, 24, 84);
    KeyEdit = MakeEdit(g, "KeyEdit", 268, 22, 130);
    TextFarbeLabel = MakeLabel(g, "TextFarbeLabel", 180, 52, 84);
    TextFarbePanel = MakeColourPanel(g, "TextFarbePanel", 268, 50, 40, 22);
    NameColorBttn = MakeButton(g, "NameColorBttn", 310, 50, 26, 22);
    KeyNumLabel = MakeLabel(g, "KeyNumLabel", 180, 80, 84);
    KeyScroller = new QSlider(Qt::Horizontal, g);
    KeyScroller->setObjectName(QStringLiteral("KeyScroller"));
    KeyScroller->setGeometry(268, 78, 110, 22);
    KeyScroller->setRange(0, MaxKey);
    KeyNumber = MakeLabel(g, "KeyNumber", 382, 80, 30);
    HeightLabel = MakeLabel(g, "HeightLabel", 180, 108, 84);
    KeyPosSpin = new QSpinBox(g);
    KeyPosSpin->setObjectName(QStringLiteral("KeyPosSpin"));
    KeyPosSpin->setGeometry(268, 106, 56, 22);
    KeyPosSpin->setRange(0, MaxKey);
    NotenFarbeLabel = MakeLabel(g, "NotenFarbeLabel", 180, 136, 84);
    HeadColorPanel = MakeColourPanel(g, "HeadColorPanel", 268, 134, 40, 22);
    HeadColorBttn = MakeButton(g, "HeadColorBttn", 310, 134, 26, 22);
    NameColorBttn->setText(QStringLiteral("..."));
    HeadColorBttn->setText(QStringLiteral("..."));
    HeadLabel = MakeLabel(g, "HeadLabel", 180, 166, 84);
    KopfToolBttn = new QButtonGroup(this);
    // Buttons count from 1 and carry that number as their group id, which idClicked hands to
    // NoteheadOfButton.
    for (int b = 1; b <= HeadButtons; ++b) {
        auto* button = new QToolButton(g);
        button->setObjectName(QStringLiteral("KopfBttn%1").arg(b));
        button->setCheckable(true);
        button->setIconSize(QSize(HeadPictureSide, HeadPictureSide));
        button->setIcon(NoteheadPicture(NoteheadOfButton(b), HeadPictureSide, devicePixelRatioF()));
        // Seven buttons to a row, 26 pixels apart: button 1 lands at 268, 162 and button 10 at 268
        // + 26 * 2 = 320, 162 + 26 = 188.
        button->setGeometry(268 + 26 * ((b - 1) % 7), 162 + 26 * ((b - 1) / 7), 24, 24);
        KopfToolBttn->addButton(button, b);
    }
    FirstVoiceRadioButton = MakeRadio(g, "FirstVoiceRadioButton", 180, 218, 110);
    SecondVoiceRadioButton = MakeRadio(g, "SecondVoiceRadioButton", 292, 218, 110);
    TuneGroup = new TTuneGroup(g);
    TuneGroup->setObjectName(QStringLiteral("TuneGroup"));
    TuneGroup->setGeometry(420, 22, 74, 120);
    TuneGroup->SetDisplay(false, true, false, false, false);

    connect(MapListBox, &QListWidget::currentRowChanged, this, [this] { MapListBoxClick(); });
    connect(KeyListBox, &QListWidget::currentRowChanged, this, [this] { KeyListBoxClick(); });
    // textEdited fires for typing but not for setText, so filling the field in MapListBoxClick
    // does not write back into the map.
    connect(MapEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!FMap)
            return;
        FMap->MapName = text.toStdString();
        if (QListWidgetItem* row = MapListBox->currentItem())
            row->setText(text);
    });
    // Unlike the check boxes, the line count goes into the map at once, because ShowStaff draws
    // from FMap->nLines and not from the spin box.
    connect(LinienSpin, &QSpinBox::valueChanged, this, [this](int lines) {
        if (!FMap)
            return;
        FMap->nLines = lines;
        ShowStaff();
    });
    // The click only changes which voice buttons show; FMap->Poly gets its value in
    // StoreMapSwitches.
    connect(PolyCheckBox, &QCheckBox::clicked, this, [this] { ShowVoiceButtons(); });
    connect(KeyEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!FEntry)
            return;
        FEntry->Name = text.toStdString();
        if (QListWidgetItem* row = KeyListBox->currentItem())
            row->setText(text);
    });
    // While the handle is dragged only the number follows. Storing and sounding here as well would
    // play a note for each value passed, so a drag is completed by the sliderReleased handler.
    connect(KeyScroller, &QSlider::valueChanged, this, [this](int key) {
        KeyNumber->setText(QString::number(key));
        // A click beside the handle or a key moves the slider with no
        // release to follow: the entry takes the key at once then.
        if (!FEntry || KeyScroller->isSliderDown())
            return;
        FEntry->Key = key;
        Audition(key);
    });
    connect(KeyScroller, &QSlider::sliderReleased, this, [this] {
        if (!FEntry)
            return;
        FEntry->Key = KeyScroller->value();
        Audition(FEntry->Key);
    });
    connect(KeyPosSpin, &QSpinBox::valueChanged, this, [this](int position) {
        if (!FEntry)
            return;
        // ShowNote reads the position from the entry, so the entry has to be set first.
        FEntry->MapKey = position;
        ShowNote();
    });
    connect(KopfToolBttn, &QButtonGroup::idClicked, this, [this](int button) {
        if (!FEntry)
            return;
        FEntry->Value = NoteheadOfButton(button);
        ShowNote();
    });
    // clicked reports the user's clicks and not setChecked, so ShowVoiceButtons can check the
    // radio button of an entry without writing its voice.
    for (auto [radio, voice] : {std::pair{FirstVoiceRadioButton, 0}, std::pair{SecondVoiceRadioButton, 1}})
        connect(radio, &QRadioButton::clicked, this, [this, voice] {
            if (!FEntry)
                return;
            FEntry->Voice = uint8_t(voice);
            ShowNote();
        });
    connect(NameColorBttn, &QPushButton::clicked, this, [this] { PickEntryColour(false); });
    connect(HeadColorBttn, &QPushButton::clicked, this, [this] { PickEntryColour(true); });
    connect(NeuMapBttn, &QPushButton::clicked, this, [this] { NeuMapBttnClick(); });
    connect(DelMapBttn, &QPushButton::clicked, this, [this] { DelMapBttnClick(); });
    connect(NeuKeyBttn, &QPushButton::clicked, this, [this] { NeuKeyBttnClick(); });
    connect(DelKeyBttn, &QPushButton::clicked, this, [this] { DelKeyBttnClick(); });
    Ask = [this](const QString& text, int kind) { return ShowMessageBox(this, Lang(InfoCaption), text, kind); };
    RunColourPicker = [](QWidget* anchor, int32_t& colour) { return PickColourAt(anchor, colour); };
    // PolyCheckBox starts unchecked, so this hides the voice buttons until a map with Poly is
    // shown or the box is clicked.
    ShowVoiceButtons();
}

void TOption_DrumMap_Frame::ApplyLanguageTexts()
{
    DrumListBox->setTitle(Lang(1720));
    MapNameLabel->setText(LangColon(1721));
    VorzeichenCheck->setText(Lang(1722));
    NotenbeschriftungCheckBox->setText(Lang(1725));
    BalkenHorizCheckBox->setText(Lang(1723));
    PolyCheckBox->setText(Lang(1726));
    DrumSoundCheck->setText(Lang(1729));
    DrumShortNeck->setText(Lang(1738));
    AnzahlLinienLabel->setText(Lang(1724));
    NeuMapBttn->setText(Lang(1727));
    DelMapBttn->setText(Lang(1728));
    MapBox->setTitle(Lang(1730));
    KeyNameLabel->setText(LangColon(1721));
    TextFarbeLabel->setText(LangColon(1731));
    KeyNumLabel->setText(LangColon(1733));
    HeightLabel->setText(LangColon(1734));
    HeadLabel->setText(LangColon(1735));
    NotenFarbeLabel->setText(LangColon(1732));
    FirstVoiceRadioButton->setText(Lang(1736));
    SecondVoiceRadioButton->setText(Lang(1737));
    NeuKeyBttn->setText(Lang(1727));
    DelKeyBttn->setText(Lang(1728));
}

// Gives null while the page is not inside a TOptionenDialog, so callers have to test it. The list
// belongs to the dialog, and the page adds to it and deletes from it directly.
TNotenMapList* TOption_DrumMap_Frame::Maps() const
{
    TOptionenDialog* dlg = Dialog();
    return dlg ? &dlg->WorkingNoteMaps() : nullptr;
}

void TOption_DrumMap_Frame::ShowPage()
{
    TNotenMapList* maps = Maps();
    // With FMap null, the StoreMapSwitches call in MapListBoxClick does nothing. Otherwise it
    // would write the check boxes through a pointer from an earlier showing.
    FMap = nullptr;
    FEntry = nullptr;
    {
        const QSignalBlocker quiet(MapListBox);
        MapListBox->clear();
        if (maps)
            for (int i = 0; i < maps->Count(); ++i)
                MapListBox->addItem(QString::fromStdString(maps->Items(i)->MapName));
    }
    // Row -1 sends MapListBoxClick through its empty branch, which clears the name and the entry
    // list. Otherwise the first map and its first entry are chosen, and that entry is sounded.
    ChooseMapRow(MapListBox->count() ? 0 : -1);
}

// The settings store is not used, since the maps live in the dialog's working list. Only the
// current map can have check boxes waiting, because MapListBoxClick collects them when a map is
// left.
void TOption_DrumMap_Frame::StoreSettings(TConfigFile&) { StoreMapSwitches(); }

// Copies the check boxes and the line count into the map they were filled from. It must therefore
// run before FMap moves to another map and before the boxes are refilled.
void TOption_DrumMap_Frame::StoreMapSwitches()
{
    if (!FMap)
        return;
    FMap->Sign = VorzeichenCheck->isChecked();
    FMap->Steam = BalkenHorizCheckBox->isChecked();
    FMap->Text = NotenbeschriftungCheckBox->isChecked();
    FMap->Poly = PolyCheckBox->isChecked();
    FMap->DrumSound = DrumSoundCheck->isChecked();
    FMap->ShortNeck = DrumShortNeck->isChecked();
    FMap->nLines = LinienSpin->value();
}

// setCurrentRow signals only a real change of row, so the signal is blocked and the handler called
// directly. The work is then done once, even if the row was already current.
void TOption_DrumMap_Frame::ChooseMapRow(int row)
{
    {
        const QSignalBlocker quiet(MapListBox);
        MapListBox->setCurrentRow(row);
    }
    MapListBoxClick();
}

void TOption_DrumMap_Frame::MapListBoxClick()
{
    TNotenMapList* maps = Maps();
    const int row = MapListBox->currentRow();
    // FMap still points to the map being left and the boxes still show its values, so this has to
    // come before either changes below.
    StoreMapSwitches();
    FEntry = nullptr;
    if (!maps || row < 0 || row >= maps->Count()) {
        FMap = nullptr;
        MapEdit->clear();
        ListKeys();
        return;
    }
    FMap = maps->Items(row);
    MapEdit->setText(QString::fromStdString(FMap->MapName));
    VorzeichenCheck->setChecked(FMap->Sign);
    BalkenHorizCheckBox->setChecked(FMap->Steam);
    NotenbeschriftungCheckBox->setChecked(FMap->Text);
    // setChecked does not run the clicked handler; the voice buttons are brought up to date
    // through ListKeys below.
    PolyCheckBox->setChecked(FMap->Poly);
    DrumSoundCheck->setChecked(FMap->DrumSound);
    DrumShortNeck->setChecked(FMap->ShortNeck);
    {
        // The handler would draw the staff here as well. Blocked, it is drawn once by ShowStaff
        // below, also when the line count equals the previous map's.
        const QSignalBlocker quiet(LinienSpin);
        LinienSpin->setValue(FMap->nLines);
    }
    ShowStaff();
    ListKeys();
}

void TOption_DrumMap_Frame::ShowStaff()
{
    if (!FMap)
        return;
    TuneGroup->SetAllValues(0, false, false, 0, FMap->nLines, IsPercussionKind(FMap->Kind) ? PercussionClef : 0);
}

// Refills the entry list from FMap, or leaves it empty without a map. Callers clear FEntry first,
// because an empty list chooses no row and would leave the old pointer in place.
void TOption_DrumMap_Frame::ListKeys()
{
    {
        const QSignalBlocker quiet(KeyListBox);
        KeyListBox->clear();
        if (FMap)
            for (int i = 0; i < FMap->Entries->Count(); ++i)
                KeyListBox->addItem(QString::fromStdString(FMap->Entries->Items(i)->Name));
    }
    if (KeyListBox->count())
        ChooseKeyRow(0);
    else
        KeyEdit->clear();
    // Needed for an empty list, where KeyListBoxClick, which makes the same call, does not run.
    ShowVoiceButtons();
}

// Works like ChooseMapRow, so choosing row 0 again after a refill still updates the fields and
// sounds the key.
void TOption_DrumMap_Frame::ChooseKeyRow(int row)
{
    {
        const QSignalBlocker quiet(KeyListBox);
        KeyListBox->setCurrentRow(row);
    }
    KeyListBoxClick();
}

void TOption_DrumMap_Frame::KeyListBoxClick()
{
    const int row = KeyListBox->currentRow();
    if (!FMap || row < 0 || row >= FMap->Entries->Count()) {
        FEntry = nullptr;
        KeyEdit->clear();
        return;
    }
    FEntry = FMap->Entries->Items(row);
    KeyEdit->setText(QString::fromStdString(FEntry->Name));
    ShowColour(TextFarbePanel, FEntry->Color);
    {
        // Unblocked, the slider handler would sound the key here and Audition below would do so
        // again. That handler also shows the number, which is why KeyNumber is set by hand
        // afterwards.
        const QSignalBlocker quiet(KeyScroller);
        KeyScroller->setValue(FEntry->Key);
    }
    KeyNumber->setText(QString::number(FEntry->Key));
    {
        // Blocked so that showing an entry does not write to it; the handler would store the spin
        // box's value and draw the note early.
        const QSignalBlocker quiet(KeyPosSpin);
        KeyPosSpin->setValue(FEntry->MapKey);
    }
    ShowColour(HeadColorPanel, FEntry->NColor);
    // Checking a button in code sends no idClicked, so the entry keeps its Value even where
    // ButtonOfNotehead fell back to button 1.
    if (QAbstractButton* b = KopfToolBttn->button(ButtonOfNotehead(FEntry->Value)))
        b->setChecked(true);
    ShowNote();
    ShowVoiceButtons();
    Audition(FEntry->Key);
}

void TOption_DrumMap_Frame::ShowNote()
{
    if (FEntry)
        TuneGroup->SetNote(FEntry->MapKey, FEntry->Value, FEntry->Voice);
}

// Follows the check box and not FMap->Poly, which can lag behind until StoreMapSwitches runs.
// Voice 0 checks the first button, any other value the second.
void TOption_DrumMap_Frame::ShowVoiceButtons()
{
    const bool twoVoices = PolyCheckBox->isChecked();
    FirstVoiceRadioButton->setVisible(twoVoices);
    SecondVoiceRadioButton->setVisible(twoVoices);
    if (twoVoices && FEntry)
        (FEntry->Voice ? SecondVoiceRadioButton : FirstVoiceRadioButton)->setChecked(true);
}

// Plays the key on the device's first drum channel if the map has DrumSound set, otherwise on its
// first instrument channel. Without a dialog, engine, device or map, or when the device gives
// channel 255, nothing sounds.
void TOption_DrumMap_Frame::Audition(int key)
{
    TOptionenDialog* dlg = Dialog();
    const TInstrLib* library = DeviceLibrary();
    const TOutDevice* device = library ? library->GetDefaultOutDevice() : nullptr;
    if (!dlg || !dlg->Engine || !device || !FMap)
        return;
    const int channel = FMap->DrumSound ? device->FirstDrumChannel() : device->FirstInstrumentChannel();
    if (channel == NoChannel)
        return;
    dlg->Engine->EnginePlayNote(device->DevPort, uint8_t(channel), uint8_t(key), AuditionVelocity, AuditionVelocity,
                                AuditionMs);
}

// Adds a map at the end of the list and chooses it. If a map is current, the user is asked about
// copying it; an answer other than mrMsgOk still adds a map, but a fresh one.
void TOption_DrumMap_Frame::NeuMapBttnClick()
{
    TNotenMapList* maps = Maps();
    if (!maps)
        return;
    std::unique_ptr<TNotenMap> map;
    if (FMap) {
        // The copy is taken from the map and not from the controls, so the boxes must be stored
        // first or the copy would miss the latest clicks.
        StoreMapSwitches();
        QString text = Lang(CopyMapQuestion);
        text.replace(QStringLiteral("xxx"), QStringLiteral("<%1>").arg(QString::fromStdString(FMap->MapName)));
        if (Ask(text, 4) == mrMsgOk) {
            map = TNotenMap::CreateCopy(*FMap);
            // "Rock" becomes "Rock2". Names need not be unique, since rows and maps are matched by
            // number.
            map->MapName += "2";
        }
    }
    if (!map) // "COLORDRUM", 5 lines, accidentals and beams, drum sound on
        map = std::make_unique<TNotenMap>("Noname", "COLORDRUM", 5, 1, 1, 0, 0, 0, 0);
    // Taken before the move below, which leaves map empty.
    const QString name = QString::fromStdString(map->MapName);
    maps->Add(std::move(map));
    {
        const QSignalBlocker quiet(MapListBox);
        MapListBox->addItem(name);
    }
    // The old map's switches were stored above, so MapListBoxClick need not store them again.
    FMap = nullptr;
    FEntry = nullptr;
    ChooseMapRow(MapListBox->count() - 1);
}

// Puts what in place of xxx in the question. Only mrMsgOk counts as yes; any other answer keeps
// the object.
bool TOption_DrumMap_Frame::ConfirmDelete(const QString& what)
{
    QString text = Lang(DeleteQuestion);
    text.replace(QStringLiteral("xxx"), what);
    return Ask(text, 1) == mrMsgOk;
}

void TOption_DrumMap_Frame::DelMapBttnClick()
{
    TNotenMapList* maps = Maps();
    const int row = MapListBox->currentRow();
    if (!FMap || !maps || row < 0) {
        QApplication::beep();
        return;
    }
    if (!ConfirmDelete(QString::fromStdString(FMap->MapName) + QLatin1Char(' ')))
        return;
    // After this call FMap points to a freed map and FEntry to one of its entries, so both are
    // cleared before anything else runs.
    maps->DeleteAndFree(row);
    FMap = nullptr;
    FEntry = nullptr;
    {
        const QSignalBlocker quiet(MapListBox);
        // takeItem hands the item to the caller, who must delete it. The row goes together with
        // its map to keep row n equal to map n.
        delete MapListBox->takeItem(row);
        // Taking out the current row makes the widget move on to a neighbour. With FMap null that
        // row would look chosen without being edited, so the choice is removed.
        MapListBox->setCurrentRow(-1);
    }
    ListKeys();
}

void TOption_DrumMap_Frame::NeuKeyBttnClick()
{
    if (!FMap)
        return;
    // The new entry continues from the chosen one, or from the last if none is chosen: Key 36 and
    // MapKey 62 become 37 and 63. Each number stops at 127.
    const TMapValue* model = FEntry;
    if (!model && FMap->Entries->Count())
        model = FMap->Entries->Last();
    std::unique_ptr<TMapValue> entry;
    if (model) {
        entry = TMapValue::CreateCopy(*model);
        if (entry->Key < MaxKey)
            ++entry->Key;
        if (entry->MapKey < MaxKey)
            ++entry->MapKey;
    } else {
        // Reached only for a map without entries; later new entries count up from these values.
        entry = std::make_unique<TMapValue>();
        entry->Key = 36;
        entry->MapKey = 62;
        entry->Value = 0;
        entry->NColor = 0;
        entry->Color = 0xFFFFFF;
        entry->Voice = 0;
    }
    entry->Name = "new";
    FMap->Entries->Add(std::move(entry));
    {
        const QSignalBlocker quiet(KeyListBox);
        KeyListBox->addItem(QStringLiteral("new"));
    }
    ChooseKeyRow(KeyListBox->count() - 1);
    KeyEdit->setFocus();
}

void TOption_DrumMap_Frame::DelKeyBttnClick()
{
    const int row = KeyListBox->currentRow();
    if (!FMap || !FEntry || row < 0) {
        QApplication::beep();
        return;
    }
    if (!ConfirmDelete(QStringLiteral("<%1>").arg(QString::fromStdString(FEntry->Name))))
        return;
    FMap->Entries->DeleteAndFree(row);
    FEntry = nullptr;
    {
        const QSignalBlocker quiet(KeyListBox);
        delete KeyListBox->takeItem(row);
    }
    // Chooses the entry that moved up into the deleted row, or the new last one: deleting row 2 of
    // three leaves two entries, so min(2, 1) gives row 1.
    if (KeyListBox->count())
        ChooseKeyRow(std::min(row, KeyListBox->count() - 1));
    else
        KeyEdit->clear();
}

void TOption_DrumMap_Frame::PickEntryColour(bool head)
{
    if (!FEntry)
        return;
    int32_t& colour = head ? FEntry->NColor : FEntry->Color;
    // The picker works on a copy, so a cancelled pick leaves the entry as it was. colour refers
    // into the entry, and assigning to it below stores the choice.
    int32_t chosen = colour;
    if (!RunColourPicker(head ? HeadColorBttn : NameColorBttn, chosen))
        return;
    colour = chosen;
    ShowColour(head ? HeadColorPanel : TextFarbePanel, colour);
}
