/*
 * Gives scripts the common dialogs together with the message and input boxes. A script creates a
 * dialog, sets its properties, calls Execute and reads the properties back; each step lands in a
 * small handler that finds the native dialog and converts one value. Enumerations travel as their
 * ordinal numbers and sets through SetValue and SetOf. The option names scripts use are numbered
 * by their place in the tables further down, so those tables and the native enumerations must
 * agree. The routines at the end work without a dialog object and take everything from their
 * arguments.
 */
#include "interp/units/Dialogs.h"

#include "interp/units/UnitSupport.h"
#include "platform/stdctrls/Dialogs.h"

using namespace pasunit;

namespace {

// ---- TCommonDialog ----

TCommonDialog& Dialog(const TPasInterpreterArgs& a) { return Self<TCommonDialog>(a); }

// One handler serves each dialog class that the Class template registers. It goes through the
// common base, and the script gets the native Execute's own answer.
void Execute(Variant& v, TPasInterpreterArgs& a) { v = Dialog(a).Execute(); }
// The window of a dialog while it shows: the find and replace dialogs stay on screen
// after Execute; the others show only within it.
void Handle(Variant& v, TPasInterpreterArgs& a)
{
    // The cast gives null for a dialog of another kind. The script then gets 0, as it does for a
    // find dialog that has no form yet; the form is tested before its handle is asked for.
    const auto* find = dynamic_cast<const TFindDialog*>(&Dialog(a));
    v = find && find->GetForm() ? WindowToScript(find->GetForm()->GetHandle()) : 0;
}
void GetCtl3D(Variant& v, TPasInterpreterArgs& a) { v = Dialog(a).GetCtl3D(); }
void SetCtl3D(const Variant& v, TPasInterpreterArgs& a) { Dialog(a).SetCtl3D(v.AsBoolean()); }
void GetHelpContext(Variant& v, TPasInterpreterArgs& a) { v = Dialog(a).GetHelpContext(); }
void SetHelpContext(const Variant& v, TPasInterpreterArgs& a) { Dialog(a).SetHelpContext(v.AsInteger()); }

// ---- TOpenDialog ----

TOpenDialog& Open(const TPasInterpreterArgs& a) { return Self<TOpenDialog>(a); }

// The style goes out as a number that a script can compare with the constants: fsEdit is 0 and
// fsComboBox is 1, by their places in kFileEditStyles.
void GetFileEditStyle(Variant& v, TPasInterpreterArgs& a) { v = Byte(Open(a).GetFileEditStyle()); }
void SetFileEditStyle(const Variant& v, TPasInterpreterArgs& a)
{
    Open(a).SetFileEditStyle(EnumOf<TFileEditStyle>(v));
}
void GetHistoryList(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Open(a).GetHistoryList()); }
// A nil list is passed on as a null pointer, unlike in SetCustomColors, which refuses it.
void SetHistoryList(const Variant& v, TPasInterpreterArgs& a) { Open(a).SetHistoryList(ObjectAs<TStrings>(v)); }
void Files(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Open(a).GetFiles()); }
void GetDefaultExt(Variant& v, TPasInterpreterArgs& a) { v = Open(a).GetDefaultExt(); }
void SetDefaultExt(const Variant& v, TPasInterpreterArgs& a) { Open(a).SetDefaultExt(v.AsString()); }
void GetFileName(Variant& v, TPasInterpreterArgs& a) { v = Open(a).GetFileName(); }
void SetFileName(const Variant& v, TPasInterpreterArgs& a) { Open(a).SetFileName(v.AsString()); }
void GetFilter(Variant& v, TPasInterpreterArgs& a) { v = Open(a).GetFilter(); }
void SetFilter(const Variant& v, TPasInterpreterArgs& a) { Open(a).SetFilter(v.AsString()); }
void GetInitialDir(Variant& v, TPasInterpreterArgs& a) { v = Open(a).GetInitialDir(); }
void SetInitialDir(const Variant& v, TPasInterpreterArgs& a) { Open(a).SetInitialDir(v.AsString()); }
void GetTitle(Variant& v, TPasInterpreterArgs& a) { v = Open(a).GetTitle(); }
void SetTitle(const Variant& v, TPasInterpreterArgs& a) { Open(a).SetTitle(v.AsString()); }
void GetFilterIndex(Variant& v, TPasInterpreterArgs& a) { v = Open(a).GetFilterIndex(); }
void SetFilterIndex(const Variant& v, TPasInterpreterArgs& a) { Open(a).SetFilterIndex(v.AsInteger()); }
void GetOpenOptions(Variant& v, TPasInterpreterArgs& a) { v = SetValue(Open(a).GetOptions()); }
// The figure passed with each set is larger than the highest position in its table of names. Here
// the 18 names of kOpenOptions end at 17 and the figure is 32; the colour options end at 4 with 8,
// and the font options at 15 with 16.
void SetOpenOptions(const Variant& v, TPasInterpreterArgs& a) { Open(a).SetOptions(SetOf<TOpenOption>(v, 32)); }

