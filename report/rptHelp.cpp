/*
 * Finds the help page that belongs to a window's class and lets F1 open it. rptOpenHelpOnF1 puts a
 * handler in front of the form's window procedure, which passes the form to ShowHelp. ShowHelp
 * looks up the class name in the fixed topic table, appends the page to the help file's path and
 * hands the result to CallHtmlHelp.
 */
#include "report/rptHelp.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
// WinApi.h first: the control headers use its window types.
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HtmlHelp.h"
#include "report/rptResources.h"

namespace {

// FormClass has to match the window's ClassName, apart from letter case. A renamed class, or one
// derived from a listed class, needs a row of its own.
constexpr THelpTopic kHelpTopics[] = {
    {"TrptDesignerForm", "Designer.htm"},
    {"TrptOptionsEditor", "Designer_options.htm"},
    {"TrptReportEditorForm", "Report_options.htm"},
    {"TrptPageEditorForm", "Page_options.htm"},
    {"TrptCrossEditorForm", "Cross_tab_reports.htm"},
    {"TrptChartEditorForm", "Diagrams.htm"},
    {"TrptSyntaxMemo", "Script.htm"},
    {"TrptDialogPage", "Dialogue_forms.htm"},
    {"TrptDialogComponent", "Data_access_components.htm"},
    {"TrptVarEditorForm", "Variables.htm"},
    {"TrptHighlightEditorForm", "Conditional_highlighting.htm"},
    {"TrptSysMemoEditorForm", "Inserting_aggregate_function.htm"},
    {"TrptFormatEditorForm", "Values_formatting.htm"},
    {"TrptGroupEditorForm", "Report_with_groups.htm"},
    {"TrptPictureEditorForm", "Picture_object.htm"},
    {"TrptMemoEditorForm", "Text_object.htm"},
    {"TrptSQLEditorForm", "TrptADOQuery.htm"},
};

// GetKeyState is negative while the key is held down.
bool ModifierDown() { return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0; }

} // namespace

std::span<const THelpTopic> rptHelpTopics() { return kHelpTopics; }

void CallHtmlHelp(HWND, const String& FileAndTopic) { plat::HtmlHelp(FileAndTopic, HH_DISPLAY_TOC, 0); }

void TrptResources::ShowHelp(TComponent* Sender)
{
    // Stays empty for a null Sender or a class without a row, which opens the help file alone; the
    // first row gives "::/Designer.htm".
    String topic;
    if (Sender)
        for (const THelpTopic& row : kHelpTopics)
            if (SameText(row.FormClass, Sender->ClassName())) topic = String("::/") + row.Page;
    CallHtmlHelp(Application->GetHandle(), plat::ApplicationDir() + helpFileName_ + topic);
}

void rptOpenHelpOnF1(TCustomForm* Form)
{
    // Every key pressed in a form's control goes up its parents as CM_CHILDKEY before the
    // control or the form's key handlers see it.
    TWndMethod inherited = Form->WindowProc;
    // The previous procedure is captured by value before it is replaced, so other messages still
    // reach it.
    Form->WindowProc = [Form, inherited](TMessage& Message) {
        if (Message.Msg == CM_CHILDKEY && Message.WParam == VK_F1 && !ModifierDown()) {
            GetResources()->ShowHelp(Form);
            // Marks the key as handled; returning here keeps it from the previous procedure.
            Message.Result = 1;
            return;
        }
        inherited(Message);
    };
}
