/*
 * Edits the position, scale and content of one guitar chord diagram or picture in a modal dialog.
 * EditObject finds out the kind of object, lets the matching setup fill the fields and show the
 * group for that kind, runs the dialog and calls the matching store after OK. Both kinds share the
 * position fields and the scale spin box, so a setup has to run before its store. What is chosen
 * stays in the widgets and in FChordCode until then, and the store also saves the scale as a
 * program setting.
 */
#include "scoreeditor/ui/TGlobalSymbol2.h"

#include "base/PrintPageMetrics.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/HelpPages.h"
#include "controls/PickerDialogs.h"
#include "drawing/QorCanvas.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TGitiLibrary.h"
#include "scorelayout/ui/GuitarDiagram.h"
#include "scorelayout/ui/PictureFiles.h"
#include "scorelayout/ui/TGitiDlg.h"
#include "scorelayout/ui/TPictureCache.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr const char *GlobalSymbol2HelpTopic = "?357_2,a3,a35";
constexpr int GlobalSymbol2TitleText = 8701, PositionText = 8707, GlobalSymbol2LeftText = 8708,
              GlobalSymbol2TopText = 8709, GlobalSymbol2WidthText = 8710, GlobalSymbol2HeightText = 8711,
              ScaleText = 8722, PictureText = 8723, SizeText = 8724;
constexpr int OkText = 7100, CancelText = 7101, HelpText = 7106;
// The constructor applies the chord range of 10 to 60; SetupPictureProperties raises the upper end
// to 200.
constexpr int ScaleMin = 10, ChordScaleMax = 60, PictureScaleMax = 200;
constexpr int DiagramWidth = 92, DiagramHeight = 95;
constexpr int DiagramX = 18, DiagramY = 55;
constexpr double DiagramScale = 0.7;
constexpr int PreviewSide = 120;

int ScaleSetting(const TIntSetting &s) { return ProgramSettings ? GetSetting(*ProgramSettings, s) : s.Default; }

// Without a settings object the scale still reaches the edited object but is not remembered.
void PutScale(int id, int value)
{
    if (ProgramSettings)
        ProgramSettings->SetInteger(id, value);
}

QString Mm(int32_t units) { return QString::fromStdString(PrintUnitsToMmText(units)); }

// Goes the opposite way to Mm. The stores read position and size back through it, so even a
// position nobody touched passes through its millimetre text.
int32_t Units(const QLineEdit *edit) { return MmTextToPrintUnits(edit->text().toStdString()); }

} // namespace

