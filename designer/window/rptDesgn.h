// The designer component: placed beside a report, it gives the designer window its
// defaults for new reports, the commands it switches off and the events an application
// uses to load, save and list reports its own way. At most one component is current at a
// time; the window, the editors and the dialogs read it through CurrentDesigner().
#pragma once

#include "platform/core/Types.h"
#include "platform/devices/Printers.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Event.h"
#include "platform/rtti/TypInfo.h"

#include <memory>

class TFont;
class TStrings;
class TrptReport;

// The commands the designer window switches off.
TALO_ENUM(TrptDesignerRestriction, drDontInsertObject, drDontDeletePage, drDontCreatePage, drDontChangePageOptions,
          drDontCreateReport, drDontLoadReport, drDontSaveReport, drDontPreviewReport, drDontEditVariables,
          drDontChangeReportOptions, drDontEditReportData, drDontShowRecentFiles, drDontEditReportScript,
          drDontEditInternalDatasets);
using TrptDesignerRestrictions = Set<TrptDesignerRestriction>;

// Replaces the open dialog; true when a report was loaded.
using TrptLoadReportEvent = TEvent<bool(TrptReport* Report)>;
// Replaces loading a file chosen from the recent files; true when it was loaded.
using TrptLoadRecentReportEvent = TEvent<bool(TrptReport* Report, const String& FileName)>;
// Replaces saving; true when the report was saved.
using TrptSaveReportEvent = TEvent<bool(TrptReport* Report, bool SaveAs)>;
// Replaces the search of the template folder.
using TrptGetTemplateListEvent = TEvent<void(TStrings* List)>;

class TrptDesigner : public TComponent {
    TALO_CLASS(TrptDesigner, TComponent)
public:
    // The new component becomes the current one.
    explicit TrptDesigner(TComponent* AOwner);
    // Clears the current component, whichever it is.
    ~TrptDesigner() override;

    bool GetCloseQuery() const { return closeQuery_; }
    void SetCloseQuery(bool Value) { closeQuery_ = Value; }
    const String& GetDefaultScriptLanguage() const { return defaultScriptLanguage_; }
    void SetDefaultScriptLanguage(const String& Value) { defaultScriptLanguage_ = Value; }
    TFont* GetDefaultFont() const { return defaultFont_.get(); }
    // Assigns a copy.
    void SetDefaultFont(TFont* Value);
    // Margins of a new report's first page, millimetres.
    Extended GetDefaultLeftMargin() const { return leftMargin_; }
    void SetDefaultLeftMargin(Extended Value) { leftMargin_ = Value; }
    Extended GetDefaultRightMargin() const { return rightMargin_; }
    void SetDefaultRightMargin(Extended Value) { rightMargin_ = Value; }
    Extended GetDefaultTopMargin() const { return topMargin_; }
    void SetDefaultTopMargin(Extended Value) { topMargin_ = Value; }
    Extended GetDefaultBottomMargin() const { return bottomMargin_; }
    void SetDefaultBottomMargin(Extended Value) { bottomMargin_ = Value; }
    // The printer's paper number of a new report's first page (9, A4).
    Integer GetDefaultPaperSize() const { return paperSize_; }
    void SetDefaultPaperSize(Integer Value) { paperSize_ = Value; }
    TPrinterOrientation GetDefaultOrientation() const { return orientation_; }
    void SetDefaultOrientation(TPrinterOrientation Value) { orientation_ = Value; }
    const String& GetOpenDir() const { return openDir_; }
    void SetOpenDir(const String& Value) { openDir_ = Value; }
    const String& GetSaveDir() const { return saveDir_; }
    void SetSaveDir(const String& Value) { saveDir_ = Value; }
    // The extension of report and template files, without a leading dot (a lone dot is
    // kept as it is).
    const String& GetTemplatesExt() const { return templatesExt_; }
    void SetTemplatesExt(const String& Value);
    // Empty: the report's application folder.
    const String& GetTemplateDir() const { return templateDir_; }
    void SetTemplateDir(const String& Value) { templateDir_ = Value; }
    // Shows the connections command of the View menu.
    bool GetStandalone() const { return standalone_; }
    void SetStandalone(bool Value) { standalone_ = Value; }
    TrptDesignerRestrictions GetRestrictions() const { return restrictions_; }
    void SetRestrictions(TrptDesignerRestrictions Value) { restrictions_ = Value; }
    // Right-to-left reading and ParentFont of the sample text object.
    bool GetRTLLanguage() const { return rtlLanguage_; }
    void SetRTLLanguage(bool Value) { rtlLanguage_ = Value; }
    bool GetMemoParentFont() const { return memoParentFont_; }
    void SetMemoParentFont(bool Value) { memoParentFont_ = Value; }

    TrptLoadReportEvent OnLoadReport;
    TrptLoadRecentReportEvent OnLoadRecentReport;
    TrptSaveReportEvent OnSaveReport;
    // Sender: the designer window, at the end of its showing.
    TNotifyEvent OnShow;
    // Sender: the object just inserted from the palette.
    TNotifyEvent OnInsertObject;
    // Sender: the designer window, when it starts with the startup screen switched on.
    TNotifyEvent OnShowStartupScreen;
    TrptGetTemplateListEvent OnGetTemplateList;

private:
    bool closeQuery_ = true;
    String defaultScriptLanguage_ = "PascalScript";
    std::unique_ptr<TFont> defaultFont_;
    Extended leftMargin_ = 10, rightMargin_ = 10, topMargin_ = 10, bottomMargin_ = 10;
    Integer paperSize_ = 9;
    TPrinterOrientation orientation_ = poPortrait;
    String openDir_, saveDir_;
    String templatesExt_ = "ru3";
    String templateDir_;
    bool standalone_ = false;
    TrptDesignerRestrictions restrictions_;
    bool rtlLanguage_ = false;
    bool memoParentFont_ = false;
};

// The current designer component, nil when there is none.
TrptDesigner* CurrentDesigner();
// Makes Designer the current component (the designer window of a prepared page does so
// with one of its own for the time it is open).
void SetCurrentDesigner(TrptDesigner* Designer);
// While held, destroying a component other than the current one leaves the reference as
// it is: the prepared page's designer keeps its own component, whose restrictions keep
// that page from being saved as a report, whatever the program frees meanwhile.
void HoldCurrentDesigner(bool Hold);
// The restrictions of the current component (none without one).
TrptDesignerRestrictions rptDesignerRestrictions();
// True when the current designer component (if any) does not switch the command off.
bool rptDesignerAllows(TrptDesignerRestriction Restriction);
// Whether closing the window with unsaved changes asks about them: not when the current
// component switches the question off (CloseQuery), nor when it forbids saving a report
// (then there is nothing to ask). Program holds the program's restrictions: for the
// designer of a prepared page those without the fixed set its own component adds.
bool rptDesignerAsksOnClose(TrptDesignerRestrictions Program);
// Publishes the component's properties and events to the metadata (at start-up).
void PublishDesignerComponent();
