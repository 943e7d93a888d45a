/*
 * Lets the user edit meta-event templates in two linked lists, the templates on the left and the
 * bytes of the chosen one on the right. SetList must supply the library first; without it the
 * commands do nothing. FCurrent and FByte hold the shown template and byte, with -1 for none, and
 * CurrentTemplate turns the first into a pointer or null. Commands change the data and then go
 * through SelectTemplate, ShowTemplate or ShowByte, which bring the controls back in line. Edits
 * go straight into the given list, so cancelling undoes nothing here and only reports a different
 * result code.
 */
#include "shell/TMetaEventDlg.h"

#include "base/LanguageTexts.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "controls/qor_scl.h"
#include "devices/TMetaLibrary.h"
#include "shell/MetaEventEditing.h"
#include "shell/TMetaRowList.h"
#include "devices/ui/D_LibInstrName.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>

namespace {

constexpr int CaptionText = 8450;
constexpr int TemplatesText = 8451;
constexpr int NewTemplateText = 8452;
constexpr int DeleteTemplateText = 8453;
constexpr int MetaTypeText = 8454;
constexpr int FirstTypeText = 8455; // 8455-8463: the type buttons in order
constexpr int DataBytesText = 8464;
constexpr int InsertByteText = 8465;
constexpr int TemplateBaseText = 8467;
constexpr int NewByteText = 8468;
constexpr int OkText = 7100;
constexpr int CancelText = 7101;
constexpr int HelpText = 7106;
constexpr int MetaEventDlgInfoCaption = 12150;
constexpr int FixedByteText = 7790;
// Index of the last of the nine buttons. It has no type of its own, so MetaTypeButtons is read
// only for indexes below it.
constexpr int OtherTypeButton = 8;
constexpr uint8_t DefaultMetaType = 0;
// The starting bytes as text, each in hex with its name in brackets. They are just the fixed ones,
// so a new template has no data byte until InsMetaInhalt adds one.
const char* const NewTemplateBytes = "FF[MetaEvent]00[Element Type]00[Length]";

const QColor Background(224, 222, 216);
const QColor Frame(160, 157, 148);
const QColor SelectedGrey(0x80, 0x80, 0x80);
const QColor FixedSkyBlue(166, 202, 240);
const QColor ValueBlue(0, 0, 255);
const QColor ValueYellow(255, 255, 0);

QString MetaEventDlgLang(int id) { return QString::fromStdString(GetLangText(id, MissingTextMarker)); }

TC2_TextBttn* TextButton(QWidget* parent, QRect at)
{
    auto* b = new TC2_TextBttn(parent);
    b->setGeometry(at);
    return b;
}

// Puts a row list into a scroll area, which becomes its owner. The area doesn't resize the list,
// so the height set by FitRows decides whether it scrolls; the 20 pixels taken off the width leave
// room for the vertical scroll bar.
QScrollArea* Scrolled(QWidget* parent, TMetaRowList* list, QRect at)
{
    auto* area = new QScrollArea(parent);
    area->setGeometry(at);
    area->setWidget(list);
    area->setWidgetResizable(false);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->resize(at.width() - 20, TMetaRowList::RowHeight);
    return area;
}

// Has to follow each change in the number of rows, because the row painters index the data without
// a check of their own. An empty list still keeps the height of one row.
void FitRows(TMetaRowList* list, int count)
{
    list->SetCount(count);
    list->resize(list->width(), std::max(1, count) * TMetaRowList::RowHeight);
}

} // namespace

// The layout comes before the captions, since ApplyCaptions writes into the buttons that
// BuildLayout creates.
TMetaEventDlg::TMetaEventDlg(QWidget* parent) : QDialog(parent)
{
    setFixedSize(600, 440);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Background);
    setPalette(pal);
    setAutoFillBackground(true);
    BuildLayout();
    ApplyCaptions();
    // The caller's string is changed only on acceptance, so after a cancel it still holds the
    // proposal.
    AskName = [this](QString& name, int purpose) {
        TInsNameDlg dlg(this);
        dlg.ShowSymbols = false;
        dlg.ShowCopyChoice = false;
        dlg.SetPurpose(uint8_t(purpose));
        dlg.NameEdit->setText(name);
        dlg.NameEdit->selectAll();
        if (dlg.exec() != QDialog::Accepted) return false;
        name = dlg.NameEdit->text();
        return true;
    };
    TellFixedByte = [this] { ShowMessageBoxIds(this, MetaEventDlgInfoCaption, FixedByteText, 0); };
}

