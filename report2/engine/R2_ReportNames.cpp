// How a report resolves the names of its expressions and of its script: the parser's
// value and function events, the built-in values, object properties, the display text
// of bracketed expressions, and the script program's get and set events with the
// report functions of scripts.
#include "interp/Args.h"
#include "interp/Values.h"
#include "platform/core/ComObj.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"
#include "report2/R2_utils.h"
#include "report2/engine/R2_Dictionary.h"
#include "report2/engine/R2_Parser.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_Factory.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"
#include "report2/objects/R2_progr.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps a name on the list of names being evaluated while it lives.
class EvaluatingScope {
public:
    // The list is held by reference, and the destructor removes whatever name is last, so scopes
    // must end in the reverse order of their creation. As a local object it also takes the name
    // off when the evaluation throws; a name left behind would count as met again the next time it
    // is asked for.
    EvaluatingScope(std::vector<String>& Names, const String& Name) : names_(Names) { names_.push_back(Name); }
    ~EvaluatingScope() { names_.pop_back(); }
    // A copy would pop the list a second time and remove the name of an outer evaluation.
    EvaluatingScope(const EvaluatingScope&) = delete;
    EvaluatingScope& operator=(const EvaluatingScope&) = delete;

private:
    std::vector<String>& names_;
};

// Compares without regard to case, so a name met first as "Total" and then as "TOTAL" counts as
// the same one.
bool Contains(const std::vector<String>& Names, const String& Name)
{
    return std::any_of(Names.begin(), Names.end(), [&](const String& n) { return AnsiSameText(n, Name); });
}

}  // namespace

// ---- expressions --------------------------------------------------------------------------

void TR2Report::DoGetValue(const String& Name, Variant& Value)
{
    // An empty name leaves Value as the caller set it, so callers must give it a value beforehand.
    if (Name.empty())
        return;
    // Unassigned stands for "the handler gave no answer". A handler that answers with 0 or an
    // empty text has still answered, and the report's own lookup is skipped.
    Value = Unassigned();
    if (OnGetValue)
        OnGetValue(Name, Value);
    if (!VarIsEmpty(Value))
        return;
    Value = 0;
    ResolveName(Name, Value);
}

// The first source that knows the name wins: dictionary, built-in values, process-wide variables,
// the report's own variables, object properties, and last the name read as an expression. A
// dictionary variable called _RM_PAGE would therefore hide the built-in one.
void TR2Report::ResolveName(const String& Name, Variant& Value)
{
    // Must be asked before a scope below adds the name, or each name would seem to have come back.
    const bool cameBack = Contains(evaluating_, Name);
    // A chain of names deeper than the limit is an error the run reports with the name,
    // not an empty value nobody sees the reason for.
    auto checkDepth = [&] {
        if (evaluating_.size() >= R2MaxNameDepth)
            throw ER2ParserError("The name %s is evaluated inside %d others, more than names may nest",
                                 {Name, Integer(evaluating_.size())});
    };
    if (dictionary_->IsVariable(Name)) {
        // A dictionary variable met again while it is evaluated has no value.
        if (cameBack) {
            // With A defined through B and B through A, the evaluation runs A, B, A; the second A
            // ends here with Null instead of recursing.
            Value = Null();
            return;
        }
        checkDepth();
        EvaluatingScope scope(evaluating_, Name);
        Value = dictionary_->GetValue(Name);
        return;
    }
    if (GetSystemVariable(Name, Value))
        return;
    for (TR2Variables* variables : {R2GlobalVariables(), variables_.get()}) {
        // The index is tested first because GetVariable gives Null for an unknown name, which
        // could not be told from a stored Null.
        if (variables->IndexOf(Name) >= 0) {
            Value = variables->GetVariable(Name);
            return;
        }
    }
    // The caller passes 0 in, which would look like a property that was found. GetObjectPropValue
    // reports nothing back, so a Value that is still empty is the only sign that no property
    // answered.
    Value = Unassigned();
    GetObjectPropValue(Name, Value);
    if (!VarIsEmpty(Value))
        return;
    // The name as an expression; a name that comes back during its own evaluation is its
    // own text inside a dictionary expression, else Null.
    if (cameBack) {
        Value = InDictionaryExpression ? Variant(Name) : Null();
        return;
    }
    checkDepth();
    EvaluatingScope scope(evaluating_, Name);
    // Whole expressions end here too: FormatObjectText passes a text such as "Price * 2" as the
    // name, no source above knows it, and the parser takes it apart and asks for Price through its
    // value event.
    Value = parser_->EvaluateExpression(Name);
}

