/*
 * Builds the script tool bar and its file dialogs and passes each click on to the code window, the
 * report or the debugger of the designer window. The report holds the script language;
 * ShowLanguage copies it to the combo box, the colouring and the dialogs, so it has to run after
 * each change of that language. UpdateControls reads the debugger's state afresh on each call and
 * keeps none itself, so it has to be called whenever that state changes. Commands that alter the
 * script text mark the window as modified.
 */
#include "designer/window/rptCodeToolBar.h"

#include "designer/tools/rptCodeUtils.h"
#include "designer/tools/rptEvaluateForm.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/window/rptDebugger.h"
#include "designer/window/rptDesignerForm.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/ui/Dialogs.h"
#include "report/rptDesignerImages.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "script/Languages.h"

#include <memory>

namespace {

// The debugger buttons' pictures in the designer's image list; Open and Save script
// share the pictures of opening and saving a report.
enum : Integer {
    kOpenImage = 1,
    kSaveImage = 2,
    kRunImage = 170,
    kRunToCursorImage = 171,
    kStepImage = 172,
    kStopImage = 173,
    kEvaluateImage = 174,
    kBreakPointImage = 175,
};

} // namespace

TrptScriptFileKind rptScriptFileKind(const String& Language)
{
    static const struct {
        const char* Language;
        const char* Ext;
    } kinds[] = {{"PascalScript", "pas"}, {"C++Script", "cpp"}, {"JScript", "js"}, {"BasicScript", "vb"}};
    // Filter places count from 1, so "JScript" at index 2 gives place 3 and "js". The table's
    // order must therefore match the order of the filters in the dialogs' filter strings.
    for (Integer i = 0; i < Integer(std::size(kinds)); ++i)
        if (SameText(Language, kinds[i].Language)) return {i + 1, kinds[i].Ext};
    // One place past the table, here 5, is the filter for all files.
    return {Integer(std::size(kinds)) + 1, String()};
}

TrptCodeToolBar::TrptCodeToolBar(TrptDesignerForm* Window, TWinControl* Parent) : window_(Window)
{
    CodeTB = new TToolBar(Window);
    CodeTB->SetName("CodeTB");
    CodeTB->SetImages(rptDesignerButtonImages());
    CodeTB->SetShowHint(true);
    CodeTB->SetParent(Parent);
    CodeTB->SetAlign(alTop);
    CodeTB->SetHeight(27);

    LangL = new TLabel(Window);
    // Bind sets the caption at once and keeps the function for later language changes. The label's
    // pointer is captured by value, so the label has to exist as long as texts may be applied.
    Window->GetCaptions().Bind(2306, [l = LangL](const String& Text) { l->SetCaption(Text); });
    LangL->SetLayout(tlCenter);
    LangL->SetParent(CodeTB);
    LangCB = new TComboBox(Window);
    LangCB->SetStyle(csDropDownList);
    LangCB->SetWidth(120);
    LangCB->SetParent(CodeTB);
    GetScriptLanguageNames(LangCB->GetItems());
    // The handler holds this object's address, so the tool bar object must outlive the controls,
    // which belong to Window.
    LangCB->OnChange = TNotifyEvent([this](TObject*) { LanguageChange(); });

    OpenScriptB = NewButton(2300, kOpenImage, &TrptCodeToolBar::OpenScript);
    SaveScriptB = NewButton(2301, kSaveImage, &TrptCodeToolBar::SaveScript);
    auto* separator = new TToolButton(Window);
    separator->SetStyle(tbsSeparator);
    separator->SetWidth(8);
    separator->SetParent(CodeTB);
    RunScriptB = NewButton(2302, kRunImage, &TrptCodeToolBar::RunScript);
    RunToCursorB = NewButton(2477, kRunToCursorImage, &TrptCodeToolBar::RunToCursor);
    StepScriptB = NewButton(2303, kStepImage, &TrptCodeToolBar::StepScript);
    StopScriptB = NewButton(2304, kStopImage, &TrptCodeToolBar::StopScript);
    EvaluateB = NewButton(2305, kEvaluateImage, &TrptCodeToolBar::Evaluate);
    BreakPointB = NewButton(2476, kBreakPointImage, &TrptCodeToolBar::ToggleBreakPoint);

    OpenScriptDialog = new TOpenDialog(Window);
    Window->GetCaptions().Bind(2472, [d = OpenScriptDialog](const String& Text) { d->SetFilter(Text); });
    SaveScriptDialog = new TSaveDialog(Window);
    Window->GetCaptions().Bind(2473, [d = SaveScriptDialog](const String& Text) { d->SetFilter(Text); });
    SaveScriptDialog->SetOptions({ofOverwritePrompt, ofHideReadOnly, ofEnableSizing});
    // Comes last because it touches the combo box and most of the buttons, which must all exist by
    // now.
    UpdateControls();
}