// ---- TColorDialog ----

TColorDialog& Color(const TPasInterpreterArgs& a) { return Self<TColorDialog>(a); }

void GetColor(Variant& v, TPasInterpreterArgs& a) { v = Integer(Color(a).GetColor()); }
// The cast mirrors the Integer in GetColor, so a colour that was read can be written back as the
// same number.
void SetColor(const Variant& v, TPasInterpreterArgs& a) { Color(a).SetColor(TColor(v.AsInteger())); }
void GetCustomColors(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Color(a).GetCustomColors()); }
void SetCustomColors(const Variant& v, TPasInterpreterArgs& a)
{
    TColorDialog& dialog = Color(a);
    const TStrings* colors = ObjectAs<TStrings>(v);
    // NilArgument must not return, because the line after it dereferences the pointer. It gets the
    // expected class along with the arguments.
    if (!colors)
        NilArgument(a, TStrings::StaticClass());
    // The lines are copied into the list the dialog already has. The script's list stays a
    // separate object, and later changes to it do not reach the dialog.
    dialog.GetCustomColors()->Assign(*colors);
}
void GetColorOptions(Variant& v, TPasInterpreterArgs& a) { v = SetValue(Color(a).GetOptions()); }
void SetColorOptions(const Variant& v, TPasInterpreterArgs& a)
{
    Color(a).SetOptions(SetOf<TColorDialogOption>(v, 8));
}

// ---- TFontDialog ----

TFontDialog& FontDialog(const TPasInterpreterArgs& a) { return Self<TFontDialog>(a); }

void GetFont(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(FontDialog(a).GetFont()); }
// The font pointer goes straight to the dialog's setter; no copy is made on this side.
void SetFont(const Variant& v, TPasInterpreterArgs& a) { FontDialog(a).SetFont(ObjectAs<TFont>(v)); }
void GetDevice(Variant& v, TPasInterpreterArgs& a) { v = Byte(FontDialog(a).GetDevice()); }
void SetDevice(const Variant& v, TPasInterpreterArgs& a) { FontDialog(a).SetDevice(EnumOf<TFontDialogDevice>(v)); }
void GetMinFontSize(Variant& v, TPasInterpreterArgs& a) { v = FontDialog(a).GetMinFontSize(); }
void SetMinFontSize(const Variant& v, TPasInterpreterArgs& a) { FontDialog(a).SetMinFontSize(v.AsInteger()); }
void GetMaxFontSize(Variant& v, TPasInterpreterArgs& a) { v = FontDialog(a).GetMaxFontSize(); }
void SetMaxFontSize(const Variant& v, TPasInterpreterArgs& a) { FontDialog(a).SetMaxFontSize(v.AsInteger()); }
void GetFontOptions(Variant& v, TPasInterpreterArgs& a) { v = SetValue(FontDialog(a).GetOptions()); }
void SetFontOptions(const Variant& v, TPasInterpreterArgs& a)
{
    FontDialog(a).SetOptions(SetOf<TFontDialogOption>(v, 16));
}

// ---- TPrintDialog ----

TPrintDialog& Print(const TPasInterpreterArgs& a) { return Self<TPrintDialog>(a); }

