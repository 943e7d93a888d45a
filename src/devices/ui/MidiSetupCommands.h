#pragma once
// The MIDI set-up commands of the main window, each as one call: it opens
// the dialog on the program-wide objects and applies the result.  While a
// dialog is open its pointer below is set, so that the main window can feed
// it input activity, timer ticks and incoming keys; the pointer turns null
// when the dialog goes.

#include <QPointer>
#include <functional>

class QWidget;
class TMidiEngine;
class TMidiInDlg;
class TMidiTimeCodeDlg;
class TStepDlg;

QPointer<TMidiInDlg>& OpenMidiInDlg();
QPointer<TMidiTimeCodeDlg>& OpenTimeCodeDlg();
QPointer<TStepDlg>& OpenStepDlg();

// The thru switch: the thru instrument's flag, the engine's thru (62) and
// settings 7040-7045.  The main window's thru command calls it with its
// toggled check mark.
void SwitchMidiThru(TMidiEngine& engine, bool on);
using TThruSwitch = std::function<void(bool on)>;

// Each returns true when the dialog closed with OK.  Without a library (or
// the program-wide object the dialog edits) nothing happens.

// A copy of the current input device is edited.  OK: the copy replaces the
// device, the ports are reopened, the engine gets both filters and the
// library is saved.  Cancel: the ports are reopened when the dialog switched
// to another input port.
bool RunMidiInCommand(QWidget* owner, TMidiEngine& engine);
// OK: the thru instrument takes the dialog's values, the engine gets the
// library and the instrument (61), and the thru switch runs with the new
// flag (SwitchMidiThru when none is given).
bool RunMidiThruCommand(QWidget* owner, TMidiEngine& engine, const TThruSwitch& thruSwitch = {});
// OK: the metronome's settings are saved.
bool RunMetronomeCommand(QWidget* owner, TMidiEngine* engine);
// OK: settings 7017-7019, then the sync object applies them.
bool RunTimeCodeCommand(QWidget* owner, TMidiEngine& engine);
// Input forwarding on (65), the dialog, then whatever the result the
// remote-control patterns are loaded again from settings 7080-7084
// (reloadKeys), and forwarding off.  Returns the dialog's result.
int RunRemoteKeyCommand(QWidget* owner, TMidiEngine& engine, const std::function<void()>& reloadKeys);
