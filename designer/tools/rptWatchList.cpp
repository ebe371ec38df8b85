/*
 * Evaluates one expression or a whole list of them in a script and turns each outcome, value or
 * caught exception, into one text. GetWatchLines asks CalcWatch for each watch, which goes on to
 * EvaluateText only while a script runs, so Script and ScriptRunning must be current beforehand.
 */
#include "designer/tools/rptWatchList.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "script/Script.h"

String ScriptValueText(const Variant& Value)
{
    if (VarType(Value) == varBoolean) return Value.AsBoolean() ? "True" : "False";
    if (VarIsStr(Value)) return "'" + VarToStr(Value) + "'";
    if (VarIsNull(Value)) return "Null";
    return VarToStr(Value);
}

String EvaluateText(TscScript* Script, const String& Expression)
{
    try {
        return ScriptValueText(Script->Evaluate(Expression));
    } catch (const Exception& e) {
        return e.Message();
    }
}

TrptWatchList::TrptWatchList() : watches_(std::make_unique<TStringList>()) {}

TrptWatchList::~TrptWatchList() = default;

String TrptWatchList::CalcWatch(const String& Expression) const
{
    // Script is tested first, so a null pointer is never evaluated.
    return Script && ScriptRunning ? EvaluateText(Script, Expression) : "not accessible";
}

void TrptWatchList::GetWatchLines(TStrings* Lines) const
{
    Lines->BeginUpdate();
    Lines->Clear();
    for (Integer i = 0; i < watches_->GetCount(); ++i)
        Lines->Add(watches_->Get(i) + ": " + CalcWatch(watches_->Get(i)));
    Lines->EndUpdate();
}