void GetCollate(Variant& v, TPasInterpreterArgs& a) { v = Print(a).GetCollate(); }
void SetCollate(const Variant& v, TPasInterpreterArgs& a) { Print(a).SetCollate(v.AsBoolean()); }
void GetPrintToFile(Variant& v, TPasInterpreterArgs& a) { v = Print(a).GetPrintToFile(); }
void SetPrintToFile(const Variant& v, TPasInterpreterArgs& a) { Print(a).SetPrintToFile(v.AsBoolean()); }
void GetCopies(Variant& v, TPasInterpreterArgs& a) { v = Print(a).GetCopies(); }
void SetCopies(const Variant& v, TPasInterpreterArgs& a) { Print(a).SetCopies(v.AsInteger()); }
// The page numbers reach the dialog one at a time and are not compared with each other here, so a
// script may set the four page properties in whatever order it likes as far as these handlers go.
void GetFromPage(Variant& v, TPasInterpreterArgs& a) { v = Print(a).GetFromPage(); }
void SetFromPage(const Variant& v, TPasInterpreterArgs& a) { Print(a).SetFromPage(v.AsInteger()); }
void GetToPage(Variant& v, TPasInterpreterArgs& a) { v = Print(a).GetToPage(); }
void SetToPage(const Variant& v, TPasInterpreterArgs& a) { Print(a).SetToPage(v.AsInteger()); }
void GetMinPage(Variant& v, TPasInterpreterArgs& a) { v = Print(a).GetMinPage(); }
void SetMinPage(const Variant& v, TPasInterpreterArgs& a) { Print(a).SetMinPage(v.AsInteger()); }
void GetMaxPage(Variant& v, TPasInterpreterArgs& a) { v = Print(a).GetMaxPage(); }
void SetMaxPage(const Variant& v, TPasInterpreterArgs& a) { Print(a).SetMaxPage(v.AsInteger()); }
void GetPrintOptions(Variant& v, TPasInterpreterArgs& a) { v = SetValue(Print(a).GetOptions()); }
void SetPrintOptions(const Variant& v, TPasInterpreterArgs& a)
{
    Print(a).SetOptions(SetOf<TPrintDialogOption>(v, 8));
}
// Goes out as 0 for prAllPages, 1 for prSelection and 2 for prPageNums, the places of the names in
// kPrintRanges.
void GetPrintRange(Variant& v, TPasInterpreterArgs& a) { v = Byte(Print(a).GetPrintRange()); }
void SetPrintRange(const Variant& v, TPasInterpreterArgs& a) { Print(a).SetPrintRange(EnumOf<TPrintRange>(v)); }

// ---- TFindDialog and TReplaceDialog ----

TFindDialog& Find(const TPasInterpreterArgs& a) { return Self<TFindDialog>(a); }

void CloseDialog(Variant&, TPasInterpreterArgs& a) { Find(a).CloseDialog(); }
void GetLeft(Variant& v, TPasInterpreterArgs& a) { v = Find(a).GetLeft(); }
void SetLeft(const Variant& v, TPasInterpreterArgs& a) { Find(a).SetLeft(v.AsInteger()); }
void GetTop(Variant& v, TPasInterpreterArgs& a) { v = Find(a).GetTop(); }
void SetTop(const Variant& v, TPasInterpreterArgs& a) { Find(a).SetTop(v.AsInteger()); }
// Left and Top in one value: PointValue packs the native point for the script, and PointOf in the
// setter unpacks it again.
void GetPosition(Variant& v, TPasInterpreterArgs& a) { v = PointValue(Find(a).GetPosition()); }
void SetPosition(const Variant& v, TPasInterpreterArgs& a) { Find(a).SetPosition(PointOf(v)); }
void GetFindText(Variant& v, TPasInterpreterArgs& a) { v = Find(a).GetFindText(); }
void SetFindText(const Variant& v, TPasInterpreterArgs& a) { Find(a).SetFindText(v.AsString()); }
void GetFindOptions(Variant& v, TPasInterpreterArgs& a) { v = SetValue(Find(a).GetOptions()); }
void SetFindOptions(const Variant& v, TPasInterpreterArgs& a) { Find(a).SetOptions(SetOf<TFindOption>(v, 16)); }
// Asks for the replace dialog itself rather than going through Find, whose result type is the find
// dialog and not the class these two calls need.
void GetReplaceText(Variant& v, TPasInterpreterArgs& a) { v = Self<TReplaceDialog>(a).GetReplaceText(); }
void SetReplaceText(const Variant& v, TPasInterpreterArgs& a)
{
    Self<TReplaceDialog>(a).SetReplaceText(v.AsString());
}

