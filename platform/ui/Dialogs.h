// Message dialogs and the small standard dialogs: MessageDlg and its relatives,
// ShowMessage, InputBox/InputQuery. They are forms in the till's look (a caption, an
// icon, the text and a row of buttons) shown modally; in tests the robot answers them.
#pragma once

#include "platform/ui/Forms.h"

TALO_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom);
TALO_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
          mbYesToAll, mbHelp);
using TMsgDlgButtons = Set<TMsgDlgBtn>;
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
inline const TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

// The modal result of a button.
TModalResult ModalResultOf(TMsgDlgBtn Button);

// A message dialog, not shown yet (the caller shows it and frees it).
TForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, LongInt HelpCtx);
// X and Y (screen) place the dialog's top-left corner; -1 centres it on the screen. The
// Help button shows the page of HelpCtx (Application->HelpContext) and leaves the box open.
Integer MessageDlgPos(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, LongInt HelpCtx,
                      Integer X, Integer Y);
// The same with a help file of the box's own (empty: the application's).
Integer MessageDlgPosHelp(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, LongInt HelpCtx,
                          Integer X, Integer Y, const String& HelpFileName);
void ShowMessage(const String& Msg);
void ShowMessagePos(const String& Msg, Integer X, Integer Y);
String InputBox(const String& ACaption, const String& APrompt, const String& ADefault);
bool InputQuery(const String& ACaption, const String& APrompt, String& Value);

namespace plat {

// The message or prompt of a dialog made here ("" for other forms).
String DialogText(TCustomForm* Form);
// The buttons of a dialog made here: caption and modal result, left to right.
struct DialogButtonInfo {
    String caption;
    TModalResult result = mrNone;
    TWinControl* control = nullptr;
};
std::vector<DialogButtonInfo> DialogButtons(TCustomForm* Form);
// The edit box of an input dialog (nullptr for other forms): its text can be set.
TWinControl* DialogEdit(TCustomForm* Form);

} // namespace plat
