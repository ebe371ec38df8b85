// The report's side of its script: preparing the script for a run, the value of names
// and expressions (Calc, DoGetValue), the functions the report gives its script (Get,
// Set, IIF and the aggregates), the variables Value and Self, and the script procedures
// named by the events of report objects.
#include "report/rptPictureView.h"
#include "report/rptReport.h"

#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/ui/Controls.h"
#include "report/rptEngine.h"
#include "report/rptExpressionCache.h"
#include "report/rptOptions.h"
#include "report/rptResources.h"
#include "report/rptVariables.h"
#include "report/rptView.h"
#include "script/Script.h"

namespace {

// The value of a Null field of that kind under ConvertNulls.
Variant NullOfFieldType(TrptFieldType type)
{
    switch (type) {
    case fftNumeric:
        return Variant(0);
    case fftString:
        return Variant(String());
    case fftBoolean:
        return Variant(false);
    }
    // Other kinds of field have no neutral value here and stay Null even under ConvertNulls.
    return Null();
}

// Compares exactly, so the caller passes the name trimmed and in upper case.
bool IsAggregateName(const String& name)
{
    for (const char* aggregate : {"SUM", "MIN", "MAX", "AVG", "COUNT"})
        if (name == aggregate)
            return true;
    return false;
}

// Argument i of a macro call as source text (a missing one: empty).
String MacroArgument(const Variant& params, Integer i)
{
    // A call without arguments may bring no array at all; both cases read as an empty text, which
    // ScriptMacro takes as 0 for band and flags.
    if (!VarIsArray(params) || i > VarArrayHighBound(params, 1))
        return String();
    return VarToStr(params[i]);
}

} // namespace

// The script whose procedure is active, or else the main one. ScriptMacro calculates its argument
// texts in it, so that they are read in the scope they were written in.
TscScript* TrptReport::RunningScript() const
{
    return script_->ActiveProcScript ? script_->ActiveProcScript : script_.get();
}

// Engine and preview pages point at each other without owning. Both setters renew both links, so
// the two can be set in either order, and setting one to null clears the other's pointer to it.
void TrptReport::SetEngine(std::unique_ptr<TrptCustomEngine> Value)
{
    engine_ = std::move(Value);
    if (engine_)
        engine_->PreviewPages = previewPages_.get();
    if (previewPages_)
        previewPages_->Engine = engine_.get();
}

void TrptReport::SetPreviewPages(std::unique_ptr<TrptCustomPreviewPages> Value)
{
    previewPages_ = std::move(Value);
    // The new pages learn of the engine before the engine is pointed at them; either side may be
    // absent.
    if (previewPages_)
        previewPages_->Engine = engine_.get();
    if (engine_)
        engine_->PreviewPages = previewPages_.get();
}

// ---------------------------------------------------------------------------------------
// Preparing the script

void TrptReport::AddFunction(const String& Declaration, const String& Category, const String& Description)
{
    // The host's functions belong to the script, not to a run: PrepareScript keeps them.
    const TscOwnerTag tag = script_->AddedByTag;
    // PrepareScript removes the items tagged with the report, so an untagged function outlives it.
    script_->AddedByTag = nullptr;
    try {
        script_->AddMethod(Declaration, TscCallHandler(this, &TrptReport::ScriptUserFunction), Category, Description);
    } catch (...) {
        // The caller's tag is put back on failure too; otherwise items added later in a
        // PrepareScript run would lose their owner.
        script_->AddedByTag = tag;
        throw;
    }
    script_->AddedByTag = tag;
}

// One handler serves all functions added by AddFunction and tells them apart by MethodName;
// without a handler they return Null.
Variant TrptReport::ScriptUserFunction(TObject*, TClass, const String& MethodName, Variant& Params)
{
    return OnUserFunction ? OnUserFunction(MethodName, Params) : Null();
}