// ---- routines ----

TMsgDlgButtons ButtonsArg(const TPasInterpreterArgs& a, Integer i) { return SetOf<TMsgDlgBtn>(Arg(a, i), 16); }

// The message form is made but not shown; the script receives it as an object and decides when to
// show it.
void CreateDialog(Variant& v, TPasInterpreterArgs& a)
{
    // Converted in a statement of its own, so the message type is checked before the text and the
    // buttons, which C++ may take in either order.
    const TMsgDlgType type = EnumArg<TMsgDlgType>(a, 1);
    v = ObjectToVariant(CreateMessageDialog(TextArg(a, 0), type, ButtonsArg(a, 2)));
}
void MessageDialog(Variant& v, TPasInterpreterArgs& a)
{
    const TMsgDlgType type = EnumArg<TMsgDlgType>(a, 1);
    // The answer is a modal result, not a button number. A script has to compare it with mrYes
    // rather than with mbYes, which is merely 0, the first place in kButtons.
    v = MessageDlg(TextArg(a, 0), type, ButtonsArg(a, 2), IntArg(a, 3));
}
void MessageDialogPos(Variant& v, TPasInterpreterArgs& a)
{
    const TMsgDlgType type = EnumArg<TMsgDlgType>(a, 1);
    // Positions 4 and 5 hold the place on the screen, behind the help context at 3.
    v = MessageDlgPos(TextArg(a, 0), type, ButtonsArg(a, 2), IntArg(a, 3), IntArg(a, 4), IntArg(a, 5));
}
void MessageDialogPosHelp(Variant& v, TPasInterpreterArgs& a)
{
    const TMsgDlgType type = EnumArg<TMsgDlgType>(a, 1);
    v = MessageDlgPosHelp(TextArg(a, 0), type, ButtonsArg(a, 2), IntArg(a, 3), IntArg(a, 4), IntArg(a, 5),
                          TextArg(a, 6));
}
void Show(Variant&, TPasInterpreterArgs& a) { ShowMessage(TextArg(a, 0)); }
// The text at position 0 is the format; the 1 tells FormatOpenArray where the script's array of
// values stands in the argument list.
void ShowFmt(Variant&, TPasInterpreterArgs& a) { ShowMessage(FormatOpenArray(TextArg(a, 0), a, 1)); }
void ShowPos(Variant&, TPasInterpreterArgs& a) { ShowMessagePos(TextArg(a, 0), IntArg(a, 1), IntArg(a, 2)); }
// Only a text comes back, so a script cannot tell a cancelled box from one confirmed with the
// default unchanged. InputQuery gives that answer separately.
void Input(Variant& v, TPasInterpreterArgs& a) { v = InputBox(TextArg(a, 0), TextArg(a, 1), TextArg(a, 2)); }
// The text entered replaces the third argument as a text; it stays as it was when the
// user cancels.
void Query(Variant& v, TPasInterpreterArgs& a)
{
    // A local copy, because InputQuery writes into the variable it is given. The script's argument
    // is touched only after the box has been confirmed.
    String value = TextArg(a, 2);
    const bool confirmed = InputQuery(TextArg(a, 0), TextArg(a, 1), value);
    if (confirmed)
        a.Values[2] = value;
    // Set in both cases, so the script learns of a cancel through false while its text is left
    // alone.
    v = confirmed;
}

// A dialog class with its constructor and Execute.
template <class C>
TClass Class(TUnitRegistrar& r)
{
    // The script name is taken from the native class itself, so the two cannot differ. The class
    // is returned for the caller to hang properties on.
    const TClass cls = C::StaticClass();
    r.Class(cls, cls->Name);
    r.Get(cls, "Create", &CreateOwned<C>, 1);
    r.Get(cls, "Execute", &Execute);
    return cls;
}

// Each name gets its index as its value: in kButtons, mbCancel stands fourth and becomes 3. EnumOf
// and SetOf turn such numbers back into native values, so moving a name in a table, or putting one
// in the middle, changes what existing scripts ask for.
void Constants(TUnitRegistrar& r, const char* const* names, Integer count)
{
    for (Integer i = 0; i < count; ++i)
        r.Const(names[i], i);
}
template <size_t N>
void Constants(TUnitRegistrar& r, const char* const (&names)[N])
{
    // The length is deduced from the array, so a table can grow without a count to keep in step.
    // It also keeps the call from choosing this template again, since the other overload takes
    // three arguments.
    Constants(r, names, Integer(N));
}

