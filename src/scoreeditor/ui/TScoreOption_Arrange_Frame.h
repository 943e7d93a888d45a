#pragma once
// The arrangement page: which tracks appear as staves and in which order,
// the staff and layout names, and the sound of each track (on/off, channel,
// instrument, volume, pan, reverb, chorus).  New tracks can be added to the
// song and unused ones marked for deletion.  Everything goes into the
// dialog's working copies at once.

#include "scoreeditor/ui/TScoreOptionsPage.h"

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TC2_QORGroupBox;
class TQORScrollListBox;
class TScrollComponent;
struct TTrackSettingsCopy;

class TScoreOption_Arrange_Frame : public TScoreOptionsPage {
    Q_OBJECT
public:
    explicit TScoreOption_Arrange_Frame(QWidget *parent = nullptr);

    void SetupTexts() override;
    void LoadFromArrangement(TScoreOptionsWork &work) override;
    void HideLayoutControls() override;
    void SetArrangementName(const QString &name);
    QString ArrangementName() const;

    int SelectedTrackCopy() const;
    void ShowSoundSettings();
    void ArrangeSpurListeClick();
    void AlleSpurenListeClick();
    void InsertTrackBttnClick();
    void HideTrackBttnClick();
    void ExchangeTrackBttnClick();
    void InsInstrBtnClick();
    void DelInstrBtnClick();
    void NameEditKeyUp();
    void OnOffBtnClick();
    void MIDIChannelBttnClick();
    void ChangeInstrumentBtnClick();
    void SliderReleased(int slider);
    void ArrangeSpurListeItemMoved(int from, int to);

    // Pickers and messages; tests put their own in.
    std::function<bool(int &channel, uint16_t mask)> ChooseChannel;
    std::function<bool(TTrackSettingsCopy &copy, bool &drumFamily)> ChooseInstrument;
    std::function<void(int caption, int text)> Inform;

    TQORScrollListBox *ArrangeSpurListe = nullptr;
    TQORScrollListBox *AlleSpurenListe = nullptr;
    QLineEdit *NameEdit = nullptr, *KurzNameEdit = nullptr, *PartiturNameEdit = nullptr;
    QLabel *TrackNrPanel = nullptr, *InstrumentPanel = nullptr, *FamilyPanel = nullptr, *OutDevicePanel = nullptr;
    QPushButton *MIDIChannelBttn = nullptr, *OnOffBtn = nullptr, *ChangeInstrumentBtn = nullptr;
    std::array<TScrollComponent *, 4> Sliders{}; // volume, pan, reverb, chorus
    QPushButton *InsertTrackBttn = nullptr, *HideTrackBttn = nullptr, *ExchangeTrackBttn = nullptr;
    QPushButton *InsInstrBtn = nullptr, *DelInstrBtn = nullptr;
    TC2_QORGroupBox *TrackBox = nullptr, *SoundBox = nullptr, *EffektBox = nullptr;

private:
    void RepaintLists();
    void FillStaffList();
    void UpdateExchange();
    int FSelectedTrack = -1;
    bool FStaffSelected = false;
    const TScoreOptionsWork *FListWork = nullptr;
};

// The text shown when a track still used by a score layout is to be marked
// for deletion.
constexpr int TrackInUseText = 14750;
