// The classes and INI file modules as scripts use them.
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/testmain/LimitedMemory.h"
#include "platform/testmain/TempDir.h"
#include "script/SysFunctions.h"
#include "script/modules/ScriptModules.h"
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using scripttest::ExpectRuns;
using scripttest::Harness;

// Each unit's module is its class TFunctions; they join the list after the built-in
// functions, in the order INI files, classes, dialogs, graphics, forms.
TEST(ScriptModulesList, EachUnitRegistersItsTFunctions)
{
    const std::vector<TClass>& list = *GetRTTIModuleClasses();
    const TClass expected[] = {
        TscSysFunctions::StaticClass(),           sc_iinirtti::TFunctions::StaticClass(),
        sc_iclassesrtti::TFunctions::StaticClass(), sc_idialogsrtti::TFunctions::StaticClass(),
        sc_igraphicsrtti::TFunctions::StaticClass(), sc_iformsrtti::TFunctions::StaticClass(),
    };
    auto at = list.begin();
    for (TClass cls : expected) {
        at = std::find(at, list.end(), cls);
        ASSERT_NE(at, list.end()) << cls->Name;
        if (cls != TscSysFunctions::StaticClass()) {
            EXPECT_EQ(String(cls->Name), "TFunctions");
        }
    }
}

TEST(ScriptClassesModule, StringListScript)
{
    Harness h;
    EXPECT_EQ(h.Run("var L: TStringList;\n"
                    "begin\n"
                    "  L := TStringList.Create; L.Add('b'); L.Add('a'); L.Sorted := True;\n"
                    "  Print(L.Count); Print(L[0]); Print(L.ClassName);\n"
                    "  with L do Print(IndexOf('b'));\n"
                    "  L.Free;\n"
                    "end."),
              "2|a|TStringList|1");
}

// A list fed its own Text in a loop grows its Text past the longest made text: reading it
// then stops with the range error, seen by the script's except and finally parts.
TEST(ScriptClassesModule, AListsTextStopsAtTheLongestMadeText)
{
    Harness h;
    EXPECT_EQ(h.Run("var L: TStringList; I: Integer;\n"
                    "begin\n"
                    "  L := TStringList.Create; L.Add('x');\n"
                    "  try try for I := 1 to 40 do L.Add(L.Text); finally Print(L.Count); L.Free; end;\n"
                    "  except Print(ExceptionClassName); Print(ExceptionMessage); end;\n"
                    "end."),
              "23|ERangeError|Text cannot make a text of 20971518 characters (16777216 at most)");
}

TEST(ScriptClassesModule, MembersOfTheBaseClasses)
{
    ExpectRuns({
        // Find on a sorted list: the position found, or where the text would go.
        {"PascalScript",
         "var L: TStringList; i: Integer; begin L := TStringList.Create; L.CommaText := 'b,d'; L.Sorted := True;\n"
         "Print(L.Find('d', i)); Print(i); Print(L.Find('c', i)); Print(i); L.Free; end.",
         "True|1|False|1"},
        // Values of a missing name, Names, Objects, Text.
        {"PascalScript",
         "var L: TStringList; begin L := TStringList.Create; L.Text := 'a=1'#13#10'b=2';\n"
         "Print(L.Values['b']); Print(L.Values['x'] = ''); Print(L.Names[0]); L.Values['c'] := '3'; Print(L.Count);\n"
         "L.Objects[0] := L; Print(L.Objects[0] = L); Print(L.IndexOfObject(L)); L.Free; end.",
         "2|True|a|3|True|0"},
        // Lists of objects: Add gives the index, Remove the former index or -1.
        {"PascalScript",
         "var T: TList; A, B: TStringList; begin T := TList.Create; A := TStringList.Create; B := TStringList.Create;\n"
         "Print(T.Add(A)); Print(T.Add(B)); Print(T.Remove(A)); Print(T.Remove(A)); Print(T[0] = B); Print(T.Count);\n"
         "T.Free; A.Free; B.Free; end.",
         "0|1|0|-1|True|1"},
        // Streams: a read of 10 with 4 left gives 4 bytes; at the end nothing.
        {"PascalScript",
         "var S: TMemoryStream; b: String; begin S := TMemoryStream.Create; Print(S.Write('abcdef', 6));\n"
         "S.Position := 2; Print(S.Read(b, 10)); Print(b); Print(S.Read(b, 10)); Print(b = '');\n"
         "Print(S.Seek(-1, soFromEnd)); Print(S.Size); S.Free; end.",
         "6|4|cdef|0|True|5|6"},
        // Components with an owner, XML items.
        {"PascalScript",
         "var C, D: TComponent; X: TscXMLItem; begin C := TComponent.Create(nil); D := TComponent.Create(C);\n"
         "Print(D.Owner = C); Print(C.Owner = nil); C.Free;\n"
         "X := TscXMLItem.Create; X.Name := 'root'; X.Add.Name := 'child'; X.Prop['k'] := 'v';\n"
         "Print(X.Count); Print(X[0].Name); Print(X[0].Parent = X); Print(X.Prop['k']); Print(X.Find('child'));\n"
         "X.Free; end.",
         "True|True|1|child|True|v|0"},
        {"C++Script", "TStringList L; { L = new TStringList; L.Add(\"x\"); Print(L.Strings[0]); delete L; }", "x"},
    });

    Harness h;
    EXPECT_FALSE(h.Compile("var L: TStringList; begin L.Names[0] := 'x'; end."));
    EXPECT_EQ(h.Script.ErrorText, "Left side cannot be assigned to");
    // The modules register once per script.
    const Integer items = h.Script.ItemCount();
    h.Script.AddRTTI();
    EXPECT_EQ(h.Script.ItemCount(), items);
}

