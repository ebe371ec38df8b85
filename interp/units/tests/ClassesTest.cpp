// The script unit Classes: lists, persistent objects, collections, string lists,
// streams, components, the event bridges and the class registry.
#include "UnitTesting.h"

#include "interp/units/Classes.h"
#include "platform/core/Lists.h"
#include "platform/core/StringList.h"
#include "platform/rtti/Classes.h"
#include "platform/rtti/Component.h"
#include "platform/testmain/TempDir.h"

namespace {

// A component with the two kinds of event the unit bridges.
class THelpSample : public TComponent {
    TALO_CLASS(THelpSample, TComponent)
public:
    // The default owner of nullptr lets the fixture hold the sample as a plain member that no
    // other component owns.
    explicit THelpSample(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    // Answers a Boolean and also takes one by reference, so a bridge has to carry back two
    // results.
    THelpEvent OnHelp;
    TNotifyEvent OnChange;
};

// Gives each test a script environment in which the native sample component is known as Sample, so
// scripts can set its events and the test can then fire them from C++.
class ClassesUnit : public ScriptUnitTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because Expose below works on it.
        ScriptUnitTest::SetUp();
        // Each test gets a new fixture object, but the published events belong to the class. The
        // static flag makes the first test publish them and the later ones skip it.
        static bool published = false;
        if (!published) {
            published = true;
            plat::Published<THelpSample>()
                .Event("OnHelp", &THelpSample::OnHelp)
                .Event("OnChange", &THelpSample::OnChange);
        }
        // The name is what the notify test expects its handler to log from Sender.
        sample_.SetName("Sample1");
        Expose("Sample", &sample_);
    }

    // Destroyed together with the fixture, so a script must not free it.
    THelpSample sample_;
};

// Covers counting, capacity, searching and reordering of pointer lists, then the errors they
// raise.
TEST_F(ClassesUnit, PointerLists)
{
    // Raising Count to 3 fills the list with nil, and Pack then drops all three. After Add(nil)
    // and Insert(0, ...) the nil sits at index 1, which both IndexOf and Remove answer. Expand is
    // called on a full list of 4 and brings the capacity to 8.
    EXPECT_EQ(Logged("var L: TList; begin L := TList.Create; L.Count := 3; Log(L.Count, L[1], L.Items[2], L.First);\n"
                     "L.Capacity := 10; Log(L.Capacity); L.Pack; Log(L.Count, L.List);\n"
                     "L.Add(nil); L.Insert(0, AllocMem(4)); Log(L.Count, L.IndexOf(nil), L.Remove(nil), L.Count);\n"
                     "L.Count := 4; L.Capacity := 4; Log(L.Expand.Capacity, L.ClassName, L.InheritsFrom(TObject));\n"
                     "L.Clear; Log(L.Count); L.Free end."),
              (Lines{"Integer:3", "Pointer:nil", "Pointer:nil", "Pointer:nil", "Integer:10", "Integer:0",
                     "Pointer:nil", "Integer:2", "Integer:1", "Integer:1", "Integer:1", "Integer:8",
                     "String:TList", "Boolean:True", "Integer:0"}));
    // Reordering and writing items keep the pointers themselves.
    EXPECT_EQ(Logged("var L: TList; A, B: Pointer; begin L := TList.Create; A := AllocMem(1); B := AllocMem(1);\n"
                     "L.Add(A); L.Add(B); L.Add(nil); L.Exchange(0, 1); L.Move(2, 0); Log(L.IndexOf(B), L.Last = A);\n"
                     "L[1] := A; Log(L.IndexOf(A), L.IndexOf(B), L.First); L.Free end."),
              (Lines{"Integer:1", "Boolean:True", "Integer:1", "Integer:-1", "Pointer:nil"}));
    // The size is that of the native object, which differs between platforms, so the expected text
    // is computed with sizeof.
    EXPECT_EQ(Logged("var L: TList; begin L := TList.Create; Log(L.InstanceSize); L.Free end."),
              Lines{"Integer:" + std::to_string(sizeof(TList))});
    // Each pair is a script and the error text it must end with. The finally blocks free the list
    // while the error passes through them, so they must not hide it.
    ExpectRaised({
        {"program P; var L: TList; begin L := TList.Create; try L.Sort(nil) finally L.Free end end.",
         "2: Internal interpreter error: TList.Sort not implemented"},
        {"program P; var L: TList; begin L := TList.Create; try L.Delete(0) finally L.Free end end.",
         "EListError: List index out of bounds (0)"},
        {"TList.Count", "EAccessViolation: Access violation: 'Count' of a nil object"},
        // more items than a list holds: the list's error, which the script can handle
        {"program P; var L: TList; begin L := TList.Create; try L.Capacity := 2147483647 finally L.Free end end.",
         "EListError: List capacity out of bounds (2147483647)"},
        {"program P; var L: TList; begin L := TList.Create; try L.Count := 2147483647 finally L.Free end end.",
         "EListError: List count out of bounds (2147483647)"},
        {"program P; var S: TStringList; begin S := TStringList.Create;\n"
         "try S.Capacity := 2147483647 finally S.Free end end.",
         "EStringListError: List capacity out of bounds (2147483647)"},
    });
}

