/*
 * Asks for a printer and, in print mode, for pages, copies and collation, and hands the answer
 * back in a TPrintRange. RunPrinterDialog drives it: Prepare fills the printer list before the
 * dialog is shown, SetPrintRange puts the caller's range into the fields, and GetPrintRange reads
 * them back after OK. A list index is also the index into FPrinters, and ComboBoxChange copies the
 * name at that index to FChosen, which the page settings and accept work from. Printer data, queue
 * counts and page settings come from the static hooks when these are set, otherwise from the
 * functions in the anonymous namespace.
 */
#include "scoreeditor/ui/TQORPrinterDlg.h"

#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TextHelpers.h"
#include "base/ui/PrinterMetrics.h"
#include "song/ProgramGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <charconv>
#include <limits>

namespace {

// The dialog's background; PageEditsEnabled also gives it to the page fields while they are
// disabled.
const QColor QORPrinterDlgDialogColour(224, 222, 216);
const QColor FrameColour(0xA0, 0x9D, 0x94);

// The values of TPrinterEntry::State. Whatever fills PrinterSource has to use the same numbers,
// since ComboBoxChange switches on them.
enum : int { psReady = 0, psPrinting = 1, psStopped = 2, psFailing = 3 };

QString Lang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

// Translates Qt's printer states into the four State values; a state other than Idle, Active or
// Aborted counts as failing, so Qt's error state lands there.
std::vector<TPrinterEntry> SystemPrinters()
{
    std::vector<TPrinterEntry> out;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        TPrinterEntry e;
        e.Name = info.printerName();
        e.Driver = info.makeAndModel();
        e.Location = info.location();
        switch (info.state()) {
        case QPrinter::Idle: e.State = psReady; break;
        case QPrinter::Active: e.State = psPrinting; break;
        case QPrinter::Aborted: e.State = psStopped; break;
        default: e.State = psFailing; break;
        }
        out.push_back(e);
    }
    return out;
}

// The print system's list of the printer's waiting jobs, one a line, each
// starting with the printer's name; 0 when it cannot be asked.
int QueuedJobs(const QString &printer)
{
    // The wait runs in the calling thread and would hold up the dialog: it ends after 2000 ms, and
    // a killed process gets at most another 2000 ms to go away.
    constexpr int AnswerMs = 2000;
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), printer});
    // Also taken when lpstat cannot be started, as waitForFinished then returns false. The second
    // wait lets the killed process end before the QProcess object is destroyed.
    if (!lpstat.waitForFinished(AnswerMs) || lpstat.exitStatus() != QProcess::NormalExit) {
        lpstat.kill();
        lpstat.waitForFinished(AnswerMs);
        return 0;
    }
    int jobs = 0;
    // The hyphen must follow the name directly: for a printer "Laser" a line starting "Laser-12"
    // counts, one starting "Laser2-7" does not.
    const QString prefix = printer + QLatin1Char('-');
    for (const QString &line : QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split(QLatin1Char('\n')))
        jobs += line.startsWith(prefix) ? 1 : 0;
    return jobs;
}

// The dialog opens with the program's page size in place of the printer's own, and of all that can
// be changed in it only the page size is taken over, and only on OK. A name the system does not
// know gives a null info and opens nothing.
void SystemPageSetup(QWidget *owner, const QString &name)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageSize(ProgramPrinterPageSize(printer.pageLayout().pageSize()));
    QPageSetupDialog dialog(&printer, owner);
    if (dialog.exec() == QDialog::Accepted)
        SetProgramPrinterPageSize(printer.pageLayout().pageSize());
}

// A sheet picture: stacks of numbered pages in print order.
QPixmap OrderPicture(bool collated)
{
    QPixmap pix(72, 40);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    // Two copies of a two-page score: the first row is the collated order, the second keeps the
    // copies of each page together.
    const int order[2][4] = {{1, 2, 1, 2}, {1, 1, 2, 2}};
    for (int i = 0; i < 4; ++i) {
        // Sheets 14 wide at a step of 16 start at x 4, 20, 36 and 52, every second one 4 lower;
        // the last ends at 66, inside the 72 pixels of the picture.
        const QRect sheet(4 + i * 16, 6 + (i % 2) * 4, 14, 22);
        p.fillRect(sheet, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(sheet);
        p.drawText(sheet, Qt::AlignCenter, QString::number(order[collated ? 0 : 1][i]));
    }
    return pix;
}

} // namespace

