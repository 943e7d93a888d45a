/*
 * Fills one list from either of two sources, note maps or harmonica layouts, and previews the
 * current row beside it. FillMapList stores the mode first, then fills the list, selects a row and
 * draws the preview; later row changes reach DrawPreview through ListBoxClick. The row number is
 * the link back to the data, so the note-map methods collect the maps again with the stored
 * filter, and the paint box asks the shared library for the layout of that row. FillMapList has to
 * run before the getters say anything useful.
 */
#include "scorelayout/ui/TNotenMapWahlDlg.h"

#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/QorErrors.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_PushButtons.h"
#include "controls/TTuneGroup.h"
#include "controls/qor_scl_2.h"
#include "drawing/QorCanvas.h"
#include "scorelayout/THarmonicaLibrary.h"
#include "scorelayout/ui/HarmonicaPicture.h"
#include "song/ProgramGlobals.h"
#include "song/TNotenMap.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int NoteMapCaptionText = 8131;
constexpr int LayoutCaptionText = 8132;
constexpr int OkText = 7100;
constexpr int CancelText = 7101;
constexpr int HelpText = 7106;
constexpr const char* NotenMapWahlDlgHelpTopic = "?331_1,a3,a33";
constexpr int LayoutDivisor = 2;
constexpr int DefaultLines = 5;
constexpr int TrebleClef = 0;
constexpr int PercussionClef = 8;
constexpr int OutOfView = 400;

const QColor DialogColour(224, 222, 216);
const QColor SelectedColour(0xD0, 0xCC, 0xC3);

QString Lang(int id) { return QString::fromStdString(GetLangText(id, MissingTextMarker)); }

// The maps of one drum kind in list order.
std::vector<TNotenMap*> MapsOfKind(bool nonDrum)
{
    // Positions in this result serve as list rows, so they differ from positions in the program's
    // list. With drum flags set, clear, set and nonDrum true, row 0 is the map at position 1. A
    // missing program list gives an empty result.
    std::vector<TNotenMap*> maps;
    if (const TNotenMapList* list = ProgramGlobals().NoteMapList.get())
        for (int i = 0; i < list->Count(); ++i)
            if (TNotenMap* m = list->MapAt(i); m && m->DrumSound != nonDrum)
                maps.push_back(m);
    return maps;
}

// Paints the whole row itself, so Qt's own highlight and focus frame do not appear.
class TPickerRow : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        DrawListItemText(*p, o.state & QStyle::State_Selected, o.rect, i.data().toString(), SelectedColour, Qt::white);
    }
};

// The layout preview: the chosen layout's button grid.
class TLayoutPaintBox : public QWidget {
public:
    // The list is borrowed and read at paint time, so a plain update() is enough to show another
    // row's layout.
    TLayoutPaintBox(QWidget* parent, const QListWidget* list) : QWidget(parent), FList(list) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Painted before the layout lookup, so that without a library or a layout the box is a
        // plain area in the dialog's colour.
        p.fillRect(rect(), DialogColour);
        THarmonicaLibrary* library = HarmonicaLibrary().get();
        THarmonicaLayout* layout = library ? library->GetLayout(FList->currentRow()) : nullptr;
        if (!layout)
            return;
        // The fill holds the components of DialogColour with red in the lowest byte (0xE0, 0xDE,
        // 0xD8), which lets the picture blend into the dialog.
        TQorBitmap bitmap(width(), height(), 0xD8DEE0);
        TBitmap_Canvas canvas(&bitmap);
        DrawPicture(*layout, canvas, LayoutDivisor,
                    ProgramSettings ? GetSetting(*ProgramSettings, Setting::LayoutPreviewUpright)
                                    : Setting::LayoutPreviewUpright.Default);
        p.drawImage(0, 0, bitmap.Image());
    }

private:
    const QListWidget* FList;
};

} // namespace

TNotenMapWahlDlg::TNotenMapWahlDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NotenMapWahlDlg"));
    FormCreate();
}

TNotenMapWahlDlg::~TNotenMapWahlDlg() = default;