void TMetaEventDlg::BuildLayout()
{
    TemplateList = new TMetaRowList;
    Scrolled(this, TemplateList, QRect(12, 30, 200, 330));
    TemplateList->DrawRow = [this](QPainter& p, const QRect& r, int row, bool sel) { DrawTemplateRow(p, r, row, sel); };
    InsMetaEventBtn = TextButton(this, QRect(12, 366, 98, 24));
    DelMetaEventBtn = TextButton(this, QRect(114, 366, 98, 24));

    for (int i = 0; i < int(TypeButtons.size()); ++i) {
        auto* b = new TC2_SpeedBttn(this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCheckable(true);
        b->SetGroupIndex(1);
        // Lays the buttons out in three columns: button 5 falls in column 2, row 1, at x = 226 +
        // 244 = 470 and y = 30 + 26 = 56.
        b->setGeometry(226 + (i % 3) * 122, 30 + (i / 3) * 26, 118, 24);
        TypeButtons[i] = b;
        // -1 marks the button for other types; TypeButtonClick then leaves the template's type as
        // it is.
        const int type = i < OtherTypeButton ? MetaTypeButtons[i] : -1;
        connect(b, &QAbstractButton::clicked, this, [this, type] { TypeButtonClick(type); });
    }
    MetaTypeScroller = new TScrollComponent(this);
    MetaTypeScroller->SetMinValue(0);
    MetaTypeScroller->SetMaxValue(127);
    MetaTypeScroller->setGeometry(226, 110, 362, 30);
    // Showing the template again keeps the buttons in step with the scroller: a value that has its
    // own button presses that button. FByte is passed along so the selected byte stays selected.
    connect(MetaTypeScroller, &TScrollComponent::OnMessage2000, this, [this](int, int value) {
        if (TMetaEvent* t = CurrentTemplate()) {
            t->SetMetaType(uint8_t(value));
            ShowTemplate(FByte);
        }
    });

    ByteList = new TMetaRowList;
    Scrolled(this, ByteList, QRect(226, 166, 200, 194));
    ByteList->DrawRow = [this](QPainter& p, const QRect& r, int row, bool sel) { DrawByteRow(p, r, row, sel); };
    InsMetaInhaltBtn = TextButton(this, QRect(226, 366, 150, 24));
    DelMetaInhaltBtn = TextButton(this, QRect(380, 366, 46, 24));
    DelMetaInhaltBtn->setText(QStringLiteral("\u2212"));
    MetaNameEdit = new QLineEdit(this);
    MetaNameEdit->setGeometry(436, 166, 152, 24);
    MetaInfoScroller = new TScrollComponent(this);
    MetaInfoScroller->SetMaxValue(255);
    MetaInfoScroller->SetNumBase(nb_hex);
    MetaInfoScroller->setGeometry(436, 198, 152, 30);
    DezScroller = new TScrollComponent(this);
    DezScroller->SetMaxValue(255);
    DezScroller->setGeometry(436, 234, 152, 30);
    LabelAscii = new QLabel(this);
    LabelAscii->setGeometry(436, 270, 152, 30);
    QFont big = LabelAscii->font();
    big.setPixelSize(22);
    LabelAscii->setFont(big);
    LabelAscii->setAlignment(Qt::AlignCenter);

    OKBtn = TextButton(this, QRect(330, 404, 84, 26));
    CancelBtn = TextButton(this, QRect(418, 404, 84, 26));
    HelpBtn = TextButton(this, QRect(506, 404, 84, 26));

    connect(TemplateList, &TMetaRowList::RowClicked, this, &TMetaEventDlg::SelectTemplate);
    connect(TemplateList, &TMetaRowList::RowDoubleClicked, this, &TMetaEventDlg::ChgMetaEvent);
    connect(TemplateList, &TMetaRowList::RowDragged, this, &TMetaEventDlg::DragTemplate);
    connect(ByteList, &TMetaRowList::RowClicked, this, &TMetaEventDlg::ClickByte);
    connect(ByteList, &TMetaRowList::RowDragged, this, &TMetaEventDlg::DragByte);
    connect(InsMetaEventBtn, &QAbstractButton::clicked, this, &TMetaEventDlg::InsMetaEvent);
    connect(DelMetaEventBtn, &QAbstractButton::clicked, this, &TMetaEventDlg::DelMetaEvent);
    connect(InsMetaInhaltBtn, &QAbstractButton::clicked, this, &TMetaEventDlg::InsMetaInhalt);
    connect(DelMetaInhaltBtn, &QAbstractButton::clicked, this, &TMetaEventDlg::DelMetaInhalt);
    // textEdited is sent for the user's typing only, so the setText in ShowByte doesn't write a
    // name back. The range test keeps the fixed bytes' names out of reach.
    connect(MetaNameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        TMetaEvent* t = CurrentTemplate();
        if (t && FByte >= FirstDataByte && FByte < t->Infos.Count()) {
            t->Infos[FByte]->Name = text.toStdString();
            ByteList->update();
        }
    });
    // Both scrollers end in SetByteValue, whose ShowByte call sets the hexadecimal and the decimal
    // view alike.
    connect(MetaInfoScroller, &TScrollComponent::OnMessage2000, this, [this](int, int v) { SetByteValue(v); });
    connect(DezScroller, &TScrollComponent::OnMessage2000, this, [this](int, int v) { SetByteValue(v); });
    connect(OKBtn, &QAbstractButton::clicked, this, &QDialog::accept);
    // Closes with the message code for cancel instead of Qt's own Rejected, as the Escape key
    // does.
    connect(CancelBtn, &QAbstractButton::clicked, this, [this] { done(mrMsgCancel); });
    connect(HelpBtn, &QAbstractButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("?585,a5,a585")); });
}