void TR2Report::DoUserFunction(const String& Name, std::vector<Variant>& Params, bool& Handled, Variant& Result,
                               Integer /*HighIndex*/)
{
    // Library functions come first and overwrite Handled, whatever the caller had in it; the event
    // sees only the names they refuse.
    Handled = CallLibraryFunction(parser_.get(), Name, Result, Params);
    if (!Handled && OnUserFunction)
        OnUserFunction(Name, Params, Handled, Result);
}

// Page number, totals and start times come from the master report, while band, column and record
// come from this one. Value stays untouched when the answer is false, so callers can go on to
// their next source.
bool TR2Report::GetSystemVariable(const String& Name, Variant& Value)
{
    TR2Report* master = GetMasterReport();
    auto* band = dynamic_cast<TR2Band*>(CurBand);
    const String name = UpperCase(Name);
    // CurPageNo counts from 0, so the first page gives 1.
    if (name == "_RM_PAGE")
        Value = master->CurPageNo + 1;
    else if (name == "_RM_APPLICATIONPATH")
        Value = ExcludeTrailingPathDelimiter(plat::ApplicationDir()) + "\\";
    else if (name == "_RM_DATE")
        Value = VarFromDateTime(master->StartDate);
    else if (name == "_RM_TIME")
        Value = VarFromDateTime(master->StartTime);
    else if (name == "_RM_DATETIME")
        Value = VarFromDateTime(master->StartDateTime);
    else if (name == "_RM_LINE")
        Value = band ? band->LineNo : 0;
    else if (name == "_RM_LINETHOUGH")
        Value = band ? band->LineThroughNo : 0;
    else if (name == "_RM_COLUMN")
        Value = curPage_ ? curPage_->CrossColumn : 0;
    else if (name == "_RM_CURRENT")
        Value = curPage_ ? curPage_->CurrentRecord : 0;
    else if (name == "_RM_TOTALPAGES")
        Value = master->TotalPages;
    else
        return false;
    return true;
}

void TR2Report::GetObjectPropValue(const String& Text, Variant& Value)
{
    // A copy, because FindPropertyOwner may change the name it is given; what is left of it is
    // then the property asked of the owner.
    String name = Text;
    TR2CustomComponent* owner = nullptr;
    FindPropertyOwner(this, name, owner);
    if (owner)
        owner->GetPropValue(owner, UpperCase(name), Value);
}

void TR2Report::FormatObjectText(TR2View* View, const String& Text, Integer /*Flags*/, String& Result)
{
    String expression = Text, formatText;
    TR2FormatRecord format;
    SplitFormatSuffix(dynamic_cast<TR2ReportView*>(View), expression, formatText, format);
    // Set before the blank check, so the expression is known even when no value is calculated and
    // Result stays as it was.
    CurrentExpression = expression;
    if (AppendingBlank)
        return;
    if (View)
        View->EmptyValueIsText = true;
    // DoGetValue returns at once for an empty expression; without this reset the value of the
    // previous text would be shown again.
    CurrentValue = 0;
    DoGetValue(expression, CurrentValue);
    if (View && View->GetFlag(r2fHideZeros)) {
        try {
            if (VarIsStr(CurrentValue)) {
                // Only the exact text "0" is hidden; a text such as "0.00" stays.
                if (VarToStr(CurrentValue) == "0")
                    CurrentValue = String();
            } else if (CurrentValue == Variant(0)) {
                CurrentValue = String();
                View->EmptyValueIsText = false;
            }
        } catch (const Exception&) {
            // A value that cannot be compared with 0 is shown as it is.
        }
    }
    Result = FormatValue(CurrentValue, format, formatText);
}

// ---- scripts --------------------------------------------------------------------------------

