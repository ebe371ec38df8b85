/*
 * Puts the user interface within a script's reach: controls, forms, the application object, and
 * the constants and enumerations that go with them. The constants stand in tables, which the
 * constructor feeds to the script before it registers the classes. Script access then comes back
 * through CallMethod, GetProp and SetProp, which pick a branch by the declaring class and the
 * upper-case name. Events take another way: the constructor ties each event name to a bridge
 * class, and the three handlers have no branch for them.
 */
#include "script/modules/ScriptModules.h"

#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "script/EventBridges.h"
#include "script/modules/ModuleArgs.h"

using namespace scmodule;

namespace {

// The common entry type of the constant tables, so that AddConstants can take any of them.
struct NamedValue {
    const char* name;
    Integer value;
};

// The values are the platform's own constants, so the numbers that ShowModal and ModalResult pass
// through unchanged agree with these names.
const NamedValue kModalResults[] = {
    {"mrNone", mrNone}, {"mrOk", mrOk}, {"mrCancel", mrCancel}, {"mrAbort", mrAbort}, {"mrRetry", mrRetry},
    {"mrIgnore", mrIgnore}, {"mrYes", mrYes}, {"mrNo", mrNo}, {"mrAll", mrAll}, {"mrNoToAll", mrNoToAll},
    {"mrYesToAll", mrYesToAll},
};

// The numbers here are zero or negative. crSize and crSizeAll are two names for the same cursor,
// -22.
const NamedValue kCursors[] = {
    {"crDefault", 0}, {"crNone", -1}, {"crArrow", -2}, {"crCross", -3}, {"crIBeam", -4}, {"crSize", -22},
    {"crSizeNESW", -6}, {"crSizeNS", -7}, {"crSizeNWSE", -8}, {"crSizeWE", -9}, {"crUpArrow", -10},
    {"crHourGlass", -11}, {"crDrag", -12}, {"crNoDrop", -13}, {"crHSplit", -14}, {"crVSplit", -15},
    {"crMultiDrag", -16}, {"crSQLWait", -17}, {"crNo", -18}, {"crAppStart", -19}, {"crHelp", -20},
    {"crHandPoint", -21}, {"crSizeAll", -22},
};

// Plain integers rather than an enumeration, in step with TFormBorderStyle and TBorderStyle, which
// the constructor declares as integer types. That way bsNone and bsSingle can be used with either.
const NamedValue kBorderStyles[] = {
    {"bsNone", 0}, {"bsSingle", 1}, {"bsSizeable", 2}, {"bsDialog", 3}, {"bsToolWindow", 4}, {"bsSizeToolWin", 5},
};

// Each name is paired with the platform's own constant, so a script compares key codes with the
// numbers the platform uses.
const NamedValue kVirtualKeys[] = {
    {"VK_RBUTTON", VK_RBUTTON}, {"VK_CANCEL", VK_CANCEL}, {"VK_MBUTTON", VK_MBUTTON}, {"VK_BACK", VK_BACK},
    {"VK_TAB", VK_TAB}, {"VK_RETURN", VK_RETURN}, {"VK_SHIFT", VK_SHIFT}, {"VK_CONTROL", VK_CONTROL},
    {"VK_MENU", VK_MENU}, {"VK_PAUSE", VK_PAUSE}, {"VK_CAPITAL", VK_CAPITAL}, {"VK_ESCAPE", VK_ESCAPE},
    {"VK_SPACE", VK_SPACE}, {"VK_PRIOR", VK_PRIOR}, {"VK_NEXT", VK_NEXT}, {"VK_END", VK_END},
    {"VK_HOME", VK_HOME}, {"VK_LEFT", VK_LEFT}, {"VK_UP", VK_UP}, {"VK_RIGHT", VK_RIGHT}, {"VK_DOWN", VK_DOWN},
    {"VK_INSERT", VK_INSERT}, {"VK_DELETE", VK_DELETE}, {"VK_HELP", VK_HELP}, {"VK_LWIN", VK_LWIN},
    {"VK_RWIN", VK_RWIN}, {"VK_APPS", VK_APPS}, {"VK_NUMPAD0", VK_NUMPAD0}, {"VK_NUMPAD1", VK_NUMPAD1},
    {"VK_NUMPAD2", VK_NUMPAD2}, {"VK_NUMPAD3", VK_NUMPAD3}, {"VK_NUMPAD4", VK_NUMPAD4},
    {"VK_NUMPAD5", VK_NUMPAD5}, {"VK_NUMPAD6", VK_NUMPAD6}, {"VK_NUMPAD7", VK_NUMPAD7},
    {"VK_NUMPAD8", VK_NUMPAD8}, {"VK_NUMPAD9", VK_NUMPAD9}, {"VK_MULTIPLY", VK_MULTIPLY}, {"VK_ADD", VK_ADD},
    {"VK_SEPARATOR", VK_SEPARATOR}, {"VK_SUBTRACT", VK_SUBTRACT}, {"VK_DECIMAL", VK_DECIMAL},
    {"VK_DIVIDE", VK_DIVIDE}, {"VK_F1", VK_F1}, {"VK_F2", VK_F2}, {"VK_F3", VK_F3}, {"VK_F4", VK_F4},
    {"VK_F5", VK_F5}, {"VK_F6", VK_F6}, {"VK_F7", VK_F7}, {"VK_F8", VK_F8}, {"VK_F9", VK_F9},
    {"VK_F10", VK_F10}, {"VK_F11", VK_F11}, {"VK_F12", VK_F12}, {"VK_NUMLOCK", VK_NUMLOCK},
    {"VK_SCROLL", VK_SCROLL},
};

// taCenter is 2, after both sides, so the numbers do not run from left to right.
const NamedValue kAlignments[] = {{"taLeftJustify", 0}, {"taRightJustify", 1}, {"taCenter", 2}};

// Types with named values. The set flag tells the constructor whether to register a set, which can
// hold several of the names at once, or an enumeration, which holds one.
const struct {
    const char* type;
    bool set;
    const char* names;
} kEnumerations[] = {
    {"TShiftState", true, "ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble"},
    {"TAlign", false, "alNone, alTop, alBottom, alLeft, alRight, alClient"},
    {"TMouseButton", false, "mbLeft, mbRight, mbMiddle"},
    {"TAnchors", true, "akLeft, akTop, akRight, akBottom"},
    {"TBevelCut", false, "bvNone, bvLowered, bvRaised, bvSpace"},
    {"TTextLayout", false, "tlTop, tlCenter, tlBottom"},
    {"TEditCharCase", false, "ecNormal, ecUpperCase, ecLowerCase"},
    {"TScrollStyle", false, "ssNone, ssHorizontal, ssVertical, ssBoth"},
    {"TComboBoxStyle", false, "csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable"},
    {"TCheckBoxState", false, "cbUnchecked, cbChecked, cbGrayed"},
    {"TListBoxStyle", false, "lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable"},
    {"TWindowState", false, "wsNormal, wsMinimized, wsMaximized"},
    {"TFormStyle", false, "fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop"},
    {"TBorderIcons", true, "biSystemMenu, biMinimize, biMaximize, biHelp"},
    {"TPosition", false, "poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter"},
    {"TCloseAction", false, "caNone, caHide, caFree, caMinimize"},
};

// Takes the table by reference, so N comes from the array itself, and an entry can be added
// without a count to keep in step. A bare pointer to a table would not compile here.
template <size_t N>
void AddConstants(TscScript* script, const NamedValue (&values)[N])
{
    for (const NamedValue& v : values)
        script->AddConst(v.name, "Integer", v.value);
}

} // namespace