// Covers sorting, name and value pairs, comma text, duplicates and attached objects, then the
// calls a string list refuses.
TEST_F(ClassesUnit, StringLists)
{
    EXPECT_EQ(Logged("var S: TStringList; I: Integer; begin S := TStringList.Create; S.Add('b'); S.Add('a');\n"
                     "S.Sorted := True; Log(S[0], S.Find('b', I), I, S.Find('aa', I), I);\n"
                     "S.Sorted := False; S.Values['k'] := 'v'; Log(S.Strings[2], S.Names[2], S.Values['k'], "
                     "S.IndexOfName('k'));\n"
                     "S.CommaText := 'x,\"y z\"'; Log(S.Count, S[1], S.Text);\n"
                     "S.Duplicates := dupError; Log(S.Duplicates); S.Free end."),
              (Lines{"String:a", "Boolean:True", "Integer:1", "Boolean:False", "Integer:1", "String:k=v",
                     "String:k", "String:v", "Integer:2", "Integer:2", "String:y z", "String:x\r\ny z\r\n",
                     "Byte:2"}));
    // Duplicates stores the byte written; a kind beyond the three accepts duplicates.
    EXPECT_EQ(Logged("var S: TStringList; begin S := TStringList.Create; S.Duplicates := 3; Log(S.Duplicates);\n"
                     "S.Duplicates := 257; Log(S.Duplicates); S.Duplicates := -1; Log(S.Duplicates);\n"
                     "S.Sorted := True; S.Add('a'); S.Add('a'); Log(S.Count); S.Free end."),
              (Lines{"Byte:3", "Byte:1", "Byte:255", "Integer:2"}));
    // Assign copies the attached object references along with the texts, so T holds the same TList
    // as S without owning it. AddStrings appends, which takes T from one line to two.
    EXPECT_EQ(Logged("var S, T: TStringList; L: TList; begin S := TStringList.Create; T := TStringList.Create;\n"
                     "L := TList.Create; S.AddObject('x', L); Log(S.Objects[0], S.IndexOfObject(L));\n"
                     "T.Assign(S); Log(T.Equals(S), T.Objects[0]); T.AddStrings(S); Log(T.Count, "
                     "S.StringsAdapter = nil);\n"
                     "S.Free; T.Free; L.Free end."),
              (Lines{"Object:TList", "Integer:0", "Boolean:True", "Object:TList", "Integer:2", "Boolean:True"}));
    // An object a list holds may be freed behind its back: the list then gives nil.
    for (const char* made : {"TList.Create", "TComponent.Create(nil)", "TMemoryStream.Create", "TStringList.Create"})
        EXPECT_EQ(Logged(String("var S: TStringList; O: TObject; begin S := TStringList.Create; O := ") + made +
                         ";\nS.AddObject('x', O); O.Free; Log(S.Objects[0], S.Count); S.Free end."),
                  (Lines{"Object:nil", "Integer:1"}))
            << made;
    // The wrong kind of object fails at the class cast, before the list's own code sees it. A nil
    // passes the cast and is refused by Assign itself, hence the different error class.
    ExpectRaised({
        // a list of pointers is no list of strings
        {"program P; var S: TStringList; L: TList; begin S := TStringList.Create; L := TList.Create;\n"
         "try S.AddStrings(L) finally S.Free; L.Free end end.",
         "EInvalidCast: Invalid class typecast"},
        {"program P; var S: TStringList; L: TList; begin S := TStringList.Create; L := TList.Create;\n"
         "try S.Assign(L) finally S.Free; L.Free end end.",
         "EInvalidCast: Invalid class typecast"},
        // an object that is no persistent one is refused as an object argument of that kind
        {"program P; var C: TComponent; L: TList; begin C := TComponent.Create(nil); L := TList.Create;\n"
         "try C.Assign(L) finally C.Free; L.Free end end.",
         "EInvalidCast: Invalid class typecast"},
        {"program P; var S: TStringList; begin S := TStringList.Create; try S.Assign(nil) finally S.Free end end.",
         "EConvertError: Cannot assign a nil to a TStringList"},
        // SafeCallException converts its arguments by their kinds
        {"program P; var C: TComponent; begin C := TComponent.Create(nil);\n"
         "try C.SafeCallException('x', nil) finally C.Free end end.",
         "EVariantTypeCastError: Could not convert variant of type (String) into type (Object)"},
        {"program P; var C: TComponent; begin C := TComponent.Create(nil);\n"
         "try C.SafeCallException(nil, 'x') finally C.Free end end.",
         "EVariantTypeCastError: Could not convert variant of type (String) into type (Pointer)"},
        {"program P; var S: TStringList; begin S := TStringList.Create; S.Sorted := True; S.Duplicates := dupError;\n"
         "S.Add('a'); try S.Add('a') finally S.Free end end.",
         "EStringListError: String list does not allow duplicates"},
        {"program P; var S: TStringList; begin S := TStringList.Create;\n"
         "try S.StringsAdapter := nil finally S.Free end end.",
         "2: Internal interpreter error: TStrings.StringsAdapter not implemented"},
    });
}

