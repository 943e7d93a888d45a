/*
 * Builds the page in the constructor, fills it from a configuration in LoadSettings and writes the
 * deferred values back in StoreSettings. LoadSettings also remembers the configuration's address,
 * and the colour and path buttons work on that object directly, so they do nothing before the
 * first load. A table pairs the plain number fields with their settings, and both loading and
 * storing walk it. Dialogs are reached through replaceable function members. The small gradient
 * widget mirrors the first and second area colours and is refreshed after each pick.
 */
#include "options/TOption_GlobalGrafik_Frame.h"

#include "base/ProgramFolders.h"
#include "base/SettingIds.h"
#include "options/OptionWidgets.h"
#include "scorelayout/TGitiLibrary.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The range is part of the contract with LoadSettings: QSpinBox clamps values outside it. A stored
// guitar symbol size of 2 is shown as 4, the minimum, and StoreSettings then writes 4.
QSpinBox* MakeSpin(QWidget* parent, const char* name, int x, int y, int minimum, int maximum)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setGeometry(x, y, 60, 22);
    spin->setRange(minimum, maximum);
    return spin;
}

TPathPanel* MakePath(QWidget* parent, const char* name, int x, int y, int w)
{
    TPathPanel* path = MakePathPanel(parent, name, x, y, w, 22);
    PaintBackground(path, Qt::white);
    return path;
}

// Uses a pointer to member rather than a widget pointer, so one constant table serves any instance
// of the page. The spin boxes must stay accessible from here for that to compile.
struct TSpinDef {
    QSpinBox* TOption_GlobalGrafik_Frame::*Spin;
    const TIntSetting* Setting;
};

// A row added here is both loaded and stored without further code. The frame width is left out
// because it shares its value with a check box and needs its own handling.
const TSpinDef SpinDefs[] = {
    {&TOption_GlobalGrafik_Frame::GuitarSizeSpin, &Setting::GuitarSymbolSize},
    {&TOption_GlobalGrafik_Frame::PianoSizeSpin, &Setting::PianoSymbolSize},
    {&TOption_GlobalGrafik_Frame::SnapTrackSpin, &Setting::TrackSymbolStepShift},
    {&TOption_GlobalGrafik_Frame::JumpTrackSpin, &Setting::TrackSymbolStep},
    {&TOption_GlobalGrafik_Frame::SnapGlobalSpin, &Setting::GlobalSymbolStepShift},
    {&TOption_GlobalGrafik_Frame::JumpGlobalSpin, &Setting::GlobalSymbolStep},
};

} // namespace

// update() queues a repaint instead of painting at once, so the new colours appear when control
// returns to the event loop.
void TGradientSample::SetColours(int32_t from, int32_t to)
{
    FFrom = from;
    FTo = to;
    update();
}

// The gradient line runs from x = 0 to the full width at constant y, so the blend is purely
// horizontal. A one-pixel outline covers one pixel more than the rectangle's size, hence the
// adjustment: a sample of 100 by 22 is outlined with 99 by 21, otherwise the right and bottom
// edges would be cut off.
void TGradientSample::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, ColourOfWindowsValue(FFrom));
    g.setColorAt(1, ColourOfWindowsValue(FTo));
    p.fillRect(rect(), g);
    p.setPen(OptionsFrameColour());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Coordinates are fixed pixels relative to the parent group. Captions other than the "..." buttons
