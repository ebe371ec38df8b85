// The compiled expressions of a report. Every distinct expression text becomes one
// function ("ru3f" + number) of a private script, written in the report's script
// language and compiled on its first use; later uses call the compiled function. The
// private script's parent is the script the expression is calculated for, so the
// functions see the report's objects, variables and functions. Texts are told apart
// exactly, letter case included ('abc' and 'ABC' are two expressions).
#pragma once

#include "platform/core/Variant.h"

#include <memory>

class TStringList;
class TscScript;

class TrptExpressionCache : public TObject {
    TALO_CLASS(TrptExpressionCache, TObject)
public:
    // MainScript is the report's script, whose main-program flag is off while a
    // function of the cache runs.
    explicit TrptExpressionCache(TscScript* MainScript);
    ~TrptExpressionCache() override;

    // Forgets every compiled expression; numbering starts at 0 again.
    void Clear();
    // The value of Expr evaluated for AScript. A text that does not compile, or raises
    // while it runs, gives Null and the message in ErrorText ("clExprError", the
    // expression in quotes, the script's message).
    Variant Calc(const String& Expr, String& ErrorText, TscScript* AScript);

    const String& GetLanguage() const { return language_; }
    void SetLanguage(const String& Value) { language_ = Value; }
    // The number of expressions compiled since the last Clear.
    Integer GetCount() const;
    TscScript* GetScript() const { return script_.get(); }

private:
    // The source of function number N returning Expr in the cache's language; empty for
    // a language without a template.
    String FunctionText(Integer N, const String& Expr) const;

    std::unique_ptr<TStringList> expressions_;   // sorted, letter case counts; object: the function
    std::unique_ptr<TscScript> script_;
    TscScript* mainScript_;
    String language_ = "PascalScript";
};