// Meant to run once, from the constructor: the three headings are created here as new labels, so
// another call would lay a second set over them.
void TMetaEventDlg::ApplyCaptions()
{
    setWindowTitle(MetaEventDlgLang(CaptionText));
    InsMetaEventBtn->setText(MetaEventDlgLang(NewTemplateText));
    DelMetaEventBtn->setText(MetaEventDlgLang(DeleteTemplateText));
    for (int i = 0; i < int(TypeButtons.size()); ++i)
        TypeButtons[i]->setText(MetaEventDlgLang(FirstTypeText + i));
    InsMetaInhaltBtn->setText(MetaEventDlgLang(InsertByteText));
    OKBtn->setText(MetaEventDlgLang(OkText));
    CancelBtn->setText(MetaEventDlgLang(CancelText));
    HelpBtn->setText(MetaEventDlgLang(HelpText));
    const std::pair<int, QPoint> labels[] = {
        {TemplatesText, {12, 10}}, {MetaTypeText, {226, 10}}, {DataBytesText, {226, 146}}};
    for (auto [id, at] : labels) {
        auto* l = new QLabel(MetaEventDlgLang(id), this);
        l->move(at);
    }
}

// Starts on the first template, or on none when the list is null or empty. The dialog keeps the
// bare pointer, so the list must live as long as the dialog uses it.
void TMetaEventDlg::SetList(TMetaLibrary* list)
{
    FList = list;
    FCurrent = FList && FList->Count() > 0 ? 0 : -1;
    FitRows(TemplateList, FList ? FList->Count() : 0);
    TemplateList->SetCurrent(FCurrent);
    ShowTemplate();
}

// Checks the index against the list on every call, so null covers a missing list, no selection and
// an index left over after a deletion. The commands rely on this instead of testing FCurrent
// themselves.
TMetaEvent* TMetaEventDlg::CurrentTemplate() const
{
    return FList && FCurrent >= 0 && FCurrent < FList->Count() ? (*FList)[FCurrent] : nullptr;
}

// Brings the whole right-hand side in line with the current template and selects a byte, by
// default the first data byte. With no template it empties and disables the controls.
void TMetaEventDlg::ShowTemplate(int byteIndex)
{
    TMetaEvent* t = CurrentTemplate();
    FitRows(ByteList, t ? t->Infos.Count() : 0);
    // Holds the type itself if one of the buttons stands for it, otherwise a negative number,
    // which also results when there is no template. That is why the tests below ask for t as well.
    const int button = t ? TypeButtonOf(t->MetaType) : -1;
    for (int i = 0; i < int(TypeButtons.size()); ++i) {
        const bool mine = i < OtherTypeButton ? MetaTypeButtons[i] == button : (t && button < 0);
        TypeButtons[i]->SetDown(mine);
        TypeButtons[i]->setEnabled(t != nullptr);
    }
    // The scroller is free only for types without a button; for the others the buttons make the
    // choice.
    MetaTypeScroller->setEnabled(t && button < 0);
    if (t && button < 0) MetaTypeScroller->SetValue(t->MetaType);
    MetaInfoScroller->SetValue(0);
    DezScroller->SetValue(0);
    LabelAscii->clear();
    if (t && t->Infos.Count() > FirstDataByte) {
        // Keeps the selection on a data byte: with five bytes the choice is 3 or 4, so a request
        // for 5 after a deletion shows 4 and a request for -1 shows 3.
        ShowByte(std::clamp(byteIndex, FirstDataByte, t->Infos.Count() - 1));
    } else {
        // Only fixed bytes are there, so nothing is selected. With FByte at -1, SetByteValue,
        // DelMetaInhalt and the name field refuse to change anything.
        FByte = -1;
        ByteList->SetCurrent(-1);
        MetaNameEdit->clear();
        MetaNameEdit->setEnabled(false);
        MetaInfoScroller->setEnabled(false);
        DezScroller->setEnabled(false);
    }
    InsMetaInhaltBtn->setEnabled(t != nullptr);
    DelMetaEventBtn->setEnabled(t != nullptr);
}