// cls says which class declared the member, and each branch casts to just that class. The casts
// are static, so they rely on instance being an object of cls. Create has no branch: controls and
// forms inherit it from TComponent, which the classes module answers.
Variant sc_iformsrtti::TFunctions::CallMethod(TObject* instance, TClass cls, const String& name, TscMethodHelper* caller)
{
    if (cls == TControl::StaticClass()) {
        auto* control = static_cast<TControl*>(instance);
        // TCustomForm declares Hide and Show again, so it has branches of its own for them further
        // down.
        if (name == "HIDE") control->Hide();
        else if (name == "SHOW") control->Show();
        else if (name == "SETBOUNDS")
            control->SetBounds(IntArg(caller, 0), IntArg(caller, 1), IntArg(caller, 2), IntArg(caller, 3));
    } else if (cls == TWinControl::StaticClass()) {
        if (name == "SETFOCUS") static_cast<TWinControl*>(instance)->SetFocus();
    } else if (cls == TCustomListBox::StaticClass()) {
        auto* list = static_cast<TCustomListBox*>(instance);
        // Selected is an indexed property: argument 0 is the line, and for SET argument 1 is the
        // new state.
        if (name == "SELECTED.GET") return Variant(list->GetSelected(IntArg(caller, 0)));
        if (name == "SELECTED.SET") list->SetSelected(IntArg(caller, 0), caller->ArgValue(1).AsBoolean());
    } else if (cls == TCustomForm::StaticClass()) {
        auto* form = static_cast<TCustomForm*>(instance);
        // ShowModal returns its result, which a script can compare with the mr constants, while
        // Close, Hide and Show fall to the 0 at the end.
        if (name == "CLOSE") form->Close();
        else if (name == "HIDE") form->Hide();
        else if (name == "SHOW") form->Show();
        else if (name == "SHOWMODAL") return Variant(form->ShowModal());
    } else if (cls == TApplication::StaticClass()) {
        auto* app = static_cast<TApplication*>(instance);
        if (name == "MINIMIZE") app->Minimize();
        else if (name == "PROCESSMESSAGES") app->ProcessMessages();
        else if (name == "RESTORE") app->Restore();
    }
    return Variant(0);
}

