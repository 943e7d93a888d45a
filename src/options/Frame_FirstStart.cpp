/*
 * Builds and runs the setup page a new user sees first. RunFirstStart opens the dialog, whose
 * constructor creates the page, counts the ports, installs the ShowAgain and GoOn callbacks and
 * then has SetupPage fill the lists and captions; the count has to come first, because the port
 * list is cut to it. Choosing a port row opens that port on the engine, so that the test keyboard
 * can play through it. Button2 stores the language and has the page filled again, while Next
 * stores the view and chord settings and ends the dialog. Afterwards RunFirstStart closes the
 * ports and returns the chosen one.
 */
#include "options/Frame_FirstStart.h"

#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TextHelpers.h"
#include "base/ui/HelpPages.h"
#include "base/ui/InterfaceLocale.h"
#include "controls/qor_scl.h"
#include "devices/ui/TTestPianoPlayer.h"
#include "engine/EngineBinding.h"
#include "engine/TMidiEngine.h"
#include "options/FileAssociations.h"
#include "options/OptionWidgets.h"
#include "controls/TQORMessageDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int HardwarePicture = 2;
constexpr int OtherPicture = 0;
// Left edge of both text lines in a port row. The picture ends at 4 + 36 = 40, which leaves a gap
// of 10; FitPortName takes the same 50 off the room for a name.
constexpr int FrameFirstStartNameX = 50;
const QColor ChosenPortRow(0x80, 0x80, 0x80);
constexpr uint8_t TestChannel = 0;

// "Midi-Port" in bold over the port's name, the port's picture on the left.
class TPortRowDelegate : public QStyledItemDelegate {
public:
    TPortRowDelegate(const TFr_FirstStart* page, QObject* parent) : QStyledItemDelegate(parent), FPage(page) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TFr_FirstStart::RowHeight};
    }

    // Draws the whole row without the base class: the items have no text of their own, so name and
    // picture come from the page's PortList at the same row number.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool chosen = option.state & QStyle::State_Selected;
        // The background comes before the range check, so a row without a PortList entry is still
        // painted, as an empty one.
        p->fillRect(r, chosen ? ChosenPortRow : OptionsBackground());
        const std::size_t n = std::size_t(index.row());
        if (n >= FPage->PortList.size())
            return;
        const TFr_FirstStart::TBildListInfo& info = FPage->PortList[n];
        DrawPicture(p, QRect(r.left() + 4, r.top() + 6, 36, 36), info.Picture == HardwarePicture);
        QFont bold = option.font;
        bold.setBold(true);
        p->setFont(bold);
        p->setPen(Qt::black);
        const QFontMetrics bm(bold);
        p->drawText(r.left() + FrameFirstStartNameX, r.top() + 5 + bm.ascent(), QStringLiteral("Midi-Port"));
        p->setFont(option.font);
        const QFontMetrics fm(option.font);
        // The list's client width, without its scroll bar.
        const int width = static_cast<const QAbstractItemView*>(option.widget)->viewport()->width();
        p->drawText(r.left() + FrameFirstStartNameX, r.top() + 20 + fm.ascent(),
                    TFr_FirstStart::FitPortName(info.Name, fm, width));
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }

private:
    // A socket for a hardware port, a small keyboard for any other output.
    static void DrawPicture(QPainter* p, const QRect& r, bool hardware)
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(QColor(40, 40, 40), 1.5));
        if (hardware) {
            p->setBrush(QColor(70, 70, 70));
            p->drawEllipse(r);
            p->setBrush(QColor(230, 230, 230));
            for (int i = 0; i < 5; ++i) {
                // Five pins on an arc: the angle runs from 0.15 pi (27 degrees) for i = 0 to 0.85
                // pi (153 degrees) for i = 4. The sine is negated because y grows downwards, and
                // the + 4 lowers the arc within the circle.
                const double a = 3.14159 * (0.15 + 0.175 * i);
                const QPointF c = QPointF(r.center()) + QPointF(std::cos(a) * 11, -std::sin(a) * 11 + 4);
                p->drawEllipse(c, 2.5, 2.5);
            }
        } else {
            p->setBrush(Qt::white);
            p->drawRect(r.adjusted(0, 8, 0, -8));
            p->setBrush(Qt::black);
            for (int i = 0; i < 5; ++i)
                p->drawRect(QRectF(r.left() + 4 + i * 6.5, r.top() + 8, 3.5, 11));
        }
        p->restore();
    }

    const TFr_FirstStart* FPage;
};

} // namespace

