/*
 * Keeps named texts as wide strings and hands them out converted to the code page of the last
 * document loaded. Every way of loading ends in LoadFromStream, which merges entries through
 * AddWide and then pushes the script engine's messages out to that engine's own strings. Names and
 * texts sit in two lists, a name's object slot holding the index of its text. One shared table is
 * made on the first GetResources call and lives until FreeReportResources.
 */
#include "report/rptResources.h"

#include "platform/core/CodePage.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/ImageList.h"
#include "report/rptUtils.h"
#include "report/rptWideStrings.h"
#include "report/rptXML.h"
#include "script/Languages.h"

#include <filesystem>
#include <memory>

namespace {

// Owns the shared table; pointers obtained from GetResources dangle once FreeReportResources has
// run.
std::unique_ptr<TrptResources> gResources;

// The script engine's messages that a resource table replaces.
const struct {
    // Must equal the entry's name in the resource documents, since it is the key passed to Get.
    const char* name;
    // Address of the engine's own string, which CopyScriptMessages overwrites.
    String* text;
} kScriptMessages[] = {
    {"SLangNotFound", &SLangNotFound},         {"SInvalidLanguage", &SInvalidLanguage},
    {"SIdRedeclared", &SIdRedeclared},         {"SUnknownType", &SUnknownType},
    {"SIncompatibleTypes", &SIncompatibleTypes}, {"SIdUndeclared", &SIdUndeclared},
    {"SClassRequired", &SClassRequired},       {"SIndexRequired", &SIndexRequired},
    {"SStringError", &SStringError},           {"SClassError", &SClassError},
    {"SArrayRequired", &SArrayRequired},       {"SVarRequired", &SVarRequired},
    {"SNotEnoughParams", &SNotEnoughParams},   {"STooManyParams", &STooManyParams},
    {"SLeftCantAssigned", &SLeftCantAssigned}, {"SForError", &SForError},
    {"SEventError", &SEventError},
};

} // namespace

TrptResources::TrptResources()
    : names_(std::make_unique<TStringList>())
    , values_(std::make_unique<TWideStrings>())
    , languages_(std::make_unique<TStringList>())
{
    // Find needs the sorted order. Sorting also moves names away from their texts: adding "2" and
    // then "1" gives names "1", "2" with objects 1, 0.
    names_->SetSorted(true);
    ScanLanguages();
}

// Defined here, where the list classes are complete types; the header only declares them, and
// unique_ptr cannot delete an incomplete type.
TrptResources::~TrptResources() = default;

String TrptResources::Get(const String& Name) const
{
    Integer index = 0;
    // The object slot carries an integer index into values_, not an address, and must never be
    // dereferenced or freed.
    String text = names_->Find(Name, index)
                      ? WideToAnsi(values_->GetStrings(Integer(reinterpret_cast<intptr_t>(
                                       names_->GetObject(index)))),
                                   codePage_)
                      : Name;
    // Only one "!" goes, and it also goes from a name returned for want of an entry.
    if (!text.empty() && text[0] == '!')
        text.erase(0, 1);
    return text;
}

// Get cannot tell a name that is not loaded from one whose text equals the name; this can.
bool TrptResources::Contains(const String& Name) const
{
    Integer index = 0;
    return names_->Find(Name, index);
}

// The code page is the one in force at this moment, so load the document that sets it first.
void TrptResources::Add(const String& Name, const String& Text)
{
    AddWide(Name, AnsiToWide(Text, codePage_));
}

void TrptResources::AddWide(const String& Name, const WideString& Text)
{
    Integer index = 0;
    if (names_->Find(Name, index)) {
        // Overwriting in place keeps the indexes held by all other names valid.
        values_->SetStrings(Integer(reinterpret_cast<intptr_t>(names_->GetObject(index))), Text);
        return;
    }
    const Integer value = values_->Add(Text);
    names_->AddObject(Name, reinterpret_cast<TObject*>(intptr_t(value)));
}

void TrptResources::AddXML(const String& Text)
{
    TStringStream stream(Text);
    LoadFromStream(&stream);
}

// Entries are merged: names the document does not mention keep their earlier texts. A document
// with another root element adds nothing.
void TrptResources::LoadFromStream(TStream* Stream)
{
    TrptXMLDocument document;
    document.LoadFromStream(Stream);
    TrptXMLItem* root = document.GetRoot();
    if (root->GetName() == "Resources") {
        // A code page the platform cannot convert would blank every text of the table.
        const String codePage = root->GetProp("CodePage");
        const Integer number = StrToInt(codePage);
        // The sign is tested before the cast, which would turn -1 into 4294967295. A refused
        // document leaves the table as it was, because nothing has been stored yet.
        if (number < 0 || !IsValidCodePage(Cardinal(number)))
            throw EConvertError("'" + codePage + "' is not a code page the texts can be read in");
        // This holds for texts loaded earlier too, as they are kept wide and converted only in
        // Get.
        codePage_ = Cardinal(number);
        for (Integer i = 0; i < root->Count(); ++i) {
            TrptXMLItem* item = root->GetItem(i);
            if (item->GetName() == "StrRes")
                AddWide(item->GetProp("Name"), Utf8ToWide(UnescapeXMLText(item->GetProp("Text"))));
        }
    }
    // Runs after the entries are in, so the engine receives the new texts.
    CopyScriptMessages();
}

void TrptResources::LoadFromFile(const String& FileName)
{
    if (!FileExists(FileName))
        return;
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TrptResources::CopyScriptMessages()
{
    // A message without an entry becomes its own key, such as "SForError".
    for (const auto& message : kScriptMessages)
        *message.text = Get(message.name);
}

void TrptResources::ScanLanguages()
{
    languages_->Clear();
    std::error_code ec;
    const std::filesystem::path folder = plat::NativePath(GetModuleFolder());
    // With the error code passed, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec))
            continue;
        // Lower case makes the extension test ignore case: "CHINESE.RRC" becomes "chinese.rrc" and
        // is listed as "Chinese".
        String name = LowerCase(plat::FromNativePath(entry.path().filename().string()));
        if (ExtractFileExt(name) != ".rrc")
            continue;
        name.erase(name.find(".rrc"), 4);
        if (!name.empty())
            name[0] = UpperCase(name.substr(0, 1))[0];
        languages_->Add(name);
    }
    // The directory iterator promises no order.
    languages_->Sort();
}

TrptResources* GetResources()
{
    // A call after FreeReportResources starts again with an empty table.
    if (!gResources)
        gResources = std::make_unique<TrptResources>();
    return gResources.get();
}

String GetResourceString(Integer Id)
{
    return GetResources()->Get(IntToStr(Id));
}

String GetResourceStringOr(Integer Id, const char* Fallback)
{
    String text = GetResourceString(Id);
    // Get returns the number itself for an absent entry: without an entry 700 the text is "700"
    // and Fallback is used. A loaded text equal to its own number counts as absent too.
    return text == IntToStr(Id) ? String(Fallback) : text;
}

void plat::FreeReportResources()
{
    gResources.reset();
}