// Shows one byte in all its views. It tests neither template nor index, so callers must check both
// first, as ShowTemplate does by clamping and SetByteValue by its range test.
void TMetaEventDlg::ShowByte(int index)
{
    TMetaEvent* t = CurrentTemplate();
    FByte = index;
    ByteList->SetCurrent(index);
    const TExtendetInfo& info = *t->Infos[index];
    MetaNameEdit->setText(QString::fromStdString(info.Name));
    MetaInfoScroller->SetValue(info.Value);
    DezScroller->SetValue(info.Value);
    // A value that ShowsCharacter turns down leaves the label blank; others are shown as their
    // Latin-1 character, for instance 0x41 as A.
    LabelAscii->setText(ShowsCharacter(info.Value) ? QString(QChar(QLatin1Char(char(info.Value)))) : QString());
    MetaNameEdit->setEnabled(true);
    MetaInfoScroller->setEnabled(true);
    DezScroller->setEnabled(true);
}

// The row is taken unchecked. DelMetaEvent passes -1 when the list has become empty, and
// ShowTemplate then clears the right-hand side.
void TMetaEventDlg::SelectTemplate(int row)
{
    FCurrent = row;
    TemplateList->SetCurrent(row);
    ShowTemplate();
}

void TMetaEventDlg::InsMetaEvent()
{
    if (!FList) return;
    // The proposal is numbered by the list's length, so with four templates it ends in 5. That
    // number may already be taken after deletions, so the accepted name still goes through
    // UniqueTemplateName.
    QString name = MetaEventDlgLang(TemplateBaseText) + QString::number(FList->Count() + 1);
    if (!AskName(name, inpNewSysex)) return;
    auto t = std::make_unique<TMetaEvent>(UniqueTemplateName(*FList, name.toStdString()), DefaultMetaType,
                                          NewTemplateBytes);
    // The list takes over the template. Its rows are refitted before the new last row is selected.
    FList->Add(std::move(t));
    FitRows(TemplateList, FList->Count());
    SelectTemplate(FList->Count() - 1);
}

void TMetaEventDlg::ChgMetaEvent(int row)
{
    // Works on the double-clicked row, not on FCurrent, so it needs its own range test.
    if (!FList || row < 0 || row >= FList->Count()) return;
    TMetaEvent* t = (*FList)[row];
    QString name = QString::fromStdString(t->Name);
    if (!AskName(name, inpRename)) return;
    // The template itself is left out: keeping its own name adds no suffix.
    t->Name = UniqueTemplateName(*FList, name.toStdString(), t);
    TemplateList->update();
}

void TMetaEventDlg::DelMetaEvent()
{
    if (!CurrentTemplate()) return;
    FList->DeleteAndFree(FCurrent);
    FitRows(TemplateList, FList->Count());
    // The index stays, which selects the template that moved up. Deleting the last of three gives
    // min(2, 1) = 1, and deleting the only one gives min(0, -1) = -1, no selection.
    SelectTemplate(std::min(FCurrent, FList->Count() - 1));
}

void TMetaEventDlg::DragTemplate(int from, int to)
{
    if (!FList || from < 0 || to < 0 || from >= FList->Count() || to >= FList->Count()) return;
    // The two templates trade places and those between them stay where they are. The selection
    // follows the dragged one.
    FList->Exchange(from, to);
    SelectTemplate(to);
}

