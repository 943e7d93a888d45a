// The arrangement window's marker texts: the ruler's menu that inserts,
// edits and deletes the marker nearest to the play position, and the
// ruler's double click.  Each change is one undo step of the tape view;
// while the song plays nothing is offered, so the position the menu was
// made for cannot run away under it.

#include "sequencer/TSequenzerForm.h"

#include "base/LanguageTexts.h"
#include "base/ui/CaptionTexts.h"
#include "controls/TQORMessageDlg.h"
#include "sequencer/TBarRoll.h"
#include "sequencer/TEventDlg.h"
#include "sequencer/TEventListHost.h"
#include "shell/TTapeForm.h"
#include "song/TMetaStrCounter.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int InsertMarkerText = 4050;
constexpr int DeleteMarkerText = 4051;
constexpr int EditMarkerText = 4052;
constexpr int SequenzerFormMarkersCaptionQuestion = 12152;
constexpr int SequenzerFormMarkersKindYesNo = 4;
// The ruler's lower band, where the marker texts stand, starts below this.
constexpr int UpperBandBottom = 25;
constexpr int DialogRightMargin = 40;
constexpr int DialogBelowCursor = 20;

QString SequenzerFormMarkersLang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

// The part of a marker's text the ruler shows: up to its first "@".
QString ShownText(const TMetaStrCounter& marker)
{
    // A text "Verse@2" is shown as "Verse"; a text without "@" is shown whole. The full text stays
    // in the marker, and the edit dialog gets that one.
    return QString::fromStdString(marker.GetText()).section(QLatin1Char('@'), 0, 0);
}

QString Quoted(const TMetaStrCounter& marker) { return QLatin1Char('"') + ShownText(marker) + QLatin1Char('"'); }

int IndexOf(const TMetaStrCounterColl& list, const TMetaStrCounter& marker)
{
    // Compares addresses, not contents, so two markers with the same tick and text are still told
    // apart. The argument must therefore be the list's own object; a copy would give -1.
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i) == &marker)
            return i;
    return -1;
}

} // namespace

void TSequenzerForm::CreateMetaMarkerMenu()
{
    // The window is the parent of the menu and, through the menu, of its three actions, so Qt
    // deletes them with it.
    MetaMarkerMenu = new QMenu(this);
    MetaMarkerMenu->setObjectName(QStringLiteral("MetaMarkerMenu"));
    InsertMetaMarker = MetaMarkerMenu->addAction(QString());
    InsertMetaMarker->setObjectName(QStringLiteral("InsertMetaMarker"));
    EditMetaMarker = MetaMarkerMenu->addAction(QString());
    EditMetaMarker->setObjectName(QStringLiteral("EditMetaMarker"));
    DeleteMetaMarker = MetaMarkerMenu->addAction(QString());
    DeleteMetaMarker->setObjectName(QStringLiteral("DeleteMetaMarker"));
    connect(InsertMetaMarker, &QAction::triggered, this, [this] { InsertMetaMarkerClick(); });
    connect(EditMetaMarker, &QAction::triggered, this, [this] { EditMetaMarkerClick(); });
    connect(DeleteMetaMarker, &QAction::triggered, this, [this] { DeleteMetaMarkerClick(); });
    // Comes last because it sets the text and state of all three actions, which were created with
    // empty captions.
    UpdateMetaMarkerMenu();
}

TMetaStrCounter* TSequenzerForm::NearestMarker() const
{
    TMetaStrCounter* found = nullptr;
    // Without a song or a list of meta events the result stays null, and callers take that as "no
    // marker".
    if (FSong && FSong->MetaEvents)
        FindNearestMarker(*FSong->MetaEvents, FTape.GetPlayPosition(), &found);
    return found;
}

void TSequenzerForm::UpdateMetaMarkerMenu()
{
    const QString dots = QStringLiteral("...");
    InsertMetaMarker->setText(SequenzerFormMarkersLang(InsertMarkerText) + QStringLiteral(" (MetaEvent)") + dots);
    const TMetaStrCounter* marker = NearestMarker();
    // With no marker to name, the captions stay general and both actions are disabled further
    // down.
    if (!marker) {
        DeleteMetaMarker->setText(WithDots(SequenzerFormMarkersLang(DeleteMarkerText)));
        EditMetaMarker->setText(WithDots(SequenzerFormMarkersLang(EditMarkerText)));
    } else {
        DeleteMetaMarker->setText(SequenzerFormMarkersLang(DeleteMarkerText) + QLatin1Char(' ') + Quoted(*marker) +
                                  QLatin1Char(' ') + dots);
        EditMetaMarker->setText(SequenzerFormMarkersLang(EditMarkerText) + QLatin1Char(' ') + Quoted(*marker) + dots);
    }
    DeleteMetaMarker->setEnabled(marker != nullptr);
    EditMetaMarker->setEnabled(marker != nullptr);
    // A marker on the play position would itself be the nearest one, so testing that single marker
    // is enough. With a marker at tick 960, Insert is off at 960 and on again at 961.
    InsertMetaMarker->setEnabled(FSong && (!marker || marker->Tick != FTape.GetPlayPosition()));
}

