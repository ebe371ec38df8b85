// The script unit "RerezeZorizez": the report classes, their script-visible members and
// the engine's named constants, registered on the interpreter's global adapter.
#include "report2/engine/R2_ScriptUnit.h"

#include "interp/Adapter.h"
#include "interp/Args.h"
#include "interp/Values.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "report2/R2_utils.h"
#include "report2/R2_utilsGraphics.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_CalcMemo.h"
#include "report2/objects/R2_Common.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Picture.h"
#include "report2/objects/R2_Report.h"
#include "report2/objects/R2_Shape.h"

namespace {

// Constants, classes and event types are all filed under this name; AddGet and AddSet name only
// the class, so members depend on their class having been added.
const char* const UnitName = "RerezeZorizez";

// Casts the object a script member was called on. dynamic_cast gives null both for a null object
// and for one of another class, so both end in EInvalidCast and the callbacks below can use the
// reference without a check of their own.
template <class T>
T& Self(TPasInterpreterArgs& Args)
{
    T* obj = dynamic_cast<T*>(Args.Obj);
    if (!obj)
        throw EInvalidCast();
    return *obj;
}

// Index counts from zero and must stay below the parameter count the member was registered with:
// FindObject is registered with 1 and reads index 0, ChangePaper with 5 and reads 0 to 4.
const Variant& Arg(TPasInterpreterArgs& Args, Integer Index) { return Args.Values[size_t(Index)]; }

struct NamedValue {
    const char* Name;
    Integer Value;
};

// Red is in the lowest byte and blue in the third: clRed is 0xFF, clBlue 0xFF0000, and clYellow
// 0xFFFF is red plus green. clTransparent lies above the 24 bits of a real colour, so it cannot be
// taken for one.
constexpr NamedValue Colours[] = {
    {"clWhite", 0xFFFFFF}, {"clBlack", 0},         {"clMaroon", 0x80},    {"clGreen", 0x8000},
    {"clOlive", 0x8080},   {"clNavy", 0x800000},   {"clPurple", 0x800080}, {"clTeal", 0x808000},
    {"clGray", 0x808080},  {"clSilver", 0xC0C0C0}, {"clRed", 0xFF},        {"clLime", 0xFF00},
    {"clYellow", 0xFFFF},  {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clTransparent", 0x1FFFFFFF},
};

// The position is the value: RegisterReportScriptUnit adds the index to 0x80000000, so clWindow at
// index 5 becomes 0x80000005 and clBtnFace at index 15 becomes 0x8000000F. An entry inserted or
// moved would renumber those after it.
constexpr const char* SystemColours[] = {
    "clScrollBar", "clBackground", "clActiveCaption", "clInactiveCaption", "clMenu", "clWindow", "clWindowFrame",
    "clMenuText", "clWindowText", "clCaptionText", "clActiveBorder", "clInactiveBorder", "clAppWorkSpace",
    "clHighlight", "clHighlightText", "clBtnFace", "clBtnShadow", "clGrayText", "clBtnText",
    "clInactiveCaptionText", "clBtnHighlight", "cl3DDkShadow", "cl3DLight", "clInfoText", "clInfoBk",
};

// "rmhTop" (3) is the script name of the justified alignment.
constexpr NamedValue Enumerations[] = {
    {"rmpoPortrait", 0}, {"rmpoLandscape", 1}, {"rmvTop", 0}, {"rmvBottom", 2}, {"rmvCenter", 1},
    {"rmhLeft", 0}, {"rmhCenter", 1}, {"rmhRight", 2}, {"rmhTop", 3}, {"rmdmDesigning", 0}, {"rmdmPrinting", 1},
    {"rmdmPreviewing", 2}, {"rmdmAll", 0}, {"rmdmAfterCalcHeight", 1}, {"rmdmPart", 2}, {"rmppAll", 0},
    {"rmppOdd", 1}, {"rmppEven", 2}, {"rmcdTopBottomLeftRight", 0}, {"rmcdLeftRightTopBottom", 1},
    {"rmdcSum", 0}, {"rmdcCount", 1}, {"rmdcAvg", 2}, {"rmdcMax", 3}, {"rmdcMin", 4}, {"rmdcUser", 5},
    {"rmrtNone", 0}, {"rmrt90", 1}, {"rmrt180", 2}, {"rmrt270", 3}, {"rmrt360", 4}, {"rmstNone", 0},
    {"rmstByWidth", 1}, {"rmstByHeight", 2}, {"rmReportPerReport", 0}, {"rmPagePerPage", 1}, {"rmbaNone", 0},
    {"rmbaLeft", 1}, {"rmbaRight", 2}, {"rmbaBottom", 3}, {"rmbaTop", 4}, {"rmbaCenter", 5}, {"rmsmAlways", 0},
    {"rmsmNever", 1}, {"rmsmWhenOverlapped", 2}, {"rmpsSolid", 0}, {"rmpsDash", 1}, {"rmpsDot", 2},
    {"rmpsDashDot", 3}, {"rmpsDashDotDot", 4}, {"rmpsClear", 5}, {"rmpsInsideFrame", 6}, {"rmpsDouble", 7},
    {"rmstFixed", 0}, {"rmstChild", 1}, {"rmskRectangle", 0}, {"rmskRoundRectangle", 1}, {"rmskEllipse", 2},
    {"rmskTriangle", 3}, {"rmskDiagonal1", 4}, {"rmskDiagonal2", 5}, {"rmskSquare", 6}, {"rmskRoundSquare", 7},
    {"rmskCircle", 8}, {"rmHorLine", 9}, {"rmRightAndLeft", 10}, {"rmTopAndBottom", 11}, {"rmVertLine", 12},
    {"rmutScreenPixels", 0}, {"rmutInches", 1}, {"rmutMillimeters", 2}, {"rmutMMThousandths", 3},
    {"rmptMetafile", 0}, {"rmptBitmap", 1}, {"rmpsPicture", 0}, {"rmpsFileName", 1}, {"rmrbFirst", 0},
    {"rmrbCurrent", 1}, {"rmreLast", 0}, {"rmreCurrent", 1}, {"rmreCount", 2},
};
// 17 plain colours and 25 system colours. A row lost or added by mistake stops the build, but a
// wrong order in SystemColours does not.
static_assert(std::size(Colours) + std::size(SystemColours) == 42);
// Checks the number of rows; a wrong value still compiles. Numbers repeat freely between groups,
// so equal values are no sign of a mistake.
static_assert(std::size(Enumerations) == 81);

// The order scripts see the classes in; the cross footer is listed twice, as it always
// was.
void RegisterClasses(TPasInterpreterAdapter& Adapter)
{
    const TClass classes[] = {
        TR2View::StaticClass(), TR2DialogComponent::StaticClass(), TR2DialogControl::StaticClass(),
        TR2ReportView::StaticClass(), TR2StretcheableView::StaticClass(), TR2MemoView::StaticClass(),
        TR2CalcMemoView::StaticClass(), TR2PictureView::StaticClass(), TR2ShapeView::StaticClass(),
        TR2SubReportView::StaticClass(), TR2CustomBandView::StaticClass(), TR2Band::StaticClass(),
        TR2BandReportTitle::StaticClass(), TR2BandReportSummary::StaticClass(), TR2BandPageHeader::StaticClass(),
        TR2BandPageFooter::StaticClass(), TR2BandColumnHeader::StaticClass(), TR2BandColumnFooter::StaticClass(),
        TR2BandHeader::StaticClass(), TR2BandFooter::StaticClass(), TR2BandMasterData::StaticClass(),
        TR2BandDetailData::StaticClass(), TR2BandGroupHeader::StaticClass(), TR2BandGroupFooter::StaticClass(),
        TR2BandOverlay::StaticClass(), TR2BandCrossHeader::StaticClass(), TR2BandCrossData::StaticClass(),
        TR2BandCrossFooter::StaticClass(), TR2BandCrossFooter::StaticClass(), TR2CustomPage::StaticClass(),
        TR2DialogPage::StaticClass(), TR2ReportPage::StaticClass(), TR2Report::StaticClass(),
    };
    // The script name comes from the class itself, so renaming a class also changes what scripts
    // have to write.
    for (TClass cls : classes)
        Adapter.AddClass(UnitName, cls, cls->Name);
}

// An empty name or a missing file is not an error: the picture is assigned null and no load is
// tried. A file that exists but cannot be read still raises from LoadFromFile, since nothing is
// caught here.
void LoadPictureFile(TPicture* Picture, const String& FileName)
{
    if (!FileName.empty() && FileExists(FileName))
        Picture->LoadFromFile(FileName);
    else
        Picture->Assign(nullptr);
}

// Each member becomes a callback that finds its object with Self and its arguments with Arg.
// Methods that return nothing are registered as getters too and leave the result Variant
// untouched. The number after the callback is the parameter count, and the vector beside it has a
// Word for each parameter.
void RegisterMembers(TPasInterpreterAdapter& Adapter)
{
    // All entries are zero. Members without parameters pass the count 0 together with none,
    // although that vector still holds one entry.
    const std::vector<Word> none{0}, one{0}, five{0, 0, 0, 0, 0};
    // Names, getters and setters are matched by index alone, so the three arrays must keep the
    // same order: swapping two entries in one of them would make spLeft read or write another
    // measure.
    const char* const pixels[] = {"spLeft", "spTop", "spWidth", "spHeight"};
    static const TPasInterpreterGetter pixelGets[] = {
        [](Variant& V, TPasInterpreterArgs& A) { V = Self<TR2View>(A).spLeft(); },
        [](Variant& V, TPasInterpreterArgs& A) { V = Self<TR2View>(A).spTop(); },
        [](Variant& V, TPasInterpreterArgs& A) { V = Self<TR2View>(A).spWidth(); },
        [](Variant& V, TPasInterpreterArgs& A) { V = Self<TR2View>(A).spHeight(); },
    };
    static const TPasInterpreterSetter pixelSets[] = {
        [](const Variant& V, TPasInterpreterArgs& A) { Self<TR2View>(A).SetSpLeft(V.AsInteger()); },
        [](const Variant& V, TPasInterpreterArgs& A) { Self<TR2View>(A).SetSpTop(V.AsInteger()); },
        [](const Variant& V, TPasInterpreterArgs& A) { Self<TR2View>(A).SetSpWidth(V.AsInteger()); },
        [](const Variant& V, TPasInterpreterArgs& A) { Self<TR2View>(A).SetSpHeight(V.AsInteger()); },
    };
    // These four are the members here that scripts can also assign; all the others get a getter
    // and no setter. The bound 4 must follow the length of the three arrays.
    for (size_t i = 0; i < 4; ++i) {
        Adapter.AddGet(TR2View::StaticClass(), pixels[i], pixelGets[i], 0, none, 0);
        Adapter.AddSet(TR2View::StaticClass(), pixels[i], pixelSets[i], 0, none);
    }

    // Moves the dataset of the band. A band without one ignores the call, so a script need not
    // test for it first; the same holds for Prior and First below.
    Adapter.AddGet(TR2Band::StaticClass(), "Next", [](Variant&, TPasInterpreterArgs& A) {
        if (TR2Dataset* d = Self<TR2Band>(A).Dataset) d->Next();
    }, 0, none, 0);
    Adapter.AddGet(TR2Band::StaticClass(), "Prior", [](Variant&, TPasInterpreterArgs& A) {
        if (TR2Dataset* d = Self<TR2Band>(A).Dataset) d->Prior();
    }, 0, none, 0);
    Adapter.AddGet(TR2Band::StaticClass(), "First", [](Variant&, TPasInterpreterArgs& A) {
        if (TR2Dataset* d = Self<TR2Band>(A).Dataset) d->First();
    }, 0, none, 0);

    // Loads into the picture object the view already has, so the view itself needs no further
    // assignment.
    Adapter.AddGet(TR2PictureView::StaticClass(), "LoadFromFile", [](Variant&, TPasInterpreterArgs& A) {
        LoadPictureFile(Self<TR2PictureView>(A).GetPicture(), Arg(A, 0).AsString());
    }, 1, one, 0);
    // The aggregate starts again; the totals a first pass kept stay.
    Adapter.AddGet(TR2CalcMemoView::StaticClass(), "Reset", [](Variant&, TPasInterpreterArgs& A) {
        Self<TR2CalcMemoView>(A).ResetAggregate();
    }, 0, none, 0);
    // The object found goes back to the script as an object value, on which the script can use the
    // members registered for its class.
    Adapter.AddGet(TR2CustomPage::StaticClass(), "FindObject", [](Variant& V, TPasInterpreterArgs& A) {
        V = ObjectToVariant(Self<TR2CustomPage>(A).FindObject(Arg(A, 0).AsString()));
    }, 1, one, 0);
    Adapter.AddGet(TR2ReportPage::StaticClass(), "LoadFromFile", [](Variant&, TPasInterpreterArgs& A) {
        auto& page = Self<TR2ReportPage>(A);
        // The picture lives only until the callback returns, so SetBackPicture has to take over
        // what it needs during the call and must not keep the pointer. With a missing file the
        // page is still given this picture, after its assignment of null.
        TPicture picture;
        LoadPictureFile(&picture, Arg(A, 0).AsString());
        page.SetBackPicture(&picture);
    }, 1, one, 0);
    // Paper, width, height, bin, orientation: the height third and the orientation
    // fifth, as scripts have always called it.
    Adapter.AddGet(TR2ReportPage::StaticClass(), "ChangePaper", [](Variant&, TPasInterpreterArgs& A) {
        // The script's order differs from the method's: ChangePaper(9, 2100, 2970, 0, 1) in a
        // script calls the page with 9, 2100, 1, 0, 2970. The orientation is cut to a byte on the
        // way.
        Self<TR2ReportPage>(A).ChangePaper(Arg(A, 0).AsInteger(), Arg(A, 1).AsInteger(),
                                           Byte(Arg(A, 4).AsInteger()), Arg(A, 3).AsInteger(),
                                           Arg(A, 2).AsInteger());
    }, 5, five, 0);

    // The dataset class is not in the list RegisterClasses walks, so it is added here, ahead of
    // its own members.
    Adapter.AddClass(UnitName, TR2Dataset::StaticClass(), "TR2Dataset");
    const TClass dataset = TR2Dataset::StaticClass();
    Adapter.AddGet(dataset, "Next", [](Variant&, TPasInterpreterArgs& A) { Self<TR2Dataset>(A).Next(); }, 0, none, 0);
    Adapter.AddGet(dataset, "Prior", [](Variant&, TPasInterpreterArgs& A) { Self<TR2Dataset>(A).Prior(); }, 0, none,
                   0);
    Adapter.AddGet(dataset, "First", [](Variant&, TPasInterpreterArgs& A) { Self<TR2Dataset>(A).First(); }, 0, none,
                   0);
    Adapter.AddGet(dataset, "Eof", [](Variant& V, TPasInterpreterArgs& A) { V = Self<TR2Dataset>(A).Eof(); }, 0,
                   none, 0);
    Adapter.AddGet(dataset, "Active", [](Variant& V, TPasInterpreterArgs& A) { V = Self<TR2Dataset>(A).Active(); }, 0,
                   none, 0);
    Adapter.AddGet(dataset, "RecordNo", [](Variant& V, TPasInterpreterArgs& A) { V = Self<TR2Dataset>(A).GetRecordNo(); },
                   0, none, 0);
    // The dataset writes the field straight into the script's result, so a Variant type it chooses
    // reaches the script unchanged.
    Adapter.AddGet(dataset, "FieldValue", [](Variant& V, TPasInterpreterArgs& A) {
        Self<TR2Dataset>(A).FieldValue(Arg(A, 0).AsString(), V);
    }, 1, one, 0);
    Adapter.AddGet(dataset, "IsBlobField", [](Variant& V, TPasInterpreterArgs& A) {
        V = Self<TR2Dataset>(A).IsBlobField(Arg(A, 0).AsString());
    }, 1, one, 0);
    Adapter.AddGet(dataset, "FieldIsNull", [](Variant& V, TPasInterpreterArgs& A) {
        V = Self<TR2Dataset>(A).FieldIsNull(Arg(A, 0).AsString());
    }, 1, one, 0);
}

// The Variant array of a list of values (bounds 0 and count - 1; an empty list gives an
// empty array).
Variant ValueArray(const Variant* Values, size_t Count)
{
    // Three values give the bounds 0 and 2.
    Variant array = VarArrayCreate({0, Integer(Count) - 1}, varVariant);
    // The source is read as const, so whatever a routine does to the array reaches the caller's
    // values only if the caller copies it back. UserFunctionEvent does that; CallValueEvent does
    // not.
    for (size_t i = 0; i < Count; ++i)
        array.PutElement({Integer(i)}, Values[i]);
    return array;
}

// The routine of a script value event gets (Sender, Identifier, Value, the arguments as a
// Variant array, var Done); Done comes back.
void CallValueEvent(TPasInterpreterEvent& Bridge, TObject* Sender, const String& Identifier, const Variant& Value,
                    TPasInterpreterArgs& Arguments, bool& Done)
{
    // Takes the routine's own return value, which is not used: answers come back through the var
    // parameters.
    Variant result;
    // The array takes Arguments.Count values and not the whole of Values, so slots beyond the real
    // arguments stay hidden from the routine.
    Bridge.CallFunction(nullptr,
                        {ObjectToVariant(Sender), Variant(Identifier), Value,
                         ValueArray(Arguments.Values.data(), size_t(Arguments.Count)), Variant(Done)},
                        result);
    // Index 4 is the place of Done in the list above. A parameter put in before it would move this
    // index, and also the index 2 at which ScriptGetValueEvent reads Value afterwards.
    Done = Bridge.Args().Values[4].AsBoolean();
}

// Works in two steps: the methods are published under text names, then each event type is tied to
// one of those names. As both sides are text, the compiler does not notice when the two lists
// disagree; a new event needs a line in each.
void RegisterEventBridges(TPasInterpreterAdapter& Adapter)
{
    using E = TPasInterpreterReportEvent;
    // Done before the loop below, so that the names are already published when AddEventHandler is
    // given them.
    plat::Published<E>()
        .Method("ReportEvent", &E::ReportEvent)
        .Method("PageEvent", &E::PageEvent)
        .Method("GetValueEvent", &E::GetValueEvent)
        .Method("UserFunctionEvent", &E::UserFunctionEvent)
        .Method("BeforePrintEvent", &E::BeforePrintEvent)
        .Method("ViewEvent", &E::ViewEvent)
        .Method("BandEvent", &E::BandEvent)
        .Method("PrintColumnEvent", &E::PrintColumnEvent)
        .Method("BeforePrintBandEvent", &E::BeforePrintBandEvent)
        .Method("PageBuildEvent", &E::PageBuildEvent)
        .Method("ScriptGetValueEvent", &E::ScriptGetValueEvent)
        .Method("ScriptSetValueEvent", &E::ScriptSetValueEvent);
    // The method name cannot be worked out from the type name: TR2GetReportValueEvent goes to
    // GetValueEvent, without the word Report.
    const std::pair<const char*, const char*> bridges[] = {
        {"TR2ReportEvent", "ReportEvent"},
        {"TR2PageEvent", "PageEvent"},
        {"TR2GetReportValueEvent", "GetValueEvent"},
        {"TR2UserFunctionEvent", "UserFunctionEvent"},
        {"TR2BeforePrintEvent", "BeforePrintEvent"},
        {"TR2ViewEvent", "ViewEvent"},
        {"TR2BandEvent", "BandEvent"},
        {"TR2PrintColumnEvent", "PrintColumnEvent"},
        {"TR2BeforePrintBandEvent", "BeforePrintBandEvent"},
        {"TR2PageBuildEvent", "PageBuildEvent"},
        {"TR2ScriptGetValueEvent", "ScriptGetValueEvent"},
        {"TR2ScriptSetValueEvent", "ScriptSetValueEvent"},
    };
    for (const auto& [type, method] : bridges)
        Adapter.AddEventHandler(UnitName, type, E::StaticClass(), method);
}

}  // namespace

// The plain form of a bridge: the parameters go out as Variants and nothing is read back, because
// none of them is a var parameter.
void TPasInterpreterReportEvent::ReportEvent(TR2Report* Report)
{
    Variant result;
    CallFunction(nullptr, {ObjectToVariant(Report)}, result);
}

void TPasInterpreterReportEvent::PageEvent(Integer PageNo)
{
    Variant result;
    CallFunction(nullptr, {Variant(PageNo)}, result);
}

// The current Value is passed in as well, so the routine can look at it, and a routine that leaves
// it alone hands the same value back from slot 1.
void TPasInterpreterReportEvent::GetValueEvent(const String& Name, Variant& Value)
{
    Variant result;
    CallFunction(nullptr, {Variant(Name), Value}, result);
    Value = Args().Values[1];
}

void TPasInterpreterReportEvent::UserFunctionEvent(const String& Name, std::vector<Variant>& Params, bool& Handled,
                                                   Variant& Result)
{
    Variant result;
    CallFunction(nullptr, {Variant(Name), ValueArray(Params.data(), Params.size()), Variant(Handled), Result},
                 result);
    // The routine may have put something other than an array into its parameter; Params then stays
    // as it was.
    const Variant& params = Args().Values[1];
    // Copies up to the shorter of the two. If Params has three entries and the routine leaves an
    // array with high bound 1, entries 0 and 1 are replaced and entry 2 keeps its value; extra
    // elements are dropped, so the size of Params does not change.
    if (VarIsArray(params))
        for (size_t i = 0; i < Params.size() && Integer(i) <= VarArrayHighBound(params, 1); ++i)
            Params[i] = params.GetElement({Integer(i)});
    Handled = Args().Values[2].AsBoolean();
    Result = Args().Values[3];
}

// The routine gets the string list as an object and edits it directly, so there is nothing to copy
// back.
void TPasInterpreterReportEvent::BeforePrintEvent(TStrings* Memo, TR2View* View)
{
    Variant result;
    CallFunction(nullptr, {ObjectToVariant(Memo), ObjectToVariant(View)}, result);
}

void TPasInterpreterReportEvent::ViewEvent(TR2View* View)
{
    Variant result;
    CallFunction(nullptr, {ObjectToVariant(View)}, result);
}

void TPasInterpreterReportEvent::BandEvent(TR2CustomBandView* Band)
{
    Variant result;
    CallFunction(nullptr, {ObjectToVariant(Band)}, result);
}

// Width goes out as the proposed column width and comes back from slot 1 converted to an integer,
// whether or not the routine changed it.
void TPasInterpreterReportEvent::PrintColumnEvent(Integer ColNo, Integer& Width)
{
    Variant result;
    CallFunction(nullptr, {Variant(ColNo), Variant(Width)}, result);
    Width = Args().Values[1].AsInteger();
}

// PrintBand goes in with the caller's value, so a routine that does not touch it leaves the
// decision as it was.
void TPasInterpreterReportEvent::BeforePrintBandEvent(TR2CustomBandView* Band, bool& PrintBand)
{
    Variant result;
    CallFunction(nullptr, {ObjectToVariant(Band), Variant(PrintBand)}, result);
    PrintBand = Args().Values[1].AsBoolean();
}

void TPasInterpreterReportEvent::PageBuildEvent(TR2CustomPage* Page)
{
    Variant result;
    CallFunction(nullptr, {ObjectToVariant(Page)}, result);
}

// Value has to be fetched here, after the shared call, because CallValueEvent takes it as const
// and brings back Done alone.
void TPasInterpreterReportEvent::ScriptGetValueEvent(TObject* Sender, const String& Identifier, Variant& Value,
                                                     TPasInterpreterArgs& Arguments, bool& Done)
{
    CallValueEvent(*this, Sender, Identifier, Value, Arguments, Done);
    Value = Args().Values[2];
}

// Here the value travels one way, from the script engine to the routine; a change the routine
// makes to its own copy is not read.
void TPasInterpreterReportEvent::ScriptSetValueEvent(TObject* Sender, const String& Identifier, const Variant& Value,
                                                     TPasInterpreterArgs& Arguments, bool& Done)
{
    CallValueEvent(*this, Sender, Identifier, Value, Arguments, Done);
}

// The classes are registered before their members, since RegisterMembers refers to classes that
// RegisterClasses has just added. The constants come first and depend on neither.
void RegisterReportScriptUnit(TPasInterpreterAdapter& Adapter)
{
    for (const NamedValue& colour : Colours)
        Adapter.AddConst(UnitName, colour.Name, Variant(colour.Value));
    // The sum is made unsigned, because 0x80000000 does not fit a signed Integer, and is converted
    // afterwards: index 5 gives 0x80000005, which scripts see as -2147483643.
    for (Integer i = 0; i < Integer(std::size(SystemColours)); ++i)
        Adapter.AddConst(UnitName, SystemColours[i], Variant(Integer(0x80000000u + Cardinal(i))));
    for (const NamedValue& value : Enumerations)
        Adapter.AddConst(UnitName, value.Name, Variant(value.Value));
    RegisterClasses(Adapter);
    RegisterMembers(Adapter);
    RegisterEventBridges(Adapter);
}

void LoadLibraryTexts()
{
    // Each library, removed from the front and added again at the end, is made anew.
    for (Integer i = FunctionLibraryCount(); i > 0; --i) {
        // The front library is handled on each turn, since removing it moves the others up. A, B,
        // C becomes B, C, A, then C, A, B, then A, B, C again, so the order in which libraries
        // stand is kept. The class is read before the removal, while the object is still
        // registered.
        const TClass library = GetFunctionLibrary(0)->ClassType();
        RemoveFunctionLibrary(library);
        AddFunctionLibrary(library);
    }
    // Comes after the loop, so that those told of the change find the libraries already holding
    // the new texts.
    R2ResourceManager()->TextsChanged();
}