// IS, and objects stored into variables and parameters of a class, follow the class tree as
// the modules register it: there TStrings descends from TPersistent, as in the framework,
// while the platform's string lists are plain objects.
TEST(ScriptClassesModule, IsAndAssignmentFollowTheRegisteredClassTree)
{
    const struct {
        const char* object;   // the class of the object, and how the script makes one
        const char* create;
        const char* cls;      // the class tested
        bool derives;
    } cases[] = {
        {"TStringList", "TStringList.Create", "TStringList", true},
        {"TStringList", "TStringList.Create", "TStrings", true},
        {"TStringList", "TStringList.Create", "TPersistent", true},
        {"TStringList", "TStringList.Create", "TObject", true},
        {"TStringList", "TStringList.Create", "TComponent", false},
        {"TStringList", "TStringList.Create", "TList", false},
        {"TMemoryStream", "TMemoryStream.Create", "TStream", true},
        {"TMemoryStream", "TMemoryStream.Create", "TObject", true},
        {"TMemoryStream", "TMemoryStream.Create", "TPersistent", false},
        {"TMemoryStream", "TMemoryStream.Create", "TStrings", false},
        {"TComponent", "TComponent.Create(nil)", "TPersistent", true},
        {"TComponent", "TComponent.Create(nil)", "TStrings", false},
        {"TList", "TList.Create", "TObject", true},
        {"TList", "TList.Create", "TPersistent", false},
        {"TscXMLItem", "TscXMLItem.Create", "TObject", true},
        {"TscXMLItem", "TscXMLItem.Create", "TPersistent", false},
    };
    for (const auto& c : cases) {
        const String object = c.object;
        const String cls = c.cls;
        SCOPED_TRACE(object + " is " + cls);
        Harness is;
        EXPECT_EQ(is.Run("var o: " + object + "; v: Variant; begin o := " + c.create + "; v := o;\n"
                         "Print(o is " + cls + "); Print(v is " + cls + "); o.Free; end."),
                  c.derives ? "True|True" : "False|False");
        Harness stored;
        const bool compiles = stored.Compile("var o: " + object + "; c: " + cls + ";\n"
                                             "procedure Take(p: " + cls + "); begin end;\n"
                                             "begin c := o; Take(o); end.");
        EXPECT_EQ(compiles, c.derives) << stored.Error();
        if (!c.derives) {
            EXPECT_EQ(stored.Script.ErrorText, "Incompatible types: '" + cls + "', '" + object + "'");
        }
    }
    // Assign takes a TPersistent: a list of strings is one. A string list takes string
    // lists; a source the target cannot take is refused by its own class name.
    const struct {
        const char* assignment;
        const char* result;
    } assigns[] = {
        {"A.Assign(B)", "x,y"},
        {"C.Assign(A)", "Cannot assign a TStringList to a TComponent"},
        {"A.Assign(C)", "Cannot assign a TComponent to a TStringList"},
        {"C.Assign(nil)", "Cannot assign a nil to a TComponent"},
        {"A.Assign(nil)", "Cannot assign a nil to a TStringList"},
    };
    for (const auto& a : assigns) {
        Harness h;
        EXPECT_EQ(h.Run("var A, B: TStringList; C: TComponent;\n"
                        "begin A := TStringList.Create; B := TStringList.Create; C := TComponent.Create(nil);\n"
                        "B.CommaText := 'x,y';\n"
                        "try " + String(a.assignment) + "; Print(A.CommaText) except Print(ExceptionMessage) end;\n"
                        "A.Free; B.Free; C.Free; end."),
                  a.result)
            << a.assignment;
    }
}

