/*
 * One dialog ticks either notes or chord types, as chosen once by the constructor's flag. Both
 * modes share one array of check boxes, and the ticks are kept nowhere else. The caller therefore
 * fills the boxes with the setter for its mode, runs the dialog and reads the matching getter.
 * Save and Abort only set the dialog's result. After Abort the boxes still hold the changed ticks,
 * so the result has to decide whether they are used.
 */
#include "styles/ui/TCASMMuteFrom.h"

#include "base/LanguageTexts.h"
#include "song/CasmData.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int ChordCaptionText = 12855, NoteCaptionText = 12856;
constexpr int CASMMuteFromSaveText = 12857, CASMMuteFromAbortText = 12858, SelectAllText = 12859,
              DeselectAllText = 12860, CASMMuteFromHintText = 12861, MajorText = 15109, MinorText = 15110;
constexpr int BoxRows = 9, NoteRows = 6;
constexpr int BoxWidth = 110, BoxHeight = 22, BoxLeft = 12, BoxTop = 36;
// The buttons start 16 pixels right of the boxes: 12 + 4 * 110 + 16 = 468 for four columns, 12 + 2
// * 110 + 16 = 248 for two. A change to the box width or the row counts has to be carried over
// here by hand.
constexpr int ChordButtonsLeft = 468, NoteButtonsLeft = 248, ChordHeight = 330, NoteHeight = 220;
const QColor CASMMuteFromWindowColour(0xE0, 0xDE, 0xD8);

QString CASMMuteFromLang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

QPushButton *CASMMuteFromMakeButton(QWidget *parent, const char *name, const QString &text, QRect at)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(at);
    return b;
}

} // namespace

TCASMMuteFrom::TCASMMuteFrom(QWidget *parent, bool chordMode) : QDialog(parent), FChordMode(chordMode)
{
    setObjectName(QStringLiteral("CASMMuteFrom"));
    setWindowTitle(CASMMuteFromLang(chordMode ? ChordCaptionText : NoteCaptionText));
    // The note boxes need two columns, the chord boxes four.
    const int buttonsLeft = chordMode ? ChordButtonsLeft : NoteButtonsLeft;
    // The added 132 is the button width of 120 and a right margin of 12.
    setFixedSize(buttonsLeft + 132, chordMode ? ChordHeight : NoteHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, CASMMuteFromWindowColour);
    setPalette(pal);
    setAutoFillBackground(true);
    auto *hint = new QLabel(CASMMuteFromLang(CASMMuteFromHintText), this);
    hint->setObjectName(QStringLiteral("HintLabel"));
    hint->setGeometry(12, 8, width() - 24, 20);
    hint->setVisible(chordMode);
    // Both modes create a box for every chord type, so that no entry of FBoxes stays null. In note
    // mode the surplus boxes get no caption and are hidden, and RootNames is not read past its
    // notes.
    for (int i = 0; i < CtabChordTypeCount; ++i) {
        const QString caption =
            QString::fromLatin1(chordMode ? ChordTypeNames[i] : i < CtabNoteCount ? RootNames[i] : "");
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        const int rows = chordMode ? BoxRows : NoteRows;
        // Boxes run down a column before the next one starts. Box 10 in chord mode lands in column
        // 1, row 1, at x = 12 + 110 = 122 and y = 36 + 22 = 58.
        box->setGeometry(BoxLeft + (i / rows) * BoxWidth, BoxTop + (i % rows) * BoxHeight, BoxWidth - 4,
                         BoxHeight);
        box->setVisible(i < ShownBoxes());
        FBoxes[std::size_t(i)] = box;
    }
    auto *all =
        CASMMuteFromMakeButton(this, "SelectAllBttn", CASMMuteFromLang(SelectAllText), {buttonsLeft, 36, 120, 28});
    auto *none =
        CASMMuteFromMakeButton(this, "DeselectAllBttn", CASMMuteFromLang(DeselectAllText), {buttonsLeft, 70, 120, 28});
    auto *major =
        CASMMuteFromMakeButton(this, "OnlyMajorBttn", CASMMuteFromLang(MajorText), {buttonsLeft, 116, 120, 28});
    auto *minor =
        CASMMuteFromMakeButton(this, "OnlyMinerBttn", CASMMuteFromLang(MinorText), {buttonsLeft, 150, 120, 28});
    major->setVisible(chordMode);
    minor->setVisible(chordMode);
    auto *save = CASMMuteFromMakeButton(this, "SaveBttn", CASMMuteFromLang(CASMMuteFromSaveText),
                                        {width() - 300, height() - 40, 140, 28});
    auto *abort = CASMMuteFromMakeButton(this, "AbortBttn", CASMMuteFromLang(CASMMuteFromAbortText),
                                         {width() - 152, height() - 40, 140, 28});
    save->setDefault(true);
    connect(all, &QPushButton::clicked, this, [this] { TickAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { TickAll(false); });
    connect(major, &QPushButton::clicked, this, [this] { TickFamily(true); });
    connect(minor, &QPushButton::clicked, this, [this] { TickFamily(false); });
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
}

int TCASMMuteFrom::ShownBoxes() const { return FChordMode ? CtabChordTypeCount : CtabNoteCount; }

// Stops at the shown boxes, so hidden ones in note mode keep their state.
void TCASMMuteFrom::TickAll(bool on)
{
    for (int i = 0; i < ShownBoxes(); ++i)
        FBoxes[std::size_t(i)]->setChecked(on);
}

// Replaces the whole selection: types outside the family lose their ticks.
void TCASMMuteFrom::TickFamily(bool major) { SetChordBits(ChordFamilyBits(major)); }

void TCASMMuteFrom::SetNoteBits(const TCtabNoteBits &bits)
{
    for (int i = 0; i < CtabNoteCount; ++i)
        FBoxes[std::size_t(i)]->setChecked(bits[std::size_t(i)]);
}

TCtabNoteBits TCASMMuteFrom::NoteBits() const
{
    TCtabNoteBits bits{};
    for (int i = 0; i < CtabNoteCount; ++i)
        bits[std::size_t(i)] = FBoxes[std::size_t(i)]->isChecked();
    return bits;
}

void TCASMMuteFrom::SetChordBits(const TCtabChordBits &bits)
{
    for (int i = 0; i < CtabChordTypeCount; ++i)
        FBoxes[std::size_t(i)]->setChecked(bits[std::size_t(i)]);
}

TCtabChordBits TCASMMuteFrom::ChordBits() const
{
    TCtabChordBits bits{};
    for (int i = 0; i < CtabChordTypeCount; ++i)
        bits[std::size_t(i)] = FBoxes[std::size_t(i)]->isChecked();
    return bits;
}
