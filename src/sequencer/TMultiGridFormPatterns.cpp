// The style maker's pattern panel of the grid editor window.

#include "sequencer/TMultiGridForm.h"
#include "sequencer/TMultiGrid.h"

#include "controls/C2_ComboBox.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/C2_ToolBttns.h"

#include <QLabel>

#include <algorithm>

namespace {

constexpr int PanelLeft = 4;
constexpr int PanelWidth = 112;
// A row is the 14 pixel label, the 20 pixel combo box and 4 pixels of air; a taller label or box
// must fit in that sum or the rows overlap.
constexpr int RowHeight = 38;
constexpr int LabelHeight = 14;
constexpr int ComboHeight = 20;
constexpr int PanelTopSpace = 16;
constexpr int PanelGap = 4;
constexpr uint32_t PanelBorderColour = 0x949DA0;
const QString NoPatternItem = QStringLiteral("...");

} // namespace

void TMultiGridForm::BuildPatternPanel()
{
    BackgroundPanel = new TC2_QORGroupBox(this);
    BackgroundPanel->setObjectName(QStringLiteral("BackgroundPanel"));
    BackgroundPanel->SetBorderColor(PanelBorderColour);
    BackgroundPanel->setGeometry(PanelLeft, 0, PanelWidth, PanelTopSpace + PatternBoxCount * RowHeight);
    for (int i = 0; i < PatternBoxCount; ++i) {
        const int y = PanelTopSpace + i * RowHeight;
        QLabel *label = new QLabel(BackgroundPanel);
        label->setObjectName(QStringLiteral("Instr%1Label").arg(i + 1));
        label->setGeometry(6, y, PanelWidth - 12, LabelHeight);
        label->setStyleSheet(QStringLiteral("font-size: 10px;"));
        auto *box = new TC2_ComboBox(BackgroundPanel);
        box->setObjectName(QStringLiteral("Instr%1PatternComboBox").arg(i + 1));
        box->setGeometry(6, y + LabelHeight, PanelWidth - 12, ComboHeight);
        InstrLabels[std::size_t(i)] = label;
        InstrPatternComboBoxes[std::size_t(i)] = box;
    }
    // The panel stays hidden until ShowPatternPanel gives it a place.
    BackgroundPanel->hide();
}

void TMultiGridForm::PatternSetup(const TPatternSlots &patternSlots, int index)
{
    // Taken before the flag is set, so the panes are laid out again just on the change into style
    // maker mode and not on later calls that refresh the lists.
    const bool entering = !FStyleMakerMode;
    FStyleMakerMode = true;
    FKeyGrid->SetAutoQuantise(true);
    const std::array<int, PatternBoxCount> order = OtherInstrumentSlots(index);
    for (int i = 0; i < PatternBoxCount; ++i) {
        const TPatternSlot &slot = patternSlots[std::size_t(order[std::size_t(i)])];
        QLabel *label = InstrLabels[std::size_t(i)];
        TC2_ComboBox *box = InstrPatternComboBoxes[std::size_t(i)];
        label->setVisible(slot.Used);
        box->setVisible(slot.Used);
        if (!slot.Used)
            continue;
        label->setText(QString::fromStdString(slot.Name));
        QStringList items{NoPatternItem};
        for (const std::string &name : slot.Patterns)
            items << QString::fromStdString(name);
        // The old choice is read before the list is replaced and is kept by position, not by name.
        // An index past the new list falls back to 0, the "..." item: with two patterns the list
        // has three items, so a kept 3 becomes 0 while a kept 2 stays.
        const int kept = box->ItemIndex();
        box->SetItems(items);
        box->SetItemIndex(kept >= 0 && kept < items.size() ? kept : 0);
    }
    // The part was laid out before the mode was known: its bar fits now.
    if (entering)
        LayoutPanes();
}

// The entries follow the order of the boxes, which PatternSetup fills through
// OtherInstrumentSlots, so an entry's index is not a slot number. 0 is the "..." item and n the
// slot's nth pattern; a box with no choice, at -1, also gives 0.
std::array<int, PatternBoxCount> TMultiGridForm::GetPatternChoice() const
{
    std::array<int, PatternBoxCount> choice{};
    for (int i = 0; i < PatternBoxCount; ++i)
        choice[std::size_t(i)] = std::max(0, InstrPatternComboBoxes[std::size_t(i)]->ItemIndex());
    return choice;
}

void TMultiGridForm::ShowPatternPanel(int top)
{
    StepRecordingButton->hide();
    // Must be stored before the placing, which does nothing while the top is negative. Keeping it
    // lets PlacePatternPanel run again later without a new top.
    FPatternPanelTop = top;
    PlacePatternPanel();
    BackgroundPanel->show();
    BackgroundPanel->raise();
}

void TMultiGridForm::PlacePatternPanel()
{
    if (FPatternPanelTop < 0)
        return;
    // Never over the resolution tool, which stays in use.
    const QWidget *zoom = DrumMode() ? static_cast<QWidget *>(DrumGridZoomBttn) : KeyGridZoomBttn;
    BackgroundPanel->move(PanelLeft, std::max(FPatternPanelTop, zoom->geometry().bottom() + PanelGap));
}