// A string list is a persistent object: the members registered for TPersistent serve
// it, and a persistent object that cannot take it raises the assignment error.
TEST_F(ClassesUnit, StringListsArePersistentObjects)
{
    // GetNamePath and InheritsFrom must treat a string list as a TPersistent, although the
    // platform's own list class stands outside its persistent classes. It must not pass for a
    // TComponent.
    EXPECT_EQ(Logged("var S, T: TStringList; begin S := TStringList.Create; T := TStringList.Create; S.Add('a');\n"
                     "Log(S.GetNamePath, S.InheritsFrom(TPersistent), S.InheritsFrom(TComponent));\n"
                     "T.Assign(S); Log(T.Text); S.Free; T.Free end."),
              (Lines{"String:TStringList", "Boolean:True", "Boolean:False", "String:a\r\n"}));
    // The first two scripts pass a list to another object's Assign, which is the case
    // PersistentAssign catches before calling the native method. The third goes the other way,
    // with a component as the source for a list. The messages name the source first and the target
    // second.
    ExpectRaised({
        {"program P; var C: TComponent; S: TStringList; begin C := TComponent.Create(nil);\n"
         "S := TStringList.Create; try C.Assign(S) finally C.Free; S.Free end end.",
         "EConvertError: Cannot assign a TStringList to a TComponent"},
        {"program P; var C: TCollection; S: TStringList; begin C := TCollection.Create(TCollectionItem);\n"
         "S := TStringList.Create; try C.Assign(S) finally C.Free; S.Free end end.",
         "EConvertError: Cannot assign a TStringList to a TCollection"},
        {"program P; var C: TComponent; S: TStringList; begin C := TComponent.Create(nil);\n"
         "S := TStringList.Create; try S.Assign(C) finally C.Free; S.Free end end.",
         "EConvertError: Cannot assign a TComponent to a TStringList"},
    });
}