TEST(ScriptClassesModule, FileModesOpenFilesAsNamed)
{
    plat::test::TempDir dir("script-modules");
    const String path = dir.Path() + "/data.bin";
    Harness h;
    h.Script.AddVariable("Path", "String", path);
    EXPECT_EQ(h.Run("var F: TFileStream; b: String;\n"
                    "begin\n"
                    "  F := TFileStream.Create(Path, fmCreate); F.Write('hello', 5); F.Free;\n"
                    "  F := TFileStream.Create(Path, fmOpenRead); F.Read(b, 5); Print(b);\n"
                    "  Print(F.Write('x', 1)); F.Free;\n"
                    "  F := TFileStream.Create(Path, fmOpenReadWrite or fmShareDenyNone); F.Position := 5;\n"
                    "  F.Write('!', 1); Print(F.Size); F.Free;\n"
                    "end."),
              "hello|0|6");
}

// What a script frees or hands on keeps one owner: a document's root stays with its
// document, an entry of a freed object reads as nil, and Free of nil does nothing.
TEST(ScriptClassesModule, ObjectsKeepOneOwner)
{
    ExpectRuns({
        // The root of a document is refused as a child and cannot be freed on its own; an
        // item of a document's tree moves to its new parent.
        {"PascalScript",
         "var X: TscXMLItem; D: TscXMLDocument;\n"
         "begin X := TscXMLItem.Create; D := TscXMLDocument.Create;\n"
         "try X.AddItem(D.Root) except Print(ExceptionMessage) end;\n"
         "try X.InsertItem(0, D.Root) except Print(ExceptionMessage) end;\n"
         "try D.Root.Free except Print(ExceptionMessage) end;\n"
         "D.Root.Add.Name := 'c'; X.AddItem(D.Root[0]); Print(X.Count); Print(D.Root.Count); Print(X[0].Parent = X);\n"
         "X.Free; D.Free; end.",
         "The root of an XML document cannot be added to another item|"
         "The root of an XML document cannot be added to another item|"
         "The root of an XML document is freed with its document|1|0|True"},
        // A list keeps the address of an object freed since: its entry reads as nil.
        {"PascalScript",
         "var T: TList; L: TStringList; A, B: TStringList;\n"
         "begin T := TList.Create; L := TStringList.Create; A := TStringList.Create; B := TStringList.Create;\n"
         "T.Add(A); T.Add(B); L.AddObject('a', A); L.AddObject('b', B); A.Free;\n"
         "Print(T[0] = nil); Print(T[1] = B); Print(L.Objects[0] = nil); Print(L.Objects[1] = B);\n"
         "T.Free; L.Free; B.Free; end.",
         "True|True|True|True"},
        // Free of nil, of a variable never set and of one freed before, does nothing.
        {"PascalScript",
         "var L: TStringList; begin L := nil; try Print('a') finally L.Free end;\n"
         "L := TStringList.Create; L.Free; L.Free; Print('b'); end.",
         "a|b"},
        {"C++Script", "TStringList L; { L = nil; delete L; Print(\"c\"); }", "c"},
    });
}