void TR2Report::DoScriptGetValue(TObject* Sender, const String& Identifier, Variant& Value,
                                 TPasInterpreterArgs& Args, bool& Done)
{
    Value = Unassigned();
    if (OnGetValue) {
        OnGetValue(Identifier, Value);
        if (!VarIsEmpty(Value)) {
            Done = true;
            return;
        }
    }
    // With an object the identifier is a member of it, and the first matching cast decides alone:
    // a view that lacks the property is not searched as a component afterwards. Without an object
    // the identifier is looked up as a free name.
    if (Args.Obj) {
        if (auto* view = dynamic_cast<TR2View*>(Args.Obj)) {
            Done = view->GetPropValue(view, UpperCase(Identifier), Value);
        } else if (auto* report = dynamic_cast<TR2Report*>(Args.Obj)) {
            Done = report->ScriptReportFunction(Identifier, Value, Args);
        } else if (auto* component = dynamic_cast<TComponent*>(Args.Obj)) {
            if (TComponent* sub = FindComponentByPath(component, Identifier)) {
                Value = ObjectToVariant(sub);
                Done = true;
            }
        }
    } else {
        Done = ScriptNameValue(Identifier, Value, Args);
    }
    if (!Done && OnScriptGetValue)
        OnScriptGetValue(Sender, Identifier, Value, Args, Done);
}

bool TR2Report::ScriptNameValue(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args)
{
    if (TR2View* view = FindObject(Identifier)) {
        Value = ObjectToVariant(view);
        return true;
    }
    if (TR2CustomPage* page = pages_->FindPage(Identifier)) {
        Value = ObjectToVariant(page);
        return true;
    }
    if (SameText(Identifier, "Self") || SameText(Identifier, "CurReport")) {
        Value = ObjectToVariant(this);
        return true;
    }
    if (GetSystemVariable(Identifier, Value))
        return true;
    for (TR2Variables* variables : {dictionary_->GetVariables(), R2GlobalVariables()}) {
        const Integer index = variables->IndexOf(Identifier);
        if (index >= 0) {
            // Gives the stored value as it stands, whereas GetFieldValue below goes through the
            // dictionary's GetValue.
            Value = variables->ValueAt(index);
            return true;
        }
    }
    if (SameText(Identifier, "GetFieldValue")) {
        const String name = Args.Count > 0 ? VarToStr(Args.Values[0]) : String();
        Value = dictionary_->IsVariable(name) ? dictionary_->GetValue(name) : Null();
        // A blank row keeps the kind of the value: 'Oslo' becomes an empty text, True becomes
        // False, and anything else, such as 12.5 or Null, becomes 0.
        if (AppendingBlank)
            Value = VarIsStr(Value) ? Variant(String()) : VarType(Value) == varBoolean ? Variant(false) : Variant(0);
        return true;
    }
    // Only the arguments really passed are copied, so a function that changes its parameters does
    // not change the script's.
    std::vector<Variant> params(Args.Values.begin(), Args.Values.begin() + Args.Count);
    bool handled = false;
    Variant result;
    DoUserFunction(Identifier, params, handled, result, PasMaxItems - 1);
    if (handled) {
        Value = result;
        return true;
    }
    // Comes after the user functions, so a library function named like one of these replaces it.
    if (ScriptReportFunction(Identifier, Value, Args))
        return true;
    for (Integer i = 0; Screen && i < Screen->GetCustomFormCount(); ++i) {
        TCustomForm* form = Screen->GetCustomForms(i);
        if (AnsiSameText(form->GetName(), Identifier)) {
            Value = ObjectToVariant(form);
            return true;
        }
    }
    for (Integer i = 0; Screen && i < Screen->GetDataModuleCount(); ++i) {
        TDataModule* module = Screen->GetDataModules(i);
        if (AnsiSameText(module->GetName(), Identifier)) {
            Value = ObjectToVariant(module);
            return true;
        }
    }
    return false;
}