TFr_FirstStart::TFr_FirstStart(TMidiEngine* engine, QWidget* parent)
    : QWidget(parent), FEngine(engine), FPiano(std::make_unique<TTestPianoPlayer>(engine))
{
    setObjectName(QStringLiteral("Fr_FirstStart"));
    PaintBackground(this, OptionsBackground());
    // Laid out by Qt's layouts on the design's 620 x 470: the captions of
    // every language have their room.
    setMinimumSize(DesignWidth, DesignHeight);
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    GroupBox4 = MakeGroup(this, "GroupBox4", 0, 0, 0, 0); // placed by the layout
    SprachListe = named(new QListWidget(GroupBox4), "SprachListe");
    Button2 = named(new QPushButton(GroupBox4), "Button2");
    auto* language = new QVBoxLayout(GroupBox4);
    language->addWidget(SprachListe);
    language->addWidget(Button2);
    GroupBox5 = MakeGroup(this, "GroupBox5", 0, 0, 0, 0); // placed by the layout
    // Radio buttons exclude each other within one parent, so the view pair and the chord pair need
    // separate group boxes to be chosen independently.
    RadioButton1 = named(new QRadioButton(GroupBox5), "RadioButton1");
    RadioButton2 = named(new QRadioButton(GroupBox5), "RadioButton2");
    RadioButton1->setChecked(true);
    auto* view = new QVBoxLayout(GroupBox5);
    view->addWidget(RadioButton1);
    view->addWidget(RadioButton2);
    GroupBox7 = MakeGroup(this, "GroupBox7", 0, 0, 0, 0); // placed by the layout
    // Neither chord button is ticked here: SetupPage takes that as the sign that no choice has
    // been made yet.
    RadioButton3 = named(new QRadioButton(GroupBox7), "RadioButton3");
    RadioButton4 = named(new QRadioButton(GroupBox7), "RadioButton4");
    auto* chords = new QVBoxLayout(GroupBox7);
    chords->addWidget(RadioButton3);
    chords->addWidget(RadioButton4);
    GroupBox3 = MakeGroup(this, "GroupBox3", 0, 0, 0, 0); // placed by the layout
    // Nothing changes the user's desktop without a choice: the box that makes
    // the program open MIDI files starts unticked.
    CheckBox1 = named(new QCheckBox(GroupBox3), "CheckBox1");
    CheckBox1->setChecked(false);
    auto* files = new QVBoxLayout(GroupBox3);
    files->addWidget(CheckBox1);
    GroupBox6 = MakeGroup(this, "GroupBox6", 0, 0, 0, 0); // placed by the layout
    Label1 = named(new QLabel(GroupBox6), "Label1");
    Label1->setWordWrap(true);
    PortBox = named(new QListWidget(GroupBox6), "PortBox");
    PortBox->setItemDelegate(new TPortRowDelegate(this, PortBox));
    TestPiano1 = named(new TTestPiano(GroupBox6), "TestPiano1");
    // The keyboard's picture and its keys have one size.
    TestPiano1->setFixedSize(TestPiano1->size());
    auto* ports = new QVBoxLayout(GroupBox6);
    ports->addWidget(Label1);
    ports->addWidget(PortBox, 1);
    ports->addWidget(TestPiano1, 0, Qt::AlignLeft);
    NextBtn = named(new QPushButton(this), "NextBtn");
    FirstHelp = named(new QPushButton(this), "FirstHelp");
    NextBtn->setDefault(true);
    auto* left = new QVBoxLayout;
    left->addWidget(GroupBox4, 1);
    left->addWidget(GroupBox5);
    left->addWidget(GroupBox7);
    left->addWidget(GroupBox3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(FirstHelp);
    bottom->addStretch();
    bottom->addWidget(NextBtn);
    auto* grid = new QGridLayout(this);
    grid->addLayout(left, 0, 0);
    grid->addWidget(GroupBox6, 0, 1);
    grid->addLayout(bottom, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // The first row is current from the start, so a click on it changes no
    // row: the click itself chooses, and the keys choose by moving.
    connect(PortBox, &QListWidget::currentRowChanged, this, [this] { PortBoxClick(); });
    connect(PortBox, &QListWidget::itemClicked, this, [this] { PortBoxClick(); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
    connect(FirstHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("?13,a1,a13")); });
    connect(TestPiano1, &TTestPiano::OnMouseDown, this,
            [this](Qt::MouseButton, QPoint pt) { TestPianoMouseDown(pt.x()); });
    connect(TestPiano1, &TTestPiano::OnMouseMove, this, [this](Qt::MouseButtons buttons, QPoint pt) {
        if (buttons & Qt::LeftButton)
            TestPianoMouseMove(pt.x());
    });
    connect(TestPiano1, &TTestPiano::OnMouseUp, this, [this](Qt::MouseButton, QPoint) { TestPianoMouseUp(); });
}

// Defined here, where TTestPianoPlayer is a complete type: the page's header just declares it, and
// a unique_ptr cannot delete an incomplete type.
TFr_FirstStart::~TFr_FirstStart() = default;

// Without an engine the count is 0 and the port list stays empty. Of 40 ports the first 32 would
// be listed.
int TFr_FirstStart::CountPorts()
{
    PortCount = FEngine ? std::min(GetMidiOutPortCount(*FEngine), MaxPorts) : 0;
    return PortCount;
}

// Fills PortList and PortBox in step, so that row number, PortList index and engine port number
// are the same value; PortBoxClick and the delegate depend on that.
void TFr_FirstStart::FillPortList()
{
    PortList.clear();
    PortBox->clear();
    if (!FEngine)
        return;
    const TSystemPorts ports = SystemPorts(*FEngine);
    // The ports are read anew here, so both bounds matter: with PortCount 3 and two outputs left,
    // two rows are made.
    for (int i = 0; i < PortCount && i < int(ports.Outputs.size()); ++i) {
        const TPortInfo& port = ports.Outputs[std::size_t(i)];
        PortList.push_back(
            {QString::fromStdString(port.Name), port.Technology == PT_MidiPort ? HardwarePicture : OtherPicture});
        PortBox->addItem(QString());
    }
}

// Cuts characters off the end until name, dots and left offset together stay below the width. With
// a width of 200, a name under 150 pixels stays whole; with dots 8 pixels wide, a longer one is
// cut until it is under 142. Without any room the result is just the dots.
QString TFr_FirstStart::FitPortName(const QString& name, const QFontMetrics& fm, int width)
{
    if (fm.horizontalAdvance(name) + FrameFirstStartNameX < width)
        return name;
    QString cut = name;
    const int dots = fm.horizontalAdvance(QStringLiteral(".."));
    while (!cut.isEmpty() && fm.horizontalAdvance(cut) + dots + FrameFirstStartNameX >= width)
        cut.chop(1);
    return cut + QStringLiteral("..");
}

// Runs at the start and again through ShowAgain, so it rebuilds the lists while keeping the port
// and chord naming already chosen.
void TFr_FirstStart::SetupPage()
{
    FillPortList();
    std::vector<std::string> names;
    ListAvailableLanguages(LanguageFolder(), names);
    SprachListe->clear();
    for (const std::string& name : names)
        SprachListe->addItem(QString::fromStdString(name));
    // The language in force is the one chosen; the first without one.
    const std::string active = ProgramSettings ? GetSetting(*ProgramSettings, Setting::LanguageLetter) : std::string();
    const QList<QListWidgetItem*> rows =
        active.empty() ? QList<QListWidgetItem*>()
                       : SprachListe->findItems(QString::fromStdString(LanguageLetterToName(active[0])), Qt::MatchExactly);
    if (!rows.isEmpty())
        SprachListe->setCurrentItem(rows.front());
    else if (SprachListe->count())
        SprachListe->setCurrentRow(0);
    {
        // Moving the current row would otherwise reach PortBoxClick, which would take row 0 as the
        // user's choice and open that port. Row 0 is thus highlighted while SelectedPort stays -1,
        // until the user clicks or moves to a row.
        const QSignalBlocker quiet(PortBox);
        if (PortBox->count())
            PortBox->setCurrentRow(0);
        if (SelectedPort >= 0 && SelectedPort < PortBox->count())
            PortBox->setCurrentRow(SelectedPort);
    }
    PortChosen = SelectedPort != -1;
    ApplyCaptions();
    // The chord naming follows the system's language until the user chose;
    // setting the page up again in another language keeps the choice.
    if (!RadioButton3->isChecked() && !RadioButton4->isChecked()) {
        const bool german = SystemLanguageName("") == "Deutsch";
        (german ? RadioButton4 : RadioButton3)->setChecked(true);
    }
}

void TFr_FirstStart::ApplyCaptions()
{
    GroupBox4->setTitle(Lang(12054));
    Button2->setText(Lang(12055));
    GroupBox6->setTitle(Lang(12056));
    Label1->setText(Lang(12057));
    GroupBox5->setTitle(Lang(12058));
    RadioButton1->setText(Lang(12059));
    RadioButton2->setText(Lang(12060));
    GroupBox7->setTitle(Lang(12061));
    RadioButton3->setText(Lang(12062));
    RadioButton4->setText(Lang(12063));
    GroupBox3->setTitle(Lang(12064));
    CheckBox1->setText(Lang(12065));
    NextBtn->setText(Lang(7105) + QStringLiteral(" >"));
    FirstHelp->setText(Lang(7106));
}

// Takes the current row as the chosen port and opens it. With no rows or no current row nothing
// changes, so emptying the list for a refill keeps the earlier choice.
void TFr_FirstStart::PortBoxClick()
{
    if (!PortBox->count() || PortBox->currentRow() < 0)
        return;
    // A click on another row arrives twice, as currentRowChanged and as itemClicked; the second
    // call ends here and the port is not opened again. A first click on row 0 passes, because
    // PortChosen is still false.
    if (PortChosen && SelectedPort == PortBox->currentRow())
        return;
    SelectedPort = PortBox->currentRow();
    PortChosen = true;
    // The engine has opened no port yet: the test keyboard needs this one.
    if (FEngine) {
        TPortSet port;
        port.set(std::size_t(SelectedPort));
        FEngine->EngineOpenPorts(port, {}, -1);
    }
}

// Until a port is chosen the keyboard stays silent. The keyboard widget turns the x position into
// the note to play.
void TFr_FirstStart::TestPianoMouseDown(int x)
{
    if (SelectedPort >= 0)
        FPiano->Press(SelectedPort, TestChannel, TestPiano1->NoteAtX(x));
}

void TFr_FirstStart::TestPianoMouseMove(int x)
{
    if (SelectedPort >= 0)
        FPiano->Move(SelectedPort, TestChannel, TestPiano1->NoteAtX(x));
}

void TFr_FirstStart::TestPianoMouseUp()
{
    if (SelectedPort >= 0)
        FPiano->Release(SelectedPort, TestChannel);
}

// Stores the language at once, not on Next: a row that is just highlighted has no effect until
// this button is clicked. A name that yields no letter stores nothing.
void TFr_FirstStart::Button2Click()
{
    QListWidgetItem* row = SprachListe->currentItem();
    if (!row || !ProgramSettings)
        return;
    const std::string old = GetSetting(*ProgramSettings, Setting::LanguageLetter);
    const char letter = LanguageNameToLetter(row->text().toStdString());
    if (!letter)
        return;
    ProgramSettings->SetString(Setting::LanguageLetter.Id, std::string(1, letter));
    if (old.empty() || old[0] != letter) {
        LoadLanguageTexts();
        ApplyInterfaceLocale();
    }
    // Comes after the reload, because SetupPage reads the new texts. It also clears SprachListe,
    // which deletes the item that row points to, so row must not be used after this call.
    if (ShowAgain)
        ShowAgain();
}

void TFr_FirstStart::NextBtnClick()
{
    if (ProgramSettings) {
        ProgramSettings->SetInteger(Setting::SongOpenView.Id, RadioButton2->isChecked() ? SequencerView : NotationView);
        ProgramSettings->SetBoolean(Setting::ChordGermanNames.Id, RadioButton4->isChecked());
    }
    if (GoOn)
        GoOn();
}

TFirstStartDlg::TFirstStartDlg(TMidiEngine* engine, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FirstStartDlg"));
    setWindowTitle(QStringLiteral("Melvado"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Page = new TFr_FirstStart(engine, this);
    layout->addWidget(Page);
    Page->CountPorts();
    // Set up again in another language, the page keeps what it has grown to.
    Page->ShowAgain = [this] {
        Page->SetupPage();
        // Takes the larger size in each direction: 700 x 500 with a hint of 640 x 520 becomes 700
        // x 520.
        resize(size().expandedTo(minimumSizeHint()));
    };
    Page->GoOn = [this] { accept(); };
    Page->SetupPage();
    resize(minimumSizeHint());
}

// Does not call QDialog::reject: NextBtnClick calls GoOn, which accepts, so Escape and the
// window's close button also store the settings.
void TFirstStartDlg::reject() { Page->NextBtnClick(); }

int RunFirstStart(QWidget* owner, TMidiEngine& engine)
{
    TFirstStartDlg dlg(&engine, owner);
    dlg.exec();
    // The program's start opens the ports of its library.
    engine.EngineCloseAllPorts();
    // The dialog object lives on after exec has returned, so the page's box and port choice can
    // still be read here.
    if (dlg.Page->CheckBox1->isChecked()) {
        const QString problem = TFileAssociations().RegisterFileType(FileKinds[1], QApplication::applicationFilePath());
        if (!problem.isEmpty())
            ShowMessageBox(owner, Lang(12150), problem, 0);
    }
    return dlg.Page->PortChosen ? dlg.Page->SelectedPort : -1;
}