// Rebuilds what the report contributed to the script and compiles it. The order matters: old items
// go first, then objects, variables and functions are registered, and only then is the text
// compiled, since it may use any of them. A script that fails to compile yields false and an entry
// in the error log, not an exception.
bool TrptReport::PrepareScript()
{
    // Expressions cached for an earlier run must not be reused, as the names are registered anew
    // and the language may have changed.
    expressionCache_->Clear();
    expressionCache_->SetLanguage(scriptLanguage_);
    if (engine_)
        engine_->GetNotifyList()->Clear();
    script_->ClearItems(this);
    // These point at items registered by the previous run, which ClearItems has just removed.
    // While they are null, SetValueVariable and SetSelfVariable do nothing.
    valueVariable_ = nullptr;
    selfVariable_ = nullptr;

    struct Registering {
        TscScript* script;
        // Takes the tag off on every way out, including an exception from BeforeStart or a
        // registration, so that later additions are not taken for the report's.
        ~Registering() { script->AddedByTag = nullptr; }
    } registering{script_.get()};
    script_->AddedByTag = this;
    script_->IsMainProgram = true;

    TList* all = GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i) {
        auto* obj = static_cast<TrptComponent*>(all->Get(i));
        obj->Designing = false;
        obj->BeforeStart();
        // Every picture goes into the new run's picture cache again.
        if (obj->InheritsFrom(TrptPictureView::StaticClass()))
            static_cast<TrptPictureView*>(obj)->PictureChanged = true;
        // An object without a name could not be addressed from the script.
        if (!obj->GetName().empty())
            script_->AddObject(obj->GetName(), obj);
    }
    script_->AddObject("Report", this);
    script_->AddObject("Engine", engine_.get());
    script_->AddObject("Outline", previewPages_ ? previewPages_->GetOutline() : nullptr);
    // Placeholders for the compiler; SetValueVariable and SetSelfVariable fill them during the
    // run.
    script_->AddVariable("Value", "Variant", Null());
    script_->AddVariable("Self", "TrptView", Null());

    script_->AddMethod("function Get(Name: String): Variant", TscCallHandler(this, &TrptReport::ScriptGet));
    script_->AddMethod("procedure Set(Name: String; Value: Variant)", TscCallHandler(this, &TrptReport::ScriptSet));
    const TscCallHandler macro(this, &TrptReport::ScriptMacro);
    // The arguments of a macrofunction reach ScriptMacro as source text, which lets it decide what
    // to calculate and when.
    script_->AddMethod("macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant", macro);
    for (const char* name : {"SUM", "AVG", "MIN", "MAX"})
        script_->AddMethod(String("macrofunction ") + name +
                               "(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
                           macro);
    // COUNT has no Expr, so its Band and Flags stand one place earlier than in the other
    // aggregates.
    script_->AddMethod("macrofunction COUNT(Band: Variant = 0; Flags: Integer = 0): Variant", macro);
    if (rptLegacyEvents && rptLegacyEvents->OnPrepareScript)
        rptLegacyEvents->OnPrepareScript(this);

    valueVariable_ = script_->Find("Value");
    selfVariable_ = script_->Find("Self");

    script_->SetLines(scriptText_.get());
    script_->SyntaxType = scriptLanguage_;
    bool compiled = false;
    String message;
    try {
        compiled = script_->Compile();
        message = script_->ErrorText;
    } catch (const Exception& e) {
        // A language the engine does not know is reported like a compile error.
        message = e.Message();
    }
    if (!compiled)
        errorLog_->Add(Format(GetResources()->Get("clScrError"), {script_->ErrorPosition, message}));
    return compiled;
}

// ---------------------------------------------------------------------------------------
// Values

Variant TrptReport::SystemVariable(Integer Index) const
{
    // Index is a position in sysVariables_, so the cases must follow the order of that list.
    // Without an engine or pages the values taken from them are Null.
    TrptCustomEngine* engine = engine_.get();
    TrptCustomPreviewPages* pages = previewPages_.get();
    switch (Index) {
    case 0:
        return engine ? VarFromDateTime(engine->StartDate) : Null();
    case 1:
        return engine ? VarFromDateTime(engine->StartTime) : Null();
    case 2:
        return pages ? Variant(pages->LogicalPageNumber()) : Null();
    case 3:
        // CurrentPage counts from 0: the first page gives 1.
        return pages ? Variant(pages->CurrentPage + 1) : Null();
    case 4:
        return pages ? Variant(pages->LogicalPageTotal()) : Null();
    case 5:
        return engine ? Variant(engine->TotalPages) : Null();
    case 6:
        return engine ? Variant(engine->LineNumber) : Null();
    case 7:
        return engine ? Variant(engine->LineThroughNumber) : Null();
    default:
        return rptGlobalVariables ? rptGlobalVariables->GetVariables("CopyName0") : Null();
    }
}

