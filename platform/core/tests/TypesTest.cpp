/*
 * Pins down the basic value types and the object model: rounding, rectangles that wrap at 32 bits,
 * small sets, object handles, class metadata and exceptions. The value tests compare plain
 * results. The object tests follow a TObject from creation through its handle to its deletion,
 * after which lookups by handle or address must answer null; HandleOf has to come before
 * LiveObjectAt, since it makes the address known. The exception tests rely on the same class
 * metadata as the object tests.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Types, MulDivRoundsHalfAwayFromZeroAndAnswersMinusOneForZeroDivisor)
{
    struct Case { Integer a, b, c, expected; };
    // INT32_MAX * 2 does not fit in 32 bits, so that row needs a product formed in a wider type
    // before the division.
    const Case cases[] = {
        {10, 3, 4, 8},     // 7.5 -> 8
        {-10, 3, 4, -8},   // -7.5 -> -8
        {5, 1, 2, 3},      // 2.5 -> 3
        {7, 1, 3, 2},
        {INT32_MAX, 2, 2, INT32_MAX},
        {1, 1, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Types, RoundIsBankersAndTruncCutsTowardZero)
{
    // A tie goes to the even neighbour, which is why 1.5 and 2.5 meet at 2.
    EXPECT_EQ(Round(0.5), 0);
    EXPECT_EQ(Round(1.5), 2);
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Round(2.6), 3);
    EXPECT_EQ(Trunc(-2.7), -2);
    // Frac is what Trunc leaves over, so it keeps the sign: -2.25 - (-2) = -0.25.
    EXPECT_DOUBLE_EQ(Frac(-2.25), -0.25);
    EXPECT_THROW(Round(1e300), EInvalidOp);
}

TEST(Types, RectanglesExcludeRightAndBottomEdges)
{
    TRect r = Rect(0, 0, 4, 3);
    EXPECT_TRUE(PtInRect(r, Point(3, 2)));
    EXPECT_FALSE(PtInRect(r, Point(4, 2)));
    EXPECT_FALSE(PtInRect(r, Point(3, 3)));
    TRect i;
    // Bounds takes a width and a height, so this rectangle ends at 12 and 11 before the cut with r
    // brings it to 4 and 3.
    EXPECT_TRUE(IntersectRect(i, r, Bounds(2, 1, 10, 10)));
    EXPECT_EQ(i, Rect(2, 1, 4, 3));
    // The two rectangles meet at x = 4, which r does not contain. A failed intersection also
    // clears the output.
    EXPECT_FALSE(IntersectRect(i, r, Rect(4, 0, 8, 3)));
    EXPECT_EQ(i, TRect{});
    TRect u;
    EXPECT_TRUE(UnionRect(u, r, Rect(10, 10, 12, 12)));
    EXPECT_EQ(u, Rect(0, 0, 12, 12));
    EXPECT_TRUE(UnionRect(u, TRect{}, r));
    EXPECT_EQ(u, r);
}

// Sums at the ends of the 32-bit range wrap round, as the window system's coordinates do.
TEST(Types, RectangleArithmeticWrapsAtTheEndsOfTheRange)
{
    EXPECT_EQ(Bounds(INT32_MAX, 0, 1, INT32_MIN), Rect(INT32_MAX, 0, INT32_MIN, INT32_MIN));
    TRect r = Rect(INT32_MAX - 1, INT32_MIN, INT32_MAX, INT32_MIN + 1);
    OffsetRect(r, 2, -1);
    EXPECT_EQ(r, Rect(INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MIN));
    InflateRect(r, 1, 1);
    EXPECT_EQ(r, Rect(INT32_MAX, INT32_MAX - 1, INT32_MIN + 2, INT32_MIN + 1));
    // the size of a rectangle that ends beyond the range is what it was made with
    const TRect wrapped = Bounds(INT32_MAX, INT32_MIN + 1, INT32_MAX, 10);
    // The right edge is INT32_MAX + INT32_MAX, which wraps to -2; subtracting INT32_MAX wraps
    // again and gives back the original width.
    EXPECT_EQ(wrapped.Width(), INT32_MAX);
    EXPECT_EQ(wrapped.Height(), 10);
    EXPECT_EQ(Rect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN).Height(), 1);
    // A reversed rectangle reports its negative width, 2 - 5, and is not cut to zero.
    EXPECT_EQ(Rect(5, 7, 2, 17).Width(), -3);
}

// An enumerator's value is its bit number in the set's mask: fsBold is bit 0 and fsUnderline bit
// 2, together 0b0101.
enum TStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

TEST(Types, SetOperations)
{
    Set<TStyle> s{fsBold, fsUnderline};
    EXPECT_TRUE(s.Contains(fsBold));
    EXPECT_FALSE(s.Contains(fsItalic));
    EXPECT_EQ(s.Mask(), 0b0101u);
    EXPECT_EQ((s + fsItalic).Mask(), 0b0111u);
    EXPECT_EQ((s - Set<TStyle>{fsBold}).Mask(), 0b0100u);
    EXPECT_EQ((s * Set<TStyle>{fsBold, fsStrikeOut}), Set<TStyle>{fsBold});
    EXPECT_TRUE(Set<TStyle>{fsBold} <= s);
    EXPECT_FALSE(s <= Set<TStyle>{fsBold});
}

TEST(Objects, HandlesAreStableAndDieWithTheObject)
{
    EXPECT_EQ(HandleOf(nullptr), 0u);
    EXPECT_EQ(ObjectOf(0), nullptr);
    auto* a = new TObject;
    auto* b = new TObject;
    Cardinal ha = HandleOf(a);
    Cardinal hb = HandleOf(b);
    EXPECT_NE(ha, 0u);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(HandleOf(a), ha);
    EXPECT_EQ(ObjectOf(ha), a);
    // The number in ha outlives the object, but looking it up after the free answers null, and b's
    // handle is unaffected.
    FreeAndNil(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(ObjectOf(ha), nullptr);
    EXPECT_EQ(ObjectOf(hb), b);
    delete b;
    EXPECT_EQ(ObjectOf(hb), nullptr);
}

// An address is known for a live object that has a handle, without being read: a freed
// object's address, or one never handed out, answers nil.
TEST(Objects, LiveObjectsAreFoundByTheirAddress)
{
    auto* a = new TObject;
    auto* quiet = new TObject;
    EXPECT_EQ(LiveObjectAt(a), nullptr);   // no handle yet
    HandleOf(a);
    EXPECT_EQ(LiveObjectAt(a), a);
    EXPECT_EQ(LiveObjectAt(quiet), nullptr);
    EXPECT_EQ(LiveObjectAt(nullptr), nullptr);
    // Keeps the address for a lookup after the delete; it must not be dereferenced any more.
    const TObject* gone = a;
    delete a;
    EXPECT_EQ(LiveObjectAt(gone), nullptr);
    delete quiet;
}

// What is to go with an object goes once, when it is freed, and not with another object.
TEST(Objects, ActionsRunWhenTheirObjectIsFreed)
{
    std::vector<int> ran;
    const auto record = [](void* data) { static_cast<std::vector<int>*>(data)->push_back(1); };
    auto* a = new TObject;
    auto* b = new TObject;
    CallWhenFreed(a, record, &ran);
    CallWhenFreed(a, record, &ran);
    // A null object is ignored: the count below stays at the two actions registered for a.
    CallWhenFreed(nullptr, record, &ran);
    delete b;
    EXPECT_TRUE(ran.empty());
    delete a;
    EXPECT_EQ(ran.size(), 2u);
    // The allocator may give c the address a had, so this also shows that a's actions do not
    // linger for a later object there.
    auto* c = new TObject;
    delete c;
    EXPECT_EQ(ran.size(), 2u);
}

namespace {

class TCoreBase : public TObject {
    TALO_CLASS(TCoreBase, TObject)
};

class TCoreAbstract : public TCoreBase {
    TALO_CLASS(TCoreAbstract, TCoreBase)
public:
    virtual void Run() = 0;
};

class TCoreOwned : public TCoreBase {
    TALO_CLASS(TCoreOwned, TCoreBase)
public:
    using TCreateArg = TCoreBase;
    explicit TCoreOwned(TCoreBase* owner) : owner(owner) {}
    // A plain pointer that this class does not delete; the test below points it at an object on
    // the stack.
    TCoreBase* owner;
};

} // namespace

TEST(Objects, ClassMetadataNamesParentsAndFactories)
{
    TCoreBase base;
    TObject* asObject = &base;
    EXPECT_EQ(asObject->ClassName(), "TCoreBase");
    EXPECT_EQ(asObject->ClassType(), TCoreBase::StaticClass());
    EXPECT_EQ(asObject->ClassParent(), TObject::StaticClass());
    EXPECT_TRUE(asObject->ClassNameIs("TCOREBASE"));
    EXPECT_FALSE(asObject->ClassNameIs("TCoreBas"));
    EXPECT_TRUE(asObject->InheritsFrom(TObject::StaticClass()));
    EXPECT_FALSE(asObject->InheritsFrom(TCoreOwned::StaticClass()));
    EXPECT_TRUE(TCoreOwned::StaticClass()->InheritsFrom(TCoreBase::StaticClass()));

    // An abstract class cannot be created, so its Factory is null and has to be checked before a
    // call through it.
    EXPECT_EQ(TCoreAbstract::StaticClass()->Factory, nullptr);
    // The factory returns a heap object that the caller must free. TCoreBase needs no argument, so
    // null will do here; TCoreOwned gets its owner this way.
    TObject* made = TCoreBase::StaticClass()->Factory(nullptr);
    EXPECT_EQ(made->ClassName(), "TCoreBase");
    delete made;
    TObject* owned = TCoreOwned::StaticClass()->Factory(&base);
    EXPECT_EQ(static_cast<TCoreOwned*>(owned)->owner, &base);
    TObject::Free(owned);
}

TEST(Exceptions, DefaultMessagesAndClassNames)
{
    try {
        Abort();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), "EAbort");
        EXPECT_EQ(e.Message(), "Operation aborted");
    }
    EXPECT_EQ(EZeroDivide().Message(), "Floating point division by zero");
    EXPECT_EQ(EConvertError("x").Message(), "x");
    EXPECT_EQ(EListError("List index out of bounds (%d)", {7}).Message(), "List index out of bounds (7)");
    EXPECT_THROW(throw EDivByZero(), EIntError);
}

TEST(Exceptions, ClassesKnowTheirAncestryAndCarryAHelpContext)
{
    struct Case {
        TClass cls;
        TClass ancestor;
        bool inherits;
    };
    // Division by zero has two separate branches: EDivByZero belongs to the integer errors and
    // EZeroDivide to the floating-point ones.
    const Case cases[] = {
        {EZeroDivide::StaticClass(), EMathError::StaticClass(), true},
        {EZeroDivide::StaticClass(), Exception::StaticClass(), true},
        {EDivByZero::StaticClass(), EIntError::StaticClass(), true},
        {EDivByZero::StaticClass(), EMathError::StaticClass(), false},
        {Exception::StaticClass(), TObject::StaticClass(), true},
        {Exception::StaticClass(), EAbort::StaticClass(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cls->InheritsFrom(c.ancestor), c.inherits) << c.cls->Name << " / " << c.ancestor->Name;
    EXPECT_EQ(EZeroDivide::StaticClass()->Factory, nullptr);

    try {
        EOverflow e;
        e.SetHelpContext(42);
        // The throw copies e, so both its class and its help context have to survive the copy.
        throw e;
    } catch (const Exception& e) {
        EXPECT_EQ(e.ClassType(), EOverflow::StaticClass());
        EXPECT_TRUE(e.InheritsFrom(EMathError::StaticClass()));
        EXPECT_EQ(e.HelpContext(), 42);
    }
    EXPECT_EQ(Exception("x").HelpContext(), 0);
}