// stay empty until ApplyLanguageTexts runs, and values stay at their defaults until LoadSettings.
TOption_GlobalGrafik_Frame::TOption_GlobalGrafik_Frame(QWidget* parent) : TOptionPage(parent)
{
    setObjectName(QStringLiteral("Option_GlobalGrafik_Frame"));
    GrafikGroupBox = MakeGroup(this, "GrafikGroupBox", 8, 4, 503, 110);
    HauptFarbeLabel = MakeLabel(GrafikGroupBox, "HauptFarbeLabel", 10, 26, 120);
    ersteFarbePanel = MakeColourPanel(GrafikGroupBox, "ersteFarbePanel", 134, 24, 40, 22);
    ersteFarbeBttn = MakeButton(GrafikGroupBox, "ersteFarbeBttn", 176, 24, 26, 22);
    FarbverlaufLabel = MakeLabel(GrafikGroupBox, "FarbverlaufLabel", 220, 26, 110);
    Farbverlauf = new TGradientSample(GrafikGroupBox);
    Farbverlauf->setObjectName(QStringLiteral("Farbverlauf"));
    Farbverlauf->setGeometry(334, 24, 100, 22);
    zweiteFarbePanel = MakeColourPanel(GrafikGroupBox, "zweiteFarbePanel", 438, 24, 28, 22);
    zweiteFarbeBttn = MakeButton(GrafikGroupBox, "zweiteFarbeBttn", 468, 24, 26, 22);
    RahmenCheckBox = MakeCheck(GrafikGroupBox, "RahmenCheckBox", 10, 58, 200);
    RahmendickeLabel = MakeLabel(GrafikGroupBox, "RahmendickeLabel", 10, 84, 120);
    RahmenSpin = MakeSpin(GrafikGroupBox, "RahmenSpin", 134, 82, 1, 100);
    RahmenFarbePanel = MakeColourPanel(GrafikGroupBox, "RahmenFarbePanel", 220, 82, 40, 22);
    dritteFarbeBttn = MakeButton(GrafikGroupBox, "dritteFarbeBttn", 262, 82, 26, 22);
    for (QPushButton* b : {ersteFarbeBttn, zweiteFarbeBttn, dritteFarbeBttn})
        b->setText(QStringLiteral("..."));

    GuitarBox = MakeGroup(this, "GuitarBox", 8, 120, 503, 84);
    GuitarLabel = MakeLabel(GuitarBox, "GuitarLabel", 10, 26, 170);
    GuitarDir = MakePath(GuitarBox, "GuitarDir", 184, 24, 280);
    GuitarSpeedBttn = MakeButton(GuitarBox, "GuitarSpeedBttn", 466, 24, 26, 22);
    GuitarSizeLabel = MakeLabel(GuitarBox, "GuitarSizeLabel", 10, 54, 170);
    GuitarSizeSpin = MakeSpin(GuitarBox, "GuitarSizeSpin", 184, 52, 4, 100);
    PianoBox = MakeGroup(this, "PianoBox", 8, 210, 503, 84);
    PianoLabel = MakeLabel(PianoBox, "PianoLabel", 10, 26, 170);
    PianoDir = MakePath(PianoBox, "PianoDir", 184, 24, 280);
    PianoSpeedBttn = MakeButton(PianoBox, "PianoSpeedBttn", 466, 24, 26, 22);
    PianoSizeLabel = MakeLabel(PianoBox, "PianoSizeLabel", 10, 54, 170);
    PianoSizeSpin = MakeSpin(PianoBox, "PianoSizeSpin", 184, 52, 10, 400);
    GuitarSpeedBttn->setText(QStringLiteral("..."));
    PianoSpeedBttn->setText(QStringLiteral("..."));

    JumpAndGridBox = MakeGroup(this, "JumpAndGridBox", 8, 300, 503, 100);
    JumpTrack = MakeLabel(JumpAndGridBox, "JumpTrack", 10, 20, 180, 32);
    JumpTrackSpin = MakeSpin(JumpAndGridBox, "JumpTrackSpin", 190, 24, 1, 100);
    SnapTrack = MakeLabel(JumpAndGridBox, "SnapTrack", 10, 56, 180, 32);
    SnapTrackSpin = MakeSpin(JumpAndGridBox, "SnapTrackSpin", 190, 60, 1, 100);
    JumpGlobal = MakeLabel(JumpAndGridBox, "JumpGlobal", 262, 20, 168, 32);
    JumpGlobalSpin = MakeSpin(JumpAndGridBox, "JumpGlobalSpin", 434, 24, 1, 100);
    SnapGlobal = MakeLabel(JumpAndGridBox, "SnapGlobal", 262, 56, 168, 32);
    SnapGlobalSpin = MakeSpin(JumpAndGridBox, "SnapGlobalSpin", 434, 60, 1, 100);
    // These captions share a row with their spin box and have a height of 32, so longer texts need
    // to wrap onto a second line.
    for (QLabel* l : {JumpTrack, SnapTrack, JumpGlobal, SnapGlobal})
        l->setWordWrap(true);

    connect(ersteFarbeBttn, &QPushButton::clicked, this,
            [this] { PickColour(Setting::AreaFirstColour.Id, ersteFarbePanel, ersteFarbeBttn); });
    connect(zweiteFarbeBttn, &QPushButton::clicked, this,
            [this] { PickColour(Setting::AreaSecondColour.Id, zweiteFarbePanel, zweiteFarbeBttn); });
    connect(dritteFarbeBttn, &QPushButton::clicked, this,
            [this] { PickColour(Setting::AreaFrameColour.Id, RahmenFarbePanel, dritteFarbeBttn); });
    connect(GuitarSpeedBttn, &QPushButton::clicked, this, [this] { GuitarSpeedBttnClick(); });
    connect(PianoSpeedBttn, &QPushButton::clicked, this, [this] { PianoSpeedBttnClick(); });
    // toggled fires just when the state changes, so this keeps the thickness field in step with
    // clicks but can't be relied on for the initial state; LoadSettings sets that itself.
    connect(RahmenCheckBox, &QCheckBox::toggled, RahmenSpin, &QWidget::setEnabled);
    // The picker receives the colour by reference and changes it in place; a false result means
    // PickColour must discard it.
    RunColourPicker = [](QWidget* anchor, int32_t& colour) { return PickColourAt(anchor, colour); };
    ChooseFile = [this](const QString& filter, const QString& start) {
        return QFileDialog::getOpenFileName(this, QString(), start, filter);
    };
}

