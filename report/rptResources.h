// The report library's named texts: one process-wide table filled from resource
// documents (the library's own Chinese table at start-up, other modules' tables, language
// files "*.rrc"). A name that is not loaded comes back as itself, so a missing
// translation shows its key instead of failing.
//
// Resource document: <Resources CodePage="936"><StrRes Name="..." Text="..."/></Resources>
// with Text in UTF-8, unescaped twice.
#pragma once

#include "platform/core/Object.h"

#include <memory>

class TBitmap;
class TComponent;
class TCustomImageList;
class TStream;
class TStringList;
class TWideStrings;

class TrptResources : public TObject {
    TALO_CLASS(TrptResources, TObject)
public:
    TrptResources();
    ~TrptResources() override;

    // The text (in ResourceCodePage) of a name, ignoring case; the name itself when it is
    // not loaded. A leading "!" (an entry kept untranslated) is removed.
    String Get(const String& Name) const;
    // Whether a name is loaded (ignoring case).
    bool Contains(const String& Name) const;
    // Adds or replaces an entry; Add converts Text from ResourceCodePage.
    void Add(const String& Name, const String& Text);
    void AddWide(const String& Name, const WideString& Text);
    // Loads a resource document held in a text.
    void AddXML(const String& Text);
    // Loads a resource document and copies the script engine's messages from the table.
    void LoadFromStream(TStream* Stream);
    // Nothing happens when the file does not exist.
    void LoadFromFile(const String& FileName);

    // Language files found beside the program ("Chinese" for chinese.rrc), sorted.
    TStringList* GetLanguageList() const { return languages_.get(); }
    // The help file in the application directory ("RptUser.chm": its pages, report/rptHelp.h).
    const String& GetHelpFileName() const { return helpFileName_; }
    void SetHelpFileName(const String& Value) { helpFileName_ = Value; }
    // Opens the help at the page the topic table gives for Sender's class, or at its
    // contents for another class or nil (report/rptHelp.cpp).
    void ShowHelp(TComponent* Sender);
    Cardinal GetResourceCodePage() const { return codePage_; }

    // The button pictures, the program's own strips loaded on first use and what modules
    // bring along: the designer's, the preview window's and the dialog objects' 16 by 16,
    // the report wizards' 32 by 32.
    TCustomImageList* GetDesignerButtonImages();
    TCustomImageList* GetPreviewButtonImages();
    TCustomImageList* GetObjectButtonImages();
    TCustomImageList* GetWizardButtonImages();
    // Cut Strip into pictures of the list's size (its bottom-left pixel's colour
    // transparent) and append them; with ClearFirst the list is emptied first (the
    // program's pictures too). The designer's strip alternates each picture with its
    // disabled form, which goes to the disabled twin list.
    void SetDesignerButtonImages(TBitmap* Strip, bool ClearFirst);
    void SetPreviewButtonImages(TBitmap* Strip, bool ClearFirst);
    void SetObjectButtonImages(TBitmap* Strip, bool ClearFirst);
    void SetWizardButtonImages(TBitmap* Strip, bool ClearFirst);

private:
    void ScanLanguages();
    void CopyScriptMessages();

    std::unique_ptr<TStringList> names_;    // sorted; object = index into values_
    std::unique_ptr<TWideStrings> values_;
    std::unique_ptr<TStringList> languages_;
    std::unique_ptr<TCustomImageList> wizardImages_;
    String helpFileName_ = "RptUser.chm";
    Cardinal codePage_ = 0;
};

// The process-wide table, created on first use.
TrptResources* GetResources();
// Get of the decimal text of Id.
String GetResourceString(Integer Id);
// The text of Id, or Fallback when the table has no entry for it (the windows whose texts
// come from a table the till does not load would otherwise show the bare numbers).
String GetResourceStringOr(Integer Id, const char* Fallback);

namespace plat {
// The library's built-in table as a resource document (UTF-8).
String ReportResourceDocument();
// Frees the table (shut-down).
void FreeReportResources();
} // namespace plat