bool TR2Report::ScriptReportFunction(const String& Name, Variant& Value, TPasInterpreterArgs& Args)
{
    // A missing argument becomes Unassigned, so names that take none can share this path.
    const Variant a1 = Args.Count > 0 ? Args.Values[0] : Unassigned();
    const String name = UpperCase(Name);
    TR2CustomPage* page = curPage_;
    const auto pixels = [](Integer Units) { return Integer(ToUnits(Units, r2uPixels)); };
    if (name == "INT") {
        // Cuts toward zero and stays a floating value: -2.7 gives -2, and FRAC gives -0.7.
        Value = std::trunc(a1.AsDouble());
    } else if (name == "FRAC") {
        const Double x = a1.AsDouble();
        Value = x - std::trunc(x);
    } else if (name == "ROUND") {
        Value = a1.AsInteger();
    } else if (name == "STR") {
        // An automation object is asked for its AsString; any other value gives its own text
        // (a late-bound call on a number or a text would only raise).
        if (VarToDispatch(a1))
            Value = plat::DispatchInvoke(a1, "AsString", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, true);
        else
            Value = VarToStr(a1);
    } else if (name == "STOPREPORT") {
        Terminated = true;
    } else if (name == "NEWPAGE") {
        // On a page of another kind nothing happens, yet the name still counts as handled.
        if (auto* reportPage = dynamic_cast<TR2ReportPage*>(page))
            reportPage->NewPage();
    } else if (name == "SHOWBAND") {
        if (auto* reportPage = dynamic_cast<TR2ReportPage*>(page))
            reportPage->ShowBandByName(VarToStr(a1));
    } else if (name == "CURY") {
        Value = page ? pixels(page->CurY) : 0;
    } else if (name == "FREESPACE") {
        Value = page ? pixels(page->CurBottomY - page->CurY) : 0;
    } else if (name == "FINALPASS") {
        Value = GetMasterReport()->FinalPass;
    } else if (name == "PAGEHEIGHT") {
        Value = page ? pixels(page->CurBottomY) : 0;
    } else if (name == "PAGEWIDTH") {
        auto* reportPage = dynamic_cast<TR2ReportPage*>(page);
        Value = reportPage ? reportPage->PrintableWidthPixels() : 0;
    } else {
        return false;
    }
    return true;
}

void TR2Report::DoScriptSetValue(TObject* Sender, const String& Identifier, const Variant& Value,
                                 TPasInterpreterArgs& Args, bool& Done)
{
    if (Args.Obj) {
        // Only this report's own members are set here; assignments to other objects go straight to
        // the event.
        if (Args.Obj == this)
            Done = ScriptSetReportValue(Identifier, Value);
        if (!Done && OnScriptSetValue)
            OnScriptSetValue(Sender, Identifier, Value, Args, Done);
        return;
    }
    TR2Variables* variables = dictionary_->GetVariables();
    const Integer index = variables->IndexOf(Identifier);
    if (index >= 0) {
        // Stored as a plain value: a text such as "[Price]" assigned by a script stays that text,
        // where SetVariable would mark it as an expression.
        variables->SetStoredValue(index, Value);
        Done = true;
        return;
    }
    Done = ScriptSetReportValue(Identifier, Value);
    if (!Done && OnScriptSetValue)
        OnScriptSetValue(Sender, Identifier, Value, Args, Done);
}

bool TR2Report::ScriptSetReportValue(const String& Name, const Variant& Value)
{
    const String name = UpperCase(Name);
    if (name == "MODALRESULT") {
        // Without a dialog page and its form the assignment is dropped, but it still counts as
        // done.
        if (auto* dialog = dynamic_cast<TR2DialogPage*>(curPage_); dialog && dialog->Form)
            dialog->Form->SetModalResult(Value.AsInteger());
    } else if (name == "PROGRESS") {
        if (progressForm_)
            progressForm_->Label2->SetCaption(VarToStr(Value));
        // Lets waiting window messages run so the new caption can be painted during the script;
        // other event handlers may therefore run in the middle of this assignment.
        Application->ProcessMessages();
    } else if (name == "CURY") {
        // Converts pixels back to the page's units, the reverse of what reading CURY does.
        if (curPage_)
            curPage_->CurY = FromUnits(Value.AsDouble(), r2uPixels);
    } else {
        return false;
    }
    return true;
}
