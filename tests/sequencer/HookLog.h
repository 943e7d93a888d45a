/*
 * Lets a test feed mouse and key input straight into a window class and read back how the window
 * answered. Both templates derive from the window class given as Base and reach its handlers and
 * state from inside. With THookLogger a test calls Press, Move and Release, Base's own handlers
 * decide which hook to call, and the override notes the name instead of doing the work.
 * TRepaintLogger replaces the repaint calls alone. The logs only grow, so a test that wants the
 * effect of one step has to clear them first.
 */
#pragma once
// Window subclasses for the tests: every hook of the drag machine writes
// its name into a log, and every repaint request is recorded.

#include "sequencer/TFirstPlayWindow.h"

#include <QRect>

#include <string>
#include <vector>

// Base must declare every hook overridden here as virtual with the same parameters, or the class
// does not compile for it. As no override calls Base's version, effects that the window produces
// inside its hooks do not happen.
template <class Base>
class THookLogger : public Base {
public:
    using Base::Base;

    // Names in the order of the calls; the coordinates are not kept.
    std::vector<std::string> Hooks;
    std::vector<QRect> Repaints; // an empty rectangle: the whole window

    // The protected state the tests look at.
    using Base::ButtonDown;
    using Base::DoubleClicked;
    using Base::DragMode;
    using Base::LastX;
    using Base::LastY;
    using Base::OutsideX;
    using Base::OutsideY;
    using Base::PressX;
    using Base::PressY;

    // Synthesized input, as the Qt events deliver it.
    void Press(int x, int y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // The handler takes button and modifiers first, the test passes the position first. Base
        // is a template parameter, so without "this->" the compiler would not look for the name in
        // it.
        this->MouseDown(b, m, x, y);
    }
    // No button is passed on, so whether this is a drag depends on the state left by an earlier
    // Press or SetMode.
    void Move(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) { this->MouseMove(m, x, y); }
    void Release(int x, int y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        this->MouseUp(b, m, x, y);
    }
    void KeyPress(int key, Qt::KeyboardModifiers m) { this->KeyDown(key, m); }
    void KeyRelease(int key, Qt::KeyboardModifiers m) { this->KeyUp(key, m); }
    // Starts a test in a given drag mode without the press that would lead there.
    void SetMode(uint8_t mode) { this->SetDragMode(mode); }

protected:
    void Log(const char *name) { Hooks.emplace_back(name); }
    void HoldTimer() override { Log("HoldTimer"); }
    void ScrollTimer(int32_t, int32_t) override { Log("ScrollTimer"); }
    void DragOutside(int32_t, int32_t) override { Log("DragOutside"); }
    void HoverMove(int32_t, int32_t) override { Log("HoverMove"); }
    void MouseMoveMode0(int32_t, int32_t) override { Log("Move0"); }
    void MouseMoveMode1(int32_t, int32_t) override { Log("Move1"); }
    void MouseMoveMode2(int32_t, int32_t) override { Log("Move2"); }
    void MouseMoveMode3(int32_t, int32_t) override { Log("Move3"); }
    void MouseMoveMode4(int32_t, int32_t) override { Log("Move4"); }
    void MouseMoveMode5(int32_t, int32_t) override { Log("Move5"); }
    void MouseMoveMode6(int32_t, int32_t) override { Log("Move6"); }
    void MouseMoveMode7(int32_t, int32_t) override { Log("Move7"); }
    void MouseMoveMode8(int32_t, int32_t) override { Log("Move8"); }
    void MouseMoveMode9(int32_t, int32_t) override { Log("Move9"); }
    void MouseMoveMode10(int32_t, int32_t) override { Log("Move10"); }
    // The numbers jump from 10 to 13: no move hook is logged for modes 11 and 12.
    void MouseMoveMode13(int32_t, int32_t) override { Log("Move13"); }
    void DoubleClickUp(int32_t, int32_t) override { Log("DoubleClickUp"); }
    void CallMouseRUp(int32_t, int32_t) override { Log("CallMouseRUp"); }
    // Fewer modes have a hook for the release than for the move: 4, 6 and 8 have none here.
    void MouseUpMode1(int32_t, int32_t) override { Log("Up1"); }
    void MouseUpMode2(int32_t, int32_t) override { Log("Up2"); }
    void MouseUpMode3(int32_t, int32_t) override { Log("Up3"); }
    void MouseUpMode5(int32_t, int32_t) override { Log("Up5"); }
    void MouseUpMode7(int32_t, int32_t) override { Log("Up7"); }
    void MouseUpMode9(int32_t, int32_t) override { Log("Up9"); }
    void MouseUpMode10(int32_t, int32_t) override { Log("Up10"); }
    void MouseUpMode13(int32_t, int32_t) override { Log("Up13"); }
    void MouseUpPlain(int32_t, int32_t) override { Log("UpPlain"); }
    void RepaintAll() override { Repaints.emplace_back(); }
    void RepaintRect(const QRect &r) override { Repaints.push_back(r); }
};

// Only the repaint requests are recorded; the hooks keep the window's own
// behaviour.
template <class Base>
class TRepaintLogger : public Base {
public:
    using Base::Base;
    // As in THookLogger, an empty rectangle stands for the whole window.
    std::vector<QRect> Repaints;

protected:
    void RepaintAll() override { Repaints.emplace_back(); }
    void RepaintRect(const QRect &r) override { Repaints.push_back(r); }
};