// Reads the properties registered with get. Combo boxes and list boxes both have an ItemIndex, but
// no common ancestor declares it, so each class has its own branch.
Variant sc_iformsrtti::TFunctions::GetProp(TObject* instance, TClass cls, const String& name)
{
    if (cls == TControl::StaticClass() && name == "PARENT")
        return VarFromObject(static_cast<TControl*>(instance)->GetParent());
    if (cls == TCustomComboBox::StaticClass()) {
        auto* combo = static_cast<TCustomComboBox*>(instance);
        if (name == "DROPPEDDOWN") return Variant(combo->GetDroppedDown());
        if (name == "ITEMINDEX") return Variant(combo->GetItemIndex());
    }
    if (cls == TCustomListBox::StaticClass()) {
        auto* list = static_cast<TCustomListBox*>(instance);
        if (name == "SELCOUNT") return Variant(list->GetSelCount());
        if (name == "ITEMINDEX") return Variant(list->GetItemIndex());
    }
    if (cls == TCustomForm::StaticClass()) {
        auto* form = static_cast<TCustomForm*>(instance);
        if (name == "MODALRESULT") return Variant(form->GetModalResult());
        if (name == "CANVAS") return VarFromObject(form->GetCanvas());
    }
    if (cls == TApplication::StaticClass() && name == "EXENAME")
        return Variant(static_cast<TApplication*>(instance)->GetExeName());
    return Variant(0);
}

