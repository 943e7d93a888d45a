#include "options/Frame_FirstStart.h"

#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TextHelpers.h"
#include "base/ui/HelpPages.h"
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
#include <QVBoxLayout>

namespace {

constexpr int HardwarePicture = 2;
constexpr int OtherPicture = 0;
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

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool chosen = option.state & QStyle::State_Selected;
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
        const int width = static_cast<const QWidget*>(option.widget)->width();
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
    setFixedSize(620, 470);
    PaintBackground(this, OptionsBackground());
    GroupBox4 = MakeGroup(this, "GroupBox4", 8, 8, 240, 190);
    SprachListe = new QListWidget(GroupBox4);
    SprachListe->setObjectName(QStringLiteral("SprachListe"));
    SprachListe->setGeometry(10, 22, 220, 126);
    Button2 = MakeButton(GroupBox4, "Button2", 10, 154, 220, 26);
    GroupBox5 = MakeGroup(this, "GroupBox5", 8, 204, 240, 80);
    RadioButton1 = MakeRadio(GroupBox5, "RadioButton1", 10, 24, 224);
    RadioButton2 = MakeRadio(GroupBox5, "RadioButton2", 10, 48, 224);
    RadioButton1->setChecked(true);
    GroupBox7 = MakeGroup(this, "GroupBox7", 8, 290, 240, 80);
    RadioButton3 = MakeRadio(GroupBox7, "RadioButton3", 10, 24, 224);
    RadioButton4 = MakeRadio(GroupBox7, "RadioButton4", 10, 48, 224);
    GroupBox3 = MakeGroup(this, "GroupBox3", 8, 376, 240, 52);
    CheckBox1 = MakeCheck(GroupBox3, "CheckBox1", 10, 22, 224);
    CheckBox1->setChecked(true);
    GroupBox6 = MakeGroup(this, "GroupBox6", 256, 8, 356, 420);
    Label1 = MakeLabel(GroupBox6, "Label1", 10, 20, 336, 34);
    Label1->setWordWrap(true);
    PortBox = new QListWidget(GroupBox6);
    PortBox->setObjectName(QStringLiteral("PortBox"));
    PortBox->setGeometry(10, 58, 336, 292);
    PortBox->setItemDelegate(new TPortRowDelegate(this, PortBox));
    TestPiano1 = new TTestPiano(GroupBox6);
    TestPiano1->setObjectName(QStringLiteral("TestPiano1"));
    TestPiano1->setGeometry(10, 358, 336, 52);
    NextBtn = MakeButton(this, "NextBtn", 506, 436, 106, 26);
    FirstHelp = MakeButton(this, "FirstHelp", 8, 436, 90, 26);
    NextBtn->setDefault(true);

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

TFr_FirstStart::~TFr_FirstStart() = default;

int TFr_FirstStart::CountPorts()
{
    PortCount = FEngine ? std::min(GetMidiOutPortCount(*FEngine), MaxPorts) : 0;
    return PortCount;
}

void TFr_FirstStart::FillPortList()
{
    PortList.clear();
    PortBox->clear();
    if (!FEngine)
        return;
    const TSystemPorts ports = SystemPorts(*FEngine);
    for (int i = 0; i < PortCount && i < int(ports.Outputs.size()); ++i) {
        const TPortInfo& port = ports.Outputs[std::size_t(i)];
        PortList.push_back(
            {QString::fromStdString(port.Name), port.Technology == PT_MidiPort ? HardwarePicture : OtherPicture});
        PortBox->addItem(QString());
    }
}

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

void TFr_FirstStart::SetupPage()
{
    FillPortList();
    std::vector<std::string> names;
    ListAvailableLanguages(LanguageFolder(), names);
    SprachListe->clear();
    for (const std::string& name : names)
        SprachListe->addItem(QString::fromStdString(name));
    if (SprachListe->count())
        SprachListe->setCurrentRow(0);
    {
        const QSignalBlocker quiet(PortBox);
        if (PortBox->count())
            PortBox->setCurrentRow(0);
        if (SelectedPort >= 0 && SelectedPort < PortBox->count())
            PortBox->setCurrentRow(SelectedPort);
    }
    PortChosen = SelectedPort != -1;
    ApplyCaptions();
    const bool german = SystemLanguageName("") == "Deutsch";
    (german ? RadioButton4 : RadioButton3)->setChecked(true);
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

void TFr_FirstStart::PortBoxClick()
{
    if (!PortBox->count() || PortBox->currentRow() < 0)
        return;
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
    if (old.empty() || old[0] != letter)
        LoadLanguageTexts();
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
    setFixedSize(Page->size());
    Page->CountPorts();
    Page->ShowAgain = [this] { Page->SetupPage(); };
    Page->GoOn = [this] { accept(); };
    Page->SetupPage();
}

void TFirstStartDlg::reject() { Page->NextBtnClick(); }

int RunFirstStart(QWidget* owner, TMidiEngine& engine)
{
    TFirstStartDlg dlg(&engine, owner);
    dlg.exec();
    // The program's start opens the ports of its library.
    engine.EngineCloseAllPorts();
    if (dlg.Page->CheckBox1->isChecked()) {
        const QString problem = TFileAssociations().RegisterFileType(FileKinds[1], QApplication::applicationFilePath());
        if (!problem.isEmpty())
            ShowMessageBox(owner, Lang(12150), problem, 0);
    }
    return dlg.Page->PortChosen ? dlg.Page->SelectedPort : -1;
}
