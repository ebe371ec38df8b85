/*
 * Checks how interpreter errors are built, located and copied. A code picks a text from a table
 * and up to two names fill it; Locate later turns an offset into a line and puts unit and line in
 * front, while PlainMessage keeps the text without them. Assign carries an error into another
 * object without its location fields, and Clear lets an error be located again.
 */
#include "interp/Errors.h"

#include <gtest/gtest.h>

namespace {

TEST(PasErrors, MessagesFromTheTable)
{
    struct Case {
        Integer code;
        const char* name1;
        const char* name2;
        const char* message;
    };
    // A name the text has no place for is dropped, as with 101, and an empty name leaves its place
    // blank, as with 107. Code 999 is not in the table and gives an empty text.
    const Case cases[] = {
        {104, "Foo", "", "Undeclared Identifier 'Foo'"},
        {103, "'end'", "End of File", "'end' expected but End of File found"},
        {53, "", "", "Type mistmatch"},   // as scripts have always seen it
        {107, "", "", " not allowed before else"},
        {201, "Open", "no server", "Calling 'Open' failed: 'no server'"},
        {183, "Integer", "String", "Incompatible types: 'Integer' and 'String'"},
        {101, "ignored", "", "Error in remark"},
        {999, "x", "y", ""},
        {5, "u", "v", "Error in unit '%s' on line %d : %s"},   // takes a line number, not names
    };
    for (const Case& c : cases) {
        // Position 7 is only stored. No unit is known yet, so Located is false and both messages
        // are still the same.
        const EPasInterpreterError e(c.code, 7, c.name1, c.name2);
        EXPECT_EQ(e.Message(), c.message) << c.code;
        EXPECT_EQ(e.PlainMessage, c.message) << c.code;
        EXPECT_EQ(e.Code, c.code);
        EXPECT_EQ(e.Position, 7);
        EXPECT_FALSE(e.Located);
    }
    EXPECT_EQ(ErrorText(304), "End of File");
    EXPECT_EQ(ErrorText(998), "");
}

TEST(PasErrors, RaisingRoutines)
{
    try {
        NotImplemented("TFont.Assign");
    } catch (const EPasInterpreterError& e) {
        EXPECT_EQ(e.Code, 2);
        // A position of -1 means that the place is not known yet; a later Locate can supply it.
        EXPECT_EQ(e.Position, -1);
        EXPECT_EQ(e.Message(), "Internal interpreter error: TFont.Assign not implemented");
    }
    EXPECT_THROW(PasInterpreterErrorN2(183, 3, "A", "B"), EPasInterpreterError);
    try {
        PasInterpreterErrorN(56, 4, "Lib");
    } catch (const Exception& e) {   // an Exception like every failure of the system
        EXPECT_STREQ(e.ClassName(), "EPasInterpreterError");
        EXPECT_EQ(e.Message(), "Unit 'Lib' not found");
    }
}

TEST(PasErrors, LocatingAddsUnitAndLineOnce)
{
    const String source = "begin\r\n  x := 1;\r\n  y := z;\r\nend.";
    EPasInterpreterError e(104, -1, "x");
    // The error has no position of its own, so the offset passed in is used.
    e.Locate(source.find("y :="), "Report", source);
    EXPECT_TRUE(e.Located);
    EXPECT_EQ(e.Line, 3);
    EXPECT_EQ(e.UnitName, "Report");
    EXPECT_EQ(e.Message(), "Error in unit 'Report' on line 3 : Undeclared Identifier 'x'");
    EXPECT_EQ(e.PlainMessage, "Undeclared Identifier 'x'");

    // Located once: a caller further out changes nothing.
    e.Locate(0, "Main", "other");
    EXPECT_EQ(e.Message(), "Error in unit 'Report' on line 3 : Undeclared Identifier 'x'");

    // Clear forgets the location, so the next Locate computes it anew.
    e.Clear();
    EXPECT_FALSE(e.Located);
    EXPECT_EQ(e.Position, -1);
    EXPECT_EQ(e.Line, -1);
    // The name is cleared, yet the next message still shows 'x', because the composed text is
    // kept.
    EXPECT_EQ(e.Name1, "");
    EXPECT_EQ(e.Code, 104);
    e.Locate(0, "Main", "one line", 10);
    EXPECT_EQ(e.Line, 11);
    EXPECT_EQ(e.Message(), "Error in unit 'Main' on line 11 : Undeclared Identifier 'x'");

    // Offset 0 of a one-line unit is line 1; an offset beyond the text is on none of its
    // lines (-1), which the message shows as line 0.
    EPasInterpreterError first(110, 0);
    first.Locate(5, "Report", "x y");
    EXPECT_EQ(first.Line, 1);
    EPasInterpreterError beyond(110, 500);
    // The error's own position 500 is used and not the 0 passed in, so it falls behind the text.
    beyond.Locate(0, "Report", "a\r\nb");
    EXPECT_EQ(beyond.Line, 0);
    EXPECT_EQ(beyond.Message(), "Error in unit 'Report' on line 0 : Missing operator or semicolon");

    // Without any unit name nothing is located.
    EPasInterpreterError anonymous(53, -1);
    // Position takes the offset 12 all the same, though the message stays plain.
    anonymous.Locate(12, "", "text");
    EXPECT_FALSE(anonymous.Located);
    EXPECT_EQ(anonymous.Position, 12);
    EXPECT_EQ(anonymous.Message(), "Type mistmatch");
}

TEST(PasErrors, AssignCopiesTheErrorButNotItsLocation)
{
    EPasInterpreterError last(-1, -1);
    // Values the source error does not have, so that an Assign overwriting them would show.
    last.UnitName = "Kept";
    last.Line = 9;

    EPasInterpreterError source(103, 12, "')'", "';'");
    source.Locate(0, "Unit1", "text of one line");
    last.Assign(source);
    EXPECT_EQ(last.Code, 103);
    EXPECT_EQ(last.Position, 12);
    EXPECT_EQ(last.Name1, "')'");
    EXPECT_EQ(last.Name2, "';'");
    EXPECT_EQ(last.PlainMessage, "')' expected but ';' found");
    // The message is copied with its unit and line in front, although UnitName, Line and Located
    // are not, so only the text tells where the error was.
    EXPECT_EQ(last.Message(), "Error in unit 'Unit1' on line 1 : ')' expected but ';' found");
    EXPECT_EQ(last.UnitName, "Kept");
    EXPECT_EQ(last.Line, 9);
    EXPECT_FALSE(last.Located);

    // A foreign exception gives only its message.
    last.Assign(EConvertError("'x' is not a valid integer value"));
    EXPECT_EQ(last.Message(), "'x' is not a valid integer value");
    // The code is still that of the previous Assign, so after a foreign exception it does not
    // belong to the message.
    EXPECT_EQ(last.Code, 103);
}

} // namespace