// Lines are edited in place and travel whole through files and streams.
TEST_F(ClassesUnit, StringListsEditAndTravelThroughFilesAndStreams)
{
    // The lines file goes into a temporary folder, so the test does not depend on files left
    // elsewhere.
    plat::test::TempDir tmp("talo-script-lines");
    const String name = tmp.File("lines.txt");
    EXPECT_EQ(Logged("var S, T: TStringList; M: TStringStream; begin S := TStringList.Create; T := TStringList.Create;\n"
                     "S.Text := 'c'#13#10'a'; S.Append('b'); S.Insert(0, 'z'); S.InsertObject(1, 'y', S);\n"
                     "S.Move(0, 4); S.Exchange(0, 1); S.Delete(2); S[0] := 'Y';\n"
                     "Log(S.CommaText, S.IndexOf('b'), S.IndexOf('q'), S.Objects[1] = S);\n"
                     "S.SaveToFile('" + name + "'); T.LoadFromFile('" + name + "'); Log(T.Text);\n"
                     "M := TStringStream.Create(''); T.SaveToStream(M); Log(M.DataString);\n"
                     "M.Position := 0; S.Clear; S.LoadFromStream(M); Log(S.Count, S.Equals(T));\n"
                     "S.Free; T.Free; M.Free end."),
              (Lines{"String:Y,y,b,z", "Integer:2", "Integer:-1", "Boolean:True", "String:Y\r\ny\r\nb\r\nz\r\n",
                     "String:Y\r\ny\r\nb\r\nz\r\n", "Integer:4", "Boolean:True"}));
    // The file is never created, so the open fails; the message joins the path with the system's
    // reason.
    EXPECT_EQ(Raised("program P; var S: TStringList; begin S := TStringList.Create;\n"
                     "try S.LoadFromFile('" + tmp.File("none.txt") + "') finally S.Free end end."),
              "EFOpenError: Cannot open file \"" + tmp.File("none.txt") + "\". No such file or directory");
}

// Covers item identity, order and ownership in collections, and the two ways a collection refuses
// a class or a value.
TEST_F(ClassesUnit, Collections)
{
    EXPECT_EQ(Logged("var C: TCollection; I: TCollectionItem; begin C := TCollection.Create(TCollectionItem);\n"
                     "C.Add; I := C.Add; TCollectionItem.Create(C); Log(C.Count, I.ID, I.Index, C.ItemClass);\n"
                     "I.Index := 0; Log(C[0].ID, C.Items[1].ID, C.FindItemID(2).Index, C.FindItemID(9));\n"
                     "Log(I.DisplayName, I.Collection.Count); I.Free; Log(C.Count); C.Clear; Log(C.Count); "
                     "C.Free end."),
              (Lines{"Integer:3", "Integer:1", "Integer:1", "Class:TCollectionItem", "Integer:1", "Integer:0",
                     "Integer:2", "Object:nil", "String:TCollectionItem", "Integer:3", "Integer:2", "Integer:0"}));
    // An item moves to another collection; Items[I] := X assigns X to the item there.
    EXPECT_EQ(Logged("var C, D: TCollection; I: TCollectionItem; begin C := TCollection.Create(TCollectionItem);\n"
                     "D := TCollection.Create(C.ItemClass); C.Add; I := C.Add; I.Collection := D;\n"
                     "Log(C.Count, D.Count, I.Index, I.Collection = D); C.Free; D.Free end."),
              (Lines{"Integer:1", "Integer:1", "Integer:0", "Boolean:True"}));
    // The assignment does not put the new item into slot 0; it calls Assign on the item already
    // there. A plain TCollectionItem has nothing to take over, so the message names the same class
    // twice.
    EXPECT_EQ(Raised("program P; var C: TCollection; begin C := TCollection.Create(TCollectionItem); C.Add;\n"
                     "try C[0] := C.Add finally C.Free end end."),
              "EConvertError: Cannot assign a TCollectionItem to a TCollectionItem");
    // The item class is checked when the collection is created, not when the first item is added.
    EXPECT_EQ(Raised("TCollection.Create(TList)"),
              "EInvalidCast: A collection holds TCollectionItem or its descendants, not TList");
}

