/*
 * Fills process-wide registries from a fixed table and from TscScript's member list, and keeps no
 * state of its own. InitializeScript goes from grammars to event types to the component class;
 * FinalizeScript is its counterpart and starts by withdrawing the class.
 */
#include "script/ScriptLibrary.h"

#include "platform/core/Embedded.h"
#include "platform/core/StringList.h"
#include "platform/rtti/TypInfo.h"
#include "script/Languages.h"
#include "script/Script.h"

#include <span>

// Generated from resources/script by the build (talo_embed).
std::span<const plat::EmbeddedFile> ScriptGrammarFiles();

namespace {

// The built-in languages and their grammar documents, in registration order.
const struct {
    const char* language;
    // Lookup key for the embedded document, so it must match the embedded name; it can differ from
    // the language name, as "C++Script" uses CppScript.xml.
    const char* file;
} kLanguages[] = {
    {"PascalScript", "PascalScript.xml"},
    {"C++Script", "CppScript.xml"},
    {"BasicScript", "BasicScript.xml"},
    {"JScript", "JScript.xml"},
};

} // namespace

void InitializeScript()
{
    plat::OpenRTTIModuleClasses();
    for (const auto& lang : kLanguages) {
        const plat::EmbeddedFile* file = plat::FindEmbedded(ScriptGrammarFiles(), lang.file);
        // A grammar that is not found is skipped without an error: with JScript.xml absent, the
        // other three languages still register.
        if (file)
            RegisterScriptLanguage(lang.language, String(file->Text()));
    }

    RegisterEventType<TscGetUnitEvent>("TscGetUnitEvent");
    RegisterEventType<TscRunLineEvent>("TscRunLineEvent");
    RegisterEventType<TscGetVariableValueEvent>("TscGetVariableValueEvent");
    // The setters are wrapped in lambdas that take the object and the new value; events are passed
    // as plain member pointers.
    plat::Published<TscScript>()
        .Property("Lines", &TscScript::GetLines,
                  [](TscScript* s, TStrings* v) { s->SetLines(v); })
        .Property("SyntaxType", &TscScript::GetSyntaxType,
                  [](TscScript* s, const String& v) { s->SetSyntaxType(v); })
        .Event("OnGetILUnit", &TscScript::OnGetILUnit)
        .Event("OnGetUnit", &TscScript::OnGetUnit)
        .Event("OnRunLine", &TscScript::OnRunLine)
        .Event("OnGetVarValue", &TscScript::OnGetVarValue);
    RegisterClass(TscScript::StaticClass());
}

void FinalizeScript()
{
    UnRegisterClass(TscScript::StaticClass());
    plat::FreeRTTIModuleClasses();
    plat::ClearScriptLanguages();
}