void TNotenMapWahlDlg::FormCreate()
{
    setFixedSize(420, 330);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DialogColour);
    setPalette(pal);
    setAutoFillBackground(true);
    // The dialog is the Qt parent of these widgets and deletes them with itself.
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setGeometry(10, 10, 200, 270);
    // A view does not take ownership of its delegate; the parent given here is what frees it.
    ListBox->setItemDelegate(new TPickerRow(ListBox));
    // Connected before the preview widgets exist. That works because the list stays empty until
    // FillMapList, so no row change can reach their null pointers.
    connect(ListBox, &QListWidget::currentRowChanged, this, [this] { ListBoxClick(); });
    TuneGroup = new TTuneGroup(this);
    TuneGroup->setObjectName(QStringLiteral("TuneGroup"));
    TuneGroup->setGeometry(220, 10, 190, 120);
    TuneGroup->SetDisplay(false, true, false, false, false);
    // Needs the finished ListBox, whose pointer it keeps. It shares its top left corner with
    // TuneGroup and starts hidden, matching the initial note-map mode.
    PaintBox = new TLayoutPaintBox(this, ListBox);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setGeometry(220, 10, 190, 270);
    PaintBox->hide();
    OKBtn = new TC2_TextBttn(Lang(OkText), this);
    OKBtn->SetModalResult(QDialog::Accepted);
    OKBtn->setGeometry(130, 292, 86, 26);
    CancelBtn = new TC2_TextBttn(Lang(CancelText), this);
    CancelBtn->SetModalResult(2);
    CancelBtn->setGeometry(224, 292, 86, 26);
    HelpBtn = new TC2_TextBttn(Lang(HelpText), this);
    HelpBtn->setGeometry(318, 292, 86, 26);
    connect(CancelBtn, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QAbstractButton::clicked, this, &TNotenMapWahlDlg::HelpBtnClick);
    FNoteMapCaption = Lang(NoteMapCaptionText);
    FLayoutCaption = Lang(LayoutCaptionText);
    setWindowTitle(FNoteMapCaption);
}

void TNotenMapWahlDlg::FillMapList(int index, bool noteMapMode, bool nonDrum)
{
    FNoteMapMode = noteMapMode;
    FNonDrum = nonDrum;
    // Clearing, filling and selecting would each be able to emit currentRowChanged and draw a
    // half-filled state. Since the signal stays blocked until return, the preview is drawn by an
    // explicit call at the end.
    const QSignalBlocker block(ListBox);
    ListBox->clear();
    if (noteMapMode) {
        setWindowTitle(FNoteMapCaption);
        TuneGroup->move(220, 10);
        TuneGroup->show();
        PaintBox->hide();
        for (const TNotenMap* m : MapsOfKind(nonDrum))
            ListBox->addItem(QString::fromStdString(m->MapName));
    } else {
        setWindowTitle(FLayoutCaption);
        TuneGroup->move(OutOfView, TuneGroup->y());
        PaintBox->show();
        // The library is shared and read only while it is unset. A failed read leaves it unset, so
        // the next call in layout mode tries again.
        if (!HarmonicaLibrary()) {
            try {
                HarmonicaLibrary() = THarmonicaLibrary::CreateFromFile(ConfigFolder + HarmonicaLibraryFileName);
            } catch (const EQorError&) {
                // An unreadable file lists no layouts; the user can cancel.
            }
        }
        if (const THarmonicaLibrary* library = HarmonicaLibrary().get())
            for (int i = 0; i < library->Count(); ++i)
                ListBox->addItem(QString::fromStdString(library->GetLayout(i)->Name));
    }
    if (ListBox->count() > 0) {
        // With four entries, index 3 is kept, while 4 and -1 both select row 0. An empty list
        // skips this and keeps no current row.
        ListBox->setCurrentRow(index >= 0 && index < ListBox->count() ? index : 0);
        DrawPreview();
    }
}

// Qt reports -1 without a current row, which becomes 0 here; a caller cannot tell that from the
// first entry.
int TNotenMapWahlDlg::GetSelectedIndex() const { return std::max(0, ListBox->currentRow()); }

int TNotenMapWahlDlg::GetMapLineCount() const
{
    if (!FNoteMapMode)
        return DefaultLines;
    const std::vector<TNotenMap*> maps = MapsOfKind(FNonDrum);
    const int row = ListBox->currentRow();
    // The row is checked against the newly collected maps, not against the list's count, because
    // the two may differ if the program's maps changed after the filling.
    return row >= 0 && row < int(maps.size()) ? maps[std::size_t(row)]->nLines : DefaultLines;
}

void TNotenMapWahlDlg::ListBoxClick() { DrawPreview(); }

void TNotenMapWahlDlg::DrawPreview()
{
    if (!FNoteMapMode) {
        // Only schedules a repaint; the paint box looks up the row when it paints.
        PaintBox->update();
        return;
    }
    const std::vector<TNotenMap*> maps = MapsOfKind(FNonDrum);
    const int row = ListBox->currentRow();
    if (row < 0 || row >= int(maps.size()))
        return;
    const TNotenMap& map = *maps[std::size_t(row)];
    // The clef follows the map's Kind, while the list's filter follows its DrumSound flag.
    const bool percussion = map.Kind == nmDrumOld || map.Kind == nmDrum;
    TuneGroup->SetAllValues(0, false, false, 0, map.nLines, percussion ? PercussionClef : TrebleClef);
}

void TNotenMapWahlDlg::HelpBtnClick() { ShowHelpTopic(QLatin1String(NotenMapWahlDlgHelpTopic)); }