// Looks a name up in a fixed order, the first source that knows it winning: legacy handler, data
// set field, system variable, OnGetValue, report variable, global variable, script item. A new
// source placed earlier would hide equal names in those after it. On false, Value is Null.
bool TrptReport::DoGetValue(const String& Name, Variant& Value)
{
    Value = Null();

    if (rptLegacyEvents && rptLegacyEvents->OnGetValue) {
        Variant given;
        rptLegacyEvents->OnGetValue(Name, given);
        // Empty means the handler did not answer. A Null it sets is an answer and ends the search.
        if (!VarIsEmpty(given)) {
            Value = given;
            return true;
        }
    }

    TrptDataSet* dataSet = nullptr;
    String field;
    GetDataSetAndField(Name, dataSet, field);
    if (dataSet) {
        Value = dataSet->GetValue(field);
        // The field's kind decides the substitute: a Null number becomes 0, a Null string an empty
        // text. The name counts as found even if the value stays Null.
        if (VarIsNull(Value) && engineOptions_->GetConvertNulls())
            Value = NullOfFieldType(dataSet->GetFieldType(field));
        return true;
    }

    const Integer system = sysVariables_->IndexOf(Name);
    if (system >= 0) {
        Value = SystemVariable(system);
        return true;
    }

    if (OnGetValue) {
        Variant given;
        OnGetValue(Name, given);
        if (!VarIsEmpty(given)) {
            Value = given;
            return true;
        }
    }

    const Integer variable = variables_->IndexOf(Name);
    if (variable >= 0) {
        TrptVariable* item = variables_->GetItem(variable);
        const Variant& stored = item->GetValue();
        if (!item->HoldsExpression()) {
            Value = stored;
            return true;
        }
        // An expression that reaches its own variable again would never end.
        if (calculating_->IndexOf(item->GetName()) >= 0)
            throw Exception(Format(GetResources()->Get("clVarSelfRef"), {item->GetName()}));
        calculating_->Add(item->GetName());
        try {
            Value = Calc(VarToStr(stored));
        } catch (...) {
            // The name must go on failure as well, or the next use of the variable would be
            // reported as a reference to itself.
            calculating_->Delete(calculating_->IndexOf(item->GetName()));
            throw;
        }
        calculating_->Delete(calculating_->IndexOf(item->GetName()));
        return true;
    }

    if (rptGlobalVariables && rptGlobalVariables->IndexOf(Name) >= 0) {
        Value = rptGlobalVariables->GetVariables(Name);
        return true;
    }

    // With this handler set, script items are not consulted; false lets ScriptGet turn to the
    // handler instead.
    if (rptLegacyEvents && rptLegacyEvents->OnGetScriptValue)
        return false;
    if (TscCustomVariable* item = script_->Find(Name)) {
        Value = item->ReadValue();
        return true;
    }
    return false;
}

// Without AScript the expression is calculated in the main script. Failures are logged as well as
// thrown.
Variant TrptReport::Calc(const String& Expr, TscScript* AScript)
{
    return Calculate(Expr, AScript, false);
}

Variant TrptReport::CalcFromScript(const String& Expr)
{
    return Calculate(Expr, nullptr, true);
}

// Common part of Calc and CalcFromScript, which differ in how a failure is reported.
Variant TrptReport::Calculate(const String& Expr, TscScript* AScript, bool FromScript)
{
    Variant value;
    // The whole text is tried as a plain name first, so a variable or field is read without
    // compiling an expression.
    if (DoGetValue(Expr, value))
        return value;
    String error;
    value = expressionCache_->Calc(Expr, error, AScript ? AScript : script_.get());
    if (error.empty())
        return value;
    // An error raised for a calling script is not logged here, nor given the object's name.
    if (FromScript)
        throw Exception("Error in Calc expression: " + error);
    // Names the object being worked on, so that the log entry shows where the expression belongs.
    if (!CurrentObjectName.empty())
        error = CurrentObjectName + ": " + error;
    errorLog_->Add(error);
    throw Exception(error);
}

// ---------------------------------------------------------------------------------------
// The functions of the script

Variant TrptReport::ScriptGet(TObject*, TClass, const String&, Variant& Params)
{
    const String name = MacroArgument(Params, 0);
    Variant value;
    if (DoGetValue(name, value))
        return value;
    const size_t bracket = name.find('(');
    // Covers an aggregate passed to Get as text: for "Sum(Qty)" the part before the bracket
    // becomes "SUM", and Calc evaluates the whole call.
    if (bracket != String::npos && IsAggregateName(UpperCase(Trim(name.substr(0, bracket)))))
        return Calc(name);
    // The handler's result is final; if it leaves the Null, no error is logged.
    if (rptLegacyEvents && rptLegacyEvents->OnGetScriptValue) {
        Variant result = Null();
        rptLegacyEvents->OnGetScriptValue(Params, result);
        return result;
    }
    // An unknown name is only logged, and the script goes on with Null.
    errorLog_->Add(GetResources()->Get("clUnknownVar") + " " + name);
    return Null();
}