// Empty until a test sets them: a static initialised with the system's
// functions would keep the print support's code in every program that links
// this file's library, used or not.
std::function<std::vector<TPrinterEntry>()> TQORPrinterDlg::PrinterSource;
std::function<void(QWidget *, const QString &)> TQORPrinterDlg::PropertiesDialog;
std::function<int(const QString &)> TQORPrinterDlg::JobCounter;

// Parses in 64 bits and clamps afterwards, so "3000000000" gives 2147483647 instead of wrapping to
// a negative number.
int32_t FieldNumber(const QString &text)
{
    const std::string digits = FilterIntegerText(text.toStdString());
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // More digits than 64 bits hold: from_chars leaves value untouched at 0 then, so the limit is
    // chosen by the sign in the text.
    if (error == std::errc::result_out_of_range)
        return digits.starts_with('-') ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    // Nothing to convert, as with an empty text or a lone minus.
    if (error != std::errc())
        return 0;
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Places the widgets at fixed pixel positions for print mode; Prepare rearranges them when only
// the printer is to be set up. The signals are connected last, so the initial states set before
// run no handler, and the handlers needed for a consistent start are called directly.
TQORPrinterDlg::TQORPrinterDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QORPrinterDlg"));
    setWindowTitle(Lang(12950));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QORPrinterDlgDialogColour);
    setPalette(pal);
    setFixedWidth(420);

    auto *printerPanel = new QGroupBox(Lang(12951), this);
    printerPanel->setGeometry(8, 6, 404, 128);
    ComboBox = new QComboBox(printerPanel);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    ComboBox->setGeometry(10, 22, 270, 24);
    EigenschaftenBtn = new QPushButton(Lang(12955), printerPanel);
    EigenschaftenBtn->setObjectName(QStringLiteral("EigenschaftenBtn"));
    EigenschaftenBtn->setGeometry(288, 22, 106, 24);
    // Adds one title and value row to the printer panel. The label pointer is a reference to the
    // member, so the lambda sets the member itself.
    auto row = [printerPanel](const QString &title, int top, QLabel *&value, const char *name) {
        auto *t = new QLabel(title, printerPanel);
        t->setGeometry(10, top, 90, 20);
        value = new QLabel(printerPanel);
        value->setObjectName(QLatin1String(name));
        value->setGeometry(104, top, 290, 20);
    };
    row(Lang(12952) + QLatin1Char(':'), 54, StatusLabel, "StatusLabel");
    row(Lang(12953), 76, PrinterLabel, "PrinterLabel");
    row(Lang(12954), 98, StandortLabel, "StandortLabel");

    PrintPanel = new QGroupBox(Lang(12956), this);
    PrintPanel->setObjectName(QStringLiteral("PrintPanel"));
    PrintPanel->setGeometry(8, 140, 200, 96);
    PrintAllCheck = new QRadioButton(Lang(12957), PrintPanel);
    PrintAllCheck->setObjectName(QStringLiteral("PrintAllCheck"));
    PrintAllCheck->setGeometry(10, 22, 180, 20);
    PrintAllCheck->setChecked(true);
    PrintPageCheck = new QRadioButton(Lang(12958), PrintPanel);
    PrintPageCheck->setObjectName(QStringLiteral("PrintPageCheck"));
    PrintPageCheck->setGeometry(10, 44, 180, 20);
    FromPageEdit = new QLineEdit(QStringLiteral("1"), PrintPanel);
    FromPageEdit->setObjectName(QStringLiteral("FromPageEdit"));
    FromPageEdit->setGeometry(28, 66, 50, 22);
    auto *bis = new QLabel(Lang(12959), PrintPanel);
    bis->setGeometry(84, 66, 40, 22);
    ToPageEdit = new QLineEdit(QStringLiteral("1"), PrintPanel);
    ToPageEdit->setObjectName(QStringLiteral("ToPageEdit"));
    ToPageEdit->setGeometry(128, 66, 50, 22);
    // Fits PrintAllCheck being checked above: the page fields belong to the other choice.
    PageEditsEnabled(false);

    NumPanel = new QGroupBox(Lang(12960), this);
    NumPanel->setObjectName(QStringLiteral("NumPanel"));
    NumPanel->setGeometry(214, 140, 198, 96);
    auto *anzahl = new QLabel(Lang(12961), NumPanel);
    anzahl->setGeometry(10, 22, 80, 22);
    PrintNumberEdit = new QLineEdit(QStringLiteral("1"), NumPanel);
    PrintNumberEdit->setObjectName(QStringLiteral("PrintNumberEdit"));
    PrintNumberEdit->setGeometry(92, 22, 40, 22);
    nPageUpBttn = new QToolButton(NumPanel);
    nPageUpBttn->setObjectName(QStringLiteral("nPageUpBttn"));
    nPageUpBttn->setArrowType(Qt::UpArrow);
    nPageUpBttn->setGeometry(134, 22, 18, 11);
    nPageDownBttn = new QToolButton(NumPanel);
    nPageDownBttn->setObjectName(QStringLiteral("nPageDownBttn"));
    nPageDownBttn->setArrowType(Qt::DownArrow);
    nPageDownBttn->setGeometry(134, 33, 18, 11);
    SortCheckBox = new QCheckBox(Lang(12962), NumPanel);
    SortCheckBox->setObjectName(QStringLiteral("SortCheckBox"));
    SortCheckBox->setGeometry(10, 50, 90, 22);
    // The order of copies has no meaning for one copy, the number the field starts with;
    // StepCopies and SetPrintRange enable the box above one.
    SortCheckBox->setEnabled(false);
    SortedImage = new QLabel(NumPanel);
    SortedImage->setObjectName(QStringLiteral("SortedImage"));
    SortedImage->setPixmap(OrderPicture(true));
    // Both pictures lie at the same place; SortCheckBoxClick shows one and hides the other.
    SortedImage->setGeometry(104, 48, 76, 42);
    UnSortedImage = new QLabel(NumPanel);
    UnSortedImage->setObjectName(QStringLiteral("UnSortedImage"));
    UnSortedImage->setPixmap(OrderPicture(false));
    UnSortedImage->setGeometry(104, 48, 76, 42);
    SortCheckBoxClick();

    PrintBtn = new QPushButton(Lang(12963), this);
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    PrintBtn->setDefault(true);
    AbortBttn = new QPushButton(Lang(7101), this);
    AbortBttn->setObjectName(QStringLiteral("AbortBttn"));
    HelpBttn = new QPushButton(Lang(7106), this);
    HelpBttn->setObjectName(QStringLiteral("HelpBttn"));
    const int buttonTop = 246;
    PrintBtn->setGeometry(164, buttonTop, 80, 26);
    AbortBttn->setGeometry(248, buttonTop, 80, 26);
    HelpBttn->setGeometry(332, buttonTop, 80, 26);
    setFixedHeight(buttonTop + 36);

    connect(ComboBox, &QComboBox::currentIndexChanged, this, &TQORPrinterDlg::ComboBoxChange);
    connect(EigenschaftenBtn, &QPushButton::clicked, this, &TQORPrinterDlg::EigenschaftenBtnClick);
    // Qt emits clicked for the user's action and not for setChecked, so SetPrintRange has to call
    // PageEditsEnabled itself. The toggled signal used for SortCheckBox also follows a setChecked,
    // but only when the state changes.
    connect(PrintAllCheck, &QRadioButton::clicked, this, [this] { PageEditsEnabled(false); });
    connect(PrintPageCheck, &QRadioButton::clicked, this, [this] { PageEditsEnabled(true); });
    connect(SortCheckBox, &QCheckBox::toggled, this, &TQORPrinterDlg::SortCheckBoxClick);
    connect(nPageUpBttn, &QToolButton::clicked, this, [this] { StepCopies(1); });
    connect(nPageDownBttn, &QToolButton::clicked, this, [this] { StepCopies(-1); });
    connect(PrintBtn, &QPushButton::clicked, this, &TQORPrinterDlg::accept);
    connect(AbortBttn, &QPushButton::clicked, this, &TQORPrinterDlg::reject);
}

