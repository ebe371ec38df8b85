// A script prepared as the fixtures use it (one compiled text per harness): the built-in functions, and Print(V), which
// appends the text of V (Null gives '') to Output.
#pragma once

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "script/Script.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace scripttest {

// A stand-in for a class record: a name for a host class, with members found by name.
class ClassRecord : public TscCustomVariable {
public:
    explicit ClassRecord(TClass cls) : TscCustomVariable(cls->Name, cls->Name, scClass), cls_(cls) {}
    TClass ScriptClass() const override { return cls_; }
    TscCustomVariable* FindMember(const String& name) const override
    {
        for (const auto& m : members_)
            if (SameText(m->ItemName, name))
                return m.get();
        return nullptr;
    }
    void AddMember(TscCustomVariable* member) { members_.emplace_back(member); }

private:
    TClass cls_;
    std::vector<std::unique_ptr<TscCustomVariable>> members_;
};

class Harness {
public:
    explicit Harness(const String& language = "PascalScript")
    {
        Script.SyntaxType = language;
        Script.AddRTTI();
        Script.AddMethod("procedure Print(V: Variant)",
                         [this](TObject*, TClass, const String&, Variant& params) {
                             Output.push_back(VarToStr(params.GetElement({0})));
                             return Null();
                         });
    }

    // Compiles the text (lines separated by LF); the error as "position text" on failure.
    bool Compile(const String& text)
    {
        Script.GetLines()->SetText(text);
        return Script.Compile();
    }
    String Error() const { return Script.ErrorPosition + " " + Script.ErrorText; }

    // Compiles and runs the text: the printed texts joined by '|', or "error" and the
    // compile error.
    String Run(const String& text)
    {
        if (!Compile(text))
            return "error " + Error();
        return Execute();
    }
    // Runs the compiled script again.
    String Execute()
    {
        Output.clear();
        Script.Execute();
        return Joined();
    }
    String Joined() const
    {
        String s;
        for (size_t i = 0; i < Output.size(); ++i)
            s += (i ? "|" : "") + Output[i];
        return s;
    }

    TscScript Script{nullptr};
    std::vector<String> Output;
};

// A text in a language and what it prints.
struct RunCase {
    const char* language;
    const char* text;
    const char* output;
};

// Compiles and runs each case in a harness of its own.
inline void ExpectRuns(std::initializer_list<RunCase> cases)
{
    for (const RunCase& c : cases) {
        Harness h(c.language);
        EXPECT_EQ(h.Run(c.text), c.output) << c.language << ":\n" << c.text;
    }
}

} // namespace scripttest