TToolButton* TrptCodeToolBar::NewButton(Integer HintId, Integer ImageIndex, void (TrptCodeToolBar::*Action)())
{
    auto* button = new TToolButton(window_);
    button->SetImageIndex(ImageIndex);
    window_->GetCaptions().Bind(HintId, [button](const String& Text) { button->SetHint(Text); });
    // The member function pointer is wrapped in a handler that drops the sender, so the actions
    // need no parameter.
    button->OnClick = TNotifyEvent([this, Action](TObject*) { (this->*Action)(); });
    button->SetParent(CodeTB);
    return button;
}

void TrptCodeToolBar::ShowLanguage()
{
    const String& language = window_->GetReport()->GetScriptLanguage();
    // A language missing from the list gives -1, which leaves the combo box without a selection.
    LangCB->SetItemIndex(LangCB->GetItems()->IndexOf(language));
    window_->GetCodeWindow()->SetSyntax(language);
    const TrptScriptFileKind kind = rptScriptFileKind(language);
    // One loop serves both dialogs; the cast is there only because the list needs a single pointer
    // type.
    for (TOpenDialog* dialog : {OpenScriptDialog, static_cast<TOpenDialog*>(SaveScriptDialog)}) {
        dialog->SetFilterIndex(kind.FilterIndex);
        dialog->SetDefaultExt(kind.DefaultExt);
    }
}

void TrptCodeToolBar::UpdateControls()
{
    TrptScriptDebugger* debugger = window_->GetDebugger();
    // No debugger counts as neither running nor held, which leaves everything but Stop enabled.
    const bool running = debugger && debugger->GetRunning();
    const bool held = debugger && debugger->GetStopped();
    // A running script keeps the text and the language it was compiled from; Run and
    // Step go on only from a held line.
    LangCB->SetEnabled(!running);
    OpenScriptB->SetEnabled(!running);
    // With no script running all three are enabled, while one runs freely none is, and once it is
    // held at a line they are enabled again.
    for (TToolButton* button : {RunScriptB, RunToCursorB, StepScriptB}) button->SetEnabled(!running || held);
    StopScriptB->SetEnabled(running);
    // Evaluate works at any time, as its key does.
}

void TrptCodeToolBar::LanguageChange()
{
    TrptReport* report = window_->GetReport();
    const String chosen = LangCB->GetText();
    // Picking the language already in use must not clear the script, so it ends here without a
    // question.
    if (SameText(chosen, report->GetScriptLanguage())) return;
    if (MessageDlg(GetResources()->Get("dsClearScript"), mtConfirmation, {mbYes, mbNo}, 0) != mrYes) {
        // The combo box already shows the new choice; this puts it back to the report's language,
        // which has not changed yet.
        ShowLanguage();
        return;
    }
    // Set before ShowLanguage, which reads the language back from the report.
    report->SetScriptLanguage(chosen);
    TrptSyntaxMemo* code = window_->GetCodeWindow();
    // The old script text gives way to an empty script in the new language, which is why the user
    // was asked first.
    CreateEmptyScript(code->GetLines(), chosen);
    ShowLanguage();
    code->UpdateView();
    window_->SetModified(true);
    if (code->CanFocus()) code->SetFocus();
}

void TrptCodeToolBar::OpenScript()
{
    if (!OpenScriptDialog->Execute()) return;
    TrptSyntaxMemo* code = window_->GetCodeWindow();
    // Read whole before the code window changes, so a file that cannot be read leaves
    // the script as it was.
    TStringList lines;
    lines.LoadFromFile(OpenScriptDialog->GetFileName());
    code->SetLines(&lines);
    code->UpdateView();
    window_->SetModified(true);
}

void TrptCodeToolBar::SaveScript()
{
    if (SaveScriptDialog->Execute()) window_->GetCodeWindow()->GetLines()->SaveToFile(SaveScriptDialog->GetFileName());
}

void TrptCodeToolBar::RunScript()
{
    // The debugger commands use the pointer without a null test, unlike UpdateControls, so the
    // window must have a debugger by the time they can be clicked.
    window_->GetDebugger()->Run();
}

void TrptCodeToolBar::RunToCursor()
{
    // The cursor is the code window's caret; its Y is the line to run to, and ToggleBreakPoint
    // picks its line in the same way.
    window_->GetDebugger()->RunToCursor(window_->GetCodeWindow()->GetPos().Y);
}

void TrptCodeToolBar::StepScript()
{
    window_->GetDebugger()->Step();
}

void TrptCodeToolBar::StopScript()
{
    window_->GetDebugger()->Stop();
}

void TrptCodeToolBar::ToggleBreakPoint()
{
    window_->GetDebugger()->ToggleBreakPoint(window_->GetCodeWindow()->GetPos().Y);
    // The script text has not changed, so the code window has to be told to repaint.
    window_->GetCodeWindow()->Invalidate();
}

void TrptCodeToolBar::Evaluate()
{
    // Owned by the pointer for the length of this call: ShowModal returns only after the window
    // closes, and the form is then freed.
    auto form = std::make_unique<TrptEvaluateForm>(window_);
    form->Script = window_->GetReport()->GetScript();
    const String selected = window_->GetCodeWindow()->GetSelText();
    // Without a selection the form keeps the expression it starts with.
    if (!selected.empty()) form->ExpressionE->SetText(selected);
    form->ShowModal();
}