void TMetaEventDlg::InsMetaInhalt()
{
    TMetaEvent* t = CurrentTemplate();
    if (!t || t->Infos.Empty()) return;
    QString name = MetaEventDlgLang(NewByteText);
    // Asked before anything is created, so a cancel leaves the template untouched.
    if (!AskName(name, inpNewSysexByte)) return;
    auto info = std::make_unique<TExtendetInfo>();
    info->Name = name.toStdString();
    info->Value = 0;
    // InsertInfo gets the selected byte, or -1 if there is none, and takes over the new entry. It
    // returns the place it used, which is then selected.
    const int at = t->InsertInfo(FByte, std::move(info));
    ShowTemplate(at);
}

void TMetaEventDlg::DelMetaInhalt()
{
    TMetaEvent* t = CurrentTemplate();
    if (!t || FByte < FirstDataByte) return;
    const int next = t->DeleteInfo(FByte);
    // A negative result from DeleteInfo leaves the display as it is; otherwise it names the byte
    // to select next.
    if (next >= 0) ShowTemplate(next);
}

void TMetaEventDlg::ClickByte(int row)
{
    TMetaEvent* t = CurrentTemplate();
    if (!t) return;
    // SelectableByte turns the clicked row into the byte to show; a negative answer keeps the
    // present selection.
    const int index = SelectableByte(row, t->Infos.Count());
    if (index >= 0) ShowByte(index);
}

void TMetaEventDlg::DragByte(int from, int to)
{
    TMetaEvent* t = CurrentTemplate();
    if (!t) return;
    if (!ByteSwapAllowed(from, to, t->Infos.Count())) {
        TellFixedByte(); // once per refused drag, at its release
        return;
    }
    // Whole entries are exchanged, so each name moves along with its value.
    t->Infos.Exchange(from, to);
    ShowTemplate(to);
}

// Sets the type from a button, or for -1 only opens the scroller for a free choice.
void TMetaEventDlg::TypeButtonClick(int type)
{
    TMetaEvent* t = CurrentTemplate();
    if (!t) return;
    if (type >= 0) t->SetMetaType(uint8_t(type));
    ShowTemplate(FByte);
    // Has to come after ShowTemplate, which disables the scroller while the type has its own
    // button. With type 3, a click on the other button leaves 3 pressed but frees the scroller;
    // moving it to 20 then sets the type and presses the other button.
    if (type < 0) MetaTypeScroller->setEnabled(true); // the user button keeps the type
}

void TMetaEventDlg::SetByteValue(int value)
{
    TMetaEvent* t = CurrentTemplate();
    if (!t || FByte < FirstDataByte || FByte >= t->Infos.Count()) return;
    // Clamped before the cast, because uint8_t would wrap: 300 becomes 255 here and not 44.
    t->Infos[FByte]->Value = uint8_t(std::clamp(value, 0, 255));
    ShowByte(FByte);
    // The byte's row reads the value only while painting, so it has to be drawn again.
    ByteList->update();
}

// Handles Escape and Enter before QDialog does: Escape would end with Rejected there, and Enter
// would press the default button instead of accepting directly.
void TMetaEventDlg::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        done(mrMsgCancel);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// Runs only for rows counted by FitRows, so it uses FList and the row without a test. The count
// must therefore never exceed the list.
void TMetaEventDlg::DrawTemplateRow(QPainter& p, const QRect& r, int row, bool selected) const
{
    p.fillRect(r, selected ? SelectedGrey : Background);
    p.setPen(Qt::black);
    p.drawText(r.adjusted(25, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString((*FList)[row]->Name));
    p.setPen(Frame);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

// Relies on ShowTemplate having fitted the rows to the current template; template and row aren't
// tested here. The selection colours take precedence over those of the fixed bytes.
void TMetaEventDlg::DrawByteRow(QPainter& p, const QRect& r, int row, bool selected) const
{
    const TExtendetInfo& info = *CurrentTemplate()->Infos[row];
    const bool fixed = row < FirstDataByte;
    p.fillRect(r, selected ? SelectedGrey : fixed ? FixedSkyBlue : QColor(Qt::white));
    p.setPen(selected ? ValueYellow : fixed ? QColor(Qt::black) : ValueBlue);
    // Two hexadecimal digits, padded with zero and in capitals: 10 is drawn as 0A.
    p.drawText(r.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("%1").arg(info.Value, 2, 16, QLatin1Char('0')).toUpper());
    p.setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
    p.drawText(r.adjusted(30, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(info.Name));
    p.setPen(Frame);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}
