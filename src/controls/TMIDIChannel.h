#pragma once
// The MIDI channel picker: sixteen channel buttons in two rows of eight,
// one radio group.  Shown as a dialog it closes with OK on a click;
// embedded in another window it calls OnChange instead.

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class TC2_SpeedBttn;

class TMIDIChannel : public QDialog {
    Q_OBJECT
public:
    static constexpr int ChannelCount = 16;
    static constexpr int ButtonSize = 18;

    explicit TMIDIChannel(QWidget* parent = nullptr);

    // Embeds the picker in a host: no frame, no automatic height.
    void Embed(QWidget* host);
    // The channel of the pressed button, searched from button 16 down to
    // button 2; 0 when none of them is pressed.
    int GetChannel() const;
    // Presses that channel's button; values outside 0-15 press none.
    void SetChannel(int channel);
    // Button n + 1 is enabled exactly when bit n is set.
    void SetEnabledChannels(uint16_t mask);
    void SetFlat(bool flat);
    TC2_SpeedBttn* Button(int n) const { return FButtons[size_t(n - 1)]; }

    uint8_t AutoSize = 1;
    std::function<void()> OnChange;

    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::array<TC2_SpeedBttn*, ChannelCount> FButtons{};
    bool FEmbedded = false;
};

// The picker while the track settings dialog has it open.
extern TMIDIChannel* MIDIChannel;
