#include "shell/TTapeForm.h"

#include "shell/TUsedTrackList.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

namespace {
constexpr int LowerPanelBandForm = 5;
constexpr int FullLevel = 100;
} // namespace

TTapeForm::TTapeForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TapeForm"));
    FList = new TUsedTrackList(this);
    FZoom = TickerResolution().Sixteenth;
}

void TTapeForm::SetSong(TTapeSong* song)
{
    FSong = song;
    FZoom = TickerResolution().Sixteenth;
    FList->ShowSong(song);
}

void TTapeForm::ApplyCaptions() { FList->ApplyCaptions(); }

bool TTapeForm::LowerPanelIsBandForm() const
{
    return FSong && FSong->ViewState.LowerPanelOpen && FSong->ViewState.LowerPanelKind == LowerPanelBandForm;
}

void TTapeForm::RouteMouseWheel(int delta, QPoint globalPos) { FList->RouteWheel(delta, globalPos); }

void TTapeForm::DecayMeters() { FList->DecayLevels(); }
void TTapeForm::ClearMeters() { FList->ClearLevels(); }
void TTapeForm::ShowTrackActivity(int trackNr) { FList->SetLevel(trackNr, FullLevel); }

void TTapeForm::ShowInputActivity(int level) { FList->SetLevel(1, level); }

void TTapeForm::RefreshPartViews() { FList->ShowSong(FSong); }
void TTapeForm::RefreshTrackListAndKeyEditor() { FList->ShowSong(FSong); }
void TTapeForm::RefreshAfterPartChange() { FList->ShowSong(FSong); }

void TTapeForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FList->setGeometry(rect());
}
