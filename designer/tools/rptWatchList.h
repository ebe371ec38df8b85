// The values the designer's evaluate and watch windows show: expressions evaluated in the
// report's script while it is stopped at a line, as texts, and the list of watch
// expressions with the state of the script they are evaluated in.
#pragma once

#include "platform/core/Types.h"

#include <memory>

class TStringList;
class TStrings;
class TscScript;
class Variant;

// The text of a value: "True" or "False" for a Boolean, a string between single quotes,
// "Null" for Null, else the value as text.
String ScriptValueText(const Variant& Value);
// The value text of the expression evaluated in the script; an expression that does not
// compile gives its error message as a string, one that fails while it runs the message
// of the failure.
String EvaluateText(TscScript* Script, const String& Expression);

class TrptWatchList {
public:
    TrptWatchList();
    ~TrptWatchList();
    TrptWatchList(const TrptWatchList&) = delete;
    TrptWatchList& operator=(const TrptWatchList&) = delete;

    // The expressions in the order entered, one per line.
    TStringList* GetWatches() const { return watches_.get(); }
    // The value text while Script is set and runs, else "not accessible".
    String CalcWatch(const String& Expression) const;
    // Fills Lines with expression + ": " + its value for every watch.
    void GetWatchLines(TStrings* Lines) const;

    TscScript* Script = nullptr;
    bool ScriptRunning = false;

private:
    std::unique_ptr<TStringList> watches_;
};
