// Test helpers of the editor controls: a stand-in for the grid (a focusable control the
// editor reports as the focused one) that records every call the editor makes back, and
// a shown form holding both, on the headless back end and the virtual clock.
#pragma once

#include "FakeTextDevice.h"
#include "grid/base/GDEditBox.h"
#include "grid/base/GDGridControl.h"

#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"

#include <string>
#include <vector>

namespace gridtest {

// The grid's side of an editor: its answers and the log of the calls.
struct FakeGridParent {
    std::vector<std::string> log;
    bool refuseStart = false;
    bool refuseUserChange = false;
    bool refuseProgramChange = false;
    bool cancelUndo = false;
    bool acceptInvalidMask = false;
    bool wantsEscape = false;

    static std::string Flag(bool b) { return b ? "1" : "0"; }

    void Attach(TgdGridControl* c)
    {
        c->OnStartEdit = [this](TObject*, bool& refuse) {
            log.push_back("StartEdit");
            refuse = refuseStart;
        };
        c->OnCanChange = [this](TObject*, bool byUser, bool& refuse) {
            log.push_back("CanChange(" + Flag(byUser) + ")");
            refuse = byUser ? refuseUserChange : refuseProgramChange;
        };
        c->OnEditChange = [this](TObject*, bool changed) { log.push_back("EditChange(" + Flag(changed) + ")"); };
        c->OnValueChanged = [this](TObject*, bool byUser, bool inserted, bool interactive) {
            log.push_back("ValueChanged(" + Flag(byUser) + Flag(inserted) + Flag(interactive) + ")");
        };
        c->OnAdjustSize = [this](TObject*, bool byUser) { log.push_back("AdjustSize(" + Flag(byUser) + ")"); };
        c->OnUndoRequest = [this](TObject*, bool byUser, bool& cancel) {
            log.push_back("UndoRequest(" + Flag(byUser) + ")");
            cancel = cancelUndo;
        };
        c->OnWantKey = [this](TObject*, Word key, bool& wants) {
            log.push_back("WantKey(" + std::to_string(key) + ")");
            wants = wantsEscape;
        };
        c->OnInvalidMaskEdit = [this](TObject*, const String& text, bool& accept) {
            log.push_back("InvalidMaskEdit(" + text + ")");
            accept = acceptInvalidMask;
        };
        c->OnEditKeyDown = [this](TObject*, Word& key, TShiftState) {
            log.push_back("EditKeyDown(" + std::to_string(key) + ")");
        };
        c->OnEditKeyUp = [this](TObject*, Word& key, TShiftState) {
            log.push_back("EditKeyUp(" + std::to_string(key) + ")");
        };
        c->OnEditKeyPress = [this](TObject*, char& key) {
            log.push_back("EditKeyPress(" + std::to_string(Byte(key)) + ")");
        };
        c->OnFocusLost = [this](TObject*) { log.push_back("FocusLost"); };
        c->OnClick = [this](TObject*) { log.push_back("Click"); };
        c->OnDblClick = [this](TObject*) { log.push_back("DblClick"); };
    }

    // The calls of one kind (the text before "(").
    std::vector<std::string> Only(const std::string& kind) const
    {
        std::vector<std::string> out;
        for (const std::string& s : log)
            if (s.compare(0, kind.size(), kind) == 0 && (s.size() == kind.size() || s[kind.size()] == '('))
                out.push_back(s);
        return out;
    }
    bool Has(const std::string& entry) const
    {
        for (const std::string& s : log)
            if (s == entry)
                return true;
        return false;
    }
};

// A focusable control that plays the grid.
class FakeGridControl : public TCustomControl {
    TALO_CLASS(FakeGridControl, TCustomControl)
public:
    using TCreateArg = TComponent;
    explicit FakeGridControl(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
};

// A form with the grid stand-in and an editor control of class E at (10, 10), shown, the
// editor focused, its events logged.
template <class E>
struct EditorOnForm {
    plat::test::PlatformScope platform;
    TForm* form = nullptr;
    FakeGridControl* grid = nullptr;
    E* editor = nullptr;
    FakeGridParent parent;

    EditorOnForm(Integer width, Integer height)
    {
        form = new TForm(Application);
        form->SetBounds(0, 0, 400, 300);
        grid = new FakeGridControl(form);
        grid->SetBounds(0, 0, 390, 290);
        grid->SetParent(form);
        editor = new E(form);
        editor->SetBounds(10, 10, width, height);
        editor->SetFocusControl(grid);
        editor->SetParent(grid);
        parent.Attach(editor);
        form->Show();
        plat::test::RunUntilIdle();
        editor->SetFocus();
        plat::test::RunUntilIdle();
        parent.log.clear();
    }
    TPoint Screen(Integer x, Integer y) { return plat::test::ScreenPoint(editor, {x, y}); }
};

// A box of width x height at (10, 10) measuring with the fixed font; 20 pixels high it
// shows one line (a second needs 16 + 5), 60 high it wraps.
struct EditBoxOnForm : EditorOnForm<TgdGridEditBox> {
    FakeDevice device;
    EditBoxOnForm(Integer width = 100, Integer height = 20, const String& text = "")
        : EditorOnForm<TgdGridEditBox>(width, height)
    {
        editor->SetTextDevice(&device);
        editor->SetEditText(text);
        parent.log.clear();
    }
    ~EditBoxOnForm() { editor->SetTextDevice(nullptr); }   // the device goes first
    const String& Text() const { return editor->GetEditText(); }
    // Whether the grid got the key (the box did not take it).
    bool Passed(Word key)
    {
        parent.log.clear();
        plat::test::PressKey(key);
        return parent.Has("EditKeyDown(" + std::to_string(key) + ")");
    }
    bool Passed(const String& keys, Word key)
    {
        parent.log.clear();
        plat::test::PressKeys(keys);
        return parent.Has("EditKeyDown(" + std::to_string(key) + ")");
    }
};

} // namespace gridtest