TGlobalSymbol2::TGlobalSymbol2(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(picker::Text(GlobalSymbol2TitleText));
    FSizeLabel = picker::Text(SizeText);

    GroupBox1 = new QGroupBox(picker::Text(PositionText), this);
    auto *grid = new QGridLayout(GroupBox1);
    LeftEdit = new QLineEdit(GroupBox1);
    TopEdit = new QLineEdit(GroupBox1);
    WidthEdit = new QLineEdit(GroupBox1);
    HeightEdit = new QLineEdit(GroupBox1);
    WidthLabel = new QLabel(picker::Text(GlobalSymbol2WidthText), GroupBox1);
    HeightLabel = new QLabel(picker::Text(GlobalSymbol2HeightText), GroupBox1);
    grid->addWidget(new QLabel(picker::Text(GlobalSymbol2LeftText), GroupBox1), 0, 0);
    grid->addWidget(LeftEdit, 0, 1);
    grid->addWidget(new QLabel(picker::Text(GlobalSymbol2TopText), GroupBox1), 1, 0);
    grid->addWidget(TopEdit, 1, 1);
    grid->addWidget(WidthLabel, 2, 0);
    grid->addWidget(WidthEdit, 2, 1);
    grid->addWidget(HeightLabel, 3, 0);
    grid->addWidget(HeightEdit, 3, 1);
    Label1 = new QLabel(picker::Text(ScaleText), GroupBox1);
    TextSizeSpin = new QSpinBox(GroupBox1);
    TextSizeSpin->setRange(ScaleMin, ChordScaleMax);
    grid->addWidget(Label1, 4, 0);
    grid->addWidget(TextSizeSpin, 4, 1);

    ChordGroupBox = new QGroupBox(this);
    auto *chord = new QVBoxLayout(ChordGroupBox);
    AkkordEdit = new QLineEdit(ChordGroupBox);
    // The name belongs to FChordCode, which typing here could not change; TakeChord sets the two
    // together.
    AkkordEdit->setReadOnly(true);
    ChordChangeButton = new QPushButton(QStringLiteral("..."), ChordGroupBox);
    GitiImage = new QLabel(ChordGroupBox);
    GitiImage->setFixedSize(DiagramWidth, DiagramHeight);
    chord->addWidget(AkkordEdit);
    chord->addWidget(ChordChangeButton);
    chord->addWidget(GitiImage);
    ChordGroupBox->hide();

    PictureGroupBox = new QGroupBox(picker::Text(PictureText), this);
    auto *picture = new QVBoxLayout(PictureGroupBox);
    PictureImage = new QLabel(PictureGroupBox);
    PictureImage->setFixedSize(PreviewSide, PreviewSide);
    // The preview is stretched to the square label without keeping its proportions: a 400 by 200
    // picture also fills 120 by 120.
    PictureImage->setScaledContents(true);
    StaticText = new QLabel(PictureGroupBox);
    StaticText->setWordWrap(true);
    LoadBttn = new QPushButton(QStringLiteral("..."), PictureGroupBox);
    picture->addWidget(PictureImage);
    picture->addWidget(StaticText);
    picture->addWidget(LoadBttn);
    PictureGroupBox->hide();

    OKBtn = new QPushButton(picker::Text(OkText), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(picker::Text(CancelText), this);
    HelpBtn = new QPushButton(picker::Text(HelpText), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto *top = new QHBoxLayout;
    top->addWidget(GroupBox1);
    top->addWidget(ChordGroupBox);
    top->addWidget(PictureGroupBox);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1String(GlobalSymbol2HelpTopic)); });
    connect(ChordChangeButton, &QPushButton::clicked, this, &TGlobalSymbol2::ChordChangeButtonClick);
    connect(LoadBttn, &QPushButton::clicked, this, &TGlobalSymbol2::LoadBttnClick);
}

// ---- chord diagrams --------------------------------------------------------------

void TGlobalSymbol2::SetupChordProperties(const TFreeDrawGuitarObject &object, int scale)
{
    Label1->setText(FSizeLabel + QLatin1Char(':'));
    TextSizeSpin->setValue(scale);
    ChordGroupBox->show();
    // A diagram's width and height are not typed; its store reads neither field and calls
    // UpdateSize instead.
    for (QWidget *w : {static_cast<QWidget *>(WidthEdit), static_cast<QWidget *>(HeightEdit),
                       static_cast<QWidget *>(WidthLabel), static_cast<QWidget *>(HeightLabel)})
        w->hide();
    LeftEdit->setText(Mm(object.x));
    TopEdit->setText(Mm(object.y));
    // The object's own scale replaces the one passed in. The spin box holds it within 10 to 60.
    TextSizeSpin->setValue(object.s);
    // A text without "\" names no chord and has no code.
    const bool coded = object.Name.find('\\') != std::string::npos;
    TakeChord(coded ? object.GetChordText() : std::string(), coded ? object.GetChordCode() : std::string());
}

void TGlobalSymbol2::StoreChordProperties(TFreeDrawGuitarObject &object) const
{
    object.x = Units(LeftEdit);
    object.y = Units(TopEdit);
    object.s = TextSizeSpin->value();
    PutScale(Setting::GuitarSymbolSize.Id, object.s);
    // The parts are joined the way SetupChordProperties expects them, with a backslash between:
    // the name Am and the code X become Am\X. UpdateSize follows last, when scale and name are
    // already the new ones.
    object.Name = AkkordEdit->text().toStdString() + "\\" + FChordCode;
    object.UpdateSize();
}

// The one place where the name and code change, used by the setup and by the chooser. The code is
// set before DrawDiagram, which reads it from FChordCode.
void TGlobalSymbol2::TakeChord(const std::string &name, const std::string &code)
{
    FChordCode = code;
    AkkordEdit->setText(QString::fromStdString(name));
    DrawDiagram();
}

void TGlobalSymbol2::DrawDiagram()
{
    QPixmap picture(DiagramWidth, DiagramHeight);
    // A new pixmap has undefined content, so the white ground is needed even when no chord is
    // drawn over it.
    picture.fill(Qt::white);
    if (!FChordCode.empty()) {
        // The painter ends with this block, before the pixmap goes to the label.
        QPainter painter(&picture);
        TQorDC canvas(&painter);
        DrawGuitarChordCode(canvas, DiagramX, DiagramY, DiagramScale, FChordCode);
    }
    GitiImage->setPixmap(picture);
}