Variant TrptReport::ScriptSet(TObject*, TClass, const String&, Variant& Params)
{
    // DoGetValue asks several sources before variables_, so a field or system variable of the same
    // name still hides the value set here.
    variables_->SetVariables(MacroArgument(Params, 0), Params[1]);
    return Null();
}

Variant TrptReport::ScriptMacro(TObject*, TClass, const String& MethodName, Variant& Params)
{
    TscScript* running = RunningScript();
    if (MethodName == "IIF") {
        // Only the branch chosen is calculated.
        const Variant condition = Calc(MacroArgument(Params, 0), running);
        // The index picks the source text: 1 for a true condition, 2 otherwise. The other text is
        // never evaluated, so an error in it has no effect.
        return Calc(MacroArgument(Params, VarSameValue(condition, Variant(true)) ? 1 : 2), running);
    }
    auto number = [&](const String& text) -> Integer {
        const String trimmed = Trim(text);
        // A blank argument counts as 0, matching the defaults in the declarations.
        return trimmed.empty() ? 0 : Calc(trimmed, running).AsInteger();
    };
    const bool count = MethodName == "COUNT";
    const String expression = count ? String() : MacroArgument(Params, 0);
    // SUM(Qty, 0, 1) gives the expression "Qty", band 0 and flags 1; COUNT(0, 1) gives an empty
    // expression with the same band and flags. The expression goes to the engine as text,
    // uncalculated.
    const Integer band = number(MacroArgument(Params, count ? 0 : 1));
    const Integer flags = number(MacroArgument(Params, count ? 1 : 2));
    // Outside a run no aggregate collects anything.
    return engine_ ? engine_->CalcAggregate(MethodName, expression, band, flags) : Null();
}

// ---------------------------------------------------------------------------------------
// Script variables and events

void TrptReport::SetValueVariable(const Variant& Value)
{
    // Null until PrepareScript has registered the variable.
    if (valueVariable_)
        valueVariable_->WriteValue(Value);
}

void TrptReport::SetSelfVariable(TrptView* View)
{
    if (selfVariable_)
        selfVariable_->WriteValue(VarFromObject(View));
}

void TrptReport::DoNotifyEvent(TObject* Obj, const String& ProcName, bool RunAlways)
{
    // Outside a run events are ignored unless the caller asks for them with RunAlways.
    if (ProcName.empty() || !(RunAlways || (engine_ && engine_->Running)))
        return;
    // A name that is unknown, or belongs to something other than a procedure, gives null here and
    // the event is skipped without an error.
    auto* procedure = dynamic_cast<TscProcVariable*>(script_->FindLocal(ProcName));
    if (!procedure)
        return;
    // A procedure declared without the Sender parameter runs all the same.
    script_->CallFunction(ProcName, procedure->ParamCount() > 0 ? VarArrayOf({VarFromObject(Obj)}) : Null());
}

// Params is passed on by reference, so the caller can read back what the procedure changed, as
// DoPreviewClick does.
void TrptReport::DoParamEvent(const String& ProcName, Variant& Params, bool RunAlways)
{
    if (ProcName.empty() || !(RunAlways || (engine_ && engine_->Running)))
        return;
    script_->CallFunctionVar(ProcName, Params);
}

// The host's handler runs before the script's procedure, so the script sees the object as the host
// left it. The script part is subject to DoNotifyEvent's test for a run.
void TrptReport::DoBeforePrint(TrptReportComponent* Obj)
{
    if (OnBeforePrint)
        OnBeforePrint(Obj);
    DoNotifyEvent(Obj, Obj->OnBeforePrint);
}

void TrptReport::DoAfterPrint(TrptReportComponent* Obj)
{
    if (OnAfterPrint)
        OnAfterPrint(Obj);
    DoNotifyEvent(Obj, Obj->OnAfterPrint);
}

void TrptReport::DoPreviewClick(TrptView* View, TMouseButton Button, Set<TShiftStateItem> Shift, bool& Modified,
                                bool DblClick)
{
    // The order is what the script's procedure receives, and Modified must stay at index 3, where
    // it is read back.
    Variant params = VarArrayOf({VarFromObject(View), Variant(Byte(Button)), Variant(Byte(Shift.Mask())),
                                 Variant(Modified)});
    // RunAlways is true because the preview can be clicked when no run is going on.
    DoParamEvent(DblClick ? View->OnPreviewDblClick : View->OnPreviewClick, params, true);
    Modified = params[3].AsBoolean();
    TrptClickObjectEvent& event = DblClick ? OnDblClickObject : OnClickObject;
    // Comes after the script, so the host's handler is given the Modified the script decided on.
    if (event)
        event(View, Button, Shift, Modified);
}