// Covers reading, writing and seeking in memory and string streams, including counts larger than
// the data.
TEST_F(ClassesUnit, Streams)
{
    // The second ReadString(4) finds only two characters and gives those. DataString shows the
    // whole text whatever the position is. Writing at position 1 overwrites b and c without moving
    // the rest. Seek(-1, 2) counts from the end, 6 - 1 = 5, and answers an Integer, while Position
    // and Size come back as Int64.
    EXPECT_EQ(Logged("var S: TStringStream; begin S := TStringStream.Create('abcdef');\n"
                     "Log(S.ReadString(4), S.ReadString(4), S.DataString, S.Position, S.Size);\n"
                     "S.Position := 1; S.WriteString('XY'); Log(S.DataString, S.Seek(-1, 2)); S.Free end."),
              (Lines{"String:abcd", "String:ef", "String:abcdef", "Int64:6", "Int64:6", "String:aXYdef",
                     "Integer:5"}));
    // Only 3 of the 5 characters are written. From position 1, a Read of 10 answers 2 and cuts B
    // to 'el'. CopyFrom with a count of 0 copies the whole source from its start, not from the
    // current position, hence 3.
    EXPECT_EQ(Logged("var M, N: TMemoryStream; S: TStringStream; B: String; begin M := TMemoryStream.Create;\n"
                     "Log(M.Write('hello', 3), M.Size); M.Position := 0; M.ReadBuffer(B, 3); Log(B);\n"
                     "M.Position := 1; Log(M.Read(B, 10), B);\n"
                     "N := TMemoryStream.Create; Log(N.CopyFrom(M, 0), N.Size);\n"
                     // a count far beyond the stream asks for no more than it has
                     "M.Position := 1; Log(M.Read(B, 2147483647), B); M.Free; N.Free;\n"
                     "S := TStringStream.Create('abcdef'); S.Position := 4; Log(S.ReadString(2147483647)); S.Free end."),
              (Lines{"Integer:3", "Int64:3", "String:hel", "Integer:2", "String:el", "Int64:3", "Int64:3",
                     "Integer:2", "String:el", "String:ef"}));
    // Emptied so that the check after the failing scripts sees only what those scripts logged.
    logged_.clear();
    // ReadBuffer and WriteBuffer demand the full count and raise an error where Read and Write
    // just answer a smaller number. The huge count must fail in the same way as a count of 5.
    ExpectRaised({
        {"program P; var M: TMemoryStream; B: String; begin M := TMemoryStream.Create; M.Write('hello', 3);\n"
         "M.Position := 0; try M.ReadBuffer(B, 5) finally M.Free end end.",
         "EReadError: Stream read error"},
        {"program P; var M: TMemoryStream; B: String; begin M := TMemoryStream.Create; M.Write('hello', 3);\n"
         "M.Position := 0; try M.ReadBuffer(B, 2147483647) finally M.Free end end.",
         "EReadError: Stream read error"},
        // a text gives only the bytes it has
        {"program P; var M: TMemoryStream; begin M := TMemoryStream.Create; try Log(M.Write('ab', 5), M.Size);\n"
         "M.WriteBuffer('ab', 5) finally M.Free end end.",
         "EWriteError: Stream write error: 5 bytes asked of a text of 2"},
        {"program P; var M: TMemoryStream; begin M := TMemoryStream.Create; try M.Seek(0, 3) finally M.Free end end.",
         "ERangeError: Seek origin 3 is none of soFromBeginning (0) .. soFromEnd (2)"},
    });
    // These lines come from the script that fails in WriteBuffer: its earlier Write asked for 5
    // bytes of 'ab' and passed on just 2.
    EXPECT_EQ(logged_, (Lines{"Integer:2", "Int64:2"}));
}