void TGlobalSymbol2::ChordChangeButtonClick()
{
    TGitiDlg chooser(this);
    chooser.OpenLibrary(GuitarChordLibraryPath(
        ProgramSettings ? GetSetting(*ProgramSettings, Setting::GuitarChordLibrary) : std::string()));
    // Leaving the chooser by anything but OK keeps the old name and code.
    if (chooser.exec() == QDialog::Accepted)
        TakeChord(chooser.GetSelectedChordName(), chooser.GetSelectedChordCode());
}

// ---- pictures -----------------------------------------------------------------------

void TGlobalSymbol2::SetupPictureProperties(const TFreeDrawPictureObject &object, int scale)
{
    // The wider range has to come before the value, because a spin box clamps what it is given:
    // with the limit still at 60, a scale of 150 would become 60.
    TextSizeSpin->setMaximum(PictureScaleMax);
    TextSizeSpin->setValue(scale);
    PictureGroupBox->show();
    LeftEdit->setText(Mm(object.x));
    TopEdit->setText(Mm(object.y));
    WidthEdit->setText(Mm(object.w));
    HeightEdit->setText(Mm(object.h));
    TakePictureFile(QString::fromStdString(object.Name));
}

void TGlobalSymbol2::TakePictureFile(const QString &file)
{
    // A missing file leaves the preview empty; its name is still taken.
    const QImage image = ReadPictureFile(file.toStdString());
    PictureImage->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    // This label also holds the file name for later: StorePicture takes the object's name from it,
    // and LoadBttnClick opens the file dialog there.
    StaticText->setText(file);
}

// Shared by both public stores, which differ only in the setting that remembers the scale. The
// typed rectangle is normalised first, and the new file name is in place before SetScale sizes the
// picture from that file.
void TGlobalSymbol2::StorePicture(TFreeDrawPictureObject &object, int settingId) const
{
    object.x = Units(LeftEdit);
    object.y = Units(TopEdit);
    object.w = Units(WidthEdit);
    object.h = Units(HeightEdit);
    PutScale(settingId, TextSizeSpin->value());
    object.NormalizeRect();
    object.Name = StaticText->text().toStdString();
    // A new scale sizes the picture from its file; the same scale keeps
    // the size typed.
    const int32_t percent = TextSizeSpin->value();
    if (percent != object.PicPercent)
        object.SetScale(percent, FreeDrawPictures());
    object.PicPercent = percent;
}

void TGlobalSymbol2::StorePictureProperties(TFreeDrawPictureObject &object) const
{
    StorePicture(object, Setting::PictureSymbolSize.Id);
}

void TGlobalSymbol2::StorePicture6Properties(TFreeDrawPictureObject &object) const
{
    StorePicture(object, Setting::PianoSymbolSize.Id);
}

void TGlobalSymbol2::LoadBttnClick()
{
    const QString file = QFileDialog::getOpenFileName(this, windowTitle(), StaticText->text());
    // A cancelled file dialog returns an empty name; that, or a path that is no regular file,
    // leaves the present picture.
    if (!file.isEmpty() && QFileInfo(file).isFile())
        TakePictureFile(file);
}

// ---- one edit -------------------------------------------------------------------------

bool TGlobalSymbol2::EditObject(QWidget *owner, TFreeDrawMainObject &object)
{
    TGlobalSymbol2 dialog(owner);
    auto *guitar = dynamic_cast<TFreeDrawGuitarObject *>(&object);
    auto *picture = dynamic_cast<TFreeDrawPictureObject *>(&object);
    if (guitar)
        dialog.SetupChordProperties(*guitar, ScaleSetting(Setting::GuitarSymbolSize));
    else if (picture)
        dialog.SetupPictureProperties(
            *picture, ScaleSetting(object.Kind == fdkPicture2 ? Setting::PianoSymbolSize : Setting::PictureSymbolSize));
    else
        return false;
    // The setups only read the object, so leaving here on cancel has changed nothing in it.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Kind is tested as it was for the setup, so a picture's scale goes back to the setting it was
    // read from.
    if (guitar)
        dialog.StoreChordProperties(*guitar);
    else if (object.Kind == fdkPicture2)
        dialog.StorePicture6Properties(*picture);
    else
        dialog.StorePictureProperties(*picture);
    return true;
}