// Writes the properties registered with set. SelCount, Canvas and ExeName are registered without
// it and so have no branch here.
void sc_iformsrtti::TFunctions::SetProp(TObject* instance, TClass cls, const String& name, const Variant& value)
{
    if (cls == TControl::StaticClass() && name == "PARENT") {
        // Two pointers tell three cases apart. For nil both are null, and SetParent gets null; a
        // window control becomes the parent; any other object, say a TStringList, leaves winParent
        // null while parent is not, and that throws before the control is touched.
        TObject* parent = ScriptObjectOf(value);
        auto* winParent = dynamic_cast<TWinControl*>(parent);
        if (parent && !winParent)
            throw EInvalidCast(Format("A %s cannot be a parent", {parent->ClassName()}));
        static_cast<TControl*>(instance)->SetParent(winParent);
    } else if (cls == TCustomComboBox::StaticClass()) {
        auto* combo = static_cast<TCustomComboBox*>(instance);
        if (name == "DROPPEDDOWN") combo->SetDroppedDown(value.AsBoolean());
        if (name == "ITEMINDEX") combo->SetItemIndex(value.AsInteger());
    } else if (cls == TCustomListBox::StaticClass() && name == "ITEMINDEX") {
        static_cast<TCustomListBox*>(instance)->SetItemIndex(value.AsInteger());
    } else if (cls == TCustomForm::StaticClass() && name == "MODALRESULT") {
        static_cast<TCustomForm*>(instance)->SetModalResult(value.AsInteger());
    }
}