// Positions and sizes are 64-bit: a file of 5 GiB (sparse) is measured and read whole.
TEST_F(ClassesUnit, StreamPositionsAndSizesAreSixtyFourBit)
{
    // The big file is made in a temporary folder; only its last byte is written, the rest comes
    // from setting Size.
    plat::test::TempDir tmp("talo-script-streams");
    const String name = tmp.File("big.bin");
    // 5368709120 is 5 times 2^30; cut to 32 bits it would show up as 1073741824. Writing one byte
    // at Size - 1 ends exactly at the old size, so size, position and the seek to the end all
    // agree. The second open reads that last byte back, which proves the position was not cut when
    // writing or reading.
    EXPECT_EQ(Logged("var F: TFileStream; B: String; begin F := TFileStream.Create('" + name + "', $FF00);\n"
                     "F.Size := 5368709120; F.Position := F.Size - 1; F.Write('z', 1);\n"
                     "Log(F.Size, F.Position, F.Seek(0, 2)); F.Free;\n"
                     "F := TFileStream.Create('" + name + "', fmOpenRead); F.Position := 5368709119;\n"
                     "F.ReadBuffer(B, 1);\n"
                     "Log(B, F.Position); F.Free end."),
              (Lines{"Int64:5368709120", "Int64:5368709120", "Int64:5368709120", "String:z", "Int64:5368709120"}));
    // Here the folder in the path is missing, not just the file, and the error is the same as for
    // a missing file.
    EXPECT_EQ(Raised("program P; var F: TFileStream; begin F := TFileStream.Create('" + tmp.File("none/x") +
                     "', fmOpenRead) end."),
              "EFOpenError: Cannot open file \"" + tmp.File("none/x") + "\". No such file or directory");
    // A folder is no file: refused at the open, by the stream and by a list reading it.
    const String folder = tmp.File("");
    // On some systems a folder can be opened for reading and fails only later, so the refusal at
    // the open is worth its own check.
    EXPECT_EQ(Raised("program P; var F: TFileStream; begin F := TFileStream.Create('" + folder +
                     "', fmOpenRead) end."),
              "EFOpenError: Cannot open file \"" + folder + "\". Is a directory");
    // The list must report the same error as the stream, with the same path and reason.
    EXPECT_EQ(Raised("program P; var S: TStringList; begin S := TStringList.Create;\n"
                     "try S.LoadFromFile('" + folder + "') finally S.Free end end."),
              "EFOpenError: Cannot open file \"" + folder + "\". Is a directory");
}

