/*
 * Runs a small dialog that asks for a name and, depending on how it is set up, also for a symbol
 * and for a starting content: empty, a GM basis or a copy of an existing entry. The constructor
 * creates all controls once; the final layout is made in FormShow each time the dialog is shown.
 * The flags for the optional parts, the symbol set and the symbol index therefore have to be set
 * before showing. While the dialog is open, clicks keep SymbolIndex current and picking a copy
 * source fills in the name.
 */
#include "devices/ui/D_LibInstrName.h"

#include "base/ui/HelpPages.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_ComboBox.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/qor_scl_2.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/DevicePictures.h"
#include "devices/ui/TOwnerDrawList.h"
#include "symbols/SymbolLib.h"

#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int FormWidth = 425;
constexpr int GroupWidth = 324;
constexpr int SymbolColumnWidth = 30;
constexpr int SymbolRowHeight = 20;
// The group's height with the family pictures, and with the drum-set
// pictures or no pictures at all.
constexpr int GroupHeightTall = 105;
constexpr int GroupHeightShort = 89;
constexpr int CopyChoiceHeight = 100;

// Window titles, indexed by Purpose; the order matters, and the first entry also serves for values
// beyond the table.
constexpr int PurposeTexts[] = {7793, 8603, 8604, 8607, 8608, 8605, 8609};

} // namespace

TInsNameDlg::TInsNameDlg(QWidget* owner) : QDialog(owner)
{
    // The height of 200 is provisional, as FormShow fixes the real one.
    DevDlg::SetupForm(this, PurposeTexts[0], FormWidth, 200);
    GroupBox1 = DevDlg::MakeGroup(this, 7792, QRect(8, GroupTop, GroupWidth, GroupHeightTall));
    NameEdit = new QLineEdit(GroupBox1);
    NameEdit->setGeometry(12, 22, 300, 22);
    SymbolListBox = new TOwnerDrawList(GroupBox1, SymbolRowHeight);
    SymbolListBox->setGeometry(11, SymbolListTop, 302, 42);
    SymbolListBox->SetColumnLayout(SymbolColumnWidth);
    // The list holds no texts of its own; this callback paints each row's picture.
    SymbolListBox->SetDrawRow(
        [this](QPainter& p, const QRect& r, bool sel, int i) { SymbolListBoxDrawItem(p, r, sel, i); });
    connect(SymbolListBox, &TOwnerDrawList::OnClick, this, &TInsNameDlg::SymbolListBoxClick);

    CopyChoice = DevDlg::MakeGroup(this, 7794, QRect(8, 0, GroupWidth, CopyChoiceHeight));
    auto radio = [this](int y, int w) {
        auto* r = new TC2_RadioBttn(CopyChoice);
        r->setGeometry(12, y, w, 18);
        r->SetGroupIndex(1);
        return r;
    };
    leer = radio(20, 290);
    GMBasis = radio(44, 290);
    CopyFrom = radio(70, 95);
    leer->SetChecked(true);
    ActGroup = new TC2_ComboBox(CopyChoice);
    ActGroup->setGeometry(110, 68, 202, 22);
    // Both ways of choosing a copy, picking an entry or clicking the radio button, end in Ack,
    // which takes over the entry's name.
    connect(ActGroup, &TC2_ComboBox::OnChange, this, &TInsNameDlg::ActGroupSelect);
    connect(CopyFrom, &TC2_RadioBttn::OnClick, this, &TInsNameDlg::Ack);

    const int bx = 8 + GroupWidth + 10;
    OKBtn = DevDlg::MakeButton(this, DevDlg::TextOk, bx, 12, DevDlg::mrOk);
    CancelBtn = DevDlg::MakeButton(this, DevDlg::TextCancel, bx, 41, DevDlg::mrCancel);
    HelpBtn = DevDlg::MakeButton(this, DevDlg::TextHelp, bx, 70, 0);
    OKBtn->setDefault(true);
    connect(HelpBtn, &TC2_TextBttn::OnClick, this, &TInsNameDlg::HelpBtnClick);
    // Has to come after the controls are created, because it writes to nearly all of them.
    SetTexts();
}

