// A program to run script texts in, with a few native names registered in the global
// adapter for the duration of a test: exception classes (with Create and Message as the
// runtime unit offers them), a sample component class, routines that log, double a
// by-reference argument and raise, and a bridge for TNotifyEvent handlers.
#pragma once

#include "Samples.h"
#include "interp/Program.h"
#include "interp/ScriptExceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Bridges TNotifyEvent and a key event with a by-reference key; no bridge serves the
// rate event.
using TTestKeyEvent = TEvent<void(TObject* Sender, Integer& Key)>;
using TTestRateEvent = TEvent<void(TObject* Sender, Double Rate)>;

class TTestEventBridge : public TPasInterpreterEvent {
    TALO_CLASS(TTestEventBridge, TPasInterpreterEvent)
public:
    TTestEventBridge() { ++Live; }
    ~TTestEventBridge() override { --Live; }
    static inline Integer Live = 0;   // bridges in existence
    void NotifyEvent(TObject* Sender)
    {
        Variant result;
        CallFunction(nullptr, {ObjectToVariant(Sender)}, result);
    }
    void KeyEvent(TObject* Sender, Integer& Key)
    {
        Variant result;
        CallFunction(nullptr, {ObjectToVariant(Sender), Key}, result);
        Key = Args().Values[1].AsInteger();
    }
};

// A component with a key event, besides the samples' OnChange.
class TKeySample : public TSampleBase {
    TALO_CLASS(TKeySample, TSampleBase)
public:
    using TSampleBase::TSampleBase;
    TTestKeyEvent OnKey;
    TTestRateEvent OnRate;
    // Fires OnKey with Key and answers what the handlers made of it.
    Integer PressKey(Integer Key)
    {
        if (OnKey)
            OnKey(this, Key);
        return Key;
    }
};

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs Text in the program and answers its ResultValue.
    Variant Run(const String& Text);
    // The code of the interpreter error running Text raises; 0 when there is none.
    Integer RunError(const String& Text);
    // The interpreter error running Text raises (code -1 when there is none).
    EPasInterpreterError ErrorOf(const String& Text);

    TPasInterpreterProgram program_;
    // What the script's Log calls wrote, in order.
    static std::vector<String> logged_;
    // A component the script reaches as Sample (owns the ones scripts create).
    std::unique_ptr<TKeySample> sample_;
};