// Covers ownership, look-up by name and the members of components that scripts may call, then the
// refusals.
TEST_F(ClassesUnit, Components)
{
    // FindComponent ignores case: 'child' finds Child, and an unknown name gives nil. D joins as
    // the second component of O, so its index is 1. It is an owned component but has no parent, as
    // HasParent shows. D is removed before it is freed, and DestroyComponents then frees C, which
    // leaves a count of 0. C must not be used after that.
    EXPECT_EQ(Logged("var O, C, D: TComponent; begin O := TComponent.Create(nil); C := TComponent.Create(O);\n"
                     "C.Name := 'Child'; C.Tag := 7; C.DesignInfo := 9; Log(O.ComponentCount, O.Components[0].Name,\n"
                     "O.FindComponent('child').Tag, O.FindComponent('none'), C.Owner.ComponentCount, C.DesignInfo);\n"
                     "D := TComponent.Create(nil); O.InsertComponent(D); Log(D.ComponentIndex, D.HasParent,\n"
                     "D.GetParentComponent, C.GetNamePath, C.SafeCallException(nil, nil), C.VCLComObject);\n"
                     "O.RemoveComponent(D); D.Free; O.DestroyComponents; Log(O.ComponentCount); O.Free end."),
              (Lines{"Integer:1", "String:Child", "Integer:7", "Object:nil", "Integer:1", "Integer:9", "Integer:1",
                     "Boolean:False", "Object:nil", "String:Child", "Integer:-2147418113", "Pointer:nil",
                     "Integer:0"}));
    // Members without an implementation raise an interpreter error instead of giving a made-up
    // value. In the last script C belongs to O already, so inserting O into C would close a ring
    // and freeing either one would never come to an end.
    ExpectRaised({
        {"program P; var C: TComponent; begin C := TComponent.Create(nil); try C.ComponentState finally C.Free end "
         "end.",
         "2: Internal interpreter error: TComponent.ComponentState not implemented"},
        {"program P; var C: TComponent; begin C := TComponent.Create(nil); try C.ComponentStyle finally C.Free end "
         "end.",
         "2: Internal interpreter error: TComponent.ComponentStyle not implemented"},
        {"program P; var C: TComponent; begin C := TComponent.Create(nil); try C.Name := '1x' finally C.Free end end.",
         "EComponentError: '1x' is not a valid component name"},
        {"program P; var C: TComponent; begin C := TComponent.Create(nil); try C.ComObject finally C.Free end end.",
         "EComponentError: \"TComponent\" has not been registered as a COM class"},
        {"program P; var C: TComponent; begin C := TComponent.Create(nil); try C.FreeNotification(nil) finally "
         "C.Free end end.",
         "EAccessViolation: Access violation: 'FreeNotification' needs a TComponent, not nil"},
        // a ring of owners: refused, the owners stay as they were
        {"program P; var O: TComponent; begin O := TComponent.Create(nil); try O.InsertComponent(O) finally O.Free end "
         "end.",
         "EComponentError: A component cannot own itself or one of its owners"},
        {"program P; var O, C: TComponent; begin O := TComponent.Create(nil); C := TComponent.Create(O);\n"
         "try C.InsertComponent(O) finally Log(O.Owner, C.Owner = O); O.Free end end.",
         "EComponentError: A component cannot own itself or one of its owners"},
    });
}

// Components go through streams by the platform's streaming, found by class name.
TEST_F(ClassesUnit, ComponentStreams)
{
    // Reading a component starts from a class name in the stream, so the registry has to know the
    // classes by name; the string list classes must be in it as well.
    EXPECT_EQ(GetClass("TStringList"), TStringList::StaticClass());
    EXPECT_EQ(GetClass("TStrings"), TStrings::StaticClass());
    // ReadComponent(nil) builds a new object from the class name in the stream, so D is a copy
    // that has to be freed apart from C. Setting Size to 0 empties the stream between rounds. A
    // component written with a resource header needs ReadResHeader before ReadComponent, while
    // ReadComponentRes does both steps.
    EXPECT_EQ(Logged("var M: TMemoryStream; C, D: TComponent; begin M := TMemoryStream.Create;\n"
                     "C := TComponent.Create(nil); C.Name := 'Saved'; C.Tag := 42; M.WriteComponent(C);\n"
                     "M.Position := 0; D := M.ReadComponent(nil); Log(D.ClassName, D.Name, D.Tag); D.Free;\n"
                     "M.Size := 0; M.WriteComponentRes('FORM1', C); M.Position := 0; M.ReadResHeader;\n"
                     "D := M.ReadComponent(nil); Log(D.Name); D.Free;\n"
                     "M.Size := 0; M.WriteDescendentRes('FORM1', C, nil); M.Position := 0;\n"
                     "D := M.ReadComponentRes(nil);\n"
                     "Log(D.Tag); D.Free; C.Free; M.Free end."),
              (Lines{"String:TComponent", "String:Saved", "Integer:42", "String:Saved", "Integer:42"}));
    // The four characters written are no resource header, so ReadResHeader must refuse them rather
    // than skip ahead.
    EXPECT_EQ(Raised("program P; var M: TMemoryStream; begin M := TMemoryStream.Create; M.Write('TPF0', 4);\n"
                     "M.Position := 0; try M.ReadResHeader finally M.Free end end."),
              "EInvalidImage: Invalid stream format");
}