// Registers constants and types first, then the classes, each parent ahead of its descendants. The
// tree hangs on TComponent and TPersistent, which the classes module registers. Members are added
// only when AddClass returns a class variable, and the handlers are bound to this module, which
// must outlive the scripts' calls.
sc_iformsrtti::TFunctions::TFunctions(TscScript* script) : TscRTTIModule(script)
{
    const TscCallHandlerEx call(this, &sc_iformsrtti::TFunctions::CallMethod);
    const TscReadHandler get(this, &sc_iformsrtti::TFunctions::GetProp);
    const TscWriteHandler set(this, &sc_iformsrtti::TFunctions::SetProp);
    // One bridge class for the simple notifications, such as OnClick, OnResize and OnShow; the
    // other events name a class of their own.
    const TClass notify = TscNotifyEvent::StaticClass();

    AddConstants(script, kModalResults);
    AddConstants(script, kCursors);
    AddConstants(script, kBorderStyles);
    AddConstants(script, kVirtualKeys);
    // These types are integers to the script, which is why their names are added as Integer
    // constants and not as enumeration members.
    for (const char* type : {"TFormBorderStyle", "TBorderStyle", "TAlignment", "TLeftRight"})
        script->AddType(type, scInteger);
    AddConstants(script, kAlignments);
    for (const auto& e : kEnumerations) {
        if (e.set)
            script->AddEnumSet(e.type, e.names);
        else
            script->AddEnum(e.type, e.names);
    }

    // Parent is typed TWinControl, though that class is registered only in the next block. SetProp
    // makes the same demand when a value is set.
    if (TscClassVariable* c = script->AddClass(TControl::StaticClass(), "TComponent")) {
        c->AddProperty("Parent", "TWinControl", get, set);
        c->AddMethod("procedure Hide", call);
        c->AddMethod("procedure Show", call);
        c->AddMethod("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)", call);
        c->AddEvent("OnCanResize", TscCanResizeEvent::StaticClass());
        c->AddEvent("OnClick", notify);
        c->AddEvent("OnDblClick", notify);
        c->AddEvent("OnMouseDown", TscMouseEvent::StaticClass());
        c->AddEvent("OnMouseMove", TscMouseMoveEvent::StaticClass());
        c->AddEvent("OnMouseUp", TscMouseEvent::StaticClass());
        c->AddEvent("OnResize", notify);
    }
    // Focus and key events start at this level, so a TLabel, registered directly below TControl,
    // has the mouse events but no OnKeyDown.
    if (TscClassVariable* c = script->AddClass(TWinControl::StaticClass(), "TControl")) {
        c->AddMethod("procedure SetFocus", call);
        c->AddEvent("OnEnter", notify);
        c->AddEvent("OnExit", notify);
        c->AddEvent("OnKeyDown", TscKeyEvent::StaticClass());
        c->AddEvent("OnKeyPress", TscKeyPressEvent::StaticClass());
        c->AddEvent("OnKeyUp", TscKeyEvent::StaticClass());
    }
    script->AddClass(TCustomControl::StaticClass(), "TWinControl");
    script->AddClass(TGraphicControl::StaticClass(), "TControl");
    script->AddClass(TGroupBox::StaticClass(), "TWinControl");
    script->AddClass(TLabel::StaticClass(), "TControl");
    script->AddClass(TEdit::StaticClass(), "TWinControl");
    script->AddClass(TMemo::StaticClass(), "TWinControl");
    // The properties belong to this base class, and TComboBox below adds none. GetProp and SetProp
    // test for TCustomComboBox, so a property moved to TComboBox would miss their branches.
    if (TscClassVariable* c = script->AddClass(TCustomComboBox::StaticClass(), "TWinControl")) {
        c->AddProperty("DroppedDown", "Boolean", get, set);
        c->AddProperty("ItemIndex", "Integer", get, set);
        c->AddEvent("OnChange", notify);
        c->AddEvent("OnDropDown", notify);
        c->AddEvent("OnCloseUp", notify);
    }
    script->AddClass(TComboBox::StaticClass(), "TCustomComboBox");
    for (TClass cls : {TButton::StaticClass(), TCheckBox::StaticClass(), TRadioButton::StaticClass()})
        script->AddClass(cls, "TWinControl");
    // Selected goes through call, and its last argument allows writing, so CallMethod has both a
    // GET and a SET for it.
    if (TscClassVariable* c = script->AddClass(TCustomListBox::StaticClass(), "TWinControl")) {
        c->AddProperty("ItemIndex", "Integer", get, set);
        c->AddProperty("SelCount", "Integer", get);
        c->AddIndexProperty("Selected", "Integer", "Boolean", call, false);
    }
    script->AddClass(TListBox::StaticClass(), "TCustomListBox");
    script->AddClass(TControlScrollBar::StaticClass(), "TPersistent");
    script->AddClass(TScrollingWinControl::StaticClass(), "TWinControl");
    script->AddClass(TScrollBox::StaticClass(), "TScrollingWinControl");
    // Through TScrollingWinControl and TWinControl a form also has SetFocus, Parent and the key
    // events, besides what is added here.
    if (TscClassVariable* c = script->AddClass(TCustomForm::StaticClass(), "TScrollingWinControl")) {
        c->AddMethod("procedure Close", call);
        c->AddMethod("procedure Hide", call);
        c->AddMethod("procedure Show", call);
        c->AddMethod("function ShowModal: Integer", call);
        c->AddEvent("OnActivate", notify);
        c->AddEvent("OnClose", TscCloseEvent::StaticClass());
        c->AddEvent("OnCloseQuery", TscCloseQueryEvent::StaticClass());
        // These six share one bridge class and differ only in name, unlike OnClose and
        // OnCloseQuery, which have their own.
        for (const char* event : {"OnCreate", "OnDestroy", "OnDeactivate", "OnHide", "OnPaint", "OnShow"})
            c->AddEvent(event, notify);
        c->AddProperty("Canvas", "TCanvas", get);
        c->AddProperty("ModalResult", "Integer", get, set);
    }
    script->AddClass(TForm::StaticClass(), "TCustomForm");
    script->AddClass(TDataModule::StaticClass(), "TComponent");
    if (TscClassVariable* c = script->AddClass(TApplication::StaticClass(), "TComponent")) {
        c->AddMethod("procedure Minimize", call);
        c->AddMethod("procedure ProcessMessages", call);
        c->AddMethod("procedure Restore", call);
        c->AddProperty("ExeName", "String", get);
    }
    // Gives the script a ready object instead of a class to create. It comes after TApplication is
    // registered, whose members the script uses on it. The pointer is read at this moment, so the
    // platform's Application has to be set up before this constructor runs.
    script->AddObject("Application", Application);
}