// From ofReadOnly at 0 to ofNoDereferenceLinks at 17; ofAllowMultiSelect, for example, is 6.
constexpr const char* kOpenOptions[] = {
    "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp", "ofNoValidate",
    "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist", "ofCreatePrompt",
    "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton", "ofNoLongNames",
    "ofOldStyleDialog", "ofNoDereferenceLinks"};
constexpr const char* kFileEditStyles[] = {"fsEdit", "fsComboBox"};
constexpr const char* kColorOptions[] = {"cdFullOpen", "cdPreventFullOpen", "cdShowHelp", "cdSolidColor",
                                         "cdAnyColor"};
constexpr const char* kFontOptions[] = {
    "fdAnsiOnly", "fdTrueTypeOnly", "fdEffects", "fdFixedPitchOnly", "fdForceFontExist", "fdNoFaceSel",
    "fdNoOEMFonts", "fdNoSimulations", "fdNoSizeSel", "fdNoStyleSel", "fdNoVectorFonts", "fdShowHelp",
    "fdWysiwyg", "fdLimitSize", "fdScalableOnly", "fdApplyButton"};
constexpr const char* kFontDevices[] = {"fdScreen", "fdPrinter", "fdBoth"};
constexpr const char* kPrintRanges[] = {"prAllPages", "prSelection", "prPageNums"};
constexpr const char* kPrintOptions[] = {"poPrintToFile", "poPageNums", "poSelection", "poWarning", "poHelp",
                                         "poDisablePrintToFile"};
// These run from 0 to 12, with frReplace at 9 and frReplaceAll at 10. The replace dialog uses the
// same set, as no options of its own are registered for it.
constexpr const char* kFindOptions[] = {
    "frDown", "frFindNext", "frHideMatchCase", "frHideWholeWord", "frHideUpDown", "frMatchCase",
    "frDisableMatchCase", "frDisableUpDown", "frDisableWholeWord", "frReplace", "frReplaceAll", "frWholeWord",
    "frShowHelp"};
constexpr const char* kDialogTypes[] = {"mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom"};
constexpr const char* kButtons[] = {"mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry",
                                    "mbIgnore", "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp"};

} // namespace