void TOption_GlobalGrafik_Frame::ApplyLanguageTexts()
{
    GrafikGroupBox->setTitle(Lang(1910));
    HauptFarbeLabel->setText(LangColon(1911));
    FarbverlaufLabel->setText(LangColon(1912));
    RahmenCheckBox->setText(Lang(1913));
    RahmendickeLabel->setText(LangColon(1914));
    GuitarBox->setTitle(Lang(1915));
    GuitarLabel->setText(LangColon(1916));
    GuitarSizeLabel->setText(LangColon(1917));
    PianoBox->setTitle(Lang(1918));
    PianoLabel->setText(LangColon(1919));
    PianoSizeLabel->setText(LangColon(1920));
    JumpAndGridBox->setTitle(Lang(1921));
    JumpTrack->setText(Lang(1922));
    SnapTrack->setText(Lang(1923));
    JumpGlobal->setText(Lang(1924));
    SnapGlobal->setText(Lang(1925));
}

// An empty setting stands for the default library in the documents folder. The default is worked
// out on each call and not written back, so the setting stays empty until a file is chosen. The
// parts are joined without a separator, so DocumentsFolder has to end with one.
std::string TOption_GlobalGrafik_Frame::GuitarLibraryPath(TConfigFile& settings)
{
    const std::string path = GetSetting(settings, Setting::GuitarChordLibrary);
    return path.empty() ? DocumentsFolder + GuitarLibraryFileName : path;
}

std::string TOption_GlobalGrafik_Frame::PianoFolderPath(TConfigFile& settings)
{
    const std::string path = GetSetting(settings, Setting::PianoChordFolder);
    return path.empty() ? DocumentsFolder + "PianoChords/" : path;
}