// A script frees what it made, wherever it made it, and its owner lets it go; what
// another object holds (an XML item's child, a document's root) stays with its holder.
TEST(ScriptClassesModule, AScriptFreesWhatItMade)
{
    ExpectRuns({
        {"PascalScript",
         "var C, D: TComponent; X, Y: TscXMLItem; L: TStringList;\n"
         "procedure Make; begin L := TStringList.Create; end;\n"
         "begin C := TComponent.Create(nil); D := TComponent.Create(C); D.Free; C.Free;\n"
         "X := TscXMLItem.Create; Y := TscXMLItem.Create; X.AddItem(Y); Y.Free; Print(X.Count);\n"
         "try X.Add.Free except Print(ExceptionMessage) end; Print(X.Count); X.Free;\n"
         "Make; L.Add('a'); L.Free; Print('freed'); end.",
         "0|TscXMLItem was not made by the script and cannot be freed by it|1|freed"},
    });
}

// A read takes no more memory than the stream has left, whatever Count asks for.
TEST(ScriptClassesModule, AStreamReadTakesWhatTheStreamHolds)
{
    const long long grown = plat::test::ResidentGrowthOf([] {
        Harness h;
        const String out = h.Run("var S: TMemoryStream; b: String; begin S := TMemoryStream.Create;\n"
                                 "S.Write('abcd', 4); S.Position := 1; Print(S.Read(b, 200000000)); Print(b);\n"
                                 "Print(S.Read(b, 200000000)); Print(b = ''); S.Free; end.");
        if (out != "3|bcd|0|True")
            throw std::runtime_error(out);
    });
    ASSERT_GE(grown, 0);
    EXPECT_LT(grown, 64LL << 20);
}

TEST(ScriptIniModule, StringListsInSections)
{
    plat::test::TempDir dir("script-modules");
    Harness h;
    h.Script.AddVariable("Path", "String", dir.Path() + "/a.ini");
    EXPECT_EQ(h.Run("var I: TMemIniFile; L, R: TStringList;\n"
                    "begin\n"
                    "  I := TMemIniFile.Create(Path); L := TStringList.Create; R := TStringList.Create;\n"
                    "  L.CommaText := 'a,b,c,d'; I.WriteTStrings('S', L);\n"
                    "  L.CommaText := 'x,y,z'; I.WriteTStrings('S', L, False);\n"
                    "  Print(I.ReadString('S', 'Items3', '')); Print(I.ReadInteger('S', 'Count', 0));\n"
                    "  R.Add('old'); Print(I.ReadTStrings('S', R, False) = R.Text); Print(R.CommaText);\n"
                    "  Print(I.ReadTStrings('None', R)); Print(R.Count);\n"
                    "  R.Add('kept'); I.ReadTStrings('None', R, False); Print(R.Count);\n"
                    "  I.Free; L.Free; R.Free;\n"
                    "end."),
              "d|3|True|old,x,y,z||0|1");

    // Written keys in order: the lines first, then Count.
    Harness order;
    order.Script.AddVariable("Path", "String", dir.Path() + "/b.ini");
    ASSERT_TRUE(order.Compile("var I: TMemIniFile; L: TStringList; begin I := TMemIniFile.Create(Path);\n"
                              "L := TStringList.Create; L.CommaText := 'p,q,r'; I.WriteTStrings('S', L);\n"
                              "I.GetStrings(L); Print(L.CommaText); I.Free; L.Free; end."))
        << order.Error();
    EXPECT_EQ(order.Execute(), "[S],Items0=p,Items1=q,Items2=r,Count=3");
}