TQORPrinterDlg::~TQORPrinterDlg() = default;

void TQORPrinterDlg::Prepare(bool printMode)
{
    // The wanted printer is the first name found among the stored setting, the program's current
    // printer and the system's default. If neither it nor the default is in the list, select stays
    // 0 and the first entry is taken.
    FPrinters = PrinterSource ? PrinterSource() : SystemPrinters();
    QString wanted = QString::fromStdString(GetSetting(*ProgramSettings, Setting::PrinterName));
    if (wanted.isEmpty())
        wanted = ProgramPrinterName();
    if (wanted.isEmpty())
        wanted = QPrinterInfo::defaultPrinterName();
    int select = 0;
    bool found = false;
    for (std::size_t i = 0; i < FPrinters.size() && !found; ++i)
        if (FPrinters[i].Name == wanted) {
            select = int(i);
            found = true;
        }
    // A stored printer no longer present: the default printer.
    const QString fallback = QPrinterInfo::defaultPrinterName();
    for (std::size_t i = 0; i < FPrinters.size() && !found; ++i)
        if (FPrinters[i].Name == fallback) {
            select = int(i);
            found = true;
        }
    {
        // Clearing and filling the list changes its current index; without the blocker
        // ComboBoxChange would run for entries nobody chose and query their queues.
        const QSignalBlocker block(ComboBox);
        ComboBox->clear();
        for (const TPrinterEntry &e : FPrinters)
            ComboBox->addItem(e.Name);
    }
    if (!FPrinters.empty()) {
        ComboBox->setCurrentIndex(select);
        // Needed besides setCurrentIndex: after the filling entry 0 is already current, so
        // selecting 0 emits no signal, and FChosen and the labels would not be set. With an empty
        // list FChosen is not set here, and accept stores nothing for an empty name.
        ComboBoxChange(select);
    }
    FPrintMode = printMode;
    PrintBtn->setText(Lang(printMode ? 12963 : 12964));
    if (!printMode) {
        PrintPanel->hide();
        NumPanel->hide();
        // The buttons move up into the room of the hidden panels. The printer panel ends at 6 +
        // 128 = 134, so a top of 146 leaves 12 pixels between them.
        for (QPushButton *b : {PrintBtn, AbortBttn, HelpBttn})
            b->move(b->x(), SetupModeButtonTop);
        setFixedHeight(SetupModeHeight);
    }
}