void TOption_GlobalGrafik_Frame::LoadSettings(TConfigFile& settings)
{
    // Only the address is kept, so the configuration must outlive any later click on the colour or
    // path buttons.
    FSettings = &settings;
    const int32_t first = GetSetting(settings, Setting::AreaFirstColour);
    const int32_t second = GetSetting(settings, Setting::AreaSecondColour);
    ShowColour(ersteFarbePanel, first);
    ShowColour(zweiteFarbePanel, second);
    ShowColour(RahmenFarbePanel, GetSetting(settings, Setting::AreaFrameColour));
    Farbverlauf->SetColours(first, second);
    // One value keeps the frame: a width of 0 is no frame.
    const int width = GetSetting(settings, Setting::AreaFrameWidth);
    RahmenCheckBox->setChecked(width > 0);
    // Needed besides the toggled connection: on a new page with width 0 the box is already
    // unchecked, no signal is sent, and the field would stay enabled.
    RahmenSpin->setEnabled(width > 0);
    // The field can't show 0, so 1 is offered as the starting thickness. A stored 3 gives a ticked
    // box and 3; a stored 0 gives an unticked box and a disabled 1.
    RahmenSpin->setValue(width > 0 ? width : 1);
    GuitarDir->SetPath(QString::fromStdString(GuitarLibraryPath(settings)));
    PianoDir->SetPath(QString::fromStdString(PianoFolderPath(settings)));
    for (const TSpinDef& d : SpinDefs)
        (this->*d.Spin)->setValue(GetSetting(settings, *d.Setting));
}

void TOption_GlobalGrafik_Frame::StoreSettings(TConfigFile& settings)
{
    const bool framed = RahmenCheckBox->isChecked();
    settings.SetBoolean(Setting::AreaFrameOn.Id, framed);
    // An unticked box writes 0, whatever the disabled field still shows. With 5 in the field and
    // no tick, 0 is stored and the next load starts again from 1.
    settings.SetInteger(Setting::AreaFrameWidth.Id, framed ? RahmenSpin->value() : 0);
    for (const TSpinDef& d : SpinDefs)
        settings.SetInteger(d.Setting->Id, (this->*d.Spin)->value());
}

void TOption_GlobalGrafik_Frame::PickColour(int setting, QLabel* panel, QWidget* anchor)
{
    if (!FSettings)
        return;
    int32_t colour = FSettings->GetInteger(setting, 0);
    // On Cancel neither the setting nor the panel has been touched yet, so leaving here keeps both
    // as they were.
    if (!RunColourPicker(anchor, colour))
        return;
    FSettings->SetInteger(setting, colour);
    ShowColour(panel, colour);
    // Both ends are read back from the settings, so the same code serves all three buttons. After
    // a frame colour pick the sample simply gets its old colours again.
    Farbverlauf->SetColours(GetSetting(*FSettings, Setting::AreaFirstColour),
                            GetSetting(*FSettings, Setting::AreaSecondColour));
}

void TOption_GlobalGrafik_Frame::GuitarSpeedBttnClick()
{
    if (!FSettings)
        return;
    const QString chosen =
        ChooseFile(QStringLiteral("Guitar-Library (*.glb)"), QString::fromStdString(GuitarLibraryPath(*FSettings)));
    // An empty name means Cancel. The isFile test also turns away folders and names that don't
    // exist, so neither replaces the current library.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    FSettings->SetString(Setting::GuitarChordLibrary.Id, chosen.toStdString());
    GuitarDir->SetPath(chosen);
}

void TOption_GlobalGrafik_Frame::PianoSpeedBttnClick()
{
    if (!FSettings)
        return;
    const QString chosen =
        ChooseFile(QStringLiteral("Bitmap (*.bmp *.png)"), QString::fromStdString(PianoFolderPath(*FSettings)));
    if (chosen.isEmpty())
        return;
    // The user picks a picture, but its folder is what counts: choosing /music/chords/Am.png
    // stores /music/chords/. The trailing slash gives the same form as the default from
    // PianoFolderPath.
    const QString folder = QFileInfo(chosen).absolutePath() + QLatin1Char('/');
    FSettings->SetString(Setting::PianoChordFolder.Id, folder.toStdString());
    PianoDir->SetPath(folder);
}