// A list's Count as the file holds it: Count lines are read, a line whose key is missing
// as empty; a Count that is no number reads nothing, and one beyond what a list read
// from a section holds (1048576 lines) reads that many.
TEST(ScriptIniModule, AStringListsStoredCountIsHeldToWhatAListHolds)
{
    plat::test::TempDir dir("script-modules");
    const struct {
        std::vector<std::pair<const char*, const char*>> Keys;   // besides Items0=a
        const char* Count;
        Integer Lines;
        const char* First;   // the first three lines and the last, comma-separated
    } cases[] = {
        {{{"Items1", "b"}}, "2", 2, "a,b"},
        {{{"Items2", "c"}}, "3", 3, "a,,c"},
        {{{"Items1", "b"}}, "3", 3, "a,b,"},
        {{{"Items1", "b"}, {"Items01", "x"}, {"Items-1", "x"}, {"Items", "x"}}, "3", 3, "a,b,"},
        {{{"Items1", "b"}}, "-2147483648", 0, ""},
        {{{"Items1", "b"}}, "-1", 0, ""},
        {{{"Items1", "b"}}, "0", 0, ""},
        {{{"Items1", "b"}}, "1e308", 0, ""},
        {{{"Items1", "b"}}, "lots", 0, ""},
        {{{"Items1", "b"}}, "", 0, ""},
        {{{"Items1048575", "z"}}, "1048576", 1048576, "a,,,z"},
        {{{"Items1048575", "z"}, {"Items1048576", "y"}}, "1048577", 1048576, "a,,,z"},
        {{{"Items1", "b"}}, "2147483647", 1048576, "a,b,,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.Count) + " " + c.Keys[0].first);
        const String path = dir.File("count.ini");
        {
            TMemIniFile ini(path);
            ini.Clear();
            ini.WriteString("S", "Items0", "a");
            for (const auto& [key, value] : c.Keys)
                ini.WriteString("S", key, value);
            ini.WriteString("S", "Count", c.Count);
            ini.UpdateFile();
        }
        // The lines are read the same way from both kinds: the long lists only once.
        for (const char* kind : {"TMemIniFile", "TIniFile"}) {
            if (c.Lines > 3 && String(kind) == "TIniFile")
                continue;
            TStringList read;
            Harness h;
            h.Script.AddVariable("Path", "String", path);
            h.Script.AddObject("R", &read);
            EXPECT_EQ(h.Run(String("var I: ") + kind + ";\n"
                            "begin I := " + kind + ".Create(Path); I.ReadTStrings('S', R); I.Free; end."),
                          "")
                << kind;
            ASSERT_EQ(read.GetCount(), c.Lines) << kind;
            String first;
            for (Integer i = 0; i < std::min(read.GetCount(), Integer(3)); ++i)
                first += (i ? "," : "") + read.Get(i);
            if (read.GetCount() > 3)
                first += "," + read.Get(read.GetCount() - 1);
            EXPECT_EQ(first, c.First) << kind;
        }
    }
}

TEST(ScriptIniModule, SectionValuesAndStreams)
{
    plat::test::TempDir dir("script-modules");
    const String path = dir.Path() + "/c.ini";
    {
        TStringList text;
        text.SetText("[S]\r\na=1\r\nb=2\r\na=3\r\n");
        text.SaveToFile(path);
    }
    // The values of a section, each line's own (a repeated key reads as its first line,
    // as ReadString reads it); what the list held before is gone.
    Harness h;
    h.Script.AddVariable("Path", "String", path);
    EXPECT_EQ(h.Run("var I: TIniFile; M: TMemIniFile; L: TStringList; S: TMemoryStream;\n"
                    "begin\n"
                    "  I := TIniFile.Create(Path); L := TStringList.Create; L.Add('gone');\n"
                    "  I.ReadSectionValuesEx('S', L); Print(L.CommaText); M := TMemIniFile.Create(Path);\n"
                    "  S := TMemoryStream.Create; M.SaveIniFileToStream(S); M.SaveIniFileToStream(nil);\n"
                    "  M.Clear; Print(M.SectionExists('S'));\n"
                    "  S.Position := 0; M.LoadIniFileFromStream(S); Print(M.ReadString('S', 'b', ''));\n"
                    "  I.WriteString('T', 'k', 'v'); Print(I.FileName = Path);\n"
                    "  S.Clear; I.SaveIniFileToStream(S); S.Position := 0; M.LoadIniFileFromStream(S);\n"
                    "  Print(M.ReadString('T', 'k', ''));\n"
                    "  S.Clear; S.Write('[U]'#13#10'n=1'#13#10, 10); S.Position := 0;\n"
                    "  I.LoadIniFileFromStream(S); Print(I.ReadString('U', 'n', '')); Print(I.SectionExists('S'));\n"
                    "  I.Free; M.Free; L.Free; S.Free;\n"
                    "end."),
              "1,2|False|2|True|v|1|False");
    Harness readOnly;
    EXPECT_FALSE(readOnly.Compile("var I: TIniFile; begin I.FileName := 'x'; end."));
}

} // namespace
