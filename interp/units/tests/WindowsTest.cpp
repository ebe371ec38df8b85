// The script unit Windows: point and rectangle records, the library message box and
// the constants.
#include "UnitTesting.h"

#include "platform/core/Format.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

namespace {

using WindowsUnit = ScriptUnitTest;

TEST_F(WindowsUnit, PointsAndRectangles)
{
    ExpectShown({
        {"Point(3, 4)", "Record:TPoint(3,4)"},
        {"Bounds(10, 20, 30, 40)", "Record:TRect(10,20,40,60)"},
        {"Bounds(2147483647, 0, 1, 0)", "Record:TRect(2147483647,0,-2147483648,0)"},   // 32-bit sums wrap
        {"Bounds(0, -2147483647, 0, -5)", "Record:TRect(0,-2147483647,0,2147483644)"},
        {"Rect(5, 6, 1, 2)", "Record:TRect(5,6,1,2)"},   // not normalised
        {"Rect(1, 2, 3, 4).TopLeft", "Record:TPoint(1,2)"},
        {"Rect(1, 2, 3, 4).BottomRight.Y", "Integer:4"},
        {"Windows.Point(1, 2).X", "Integer:1"},
    });

    // Setting a corner changes the rectangle the variable holds.
    EXPECT_EQ(Logged("var R: TRect; begin R := Rect(1, 2, 3, 4); R.BottomRight := Point(7, 8); "
                     "R.TopLeft := Point(-1, -2); Log(R) end."),
              Lines{"Record:TRect(-1,-2,7,8)"});
    EXPECT_EQ(Raised("program P; var R: TRect; begin R.TopLeft := 5 end."),
              "109: Record, object or class type required");
    EXPECT_EQ(Raised("program P; var R: TRect; begin R.TopLeft := Rect(0, 0, 1, 1) end."),
              "183: Incompatible types: 'TRect' and 'TPoint'");
}

TEST_F(WindowsUnit, ConstantsHaveThePlatformsValuesInTheNarrowestKind)
{
    struct Case {
        const char* name;
        Cardinal value;
        const char* kind;
    };
    const Case cases[] = {
        {"MB_ICONWARNING", MB_ICONWARNING, "Byte"},   {"MB_ICONEXCLAMATION", MB_ICONEXCLAMATION, "Byte"},
        {"MB_ICONSTOP", MB_ICONSTOP, "Byte"},         {"MB_DEFBUTTON2", MB_DEFBUTTON2, "Word"},
        {"MB_TOPMOST", MB_TOPMOST, "LongWord"},       {"MB_SERVICE_NOTIFICATION_NT3X", MB_TOPMOST, "LongWord"},
        {"VK_F24", VK_F24, "Byte"},                   {"VK_PROCESSKEY", VK_PROCESSKEY, "Byte"},
        {"VK_HANGUL", 21, "Byte"},                    {"VK_OEM_CLEAR", 254, "Byte"},
    };
    for (const Case& c : cases) {
        const Variant v = Eval(c.name);
        EXPECT_EQ(v.AsInt64(), Int64(c.value)) << c.name;
        EXPECT_EQ(VarTypeAsText(v.Type()), c.kind) << c.name;
    }
}

// The unit's MessageBox is user32's MessageBoxA, reached through the table of library
// routines; here it is the platform's message box, which the robot answers.
TEST_F(WindowsUnit, MessageBoxReachesThePlatformsMessageBox)
{
    plat::test::PlatformScope platform;
    plat::test::AnswerNextDialog(mrNo);
    EXPECT_EQ(Shown("MessageBox(0, 'Delete the line?', 'Question', MB_YESNO + MB_ICONQUESTION)"),
              "Integer:" + std::to_string(IDNO));
    const auto boxes = plat::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Question");
    EXPECT_EQ(boxes[0].text, "Delete the line?");
    EXPECT_EQ(boxes[0].result, IDNO);
    EXPECT_EQ(Raised("MessageBox(0, 'a', 'b')"), "182: Not enough parameters");

    // A script's own declaration of the routine is called only when it passes what the
    // routine reads: numbers where it reads texts, or a word too few or too many, are refused
    // before any box shows.
    const String call = "program P; function MB(%s): Integer; external 'user32.dll' name 'MessageBoxA';\n"
                        "begin MB(%s) end.";
    const std::pair<const char*, const char*> declarations[] = {
        {"a, b, c, d: Integer", "0, 1, 2, 0"},
        {"a: string; b, c: string; d: Integer", "'w', 'x', 'y', 0"},
        {"a: Integer; b, c: string", "0, 'x', 'y'"},
        {"a: Integer; b, c: string; d, e: Integer", "0, 'x', 'y', 0, 0"},
    };
    for (const auto& [params, args] : declarations)
        EXPECT_EQ(Raised(Format(call, {String(params), String(args)})),
                  "185: Invalid type of argument in call to function 'MessageBoxA'")
            << params;
    EXPECT_EQ(plat::test::MessageBoxes().size(), 1u);
}

} // namespace
