/*
 * Lets scripts show the common dialogs and call the message and input functions. One handler
 * serves both: calls on a dialog object are told by their class, the functions by name alone. The
 * constructor registers the option types first, then the dialog classes, then the functions.
 * Creating a dialog is not handled here, since these classes inherit the constructor of
 * TComponent.
 */
#include "script/modules/ScriptModules.h"

#include "platform/stdctrls/Dialogs.h"
#include "script/modules/ModuleArgs.h"

using namespace scmodule;

namespace {

// A value of one of the platform's enumerations; ERangeError outside it.
template <class E>
E EnumArg(const TscMethodHelper* caller, Integer i, E last)
{
    // last is the highest value of E, and 0 is taken as the lowest. Arguments count from 0 in the
    // code but from 1 in the message: 5 for DlgType, where mtCustom is 4, is reported as argument
    // 2.
    const Integer value = IntArg(caller, i);
    if (value < 0 || value > Integer(last))
        throw ERangeError(Format("%s: %d is outside the values of argument %d", {caller->ItemName, value, i + 1}));
    return E(value);
}

} // namespace

Variant sc_idialogsrtti::TFunctions::CallMethod(TObject* instance, TClass cls, const String& name, TscMethodHelper* caller)
{
    if (cls == TCommonDialog::StaticClass())
        return name == "EXECUTE" ? Variant(static_cast<TCommonDialog*>(instance)->Execute()) : Variant(0);
    if (name == "INPUTBOX")
        return Variant(InputBox(StrArg(caller, 0), StrArg(caller, 1), StrArg(caller, 2)));
    if (name == "INPUTQUERY") {
        // Value goes in as the starting text and comes back through the caller even when the user
        // cancels, holding whatever InputQuery left in it.
        String value = StrArg(caller, 2);
        const bool confirmed = InputQuery(StrArg(caller, 0), StrArg(caller, 1), value);
        caller->SetArgValue(2, Variant(value));
        return Variant(confirmed);
    }
    if (name == "MESSAGEDLG") {
        // The set arrives as an integer with one bit per button. Going through Cardinal keeps a
        // negative number from filling the upper half of the 64 bits, and 0x7FF keeps the eleven
        // bits of mbYes to mbHelp: 9, or 1 + 8, is mbYes with mbCancel, and -1 is all eleven.
        const auto buttons = TMsgDlgButtons::FromMask(UInt64(Cardinal(IntArg(caller, 2))) & 0x7FF);
        return Variant(MessageDlg(StrArg(caller, 0), EnumArg(caller, 1, mtCustom), buttons, IntArg(caller, 3)));
    }
    return Variant(0);
}

sc_idialogsrtti::TFunctions::TFunctions(TscScript* script) : TscRTTIModule(script)
{
    const TscCallHandlerEx call(this, &sc_idialogsrtti::TFunctions::CallMethod);

    script->AddEnumSet("TOpenOptions",
                       "ofReadOnly, ofOverwritePrompt, ofHideReadOnly,ofNoChangeDir, ofShowHelp, ofNoValidate, "
                       "ofAllowMultiSelect,ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,"
                       "ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton,ofNoLongNames, "
                       "ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify,ofEnableSizing");
    script->AddEnum("TFileEditStyle", "fsEdit, fsComboBox");
    script->AddEnumSet("TColorDialogOptions", "cdFullOpen, cdPreventFullOpen, cdShowHelp,cdSolidColor, cdAnyColor");
    script->AddEnumSet("TFontDialogOptions",
                       "fdAnsiOnly, fdTrueTypeOnly, fdEffects,fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, "
                       "fdNoOEMFonts,fdNoSimulations, fdNoSizeSel, fdNoStyleSel,  fdNoVectorFonts,fdShowHelp, "
                       "fdWysiwyg, fdLimitSize, fdScalableOnly, fdApplyButton");
    script->AddEnum("TFontDialogDevice", "fdScreen, fdPrinter, fdBoth");
    script->AddEnum("TPrintRange", "prAllPages, prSelection, prPageNums");
    script->AddEnumSet("TPrintDialogOptions",
                       "poPrintToFile, poPageNums, poSelection,poWarning, poHelp, poDisablePrintToFile");
    script->AddEnum("TMsgDlgType", "mtWarning, mtError, mtInformation, mtConfirmation, mtCustom");
    script->AddEnumSet("TMsgDlgButtons",
                       "mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp");

    if (TscClassVariable* c = script->AddClass(TCommonDialog::StaticClass(), "TComponent"))
        c->AddMethod("function Execute: Boolean", call);
    // These add no members of their own; Execute comes to them from TCommonDialog, which is why
    // CallMethod tests for that class alone.
    for (TClass cls : {TOpenDialog::StaticClass(), TSaveDialog::StaticClass(), TColorDialog::StaticClass(),
                       TFontDialog::StaticClass(), TPrintDialog::StaticClass(), TPrinterSetupDialog::StaticClass()})
        script->AddClass(cls, "TCommonDialog");

    script->AddMethodEx("function MessageDlg(Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; "
                        "HelpCtx: Longint): Integer",
                        call, "ctOther", "");
    script->AddMethodEx("function InputBox(ACaption, APrompt, ADefault: string): string", call, "ctOther", "");
    script->AddMethodEx("function InputQuery(ACaption, APrompt: string; var Value: string): Boolean", call,
                        "ctOther", "");
}