void TQORPrinterDlg::ComboBoxChange(int index)
{
    // Qt reports -1 when the list has no current entry; the choice and the labels then stay as
    // they are.
    if (index < 0 || index >= int(FPrinters.size()))
        return;
    const TPrinterEntry &e = FPrinters[std::size_t(index)];
    FChosen = e.Name;
    // The queue is asked anew at each change of printer, so without a JobCounter the change waits
    // for lpstat.
    const QString queue =
        QStringLiteral(" / %1 Jobs in Queue").arg(JobCounter ? JobCounter(e.Name) : QueuedJobs(e.Name));
    // The row's title already says "Status:"; the line does not say it again.
    switch (e.State) {
    case psReady: StatusLabel->setText(QStringLiteral("Ready") + queue); break;
    case psStopped:
    case psFailing: StatusLabel->setText(QStringLiteral("Offline") + queue); break;
    default: StatusLabel->setText(QStringLiteral("no Status")); break;
    }
    PrinterLabel->setText(e.Driver);
    StandortLabel->setText(e.Location);
}

void TQORPrinterDlg::EigenschaftenBtnClick()
{
    if (FChosen.isEmpty())
        return;
    if (PropertiesDialog)
        PropertiesDialog(this, FChosen);
    else
        SystemPageSetup(this, FChosen);
}

