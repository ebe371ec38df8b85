// The base of every designer window: the report being edited, its modified state, the
// page shown and the objects of that page with the current selection. Component and
// property editors and the editor dialogs reach the designer only through this class, so
// the report library and the modules that plug into the designer never depend on the
// designer window itself.
#pragma once

#include "platform/ui/Forms.h"
#include "report/rptUtils.h"

#include <memory>

class TCustomIniFile;
class TList;
class TStrings;
class TrptPage;
class TrptReport;

// The section of the report's settings store holding the designer window's settings; the
// preview's page settings dialog reads the designer's unit from it.
inline const char* const rptDesignerSettingsSection = "Form4.TrptDesignerForm";

// The units the designer measures in (its Units).
constexpr Byte unCentimetres = 0;
constexpr Byte unInches = 1;
constexpr Byte unPixels = 2;
constexpr Byte unCharacters = 3;
// The unit Value names; centimetres for a value that names none.
Byte rptUnitsOf(Integer Value);
// The designer's unit in a settings store (its section, key "Units"), read as rptUnitsOf
// reads a value: a stored number that names no unit, or no number, is centimetres.
Byte rptReadUnits(TCustomIniFile& Store);

// Page pixels at 96 per inch: a millimetre, an inch and the sides of a character cell.
constexpr Extended rptPixelsPerMM = 3.77953;
constexpr Extended rptPixelsPerInch = 96;
constexpr Extended rptCharWidth = 9.6;
constexpr Extended rptCharHeight = 17;

// Millimetres in the units and back; a character count is rounded to whole cells, across
// (Horizontal) or down the page. Any other unit gives 0.
Extended rptMMToUnits(Byte Units, Extended Value, bool Horizontal);
Extended rptUnitsToMM(Byte Units, Extended Value, bool Horizontal);

// The longest paper side or margin a page dialog takes, either way, in millimetres.
constexpr Extended rptMaxPageLengthMM = rptMaxPagePixels / rptPixelsPerMM;
// A paper side or margin typed in Units into a page dialog's field captioned Caption, in
// millimetres: read one way as rptTypedNumber reads it and within rptMaxPageLengthMM
// either way (named in the unit, whole); ErptTypedNumber otherwise.
Extended rptReadPageLength(const String& Text, const String& Caption, Byte Units, bool Horizontal);
// A page dialog's length field as read: its label's caption, its text and its millimetres.
struct TrptPageField {
    String Caption;
    String Text;
    Extended MM;
};
// Refuses with EConvertError, in the library's language and naming the fields, paper
// sides that are not above 0, margins below 0 and margins that leave no room to print
// across or down the paper.
void rptCheckPrintableArea(const TrptPageField& Width, const TrptPageField& Height, const TrptPageField& Left,
                           const TrptPageField& Top, const TrptPageField& Right, const TrptPageField& Bottom);

class TrptCustomDesigner : public TForm {
    TALO_CLASS(TrptCustomDesigner, TForm)
public:
    // PreviewDesigner: the designer edits one page of a prepared report.
    TrptCustomDesigner(TComponent* AOwner, TrptReport* Report, bool PreviewDesigner);
    ~TrptCustomDesigner() override;

    TrptReport* GetReport() const { return report_; }
    bool GetPreviewDesigner() const { return previewDesigner_; }
    bool GetModified() const { return modified_; }
    TrptPage* GetPage() const { return page_; }
    // Every object of the page shown (TrptComponent pointers).
    TList* GetObjects() const { return objects_.get(); }
    // The selected objects (TrptComponent pointers) in selection order; the object
    // inspector shares this list.
    TList* GetSelectedObjects() const { return selectedObjects_.get(); }

    // Stores the flag; true also marks the report modified.
    virtual void SetModified(bool Value);
    // Stores the page shown (nil: the script code).
    virtual void SetPage(TrptPage* Value) { page_ = Value; }
    // The live lines of the script code.
    virtual TStrings* GetCode() = 0;
    // Shows the script code with the caret in line LineIndex (counted from 0, as the lines
    // of GetCode) at Column (counted from 1). The base switches to the code only; a window
    // with a code editor also moves its caret there and repaints it.
    virtual void ShowCode(Integer LineIndex, Integer Column);
    // Lets the user compose an expression starting from Expr; the result after OK, an
    // empty text otherwise.
    virtual String EditExpression(const String& Expr) = 0;
    virtual void ResetSelection() = 0;
    // A report object goes while the designer may show it (the report tells its designer,
    // the object still whole): it leaves the page's objects and the selection, which falls
    // back to the page; the page shown going empties both. The window then shows what is
    // left (ObjectsLost).
    void ObjectRemoved(TComponent* Object);
    // Rebuilds the page tabs and shows page Index (-1 the code, -2 the first report page).
    virtual void ReloadPages(Integer Index) = 0;
    virtual void ReloadReport() = 0;
    virtual void UpdateDataTree() = 0;
    virtual void UpdatePage() = 0;

    // Lengths in the unit the designer measures in (Units) from millimetres and back.
    Extended MMToUnits(Extended Value, bool Horizontal) const;
    Extended UnitsToMM(Extended Value, bool Horizontal) const;

    String MemoFontName;
    Integer MemoFontSize = 0;
    bool UseObjectFont = false;
    Byte Units = unCentimetres;

protected:
    // Objects the designer listed went (PageLost: the page shown among them).
    virtual void ObjectsLost(bool PageLost);

private:
    TrptReport* report_;
    bool previewDesigner_;
    bool modified_ = false;
    TrptPage* page_ = nullptr;
    std::unique_ptr<TList> objects_;
    std::unique_ptr<TList> selectedObjects_;
};