void TSequenzerForm::ShowMetaMarkerMenu(int32_t x, int32_t y)
{
    if (!FSong || FTape.IsPlaying())
        return;
    // The captions name the nearest marker, which depends on the play position, so they are made
    // anew each time the menu opens.
    UpdateMetaMarkerMenu();
    // The coordinates count from the ruler's corner. Adding the ruler's place in the window gives
    // window coordinates, which mapToGlobal then turns into screen coordinates.
    MetaMarkerMenu->popup(mapToGlobal(QPoint(x + FRuler->x(), y + FRuler->y())));
}

void TSequenzerForm::RulerDoubleClick(int32_t, int32_t y)
{
    if (!FSong || FTape.IsPlaying())
        return;
    // The limit is measured from the top of the window, hence the added ruler position. With the
    // ruler at y 2, a double click at its y 23 gives 25 and continues playing, while 24 gives 26
    // and goes on to the marker.
    if (y + FRuler->y() <= UpperBandBottom) {
        FTape.ContinuePlay();
        return;
    }
    const TMetaStrCounter* marker = NearestMarker();
    // The subtraction runs in 64 bits so that distant ticks cannot overflow, and the limit itself
    // is excluded. If Whole were 384, a marker 383 ticks away would open for editing and one 384
    // ticks away would not.
    if (marker && std::abs(int64_t(marker->Tick) - FTape.GetPlayPosition()) < TickerResolution().Whole)
        EditMetaMarkerClick();
}

std::unique_ptr<TMetaStrCounter> TSequenzerForm::EditMarkerInDialog(int32_t tick, const std::string& text)
{
    TEventDlg dlg(this);
    const TEventDlgScope scope(dlg);
    dlg.SetupMarker(FSong->TaktArtList.get(), 0, FSong->BarCount * TickerResolution().Whole, tick, text);
    const QPoint cursor = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int rightmost = screen ? screen->geometry().width() - dlg.width() - DialogRightMargin : cursor.x();
    dlg.move(std::min(cursor.x(), rightmost), cursor.y() + DialogBelowCursor);
    // The song is tested again because exec() runs an event loop, during which the window may have
    // been given another song or none.
    if (dlg.exec() != QDialog::Accepted || !FSong)
        return nullptr;
    return dlg.GetMarker();
}

void TSequenzerForm::InsertMetaMarkerClick()
{
    if (!FSong || !FSong->MetaEvents || FTape.IsPlaying())
        return;
    auto marker = EditMarkerInDialog(FTape.GetPlayPosition(), {});
    if (!marker)
        return;
    // A new marker has no place in the list yet, so the index is -1 and the marker stands in for
    // the old value as well.
    FTape.DoMetaTextEdit(loInsert, edArrangement, true, *marker, -1, *marker);
    FRuler->update();
}

void TSequenzerForm::EditMetaMarkerClick()
{
    if (FTape.IsPlaying())
        return;
    // No separate song check is needed: a marker is found only when both the song and its list
    // exist, which the use of MetaEvents below relies on.
    TMetaStrCounter* marker = NearestMarker();
    if (!marker)
        return;
    // The dialog runs its own event loop: work on a copy of the marker.
    const auto old = TMetaStrCounter::CreateCopy(*marker);
    // Looked up before the dialog opens, while the pointer is known to belong to the list. After
    // the dialog only the copy and this index are used.
    const int index = IndexOf(*FSong->MetaEvents, *marker);
    const auto edited = EditMarkerInDialog(old->Tick, old->GetText());
    if (!edited)
        return;
    const std::string text = edited->GetText();
    // OK without a change leaves no empty step in the undo list.
    if (edited->Tick == old->Tick && text == old->GetText())
        return;
    // Starts from the old marker instead of the dialog's result, so whatever else a marker holds
    // besides tick and text is carried over.
    auto changed = TMetaStrCounter::CreateCopy(*old);
    changed->Tick = edited->Tick;
    changed->SetText(text);
    // The tick alone decides the kind of step. Going from 960 to 1920 is a move even if the text
    // changed too; a new text at 960 is a change.
    FTape.DoMetaTextEdit(changed->Tick == old->Tick ? loChange : loMove, edArrangement, true, *old, index, *changed);
    FRuler->update();
}

void TSequenzerForm::DeleteMetaMarkerClick()
{
    if (FTape.IsPlaying())
        return;
    TMetaStrCounter* marker = NearestMarker();
    if (!marker)
        return;
    // The message box runs an event loop as well, so the copy and the index are taken before it
    // and the pointer is not used afterwards.
    const auto old = TMetaStrCounter::CreateCopy(*marker);
    const int index = IndexOf(*FSong->MetaEvents, *marker);
    const QString question = SequenzerFormMarkersLang(DeleteMarkerText) + QLatin1Char(' ') + Quoted(*old);
    // Yes comes back as mrMsgOk; any other answer keeps the marker.
    if (ShowMessageBox(this, SequenzerFormMarkersLang(SequenzerFormMarkersCaptionQuestion), question,
                       SequenzerFormMarkersKindYesNo) != mrMsgOk)
        return;
    // A deletion has no new value, so the old marker is passed in both places.
    FTape.DoMetaTextEdit(loDelete, edArrangement, true, *old, index, *old);
    FRuler->update();
}
