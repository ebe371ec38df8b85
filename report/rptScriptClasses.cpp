/*
 * Makes the report library's classes, enumerations, constants and global functions known to a
 * script and carries out the calls scripts make on them. The constructor registers declarations as
 * text and binds them to three handlers: one for methods, constructors and indexed properties, one
 * for reading plain properties and one for writing them. A handler gets the instance, the class
 * that declares the member and the member's name in upper case, finds the class by comparison and
 * does the work itself or through a helper for that class. A declaration and the name tested for
 * it must stay in step, because a name without a branch simply yields 0. Clearing, loading or
 * showing a report or its components first passes RefuseWhileInUse, which throws while that report
 * is in use.
 */
#include "report/rptScriptClasses.h"

#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/Png.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptBands.h"
#include "report/rptComponent.h"
#include "report/rptDataSet.h"
#include "report/rptDialog.h"
#include "report/rptDialogControls.h"
#include "report/rptDMPObjects.h"
#include "report/rptEngine.h"
#include "report/rptFrame.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptPreviewPages.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"
#include "report/rptStyles.h"
#include "report/rptVariables.h"
#include "report/rptView.h"
#include "report/rptWideStrings.h"
#include "script/modules/ModuleArgs.h"

using namespace scmodule;

namespace {

// The value names of one of the report's enumerations, in ordinal order, as one text:
// registered from the type itself, a script's set of them has the bits of the
// property's set.
template <class E>
String NamesOf()
{
    // The separator goes in only once the text holds something, so the names a, b and c give "a,
    // b, c" with no comma at either end.
    String text;
    for (const String& name : TaloEnumInfo(E{})->EnumNames)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Line text for TWideStrings is read as wide text here, so it does not pass through an 8-bit
// string on the way; file names go through StrArg instead.
WideString WideArg(const TscMethodHelper* caller, Integer i)
{
    return caller->ArgValue(i).AsWideString();
}

// The script declarations say Extended, but the value handed back has at most the precision of a
// Double, so scripts should not expect more digits than that.
Variant Float(Extended value)
{
    return Variant(static_cast<Double>(value));
}

} // namespace

// Covers just the two mixed pairs, wide lines from 8-bit lines and the reverse. False means
// nothing was copied and the caller still has to do the ordinary assignment; that is also the
// answer for two lists of the same kind and for a null Dest or Source, since a dynamic_cast of
// null gives null.
bool rptAssignScriptLines(TObject* Dest, TObject* Source)
{
    if (auto* wide = dynamic_cast<TWideStrings*>(Dest)) {
        if (auto* lines = dynamic_cast<const TStrings*>(Source)) {
            wide->Assign(*lines);
            return true;
        }
    } else if (auto* lines = dynamic_cast<TStrings*>(Dest)) {
        if (auto* from = dynamic_cast<const TWideStrings*>(Source)) {
            from->AssignTo(*lines);
            return true;
        }
    }
    // A wide destination whose source is not a TStrings comes straight here, because the second
    // test belongs to destinations that are not wide.
    return false;
}

namespace {

// Functions return from their branch, while procedures run on to the final 0, which their
// declarations give a script no way to read. Indexed properties arrive as a name with .GET or
// .SET, argument 0 being the index and argument 1 the new value. RequiredArg yields a reference,
// so the load and save calls are never handed a null stream.
Variant CallWideStrings(TWideStrings& lines, const String& name, TscMethodHelper* c)
{
    if (name == "ADD") return Variant(lines.Add(WideArg(c, 0)));
    if (name == "ADDOBJECT") return Variant(lines.AddObject(WideArg(c, 0), ObjectArg<TObject>(c, 1)));
    if (name == "CLEAR") lines.Clear();
    else if (name == "DELETE") lines.Delete(IntArg(c, 0));
    else if (name == "INDEXOF") return Variant(lines.IndexOf(WideArg(c, 0)));
    else if (name == "INSERT") lines.Insert(IntArg(c, 0), WideArg(c, 1));
    else if (name == "LOADFROMFILE") lines.LoadFromFile(StrArg(c, 0));
    else if (name == "LOADFROMSTREAM") lines.LoadFromStream(&RequiredArg<TStream>(c, 0));
    else if (name == "SAVETOFILE") lines.SaveToFile(StrArg(c, 0));
    else if (name == "SAVETOSTREAM") lines.SaveToStream(&RequiredArg<TStream>(c, 0));
    else if (name == "STRINGS.GET") return Variant(lines.GetStrings(IntArg(c, 0)));
    else if (name == "STRINGS.SET") lines.SetStrings(IntArg(c, 0), WideArg(c, 1));
    else if (name == "OBJECTS.GET") return VarFromObject(lines.GetObjects(IntArg(c, 0)));
    else if (name == "OBJECTS.SET") lines.SetObjects(IntArg(c, 0), ObjectArg<TObject>(c, 1));
    return Variant(0);
}

// The members about one field take its name as argument 0, the indexed properties among them,
// since those are registered with a String index. They are registered read-only, which is why
// there are .GET names here and no .SET names. The field type goes back as its ordinal, so it can
// be compared with the names registered for TrptFieldType.
Variant CallDataSet(TrptDataSet& data, const String& name, TscMethodHelper* c)
{
    if (name == "OPEN") data.Open();
    else if (name == "CLOSE") data.Close();
    else if (name == "FIRST") data.First();
    else if (name == "NEXT") data.Next();
    else if (name == "PRIOR") data.Prior();
    else if (name == "EOF") return Variant(data.Eof());
    else if (name == "FIELDSCOUNT") return Variant(data.FieldsCount());
    else if (name == "HASFIELD") return Variant(data.HasField(StrArg(c, 0)));
    else if (name == "ISBLOBFIELD") return Variant(data.IsBlobField(StrArg(c, 0)));
    else if (name == "RECORDCOUNT") return Variant(data.RecordCount());
    else if (name == "GETFIELDLIST") data.GetFieldList(&RequiredArg<TStrings>(c, 0));
    else if (name == "DISPLAYTEXT.GET") return Variant(data.DisplayTextOf(StrArg(c, 0)));
    else if (name == "DISPLAYWIDTH.GET") return Variant(data.DisplayWidthOf(StrArg(c, 0)));
    else if (name == "FIELDTYPE.GET") return Variant(Integer(data.GetFieldType(StrArg(c, 0))));
    else if (name == "VALUE.GET") return data.GetValue(StrArg(c, 0));
    return Variant(0);
}

// Preparing a report compiles its script anew and fills its prepared pages from the start;
// loading it, or clearing or loading one of its objects, frees objects. Asked of a report
// whose own script is running, or while it is being prepared, that would free the code,
// pages and objects in use under the caller.
void RefuseWhileInUse(TrptReport* Report, const String& Message)
{
    // A component that belongs to no report has no running script or engine to disturb, so the
    // operation goes ahead.
    if (!Report)
        return;
    // The script is used without a test, so a report that gets here must have one. The engine may
    // be null and then counts as not running.
    const TscScript* script = Report->GetScript();
    const TrptCustomEngine* engine = Report->GetEngine();
    // One of the three conditions is enough to refuse. Callers must make this check before they
    // change anything, so that the exception leaves the report as it was.
    if (script->Running || script->ActiveProcScript || (engine && engine->Running))
        throw EInvalidOperation(Message);
}

} // namespace

// Meant to be called before the object is destroyed, because it still reads the component's name
// and its report. It throws when that report is in use and returns quietly for an object that is
// not a report component or has no report.
void rptRefuseScriptFree(TObject* Instance)
{
    auto* component = rptObjectAs<TrptComponent>(Instance);
    if (!component)
        return;
    // An unnamed component is reported by its class, so the message begins with, say,
    // "TrptMemoView cannot be freed" and not with a blank.
    const String name = component->GetName().empty() ? component->ClassName() : component->GetName();
    RefuseWhileInUse(component->GetReport(),
                     name + " cannot be freed from its report's script or while the report is being prepared");
}

namespace {

// Serves the descendants of TrptComponent too, such as views, bands, pages and the report itself,
// because these methods are declared once at that level. A class further down gets the same
// behaviour without a branch of its own.
Variant CallComponent(TrptComponent& component, const String& name, TscMethodHelper* c)
{
    // The check has to come before the action, since Clear and LoadFromStream free objects the
    // running code may still be using. For a component named Memo1, CLEAR is refused with "Memo1
    // cannot be cleared from its report's script or while the report is being prepared". The other
    // methods free nothing and need no check.
    if (name == "CLEAR" || name == "LOADFROMSTREAM")
        RefuseWhileInUse(component.GetReport(), component.GetName() + " cannot be " +
                                                    (name == "CLEAR" ? "cleared" : "loaded") +
                                                    " from its report's script or while the report is being prepared");
    if (name == "CLEAR") component.Clear();
    else if (name == "FINDOBJECT") return VarFromObject(component.FindObject(StrArg(c, 0)));
    else if (name == "LOADFROMSTREAM") component.LoadFromStream(&RequiredArg<TStream>(c, 0));
    else if (name == "SAVETOSTREAM") component.SaveToStream(&RequiredArg<TStream>(c, 0), c->ArgValue(1).AsBoolean());
    else if (name == "SETBOUNDS")
        component.SetBounds(c->ArgValue(0).AsDouble(), c->ArgValue(1).AsDouble(), c->ArgValue(2).AsDouble(),
                            c->ArgValue(3).AsDouble());
    return Variant(0);
}

// ITEMS.GET looks a style up by position and FIND by name. Both, like ADD, hand the script the
// style item itself, so changes made through it act on this collection.
Variant CallStyles(TrptStyles& styles, const String& name, TscMethodHelper* c)
{
    if (name == "ITEMS.GET") return VarFromObject(styles.GetItems(IntArg(c, 0)));
    if (name == "ADD") return VarFromObject(styles.Add());
    if (name == "FIND") return VarFromObject(styles.Find(StrArg(c, 0)));
    if (name == "APPLY") styles.Apply();
    else if (name == "GETLIST") styles.GetList(&RequiredArg<TStrings>(c, 0));
    else if (name == "LOADFROMFILE") styles.LoadFromFile(StrArg(c, 0));
    else if (name == "LOADFROMSTREAM") styles.LoadFromStream(&RequiredArg<TStream>(c, 0));
    else if (name == "SAVETOFILE") styles.SaveToFile(StrArg(c, 0));
    else if (name == "SAVETOSTREAM") styles.SaveToStream(&RequiredArg<TStream>(c, 0));
    return Variant(0);
}

// A script may show another report that is idle, but not the one it belongs to. The test looks at
// the state of the report being shown, not at who is calling, so a second report that is already
// being prepared is refused as well.
void ShowOtherReport(TrptReport& report)
{
    RefuseWhileInUse(&report, "Report " + report.GetName() +
                                  " cannot be shown from its own script or while it is being prepared");
    report.ShowReport(true);
}

Variant CallReport(TrptReport& report, const String& name, TscMethodHelper* c)
{
    if (name == "CALC") return report.CalcFromScript(StrArg(c, 0));
    if (name == "GETDATASET") return VarFromObject(report.GetDataset(StrArg(c, 0)));
    // The refusal comes before the file is touched, so a report in use keeps its objects.
    // Otherwise the Boolean from LoadFromFile goes back to the script, which has to test it to
    // learn whether the load worked.
    if (name == "LOADFROMFILE") {
        RefuseWhileInUse(&report, "Report " + report.GetName() +
                                      " cannot be loaded from its own script or while it is being prepared");
        return Variant(report.LoadFromFile(StrArg(c, 0)));
    }
    if (name == "SAVETOFILE") report.SaveToFile(StrArg(c, 0));
    else if (name == "SHOWREPORT") ShowOtherReport(report);
    return Variant(0);
}

// The generation engine's operations; an engine of another kind (a stand-in) has none.
Variant CallEngine(TrptCustomEngine& custom, const String& name, TscMethodHelper* c)
{
    // Anchors are kept by the preview pages and not by the engine, so these two names are settled
    // before the engine's own class is tested. With preview pages of another kind, or none, adding
    // an anchor does nothing and asking for its page gives 0.
    if (name == "ADDANCHOR" || name == "GETANCHORPAGE") {
        auto* pages = dynamic_cast<TrptPreviewPages*>(custom.PreviewPages);
        if (!pages)
            return Variant(0);
        if (name == "GETANCHORPAGE")
            return Variant(pages->GetAnchorPage(StrArg(c, 0)));
        pages->AddAnchor(StrArg(c, 0));
        return Variant(0);
    }
    // CallMethod vouches only for TrptCustomEngine, the class that declares these methods to
    // scripts, so the cast to TrptEngine must be a checked one.
    auto* engine = dynamic_cast<TrptEngine*>(&custom);
    if (!engine)
        return Variant(0);
    if (name == "NEWPAGE") engine->NewPage();
    else if (name == "NEWCOLUMN") engine->NewColumn();
    else if (name == "SHOWBAND") engine->ShowBand(&RequiredArg<TrptBand>(c, 0));
    else if (name == "STOPREPORT") engine->StopReport();
    else if (name == "FREESPACE") return Float(engine->FreeSpace());
    return Variant(0);
}

// A script passes only the text of an item. Its vertical position is taken from the engine at the
// moment of the call, rounded to a whole number: with CurY at 120.4 the item is added at 120. An
// outline without an engine uses 0.
Variant CallOutline(TrptCustomOutline& outline, const String& name, TscMethodHelper* c)
{
    if (name == "ADDITEM") {
        TrptCustomEngine* engine = outline.GetEngine();
        outline.AddItem(StrArg(c, 0), engine ? Integer(Round(engine->CurY)) : 0);
    } else if (name == "LEVELROOT") {
        outline.LevelRoot();
    } else if (name == "LEVELUP") {
        outline.LevelUp();
    }
    return Variant(0);
}

// Day, month or year of a date: its text in the pattern, as a number.
Variant DatePart(const TscMethodHelper* c, const char* pattern)
{
    // Only one part is formatted at a time, so the order and separators of the local date format
    // play no role. For the 5th of March the pattern "d" gives "5" and "m" gives "3", which
    // StrToInt turns into numbers.
    return Variant(StrToInt(FormatDateTime(pattern, c->ArgValue(0).AsDouble())));
}

} // namespace

// The class passed in is the one that declares the member, not the instance's own: Clear called on
// a memo arrives with TrptComponent. That is why classes are compared for equality and the
// instance is then cast without a check. A method newly declared on a descendant therefore needs
// its own branch here. Global functions match no class branch and are found by name at the end.
Variant TrptClassesModule::CallMethod(TObject* instance, TClass cls, const String& name, TscMethodHelper* caller)
{
    // CREATE has to be told apart first, because a constructor call has no object to work on yet.
    // The conditional evaluates only the side it chooses, so the instance is not dereferenced in
    // that case. The module keeps no reference to the new object.
    if (cls == TWideStrings::StaticClass())
        return name == "CREATE" ? VarFromObject(new TWideStrings)
                                : CallWideStrings(*static_cast<TWideStrings*>(instance), name, caller);
    if (cls == TrptDataSet::StaticClass())
        return CallDataSet(*static_cast<TrptDataSet*>(instance), name, caller);
    if (cls == TrptComponent::StaticClass())
        return CallComponent(*static_cast<TrptComponent*>(instance), name, caller);
    // When the dialog control has no inner control, or one that is not a TWinControl, the cast
    // gives null and the call does nothing, without raising an error.
    if (cls == TrptDialogControl::StaticClass() && name == "SETFOCUS") {
        // Only a windowed control takes the focus.
        if (auto* control = dynamic_cast<TWinControl*>(static_cast<TrptDialogControl*>(instance)->GetControl()))
            control->SetFocus();
        return Variant(0);
    }
    // The script waits in this call until the window is closed, then gets the modal result. Event
    // code that runs meanwhile can end the wait by writing ModalResult, which SetProp handles.
    if (cls == TrptDialogPage::StaticClass() && name == "SHOWMODAL")
        return Variant(static_cast<TrptDialogPage*>(instance)->ShowModal());
    if (cls == TrptStretcheable::StaticClass() && name == "CALCHEIGHT")
        return Float(static_cast<TrptStretcheable*>(instance)->CalcHeight());
    if (cls == TrptCustomMemoView::StaticClass() && name == "CALCWIDTH")
        return Float(static_cast<TrptCustomMemoView*>(instance)->CalcWidth());
    if (cls == TrptPictureView::StaticClass() && name == "LOADFROMFILE") {
        static_cast<TrptPictureView*>(instance)->GetPicture()->LoadFromFile(StrArg(caller, 0));
        return Variant(0);
    }
    if (cls == TrptVariables::StaticClass()) {
        if (name == "CREATE")
            return VarFromObject(new TrptVariables);
        auto* variables = static_cast<TrptVariables*>(instance);
        if (name == "VARIABLES.GET")
            return variables->GetVariables(StrArg(caller, 0));
        if (name == "VARIABLES.SET")
            variables->SetVariables(StrArg(caller, 0), caller->ArgValue(1));
        return Variant(0);
    }
    // The member names are the same as for TrptVariables, and only the class tells them apart.
    // Here the index is passed on as a Variant and not as text, so a script can use numbers as
    // well as strings as keys.
    if (cls == TrptArray::StaticClass()) {
        if (name == "CREATE")
            return VarFromObject(new TrptArray);
        auto* elements = static_cast<TrptArray*>(instance);
        if (name == "VARIABLES.GET")
            return elements->GetVariables(caller->ArgValue(0));
        if (name == "VARIABLES.SET")
            elements->SetVariables(caller->ArgValue(0), caller->ArgValue(1));
        return Variant(0);
    }
    // This constructor takes an argument, the report the styles are for, which is read with
    // ObjectArg and passed on as a pointer.
    if (cls == TrptStyles::StaticClass())
        return name == "CREATE" ? VarFromObject(new TrptStyles(ObjectArg<TrptReport>(caller, 0)))
                                : CallStyles(*static_cast<TrptStyles*>(instance), name, caller);
    if (cls == TrptReport::StaticClass())
        return CallReport(*static_cast<TrptReport*>(instance), name, caller);
    if (cls == TrptCustomEngine::StaticClass())
        return CallEngine(*static_cast<TrptCustomEngine*>(instance), name, caller);
    if (cls == TrptCustomOutline::StaticClass())
        return CallOutline(*static_cast<TrptCustomOutline*>(instance), name, caller);
    // The global functions. IIF and the aggregates are declared here only: a report's
    // script carries them out with functions of its own.
    if (name == "DAYOF") return DatePart(caller, "d");
    if (name == "MONTHOF") return DatePart(caller, "m");
    if (name == "YEAROF") return DatePart(caller, "yyyy");
    // A name that matched nothing ends here with 0 and no error, so a misspelt name in a branch
    // shows up as a wrong result in scripts and not as an exception.
    return Variant(0);
}

// Reads the plain properties, again by the declaring class. A name that does not match inside its
// class block falls through the later tests to 0. Properties that hold an object are returned
// through VarFromObject, and those of type Extended through Float.
Variant TrptClassesModule::GetProp(TObject* instance, TClass cls, const String& name)
{
    if (cls == TWideStrings::StaticClass()) {
        auto* lines = static_cast<TWideStrings*>(instance);
        if (name == "COUNT") return Variant(lines->GetCount());
        if (name == "TEXT") return Variant(lines->GetText());
    }
    if (cls == TrptDataSet::StaticClass() && name == "RECNO")
        return Variant(static_cast<TrptDataSet*>(instance)->GetRecNo());
    if (cls == TrptComponent::StaticClass()) {
        auto* component = static_cast<TrptComponent*>(instance);
        if (name == "OBJECTS") return VarFromObject(component->GetObjects());
        if (name == "ALLOBJECTS") return VarFromObject(component->GetAllObjects());
        if (name == "PARENT") return VarFromObject(component->GetParent());
        if (name == "PAGE") return VarFromObject(component->GetPage());
        if (name == "ABSLEFT") return Float(component->GetAbsLeft());
        if (name == "ABSTOP") return Float(component->GetAbsTop());
    }
    if (cls == TrptView::StaticClass() && name == "TAGSTR")
        return Variant(static_cast<TrptView*>(instance)->GetTagStr());
    if (cls == TrptCustomMemoView::StaticClass()) {
        auto* memo = static_cast<TrptCustomMemoView*>(instance);
        if (name == "TEXT") return Variant(memo->GetText());
        if (name == "ANSITEXT") return Variant(memo->GetAnsiText());
        // This is the memo's own list, the same one SetProp assigns into, so a script that calls
        // Lines.Add changes the memo directly and need not write the property back.
        if (name == "LINES") return VarFromObject(memo->GetMemo());
        if (name == "VALUE") return memo->Value;
    }
    if (cls == TrptBand::StaticClass() && name == "OVERFLOW")
        return Variant(static_cast<TrptBand*>(instance)->Overflow);
    if (cls == TrptDialogPage::StaticClass() && name == "MODALRESULT")
        return Variant(static_cast<TrptDialogPage*>(instance)->GetModalResult());
    if (cls == TrptReport::StaticClass()) {
        auto* report = static_cast<TrptReport*>(instance);
        if (name == "TERMINATED") return Variant(report->GetTerminated());
        if (name == "VARIABLES") return VarFromObject(report->GetVariables());
        if (name == "STYLES") return VarFromObject(report->GetStyles());
    }
    if (cls == TrptEngineOptions::StaticClass() && name == "DESTROYFORMS")
        return Variant(static_cast<TrptEngineOptions*>(instance)->GetDestroyForms());
    return Variant(0);
}

// The writer is registered only for properties that have a branch here; the others are read-only
// to scripts. Each value is converted to the property's type where it is used, and an unknown name
// is ignored without an error.
void TrptClassesModule::SetProp(TObject* instance, TClass cls, const String& name, const Variant& value)
{
    if (cls == TWideStrings::StaticClass() && name == "TEXT") {
        static_cast<TWideStrings*>(instance)->SetText(value.AsWideString());
    } else if (cls == TrptComponent::StaticClass() && name == "PARENT") {
        // An object that is not a TrptComponent turns into a null parent through the checked cast,
        // and SetParent is then called with null.
        auto* parent = dynamic_cast<TrptComponent*>(ScriptObjectOf(value));
        static_cast<TrptComponent*>(instance)->SetParent(parent);
    } else if (cls == TrptView::StaticClass() && name == "TAGSTR") {
        static_cast<TrptView*>(instance)->SetTagStr(value.AsString());
    } else if (cls == TrptCustomMemoView::StaticClass()) {
        auto* memo = static_cast<TrptCustomMemoView*>(instance);
        if (name == "TEXT") {
            // 8-bit text is in the code page of the font's charset unless that is the
            // default one.
            const Byte charset = memo->GetFont()->GetCharset();
            // With the Russian charset, for instance, the byte C0 hex becomes the Cyrillic capital
            // A. Text that is already wide must not take this way, as it needs no code page. The
            // charset is read at this moment, so a script has to set the font before it writes the
            // text.
            if (charset != DEFAULT_CHARSET && value.Type() == varString)
                memo->SetText(AnsiToWideStr(value.AsString(), charset));
            else
                memo->SetText(value.AsWideString());
        } else if (name == "ANSITEXT") {
            memo->SetAnsiText(value.AsString());
        } else if (name == "LINES") {
            // Writing the property assigns the lines, as Lines.Assign does.
            TWideStrings* lines = memo->GetMemo();
            // Three cases follow: 8-bit lines are converted by rptAssignScriptLines, another
            // persistent object such as the Lines of a second memo goes through Assign, and a null
            // or unsuitable source is reported by AssignError.
            TObject* source = ScriptObjectOf(value);
            if (!rptAssignScriptLines(lines, source)) {
                if (auto* persistent = dynamic_cast<TPersistent*>(source))
                    lines->Assign(persistent);
                else
                    plat::AssignError(source, lines);
            }
        }
    } else if (cls == TrptDialogPage::StaticClass() && name == "MODALRESULT") {
        // Inside the page's modal loop this closes the window with that result.
        static_cast<TrptDialogPage*>(instance)->SetModalResult(value.AsInteger());
    } else if (cls == TrptReport::StaticClass() && name == "TERMINATED") {
        static_cast<TrptReport*>(instance)->SetTerminated(value.AsBoolean());
    } else if (cls == TrptEngineOptions::StaticClass() && name == "DESTROYFORMS") {
        static_cast<TrptEngineOptions*>(instance)->SetDestroyForms(value.AsBoolean());
    }
}

// The order of registration matters. A class names its ancestor, so ancestors are added before
// their descendants, and the enumerations come before the classes whose members use them. Member
// declarations may name a class that is added later: the Page property mentions TrptPage long
// before that class is registered.
TrptClassesModule::TrptClassesModule(TscScript* script) : TscRTTIModule(script)
{
    // The handlers hold a pointer to this module, so it must live for as long as the script can
    // call any of the members registered below.
    const TscCallHandlerEx call(this, &TrptClassesModule::CallMethod);
    const TscReadHandler get(this, &TrptClassesModule::GetProp);
    const TscWriteHandler set(this, &TrptClassesModule::SetProp);

    // The centimetre and inch constants share one scale of 96 units to the inch: 96 / 2.54 is
    // 37.7953, and the 01 forms are a tenth of the whole ones. A script that sets a width of 2 *
    // rpt1cm gets 75.5906.
    script->AddConst("rpt01cm", "Extended", 3.77953);
    script->AddConst("rpt1cm", "Extended", 37.7953);
    script->AddConst("rpt01in", "Extended", 9.6);
    script->AddConst("rpt1in", "Extended", 96);
    script->AddConst("rpt1CharX", "Extended", 9.6);
    script->AddConst("rpt1CharY", "Extended", 17);
    script->AddConst("clTransparent", "Integer", 536870911);
    script->AddConst("crHand", "Integer", crHand);
    script->AddConst("crZoom", "Integer", crZoom);
    script->AddConst("crFormat", "Integer", crFormat);

    script->AddEnum("TrptStretchMode", NamesOf<TrptStretchMode>());
    script->AddEnum("TrptShiftMode", NamesOf<TrptShiftMode>());
    script->AddEnum("TrptDuplexMode", NamesOf<TrptDuplexMode>());
    script->AddEnum("TrptAlign", NamesOf<TrptAlign>());
    script->AddEnum("TrptFrameStyle", NamesOf<TrptFrameStyle>());
    // A set is registered under the set's name but filled with the names of its element type. Each
    // name stands for the bit of its ordinal, so the first and third together make 1 + 4 = 5.
    script->AddEnumSet("TrptFrameTypes", NamesOf<TrptFrameType>());
    script->AddEnum("TrptHAlign", NamesOf<TrptHAlign>());
    script->AddEnum("TrptVAlign", NamesOf<TrptVAlign>());
    script->AddEnumSet("TrptRestrictions", NamesOf<TrptRestriction>());
    script->AddEnum("TrptShapeKind", NamesOf<TrptShapeKind>());
    script->AddEnumSet("TrptPreviewButtons", NamesOf<TrptPreviewButton>());
    script->AddEnum("TrptZoomMode", NamesOf<TrptZoomMode>());
    script->AddEnum("TrptPrintPages", NamesOf<TrptPrintPages>());
    // This list is written out and not taken from the type, so its order has to be kept equal to
    // the order of the set's elements by hand; a name out of place would set the wrong bit.
    script->AddEnumSet("TrptDMPFontStyles", "fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript, "
                                            "fsxCondensed, fsxWide, fsx12cpi, fsx15cpi");
    script->AddEnum("TrptRangeBegin", NamesOf<TrptRangeBegin>());
    script->AddEnum("TrptRangeEnd", NamesOf<TrptRangeEnd>());
    script->AddEnum("TrptFieldType", NamesOf<TrptFieldType>());
    script->AddEnum("TrptFormatKind", NamesOf<TrptFormatKind>());

    // Binds each declaration to the one call handler, which later tells the methods apart by name.
    // A null class is skipped, so the result of AddClass can be passed in directly, without a test
    // at each use.
    auto methods = [&](TscClassVariable* c, std::initializer_list<const char*> declarations) {
        if (c)
            for (const char* declaration : declarations)
                c->AddMethod(declaration, call);
    };
    // For classes that need no members declared by hand; scripts reach what their ancestors
    // declare. The list shares one ancestor, which must have been added before.
    auto plain = [&](std::initializer_list<TClass> classes, const char* ancestor) {
        for (TClass cls : classes)
            script->AddClass(cls, ancestor);
    };

    plain({TJPEGImage::StaticClass(), TPNGObject::StaticClass()}, "TGraphic");

    // The wide lines are added only if the script already knows TPersistent. Without it the whole
    // block is left out, constructor included, and scripts cannot create such lists.
    if (script->FindClass("TPersistent"))
        if (TscClassVariable* c = script->AddClass(TWideStrings::StaticClass(), "TPersistent")) {
            c->AddConstructor("constructor Create", call);
            methods(c, {
                           "function Add(const S: string): Integer",
                           "function AddObject(const S: string; AObject: TObject): Integer",
                           "procedure Clear",
                           "procedure Delete(Index: Integer)",
                           "function IndexOf(const S: string): Integer",
                           "procedure Insert(Index: Integer; const S: string)",
                           "procedure LoadFromFile(const FileName: string)",
                           "procedure LoadFromStream(Stream: TStream)",
                           "procedure SaveToFile(const FileName: string)",
                           "procedure SaveToStream(Stream: TStream)",
                       });
            c->AddProperty("Count", "Integer", get);
            // The last argument tells whether the property is read-only. It is false for these two
            // because CallWideStrings has both a .GET and a .SET branch for each. Strings is the
            // default property, so Lines[0] means the same as Lines.Strings[0].
            c->AddIndexProperty("Objects", "Integer", "TObject", call, false);
            c->AddDefaultProperty("Strings", "Integer", "string", call, false);
            c->AddProperty("Text", "string", get, set);
        }

    if (TscClassVariable* c = script->AddClass(TrptDataSet::StaticClass(), "TComponent")) {
        methods(c, {
                       "procedure Open",
                       "procedure Close",
                       "procedure First",
                       "procedure Next",
                       "procedure Prior",
                       "function Eof: Boolean",
                       "function FieldsCount: Integer",
                       "function HasField(const fName: String): Boolean",
                       "function IsBlobField(const fName: String): Boolean",
                       "function RecordCount: Integer",
                       "procedure GetFieldList(List: TStrings)",
                   });
        // There is no writer, so a script moves through the records with First, Next and Prior and
        // uses RecNo only to ask where it is.
        c->AddProperty("RecNo", "Integer", get);
        c->AddIndexProperty("DisplayText", "String", "String", call, true);
        c->AddIndexProperty("DisplayWidth", "String", "Integer", call, true);
        c->AddIndexProperty("FieldType", "String", "TrptFieldType", call, true);
        c->AddIndexProperty("Value", "String", "Variant", call, true);
    }
    plain({TrptUserDataSet::StaticClass(), TrptCustomDBDataSet::StaticClass()}, "TrptDataSet");

    if (TscClassVariable* c = script->AddClass(TrptComponent::StaticClass(), "TComponent")) {
        // The default for SaveChildren is needed: CallComponent reads argument 1 without asking
        // whether the script gave it, so a call with only a stream saves the children too.
        methods(c, {
                       "procedure Clear",
                       "function FindObject(s: String): TrptComponent",
                       "procedure LoadFromStream(Stream: TStream)",
                       "procedure SaveToStream(Stream: TStream; SaveChildren: Boolean = True)",
                       "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Extended)",
                   });
        c->AddProperty("Objects", "TList", get);
        c->AddProperty("AllObjects", "TList", get);
        // Of the component's properties declared here, this is the only one with a writer. The
        // lists, the page and the absolute position can only be read.
        c->AddProperty("Parent", "TrptComponent", get, set);
        c->AddProperty("Page", "TrptPage", get);
        c->AddProperty("AbsLeft", "Extended", get);
        c->AddProperty("AbsTop", "Extended", get);
    }
    plain({TrptReportComponent::StaticClass()}, "TrptComponent");
    plain({TrptDialogComponent::StaticClass()}, "TrptReportComponent");
    methods(script->AddClass(TrptDialogControl::StaticClass(), "TrptReportComponent"), {"procedure SetFocus"});
    // The standard controls of dialog pages: their published members.
    plain({TrptLabelControl::StaticClass(), TrptEditControl::StaticClass(), TrptMemoControl::StaticClass(),
           TrptButtonControl::StaticClass(), TrptCheckBoxControl::StaticClass(), TrptRadioButtonControl::StaticClass(),
           TrptListBoxControl::StaticClass(), TrptComboBoxControl::StaticClass(), TrptGroupBoxControl::StaticClass(),
           TrptPanelControl::StaticClass()},
          "TrptDialogControl");
    plain({TrptFrameLine::StaticClass(), TrptFrame::StaticClass()}, "TPersistent");
    if (TscClassVariable* c = script->AddClass(TrptView::StaticClass(), "TrptReportComponent"))
        c->AddProperty("TagStr", "String", get, set);
    plain({TrptShapeView::StaticClass()}, "TrptView");
    methods(script->AddClass(TrptStretcheable::StaticClass(), "TrptView"), {"function CalcHeight: Extended"});
    plain({TrptHighlight::StaticClass(), TrptFormat::StaticClass()}, "TPersistent");
    // Declared once here for the three memo classes registered below. The handlers see
    // TrptCustomMemoView as the class for all of them, so a branch for TrptMemoView would not be
    // reached for these members.
    if (TscClassVariable* c = script->AddClass(TrptCustomMemoView::StaticClass(), "TrptStretcheable")) {
        methods(c, {"function CalcWidth: Extended"});
        c->AddProperty("Text", "String", get, set);
        c->AddProperty("AnsiText", "String", get, set);
        c->AddProperty("Lines", "TWideStrings", get, set);
        c->AddProperty("Value", "Variant", get);
    }
    plain({TrptMemoView::StaticClass(), TrptSysMemoView::StaticClass(), TrptDMPMemoView::StaticClass()},
          "TrptCustomMemoView");
    plain({TrptCustomLineView::StaticClass()}, "TrptStretcheable");
    plain({TrptLineView::StaticClass(), TrptDMPLineView::StaticClass()}, "TrptCustomLineView");
    plain({TrptDMPCommand::StaticClass()}, "TrptView");
    methods(script->AddClass(TrptPictureView::StaticClass(), "TrptView"), {"procedure LoadFromFile(filename: String)"});
    plain({TrptSubreport::StaticClass()}, "TrptView");

    if (TscClassVariable* c = script->AddClass(TrptBand::StaticClass(), "TrptReportComponent"))
        c->AddProperty("Overflow", "Boolean", get);
    plain({TrptDataBand::StaticClass(), TrptHeader::StaticClass(), TrptFooter::StaticClass()}, "TrptBand");
    plain({TrptMasterData::StaticClass(), TrptDetailData::StaticClass(), TrptSubdetailData::StaticClass(),
           TrptDataBand4::StaticClass(), TrptDataBand5::StaticClass(), TrptDataBand6::StaticClass()},
          "TrptDataBand");
    plain({TrptPageHeader::StaticClass(), TrptPageFooter::StaticClass(), TrptColumnHeader::StaticClass(),
           TrptColumnFooter::StaticClass(), TrptGroupHeader::StaticClass(), TrptGroupFooter::StaticClass(),
           TrptReportTitle::StaticClass(), TrptReportSummary::StaticClass(), TrptChild::StaticClass(),
           TrptOverlay::StaticClass()},
          "TrptBand");
    plain({TrptPage::StaticClass()}, "TrptComponent");
    plain({TrptReportPage::StaticClass()}, "TrptPage");
    if (TscClassVariable* c = script->AddClass(TrptDialogPage::StaticClass(), "TrptPage")) {
        methods(c, {"function ShowModal: Integer"});
        c->AddProperty("ModalResult", "Integer", get, set);
    }
    plain({TrptDMPPage::StaticClass()}, "TrptReportPage");
    plain({TrptDataPage::StaticClass()}, "TrptPage");

    if (TscClassVariable* c = script->AddClass(TrptEngineOptions::StaticClass(), "TPersistent"))
        c->AddProperty("DestroyForms", "Boolean", get, set);
    plain({TrptPrintOptions::StaticClass(), TrptPreviewOptions::StaticClass(), TrptReportOptions::StaticClass()},
          "TPersistent");
    plain({TrptVariable::StaticClass()}, "TCollectionItem");
    if (TscClassVariable* c = script->AddClass(TrptVariables::StaticClass(), "TCollection")) {
        c->AddConstructor("constructor Create", call);
        c->AddDefaultProperty("Variables", "String", "Variant", call, false);
    }
    plain({TrptStyleItem::StaticClass()}, "TCollectionItem");
    if (TscClassVariable* c = script->AddClass(TrptStyles::StaticClass(), "TCollection")) {
        c->AddConstructor("constructor Create(AReport: TrptReport)", call);
        // Writing an item is not defined: the property is read-only for scripts.
        c->AddDefaultProperty("Items", "Integer", "TrptStyleItem", call, true);
        methods(c, {
                       "function Add: TrptStyleItem",
                       "function Find(const Name: String): TrptStyleItem",
                       "procedure Apply",
                       "procedure GetList(List: TStrings)",
                       "procedure LoadFromFile(const FileName: String)",
                       "procedure LoadFromStream(Stream: TStream)",
                       "procedure SaveToFile(const FileName: String)",
                       "procedure SaveToStream(Stream: TStream)",
                   });
    }
    if (TscClassVariable* c = script->AddClass(TrptArray::StaticClass(), "TCollection")) {
        c->AddConstructor("constructor Create", call);
        c->AddDefaultProperty("Variables", "Variant", "Variant", call, false);
    }
    // Each script set up by this constructor is given the same global object, so a value stored
    // through one report's script can be read from another's.
    script->AddObject("rptGlobalVariables", rptGlobalVariables);

    if (TscClassVariable* c = script->AddClass(TrptReport::StaticClass(), "TrptComponent")) {
        methods(c, {
                       "function Calc(const Expr: String): Variant",
                       "function GetDataset(const Alias: String): TrptDataset",
                       "function LoadFromFile(const FileName: String): Boolean",
                       "procedure SaveToFile(const FileName: String)",
                       "procedure ShowReport",
                   });
        c->AddProperty("Terminated", "Boolean", get, set);
        // Variables and Styles have no writer, so a script can change what these collections hold
        // but cannot put another collection in their place.
        c->AddProperty("Variables", "TrptVariables", get);
        c->AddProperty("Styles", "TrptStyles", get);
    }
    methods(script->AddClass(TrptCustomEngine::StaticClass(), "TPersistent"),
            {
                "procedure AddAnchor(const Text: String)",
                "procedure NewPage",
                "procedure NewColumn",
                "procedure ShowBand(Band: TrptBand)",
                "procedure StopReport",
                "function FreeSpace: Extended",
                "function GetAnchorPage(const Text: String): Integer",
            });
    plain({TrptEngine::StaticClass()}, "TrptCustomEngine");
    // AddItem is declared with the text alone, because CallOutline supplies the position from the
    // engine itself.
    methods(script->AddClass(TrptCustomOutline::StaticClass(), "TPersistent"),
            {"procedure AddItem(const Text: String)", "procedure LevelRoot", "procedure LevelUp"});
    plain({TrptOutline::StaticClass()}, "TrptCustomOutline");

    // These belong to no class, so CallMethod reaches them only after its class tests. The names
    // in the declarations, in upper case, are the ones it compares.
    for (const char* declaration : {"function DayOf(Date: TDateTime): Integer",
                                    "function MonthOf(Date: TDateTime): Integer",
                                    "function YearOf(Date: TDateTime): Integer"})
        script->AddMethodEx(declaration, call, "ctDate", "");
    script->AddMethodEx("function IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant", call, "ctOther", "");
    // Band and Flags default to 0, so SUM with just an expression is a complete call. COUNT has no
    // expression, which makes Band its first argument and not its second; code that reads the
    // arguments by position must allow for that.
    for (const char* declaration : {"function SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
                                    "function AVG(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
                                    "function MIN(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
                                    "function MAX(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
                                    "function COUNT(Band: Variant = 0; Flags: Integer = 0): Variant"})
        script->AddMethodEx(declaration, call, "ctAggregate", "");
}