void TInsNameDlg::SetTexts()
{
    const int n = Purpose < std::size(PurposeTexts) ? Purpose : 0;
    setWindowTitle(DevDlg::Text(PurposeTexts[n]));
    GroupBox1->setTitle(DevDlg::Text(7792));
    CopyChoice->setTitle(DevDlg::Text(7794));
    leer->SetCaption(DevDlg::Text(7795));
    GMBasis->SetCaption(DevDlg::Text(7796));
    CopyFrom->SetCaption(DevDlg::Label(7797));
    OKBtn->setText(DevDlg::Text(DevDlg::TextOk));
    CancelBtn->setText(DevDlg::Text(DevDlg::TextCancel));
    HelpBtn->setText(DevDlg::Text(DevDlg::TextHelp));
}

void TInsNameDlg::SetPurpose(uint8_t purpose)
{
    // Stored before SetTexts, which chooses the title from it.
    Purpose = purpose;
    SetTexts();
}

int TInsNameDlg::SymbolCount() const
{
    return SymbolSet == issDrumSets ? DrumSetSymbolCount : FamilySymbolCount;
}

void TInsNameDlg::FormShow()
{
    int groupHeight = GroupHeightShort;
    if (ShowSymbols) {
        const bool drums = SymbolSet == issDrumSets;
        // 42 pixels hold two rows of 20, enough for the family pictures; the drum sets get 22 for
        // a single row.
        SymbolListBox->setGeometry(11, SymbolListTop, 302, drums ? 22 : 42);
        // Only the number of rows counts, so the strings are empty. The rows must be there before
        // an index is selected.
        SymbolListBox->SetRows(QStringList(SymbolCount(), QString()));
        SymbolListBox->SetItemIndex(SymbolIndex);
        SymbolListBox->show();
        if (!drums)
            groupHeight = GroupHeightTall;
    } else {
        SymbolListBox->hide();
    }
    GroupBox1->setGeometry(8, GroupTop, GroupWidth, groupHeight);
    int clientHeight;
    if (ShowCopyChoice) {
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge,
        // then a gap of 8.
        CopyChoice->setGeometry(8, GroupBox1->geometry().bottom() + 1 + 8, GroupWidth, CopyChoiceHeight);
        CopyChoice->show();
        // The top margin is repeated below the last group. With the tall group and the copy choice
        // this gives 105 + 8 + 100 = 213 plus twice GroupTop.
        clientHeight = CopyChoice->geometry().bottom() + 1 + GroupBox1->y();
    } else {
        CopyChoice->hide();
        clientHeight = 2 * GroupBox1->y() + GroupBox1->height();
    }
    setFixedSize(FormWidth, clientHeight);
    // Preselects the first source only if none is chosen, so an earlier selection survives.
    if (ActGroup->ItemIndex() < 0 && !ActGroup->Items().isEmpty())
        ActGroup->SetItemIndex(0);
    NameEdit->setFocus();
}

void TInsNameDlg::showEvent(QShowEvent* e)
{
    // The size is settled before Qt handles the show event.
    FormShow();
    QDialog::showEvent(e);
}

void TInsNameDlg::SymbolListBoxDrawItem(QPainter& p, const QRect& r, bool selected, int index) const
{
    // Painted first, so that the selection colour shows through the transparent parts of the
    // picture.
    p.fillRect(r, selected ? DevDlg::SelectedBack : DevDlg::WindowBack);
    const std::string name =
        SymbolSet == issDrumSets ? DrumSymbolBitmapName(index) : FamSymbolBitmapName(index);
    // The picture is requested for the screen's scale factor, or for 1.0 when the painter has no
    // device.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QPixmap pm = SymbolPicture(name, dpr);
    if (!pm.isNull())
        p.drawPixmap(r.topLeft(), MakeTransparent(pm, DevDlg::SymbolKey));
}

void TInsNameDlg::SymbolListBoxClick()
{
    SymbolIndex = SymbolListBox->ItemIndex();
}

void TInsNameDlg::ActGroupSelect()
{
    // Picking an entry implies copying, so the user need not click the radio button too.
    CopyFrom->SetChecked(true);
    Ack();
}

void TInsNameDlg::Ack()
{
    const int i = ActGroup->ItemIndex();
    // With nothing selected the index fails this test and the typed name stays; otherwise it is
    // overwritten.
    if (i >= 0 && i < ActGroup->Items().size())
        NameEdit->setText(ActGroup->Items().at(i));
}

void TInsNameDlg::HelpBtnClick()
{
    ShowHelpTopic(QStringLiteral("?541,a5,a541"));
}