void TQORPrinterDlg::PageEditsEnabled(bool on)
{
    for (QLineEdit *edit : {FromPageEdit, ToPageEdit}) {
        edit->setEnabled(on);
        QPalette pal = edit->palette();
        // The colour goes with the enabled state: a field out of use shows the dialog's background
        // instead of white.
        pal.setColor(QPalette::Base, on ? QColor(Qt::white) : QORPrinterDlgDialogColour);
        edit->setPalette(pal);
    }
}

void TQORPrinterDlg::SortCheckBoxClick()
{
    SortedImage->setVisible(SortCheckBox->isChecked());
    UnSortedImage->setVisible(!SortCheckBox->isChecked());
}

int TQORPrinterDlg::CopiesValue() const { return FieldNumber(PrintNumberEdit->text()); }

// Steps from the number typed, of which the cleaned text is put back first. Upwards it stops at
// the 32-bit maximum, downwards at 1: 3 becomes 2, while 1 and anything below it become 1. Only
// the sign of delta counts.
void TQORPrinterDlg::StepCopies(int delta)
{
    PrintNumberEdit->setText(QString::fromStdString(FilterIntegerText(PrintNumberEdit->text().toStdString())));
    const int n = CopiesValue();
    const int next = delta > 0 ? (n < std::numeric_limits<int32_t>::max() ? n + 1 : n) : (n >= 2 ? n - 1 : 1);
    PrintNumberEdit->setText(QString::number(next));
    SortCheckBox->setEnabled(next > 1);
}

void TQORPrinterDlg::SetPrintRange(const TPrintRange &range)
{
    FromPageEdit->setText(QString::number(range.FirstPage));
    ToPageEdit->setText(QString::number(range.LastPage));
    (range.AllPages ? PrintAllCheck : PrintPageCheck)->setChecked(true);
    PageEditsEnabled(!range.AllPages);
    PrintNumberEdit->setText(QString::number(range.Copies));
    SortCheckBox->setChecked(range.Collate);
    SortCheckBox->setEnabled(range.Copies > 1);
    // A setChecked that leaves the box in the state it had emits no signal, so the pictures are
    // matched to the box directly.
    SortCheckBoxClick();
}

void TQORPrinterDlg::GetPrintRange(TPrintRange &range, int pageCount) const
{
    range.AllPages = PrintAllCheck->isChecked();
    if (range.AllPages) {
        // For all pages both numbers are -1 and the page fields are not read, whatever was typed
        // there.
        range.FirstPage = range.LastPage = -1;
    } else {
        range.FirstPage = FieldNumber(FromPageEdit->text());
        // With 8 pages, 12 to 20 becomes 8 to 8, 5 to 3 becomes 3 to 3, and 0 to 4 becomes 1 to 4.
        // The last page is cut to the score before the comparison, so a first page beyond the end
        // is pulled down with it.
        range.LastPage = std::max(FieldNumber(ToPageEdit->text()), 1);
        range.FirstPage = std::max(range.FirstPage, 1);
        range.LastPage = std::min(range.LastPage, pageCount);
        if (range.LastPage < range.FirstPage)
            range.FirstPage = range.LastPage;
    }
    range.Copies = CopiesValue();
    range.Collate = SortCheckBox->isChecked();
}

void TQORPrinterDlg::accept()
{
    // Only a confirmed choice becomes the program's printer and is kept.
    if (!FChosen.isEmpty()) {
        // Prepare looks at the stored setting first and at this name second, so both get the same
        // choice.
        SetProgramPrinterName(FChosen);
        ProgramSettings->SetString(Setting::PrinterName.Id, FChosen.toStdString());
    }
    QDialog::accept();
}

// Writes to range only after OK in print mode; after Cancel, or when only the printer was set up,
// the caller's values stay as they were.
bool RunPrinterDialog(QWidget *owner, bool printMode, TPrintRange &range, int pageCount)
{
    TQORPrinterDlg dlg(owner);
    dlg.Prepare(printMode);
    if (printMode)
        dlg.SetPrintRange(range);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (printMode)
        dlg.GetPrintRange(range, pageCount);
    return true;
}