// Script routines are attached to native events by a script and then called from C++, after the
// script's main block has ended.
TEST_F(ClassesUnit, HelpAndNotifyEventsRunScriptRoutines)
{
    // Running the script only attaches the two routines. Nothing is logged until the events are
    // fired below.
    Logged("function Help(Command: Word; Data: Integer; var CallHelp: Boolean): Boolean;\n"
           "begin Log(Command, Data, CallHelp); CallHelp := False; Result := True end;\n"
           "procedure Changed(Sender: TObject); begin Log(Sender.Name) end;\n"
           "begin Sample.OnHelp := Help; Sample.OnChange := Changed end.");
    bool callHelp = true;
    // Both ways back are checked: the routine's Result arrives as the answer of the event, and its
    // change to the var parameter arrives in callHelp.
    EXPECT_TRUE(sample_.OnHelp(7, 9, callHelp));
    EXPECT_FALSE(callHelp);
    sample_.OnChange(&sample_);
    // The values keep the types of the event's parameters, Word and Integer, and CallHelp is
    // logged as True because the routine logs it before changing it.
    EXPECT_EQ(logged_, (Lines{"Word:7", "Integer:9", "Boolean:True", "String:Sample1"}));

    // Without var the routine cannot change CallHelp; its result is the answer.
    Logged("function Help(Command: Word; Data: Integer; CallHelp: Boolean): Boolean;\n"
           "begin CallHelp := False; Result := Data > 5 end;\n"
           "begin Sample.OnHelp := Help end.");
    // Set back to true, as the first handler left it false and a lost reset would hide a wrong
    // write.
    callHelp = true;
    // Data is 2, and 2 > 5 is False; the call with 6 below gives True, so the answer really comes
    // from the routine.
    EXPECT_FALSE(sample_.OnHelp(1, 2, callHelp));
    EXPECT_TRUE(callHelp);
    EXPECT_TRUE(sample_.OnHelp(1, 6, callHelp));

    // A result that is no Boolean fails before CallHelp is written.
    Logged("function Help(Command: Word; Data: Integer; var CallHelp: Boolean): Variant;\n"
           "begin CallHelp := False; Result := 'x' end;\n"
           "begin Sample.OnHelp := Help end.");
    // Starts as true so that a write of the routine's False would show.
    callHelp = true;
    // The text 'x' cannot become a Boolean, and the error reaches the C++ caller. The result is
    // converted before the var parameter is copied back, so callHelp keeps its value.
    EXPECT_THROW(sample_.OnHelp(1, 2, callHelp), EVariantTypeCastError);
    EXPECT_TRUE(callHelp);
}

TEST_F(ClassesUnit, Constants)
{
    // Enumeration constants show as plain Integers, while a property such as Duplicates reads back
    // as a Byte.
    ExpectShown({
        {"taCenter", "Integer:2"}, {"ssDouble", "Integer:6"},         {"dupAccept", "Integer:1"},
        {"csFixups", "Integer:7"}, {"csCheckPropAvail", "Integer:1"}, {"csDesigning", "Integer:4"},
    });
}

} // namespace