void RegisterDialogsAdapter(TPasInterpreterAdapter& Adapter)
{
    TUnitRegistrar r(Adapter, "Dialogs");
    const TClass common = TCommonDialog::StaticClass();
    // Gets a name and the shared properties but no constructor: scripts create the concrete
    // dialogs below.
    r.Class(common, "TCommonDialog");
    r.Get(common, "Handle", &Handle);
    r.Property(common, "Ctl3D", &GetCtl3D, &SetCtl3D);
    r.Property(common, "HelpContext", &GetHelpContext, &SetHelpContext);

    Constants(r, kOpenOptions);
    Constants(r, kFileEditStyles);
    const TClass open = Class<TOpenDialog>(r);
    r.Property(open, "FileEditStyle", &GetFileEditStyle, &SetFileEditStyle);
    // Read only: the dialog fills this list, and no setter is registered.
    r.Get(open, "Files", &Files);
    r.Property(open, "HistoryList", &GetHistoryList, &SetHistoryList);
    r.Property(open, "DefaultExt", &GetDefaultExt, &SetDefaultExt);
    r.Property(open, "FileName", &GetFileName, &SetFileName);
    r.Property(open, "Filter", &GetFilter, &SetFilter);
    r.Property(open, "FilterIndex", &GetFilterIndex, &SetFilterIndex);
    r.Property(open, "InitialDir", &GetInitialDir, &SetInitialDir);
    r.Property(open, "Options", &GetOpenOptions, &SetOpenOptions);
    r.Property(open, "Title", &GetTitle, &SetTitle);
    // The returned class is not needed, because nothing beyond Create and Execute is added for
    // this dialog here. The same holds for the printer setup dialog below.
    Class<TSaveDialog>(r);

    Constants(r, kColorOptions);
    const TClass color = Class<TColorDialog>(r);
    r.Property(color, "Color", &GetColor, &SetColor);
    r.Property(color, "CustomColors", &GetCustomColors, &SetCustomColors);
    r.Property(color, "Options", &GetColorOptions, &SetColorOptions);

    Constants(r, kFontOptions);
    Constants(r, kFontDevices);
    const TClass font = Class<TFontDialog>(r);
    r.Property(font, "Font", &GetFont, &SetFont);
    r.Property(font, "Device", &GetDevice, &SetDevice);
    r.Property(font, "MinFontSize", &GetMinFontSize, &SetMinFontSize);
    r.Property(font, "MaxFontSize", &GetMaxFontSize, &SetMaxFontSize);
    r.Property(font, "Options", &GetFontOptions, &SetFontOptions);

    Class<TPrinterSetupDialog>(r);

    Constants(r, kPrintRanges);
    Constants(r, kPrintOptions);
    const TClass print = Class<TPrintDialog>(r);
    r.Property(print, "Collate", &GetCollate, &SetCollate);
    r.Property(print, "Copies", &GetCopies, &SetCopies);
    r.Property(print, "FromPage", &GetFromPage, &SetFromPage);
    r.Property(print, "MinPage", &GetMinPage, &SetMinPage);
    r.Property(print, "MaxPage", &GetMaxPage, &SetMaxPage);
    r.Property(print, "Options", &GetPrintOptions, &SetPrintOptions);
    r.Property(print, "PrintToFile", &GetPrintToFile, &SetPrintToFile);
    r.Property(print, "PrintRange", &GetPrintRange, &SetPrintRange);
    r.Property(print, "ToPage", &GetToPage, &SetToPage);

    Constants(r, kFindOptions);
    const TClass find = Class<TFindDialog>(r);
    r.Get(find, "CloseDialog", &CloseDialog);
    r.Property(find, "Left", &GetLeft, &SetLeft);
    r.Property(find, "Position", &GetPosition, &SetPosition);
    r.Property(find, "Top", &GetTop, &SetTop);
    r.Property(find, "FindText", &GetFindText, &SetFindText);
    r.Property(find, "Options", &GetFindOptions, &SetFindOptions);
    // The replace dialog answers the find dialog's Execute.
    const TClass replace = TReplaceDialog::StaticClass();
    r.Class(replace, "TReplaceDialog");
    r.Get(replace, "Create", &CreateOwned<TReplaceDialog>, 1);
    r.Property(replace, "ReplaceText", &GetReplaceText, &SetReplaceText);

    Constants(r, kDialogTypes);
    Constants(r, kButtons);
    // Modal results take their native values by name and not by position, unlike the tables above,
    // so the order of this list does not matter.
    r.Constants({{"mrNone", mrNone}, {"mrOk", mrOk}, {"mrCancel", mrCancel}, {"mrAbort", mrAbort}, {"mrRetry", mrRetry},
                 {"mrIgnore", mrIgnore}, {"mrYes", mrYes}, {"mrNo", mrNo}, {"mrAll", mrAll}, {"mrNoToAll", mrNoToAll},
                 {"mrYesToAll", mrYesToAll}});

    r.Function("CreateMessageDialog", &CreateDialog, 3);
    r.Function("MessageDlg", &MessageDialog, 4);
    r.Function("MessageDlgPos", &MessageDialogPos, 6);
    r.Function("MessageDlgPosHelp", &MessageDialogPosHelp, 7);
    r.Function("ShowMessage", &Show, 1);
    r.Function("ShowMessageFmt", &ShowFmt, 2);
    r.Function("ShowMessagePos", &ShowPos, 3);
    r.Function("InputBox", &Input, 3);
    // The 2 in braces marks the third argument as passed by reference. That is what carries the
    // text Query stores in Values[2] back to the script's variable.
    r.Function("InputQuery", &Query, 3, {2});

    // A separate step from the script unit: it enters the concrete dialog classes in the
    // platform's class registry, where they can be found by name. The common base is left out.
    RegisterClasses({TOpenDialog::StaticClass(), TSaveDialog::StaticClass(), TFontDialog::StaticClass(),
                     TColorDialog::StaticClass(), TPrintDialog::StaticClass(), TPrinterSetupDialog::StaticClass(),
                     TFindDialog::StaticClass(), TReplaceDialog::StaticClass()});
}
