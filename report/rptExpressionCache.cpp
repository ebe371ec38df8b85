/*
 * Turns expression texts into functions of a private script, so a text that compiles is compiled
 * once and merely called afterwards. Calc looks the text up in expressions_; on a miss it lets
 * FunctionText wrap it, compiles the result in script_ and stores the function as the object of
 * the new entry. The list holds bare pointers to functions living in script_, so the two are
 * filled and cleared together. The number of stored texts also names the next function.
 */
#include "report/rptExpressionCache.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "report/rptResources.h"
#include "script/Script.h"

namespace {

// The message of an expression that does not compile or fails while it runs.
String ErrorOf(const String& expr, const String& message)
{
    return GetResources()->Get("clExprError") + " '" + expr + "': " + message;
}

} // namespace

TrptExpressionCache::TrptExpressionCache(TscScript* MainScript)
    : expressions_(std::make_unique<TStringList>())
    , script_(std::make_unique<TscScript>(nullptr))
    , mainScript_(MainScript)
{
    // Sorting lets Find locate a text, and it makes an entry's index follow the text order, not
    // the function number.
    expressions_->SetCaseSensitive(true);
    expressions_->SetSorted(true);
    script_->ExtendedIdentChars = true;
}

TrptExpressionCache::~TrptExpressionCache() = default;

void TrptExpressionCache::Clear()
{
    expressions_->Clear();
    script_->Clear();
}

Integer TrptExpressionCache::GetCount() const
{
    return expressions_->Count();
}

String TrptExpressionCache::FunctionText(Integer N, const String& Expr) const
{
    const String name = "ru3f" + IntToStr(N);
    // N = 0 and the expression 1 + 2 give a function ru3f0 with Result := 1 + 2, followed by an
    // empty main block.
    if (SameText(language_, "PascalScript"))
        return "function " + name + ": Variant; begin Result := " + Expr + " end; begin end.";
    if (SameText(language_, "C++Script"))
        return "Variant " + name + "() { return " + Expr + "; } {}";
    if (SameText(language_, "BasicScript"))
        return "function " + name + "\r\nreturn " + Expr + "\r\nend function";
    if (SameText(language_, "JScript"))
        return "function " + name + "() { return " + Expr + "; }";
    return String();
}

Variant TrptExpressionCache::Calc(const String& Expr, String& ErrorText, TscScript* AScript)
{
    ErrorText.clear();
    // Set on every call, before the lookup, since a function compiled for one script may now run
    // for another.
    script_->ParentScript = AScript;

    Integer index = 0;
    TscCustomVariable* function = nullptr;
    if (expressions_->Find(Expr, index)) {
        function = static_cast<TscCustomVariable*>(expressions_->GetObject(index));
    } else {
        const Integer n = expressions_->Count();
        const String name = "ru3f" + IntToStr(n);
        script_->SyntaxType = language_;
        const String text = FunctionText(n, Expr);
        if (!text.empty())
            script_->GetLines()->SetText(text);
        bool compiled = false;
        String message;
        try {
            compiled = script_->Compile();
            message = script_->ErrorText;
        } catch (const Exception& e) {
            // A language the engine does not know fails like a text that does not compile.
            message = e.Message();
        }
        function = script_->FindLocal(name);
        if (!compiled || !function) {
            // A failed text is not counted, so the next one gets the same name; a leftover
            // function could then be found in its place.
            if (function) {
                script_->RemoveItem(function);
                delete function;
            }
            ErrorText = ErrorOf(Expr, message);
            return Null();
        }
        expressions_->AddObject(Expr, function);
    }

    // The function runs on its own: the report's script is no main program meanwhile,
    // so the procedures it calls do not take the place of a running one.
    const bool wasMain = mainScript_ && mainScript_->IsMainProgram;
    if (mainScript_)
        mainScript_->IsMainProgram = false;
    Variant value;
    try {
        value = function->ReadValue();
    } catch (const Exception& e) {
        ErrorText = ErrorOf(Expr, e.Message());
        value = Null();
    } catch (...) {
        // An exception of another type passes on to the caller, but the flag is put back first.
        if (mainScript_)
            mainScript_->IsMainProgram = wasMain;
        throw;
    }
    if (mainScript_)
        mainScript_->IsMainProgram = wasMain;
    return value;
}
