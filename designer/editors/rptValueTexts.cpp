/*
 * Converts property values to and from the forms that editors show. Modal results go through one
 * name table in both directions, and the shortcut choices are built once and shared. The length
 * functions form two inverse pairs, one starting from pixels and one from millimetres, with pixels
 * as the result for a unit not listed. No state is kept beyond the two static tables.
 */
#include "designer/editors/rptValueTexts.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "report/rptDesign.h"

const std::vector<String>& rptModalResultNames()
{
    // The position is the value, so an entry moved or inserted would change both conversions.
    static const std::vector<String> names = {"mrNone", "mrOk",    "mrCancel", "mrAbort",   "mrRetry",   "mrIgnore",
                                              "mrYes",  "mrNo",    "mrAll",    "mrNoToAll", "mrYesToAll"};
    return names;
}

String rptModalResultToText(Int64 Value)
{
    const std::vector<String>& names = rptModalResultNames();
    // The range test guards the index: 2 gives "mrCancel", while 11 and -1 come back as digits.
    return Value >= 0 && Value < Int64(names.size()) ? names[size_t(Value)] : IntToStr(Value);
}

// Value is written only on a match; after false it still holds what the caller put there.
bool rptModalResultFromName(const String& Text, Int64& Value)
{
    const std::vector<String>& names = rptModalResultNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (SameText(Text, names[i])) {
            Value = Int64(i);
            return true;
        }
    return false;
}

const std::vector<Word>& rptShortCutChoices()
{
    // Built on the first call; callers get a reference to the same list of 108 entries: 52
    // letters, 48 function keys, 6 for insert and delete, 2 for backspace.
    static const std::vector<Word> choices = [] {
        std::vector<Word> list;
        for (Word key = 'A'; key <= 'Z'; ++key) list.push_back(scCtrl | key);
        for (Word key = 'A'; key <= 'Z'; ++key) list.push_back(scCtrl | scAlt | key);
        for (Word modifiers : {Word(0), scCtrl, scShift, Word(scShift | scCtrl)})
            for (Word key = VK_F1; key < VK_F1 + 12; ++key) list.push_back(modifiers | key);
        // The key is the outer loop here, unlike above, so the three insert entries come before
        // the delete ones.
        for (Word key : {Word(VK_INSERT), Word(VK_DELETE)})
            for (Word modifiers : {Word(0), scShift, scCtrl}) list.push_back(modifiers | key);
        list.push_back(scAlt | VK_BACK);
        list.push_back(scShift | scAlt | VK_BACK);
        return list;
    }();
    return choices;
}

Extended rptPixelsToUnits(Byte Units, Extended Pixels, Extended Ratio)
{
    switch (Units) {
    case unCentimetres: return Pixels / rptPixelsPerInch * 2.54;
    case unInches: return Pixels / rptPixelsPerInch;
    // Ratio divides here, so it must not be zero for characters: 96 pixels at a ratio of 8 are 12
    // characters.
    case unCharacters: return Pixels / Ratio;
    default: return Pixels;
    }
}

Extended rptUnitsToPixels(Byte Units, Extended Value, Extended Ratio)
{
    switch (Units) {
    case unCentimetres: return Value * rptPixelsPerInch / 2.54;
    case unInches: return Value * rptPixelsPerInch;
    case unCharacters: return Value * Ratio;
    default: return Value;
    }
}

// Characters go from millimetres to pixels and then to cells: 25.4 mm is 96 pixels, or 12 cells at
// a ratio of 8. Centimetres and inches need no pixel step.
Extended rptPaperToUnits(Byte Units, Extended MM, Extended Ratio)
{
    switch (Units) {
    case unCentimetres: return MM / 10;
    case unInches: return MM / 25.4;
    case unCharacters: return MM * rptPixelsPerInch / 25.4 / Ratio;
    default: return MM * rptPixelsPerInch / 25.4;
    }
}

Extended rptUnitsToPaper(Byte Units, Extended Value, Extended Ratio)
{
    switch (Units) {
    case unCentimetres: return Value * 10;
    case unInches: return Value * 25.4;
    // Undoes the steps in reverse: 12 cells at a ratio of 8 give 25.4 mm again.
    case unCharacters: return Value * 25.4 / rptPixelsPerInch * Ratio;
    default: return Value * 25.4 / rptPixelsPerInch;
    }
}

WideString rptDataFieldExpression(const String& DataSetAlias, const String& FieldName)
{
    // Both names are inserted unchanged; the text is joined as a byte string and widened once at
    // the end.
    return AnsiToWide("[" + DataSetAlias + ".\"" + FieldName + "\"]");
}
