/*
 * Builds, types and evaluates the expression trees of scripts. The Push methods receive operands
 * and operators in source order, and PushOperator places each operator by precedence beneath a
 * placeholder root. FinishTree then removes the placeholder and deduces types from the leaves up,
 * which also sets the short-circuit and long-chain flags that reading depends on, so it has to run
 * before the first read. ReadValue evaluates the tree through a 32-bit integer fast path, the
 * general Variant operators, or a loop along long left-leaning chains. Nodes own their children,
 * and designator and set nodes own the object they wrap.
 */
#include "script/Expressions.h"

#include "platform/core/Strings.h"
#include "script/Designators.h"
#include "script/HostClasses.h"
#include "script/Languages.h"
#include "script/Script.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

namespace {

// Precedences of the placeholders: above every operator, so that an operator's climb
// stops at an opening bracket and at the root, and a closing bracket's walk passes every
// operator up to its opening bracket.
constexpr Integer kRootPrecedence = 1000;
constexpr Integer kLeftBracketPrecedence = 999;
// One less than the opening bracket: the closing walk goes on while 998 >= the node's precedence,
// so it passes the operators and stops at 999.
constexpr Integer kRightBracketPrecedence = 998;

struct OperatorText {
    const char* text;
    Byte code;
    bool strCat;
};

// Both + and strcat carry ocPlus, and the flag keeps them apart for precedence and evaluation.
// Texts have to be lower case here, because FindOperator lowers its input before comparing.
const OperatorText kOperators[] = {
    {" ", ocNone, false},       {">", ocGreater, false},  {"<", ocLess, false},
    {"<=", ocLessEq, false},    {">=", ocGreaterEq, false}, {"<>", ocNotEqual, false},
    {"=", ocEqual, false},      {"+", ocPlus, false},     {"strcat", ocPlus, true},
    {"-", ocMinus, false},      {"or", ocOr, false},      {"xor", ocXor, false},
    {"*", ocMul, false},        {"/", ocDivFloat, false}, {"div", ocDivInt, false},
    {"mod", ocMod, false},      {"and", ocAnd, false},    {"shl", ocShl, false},
    {"shr", ocShr, false},      {"(", ocLeftBracket, false}, {")", ocRightBracket, false},
    {"not", ocNot, false},      {"unminus", ocUnMinus, false}, {"in", ocIn, false},
    {"is", ocIs, false},
};

// The operator of a text, any case; nullptr for none.
const OperatorText* FindOperator(const String& text)
{
    const String lower = LowerCase(text);
    for (const OperatorText& candidate : kOperators)
        if (lower == candidate.text)
            return &candidate;
    return nullptr;
}

bool IsComparison(Byte code)
{
    // Relies on the comparison codes standing together in the enumeration from ocGreater to
    // ocEqual; DeduceOperatorType tests in and is separately.
    return code >= ocGreater && code <= ocEqual;
}

// The standard ranking, tightest first.
const char* const kStandardLevels[] = {"not unminus", "* / div mod and shl shr", "+ - or xor strcat",
                                       "> < <= >= <> = in is"};

// The type code of a constant by the kind of its value.
TscVarType ConstantTypeCode(const Variant& v)
{
    // The mask drops flags such as the array bit. Null falls to scInteger, which is why designator
    // and set nodes, built on a Null constant, overwrite the code in their constructors.
    switch (VarType(v) & varTypeMask) {
    case varBoolean: return scBoolean;
    case varSingle: case varDouble: case varCurrency: return scExtended;
    case varString: case varOleStr: return scString;
    default: return scInteger;
    }
}

bool IsStringValue(const Variant& v)
{
    const TVarType vt = VarType(v);
    return vt == varString || vt == varOleStr;
}

// Whether the subtree may call anything when it is read: a designator that is more than
// a plain variable might. Walked without recursion: a chain of operators is as deep as it
// is long.
bool MayCall(const TscExpressionNode* node)
{
    std::vector<const TscExpressionNode*> pending{node};
    while (!pending.empty()) {
        const TscExpressionNode* n = pending.back();
        pending.pop_back();
        if (!n)
            continue;
        if (auto* d = dynamic_cast<const TscDesignatorNode*>(n)) {
            if (d->DesignatorObject->Shape != dsVariable)
                return true;
            continue;
        }
        // A set counts as a possible call without a look at its entries, which errs on the careful
        // side.
        if (dynamic_cast<const TscSetNode*>(n))
            return true;
        pending.push_back(n->RightNode);
        pending.push_back(n->LeftNode);
    }
    return false;
}

// Whether a + x is x + a for the variable's values: not for texts (a Char variable holds
// one like a String) nor for Variants, which may hold one.
bool AddsAsNumbers(const TscCustomVariable* variable)
{
    // Example: with a = "b", "x" + a is "xb", but appending "x" to a would give "bx".
    return variable->TypeCode != scString && variable->TypeCode != scChar && variable->TypeCode != scVariant;
}

// The variable a designator node names when it is a plain variable designator.
TscCustomVariable* PlainVariableOf(const TscExpressionNode* node)
{
    auto* d = dynamic_cast<const TscDesignatorNode*>(node);
    if (!d || d->DesignatorObject->Shape != dsVariable)
        return nullptr;
    // This can be nullptr for an unlinked designator too, so callers first make sure that the
    // variable they compare with is not null.
    return d->DesignatorObject->LinkedItem;
}

// Replaces child in its parent (or as the expression's root) by replacement.
void ReplaceChild(TscExpressionNode* child, TscExpressionNode* replacement, TscExpressionNode*& root)
{
    // The child keeps its own subtree and ends up without a parent, ready to be freed or linked in
    // elsewhere. A null replacement just empties the slot.
    TscExpressionNode* parent = child->ParentNode;
    if (replacement)
        replacement->ParentNode = parent;
    if (!parent)
        root = replacement;
    else if (parent->LeftNode == child)
        parent->LeftNode = replacement;
    else
        parent->RightNode = replacement;
    child->ParentNode = nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Precedence and language rules

TscOperatorPrecedence::TscOperatorPrecedence()
    : TscOperatorPrecedence(std::vector<String>(std::begin(kStandardLevels), std::end(kStandardLevels)))
{
}

TscOperatorPrecedence::TscOperatorPrecedence(const std::vector<String>& levels)
{
    // Levels are kept in a Byte, and one more is needed for unlisted operators: 254 levels put
    // that one at 255, the highest value that fits.
    if (levels.size() >= 255)
        throw Exception(SInvalidLanguage);
    const Byte loosest = static_cast<Byte>(levels.size() + 1);
    // An operator that no level names binds loosest; after four levels it gets 5.
    levels_.fill(loosest);
    strCatLevel_ = loosest;
    Byte level = 0;
    for (const String& text : levels) {
        ++level;
        size_t end = 0;
        for (;;) {
            // After the last word end is npos, and a search from there finds nothing, which ends
            // the loop.
            const size_t start = text.find_first_not_of(' ', end);
            if (start == String::npos)
                break;
            end = text.find(' ', start);
            const OperatorText* op = FindOperator(text.substr(start, end == String::npos ? end : end - start));
            // The placeholder and the brackets have fixed precedences in Of, so a language may not
            // rank them.
            if (!op || op->code == ocNone || op->code == ocLeftBracket || op->code == ocRightBracket)
                throw Exception(SInvalidLanguage);
            (op->strCat ? strCatLevel_ : levels_[op->code]) = level;
        }
    }
}

Integer TscOperatorPrecedence::Of(Byte opCode, bool strCat) const
{
    // A smaller number binds tighter. In the standard ranking not is 1, * is 2, + is 3 and < is 4,
    // all far below the placeholders.
    switch (opCode) {
    case ocNone: return kRootPrecedence;
    case ocLeftBracket: return kLeftBracketPrecedence;
    case ocRightBracket: return kRightBracketPrecedence;
    default: return strCat ? strCatLevel_ : levels_[opCode];
    }
}

const std::shared_ptr<const TscLanguageRules>& TscLanguageRules::Standard()
{
    static const std::shared_ptr<const TscLanguageRules> standard = std::make_shared<TscLanguageRules>();
    return standard;
}

// ---------------------------------------------------------------------------------------
// Nodes

TscExpressionNode::~TscExpressionNode()
{
    // Leaves, and nodes whose children were already taken off, go without building the list below.
    if (!LeftNode && !RightNode)
        return;
    // The subtree goes without recursion: each node is freed once its children are taken
    // off it, so that no destructor goes deeper than one level.
    std::vector<TscExpressionNode*> pending;
    auto detachChildren = [&pending](TscExpressionNode* n) {
        for (TscExpressionNode** child : {&n->LeftNode, &n->RightNode}) {
            if (*child)
                pending.push_back(*child);
            *child = nullptr;
        }
    };
    detachChildren(this);
    while (!pending.empty()) {
        TscExpressionNode* n = pending.back();
        pending.pop_back();
        // With both links cleared first, the destructor called by the delete leaves at its opening
        // test.
        detachChildren(n);
        delete n;
    }
}

TscOperandNode::TscOperandNode(const Variant& value) : TscExpressionNode("", "", ConstantTypeCode(value))
{
    StoredValue = value;
    ReadInPlace(this, false);
}

// A plain variable is read straight from its linked item; any other shape is read through the
// designator, which may walk a chain or make calls.
TscDesignatorNode::TscDesignatorNode(TscDesignator* designator)
    : TscOperandNode(Null()), DesignatorObject(designator),
      ValueItem(designator->Shape == dsVariable && designator->LinkedItem ? designator->LinkedItem
                                                                           : designator)
{
    TypeCode = designator->TypeCode;
    TypeText = designator->TypeText;
    ReadInPlaceAs(ValueItem);
}

TscDesignatorNode::~TscDesignatorNode()
{
    delete DesignatorObject;
}

Variant TscDesignatorNode::ReadValue()
{
    return ValueItem->ReadValue();
}

TscSetNode::TscSetNode(TscSetExpression* set) : TscOperandNode(Null()), SetExpr(set)
{
    // As a Variant the set passes the compatibility check against a left operand of any type that
    // check knows.
    TypeCode = scVariant;
    ReadInPlace(nullptr, false);
}

TscSetNode::~TscSetNode()
{
    delete SetExpr;
}

Variant TscSetNode::ReadValue()
{
    return SetExpr->ReadValue();
}

TscOperatorNode::TscOperatorNode(Byte opCode, bool strCat, Integer precedence)
    : TscExpressionNode("", "", scVariant), OpCode(opCode), IsStrCat(strCat), precedence_(precedence)
{
}

namespace {

// IN with a Variant array on the right: an element equal to x, or a range written as a
// lower bound, a Null element and an upper bound.
bool InArray(const Variant& x, const Variant& array)
{
    // An empty array has its high bound below its low bound, so the loop does not run and the
    // answer is False.
    const Integer low = VarArrayLowBound(array, 1);
    const Integer high = VarArrayHighBound(array, 1);
    for (Integer i = low; i <= high; ++i) {
        const Variant element = array.GetElement({i});
        if (x == element)
            return true;
        // Needs two more elements after i, so the upper bound exists. In [1, Null, 5, 9] the value
        // 3 matches at i = 0, because 1 <= 3 <= 5; for 9 the range is skipped and i goes on at 3.
        if (i < high - 1 && VarIsNull(array.GetElement({i + 1}))) {
            if (element <= x && x <= array.GetElement({i + 2}))
                return true;
            i += 2;
        }
    }
    return false;
}

} // namespace

// The operators that read their operands themselves (the rest combine two values).
constexpr uint32_t kReadsOwnOperands = 1u << ocNone | 1u << ocNot | 1u << ocUnMinus | 1u << ocIn | 1u << ocIs;

bool TscOperatorNode::CombinesOperands() const
{
    // Each operator code is a bit position in the mask, so codes must stay below 32.
    return !(kReadsOwnOperands >> OpCode & 1u);
}

void TscOperatorNode::NoteLeftChain()
{
    // Short chains are read by recursion, which is quicker; from this length on the chain
    // below is walked in a loop.
    constexpr Integer kLoopedChain = 32;
    // Reads the left child's chainLength_, so the child must have been noted before; DeduceType
    // guarantees this by finishing operands first.
    auto* left = dynamic_cast<TscOperatorNode*>(LeftNode);
    // In a + b + c the inner operator has length 1 and the outer one 2. An operator on the left
    // that reads its own operands, such as not, starts the count again at 1, and the right side
    // does not count.
    chainLength_ = CombinesOperands() && left && left->CombinesOperands() ? left->chainLength_ + 1 : 1;
    leftChain_ = chainLength_ >= kLoopedChain;
}

Variant TscOperatorNode::ReadValue()
{
    if (leftChain_)
        return ReadChain();
    // Or and and may skip their right side only when type deduction found both sides Boolean.
    // Otherwise both sides are read and combined like those of other operators.
    if ((kReadsOwnOperands >> OpCode & 1u) || (ShortCircuit && (OpCode == ocOr || OpCode == ocAnd)))
        return ReadOperands();
    const TscOperands operands(LeftNode, RightNode);
    return CombineValues(operands.Left(), operands.Right());
}

Variant TscOperatorNode::ReadChain()
{
    // Goes down to the first operator without the flag, the one of length 31, which is shallow
    // enough to read by recursion. The cast is sound because a flagged operator has an operator on
    // its left.
    TscOperatorNode* lowest = this;
    while (lowest->leftChain_)
        lowest = static_cast<TscOperatorNode*>(lowest->LeftNode);
    Variant value = lowest->ReadValue();
    // Climbs back by the parent links, feeding each operator the value computed so far as its left
    // operand, until this node is done.
    for (TscOperatorNode* node = lowest; node != this;) {
        node = static_cast<TscOperatorNode*>(node->ParentNode);
        value = node->ReadWithLeft(std::move(value));
    }
    return value;
}

Variant TscOperatorNode::ReadWithLeft(Variant left)
{
    if (ShortCircuit && (OpCode == ocOr || OpCode == ocAnd)) {
        // One test serves both operators. A left True makes and go on to the right side while or
        // returns it; a left False does the opposite.
        if (left.AsBoolean() == (OpCode == ocAnd))
            return RightNode ? RightNode->ReadValue() : Null();
        return left;
    }
    // When the right node can point at its value, the value is combined without making a temporary
    // Variant.
    if (const Variant* right = RightNode ? RightNode->DirectValue() : nullptr)
        return CombineValues(left, *right);
    return CombineValues(left, RightNode ? RightNode->ReadValue() : Null());
}

Variant TscOperatorNode::CombineValues(const Variant& left, const Variant& right) const
{
    // The fast path needs both operands to be exactly varInteger; a Double or a text goes to
    // Combine.
    if (left.Type() == varInteger && right.Type() == varInteger) {
        const Integer x = static_cast<Integer>(left.RawInt64());
        const Integer y = static_cast<Integer>(right.RawInt64());
        switch (OpCode) {
        case ocGreater: return Variant(x > y);
        case ocLess: return Variant(x < y);
        case ocLessEq: return Variant(x <= y);
        case ocGreaterEq: return Variant(x >= y);
        case ocNotEqual: return Variant(x != y);
        case ocEqual: return Variant(x == y);
        // Sums, differences and products that stay in the 32-bit range; the others are
        // redone by the general operator (in floating point).
        case ocPlus: case ocMinus: case ocMul: {
            // Computed in 64 bits, where even the largest 32-bit product fits. 2147483647 + 1
            // gives 2147483648, fails the range test below and is left to Combine.
            const Int64 r = OpCode == ocPlus ? Int64(x) + y : OpCode == ocMinus ? Int64(x) - y : Int64(x) * y;
            if (r >= std::numeric_limits<Integer>::min() && r <= std::numeric_limits<Integer>::max())
                return Variant(static_cast<Integer>(r));
            break;
        }
        default: break;
        }
    }
    return Combine(left, right);
}

Variant TscOperatorNode::ReadOperands()
{
    switch (OpCode) {
    case ocNot:
        return VarNot(LeftNode->ReadValue());
    case ocUnMinus:
        return VarNeg(LeftNode->ReadValue());
    case ocOr:
    case ocAnd: {
        Variant left = LeftNode->ReadValue();
        if (left.AsBoolean() == (OpCode == ocAnd))
            return RightNode->ReadValue();
        return left;
    }
    case ocIn: {
        // A set written in the script is tested entry by entry: no array is built, and entries
        // after a match are not read.
        if (auto* set = dynamic_cast<TscSetNode*>(RightNode))
            return Variant(set->SetExpr->Contains(LeftNode->ReadValue()));
        // Read and checked before the left operand, so a right side that is no array raises
        // without the left side being read.
        const Variant array = RightNode->ReadValue();
        if (!VarIsArray(array))
            throw EVariantNotAnArrayError();
        return Variant(InArray(LeftNode->ReadValue(), array));
    }
    case ocIs: {
        // The left value is converted to an integer first (a text or Null that is no
        // number raises the conversion error); that integer is the object's handle.
        TObject* obj = ScriptObjectOf(Variant(LeftNode->ReadValue().AsInt64()));
        TClass cls = nullptr;
        const TscScript* script = nullptr;
        // The right side is not read as a value: the class comes from the referent of its first
        // name, and the script of the designator takes part in the comparison of classes.
        if (auto* d = dynamic_cast<TscDesignatorNode*>(RightNode)) {
            script = d->DesignatorObject->OwnerScript;
            if (d->DesignatorObject->ItemCount() > 0)
                cls = d->DesignatorObject->Item(0)->Referent->ScriptClass();
        }
        // No object behind the handle gives False before any class is compared.
        return Variant(obj && ScriptClassDerives(script, obj->ClassType(), cls));
    }
    default:
        return LeftNode ? LeftNode->ReadValue() : Null();
    }
}

Variant TscOperatorNode::Combine(const Variant& left, const Variant& right) const
{
    switch (OpCode) {
    case ocGreater: return Variant(left > right);
    case ocLess: return Variant(left < right);
    case ocLessEq: return Variant(left <= right);
    case ocGreaterEq: return Variant(left >= right);
    // Defined as the negation of =, so the two cannot both hold for the same pair.
    case ocNotEqual: return Variant(!(left == right));
    case ocEqual: return Variant(left == right);
    case ocPlus:
        // The strcat operator joins as text only when its left value is a text: "a" with 1 gives
        // "a1", while 1 with 2 is added to 3. The sum of the lengths is checked before the joined
        // text is built.
        if (IsStrCat && IsStringValue(left)) {
            const String tail = VarToStr(right);
            ScriptCheckTextSum(ScriptTextLength(left) + Int64(tail.size()), true);
            return Variant(VarToStr(left) + tail);
        }
        return ScriptBinaryOp(left, right, opAdd);
    case ocMinus: return ScriptBinaryOp(left, right, opSubtract);
    case ocOr: return ScriptBinaryOp(left, right, opOr);
    case ocXor: return ScriptBinaryOp(left, right, opXor);
    case ocMul: return ScriptBinaryOp(left, right, opMultiply);
    case ocDivFloat: return ScriptBinaryOp(left, right, opDivide);
    case ocDivInt: return ScriptBinaryOp(left, right, opIntDivide);
    case ocMod: return ScriptBinaryOp(left, right, opModulus);
    case ocAnd: return ScriptBinaryOp(left, right, opAnd);
    case ocShl: return ScriptBinaryOp(left, right, opShiftLeft);
    case ocShr: return ScriptBinaryOp(left, right, opShiftRight);
    default: return left;
    }
}

Variant ScriptBinaryOp(const Variant& a, const Variant& b, TVarOp op)
{
    if (a.Type() == varInteger && b.Type() == varInteger)
        return VarIntegerOp(static_cast<Integer>(a.RawInt64()), static_cast<Integer>(b.RawInt64()), op);
    // Only a sum of two texts grows a text here, so the length check is limited to that case and
    // comes before the operation.
    if (op == opAdd && IsStringValue(a) && IsStringValue(b))
        ScriptCheckTextSum(ScriptTextLength(a) + ScriptTextLength(b), false);
    return VarBinaryOp(a, b, op);
}

// ---------------------------------------------------------------------------------------
// TscExpression

TscExpression::TscExpression(TscScript* script, std::shared_ptr<const TscLanguageRules> rules)
    : TscCustomExpression("", "", scVariant), OwnerScript(script), Rules(std::move(rules))
{
    // The placeholder ranks above every operator, so a climb stops at it and there is a parent to
    // hang the first operand on.
    RootNode = CurrentNode = new TscOperatorNode(ocNone, false, kRootPrecedence);
}

TscExpression::~TscExpression()
{
    delete RootNode;
}

void TscExpression::PushOperand(TscExpressionNode* node)
{
    // Fills the left side first. A prefix operator therefore takes its operand on the left, while
    // a binary operator, placed with its left side already filled, takes the next one on the
    // right.
    if (!CurrentNode->LeftNode)
        CurrentNode->LeftNode = node;
    else
        CurrentNode->RightNode = node;
    node->ParentNode = CurrentNode;
    CurrentNode = node;
}

void TscExpression::PushConstant(const Variant& value)
{
    auto* node = new TscOperandNode(value);
    node->SourcePosText = SourcePosText;
    PushOperand(node);
}

void TscExpression::PushDesignator(TscDesignator* designator)
{
    auto* node = new TscDesignatorNode(designator);
    node->SourcePosText = SourcePosText;
    PushOperand(node);
}

void TscExpression::PushSet(TscSetExpression* set)
{
    auto* node = new TscSetNode(set);
    node->SourcePosText = SourcePosText;
    PushOperand(node);
}

void TscExpression::PushOperator(const String& text)
{
    const OperatorText* op = FindOperator(text);
    // An unknown text or the placeholder's own text leaves the tree as it was.
    if (!op || op->code == ocNone)
        return;
    auto* node = new TscOperatorNode(op->code, op->strCat, Rules->Precedence.Of(op->code, op->strCat));
    // This position is what DeduceOperatorType reports when the operand types do not fit.
    node->SourcePosText = SourcePosText;

    switch (op->code) {
    case ocLeftBracket:
    case ocNot:
    case ocUnMinus:
        // Prefix operators wait for their operand like an operand waits for nothing.
        PushOperand(node);
        return;
    case ocRightBracket: {
        delete node;
        TscExpressionNode* open = CurrentNode;
        while (open && kRightBracketPrecedence >= open->Precedence())
            open = open->ParentNode;
        auto* bracket = dynamic_cast<TscOperatorNode*>(open);
        if (!bracket || bracket->OpCode != ocLeftBracket)
            return;   // unbalanced: the grammar does not let this happen
        // The bracket node has done its work once it is closed: its content takes its place in the
        // tree. The link is cleared first, or deleting the bracket would free the content too.
        TscExpressionNode* inner = bracket->LeftNode;
        bracket->LeftNode = nullptr;
        ReplaceChild(bracket, inner, RootNode);
        delete bracket;
        // The whole content becomes the current node, and PushOperator starts comparing at its
        // parent. In (a + b) * c the precedence of + is thus not looked at, and * takes the whole
        // sum as its left operand.
        CurrentNode = inner ? inner : RootNode;
        return;
    }
    default:
        break;
    }

    if (CurrentNode == RootNode) {
        PushOperand(node);
        return;
    }
    TscExpressionNode* x = nullptr;
    TscExpressionNode* p = CurrentNode;
    auto* current = dynamic_cast<TscOperatorNode*>(CurrentNode);
    // Directly after an opening bracket there is no left operand, so x stays null and the operator
    // goes inside the bracket.
    if (!current || current->OpCode != ocLeftBracket) {
        x = CurrentNode;
        p = x->ParentNode;
    }
    // The >= groups equal precedences to the left: in a - b - c the second minus climbs past the
    // first and takes a - b as its left side. In a + b * c the test 2 >= 3 fails, so * takes only
    // b.
    while (p && node->Precedence() >= p->Precedence()) {
        x = p;
        p = p->ParentNode;
    }
    if (!x) {
        PushOperand(node);
        return;
    }
    // Must come before x gets its new parent, because ReplaceChild finds the slot through x's old
    // parent link.
    ReplaceChild(x, node, RootNode);
    node->LeftNode = x;
    x->ParentNode = node;
    CurrentNode = node;
}

String TscExpression::FinishTree()
{
    // To be called once, after the last push, since the placeholder that climbs stop at is gone
    // afterwards. Its child link is cleared before the delete so that the tree survives.
    TscExpressionNode* placeholder = RootNode;
    RootNode = placeholder->LeftNode;
    placeholder->LeftNode = nullptr;
    delete placeholder;
    // An empty expression leaves RootNode null; it is typed as a Variant and reads as Null.
    if (RootNode)
        RootNode->ParentNode = nullptr;
    CurrentNode = RootNode;

    String conflict;
    const TscTypeRecord type = DeduceType(RootNode, conflict);
    TypeCode = type.Code;
    TypeText = type.Name;
    auto* root = dynamic_cast<TscDesignatorNode*>(RootNode);
    // Only an expression that is a single writable designator can be stored to.
    ReadOnly = !root || root->DesignatorObject->ReadOnly;
    return conflict;
}

TscTypeRecord TscExpression::DeduceType(TscExpressionNode* root, String& conflict)
{
    // Post-order without recursion (a chain of operators is as deep as it is long): the
    // types of finished subtrees wait on a stack, an operator node takes its two.
    struct Step {
        TscExpressionNode* node;
        bool operandsDone;
    };
    std::vector<Step> steps{{root, false}};
    std::vector<TscTypeRecord> types;
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        TscExpressionNode* node = step.node;
        auto* op = dynamic_cast<TscOperatorNode*>(node);
        if (!node) {
            // A missing operand, such as the right side of not, counts as a Variant and so causes
            // no conflict.
            types.emplace_back(scVariant, "");
        } else if (!op) {
            types.emplace_back(node->TypeCode, node->TypeText);
        } else if (!step.operandsDone) {
            // The operator goes back below its operands and is met again when both are finished.
            // Left is pushed last, so it is handled first.
            steps.push_back({node, true});
            steps.push_back({node->RightNode, false});
            steps.push_back({node->LeftNode, false});
        } else {
            // Left was finished first and lies deeper on the stack, so the right type comes off
            // first.
            const TscTypeRecord right = std::move(types.back());
            types.pop_back();
            const TscTypeRecord left = std::move(types.back());
            types.pop_back();
            types.push_back(DeduceOperatorType(op, left, right, conflict));
            op->NoteLeftChain();
        }
    }
    // Each operator took two types and left one, so the one remaining belongs to the root.
    return types.back();
}

TscTypeRecord TscExpression::DeduceOperatorType(TscOperatorNode* op, const TscTypeRecord& left,
                                                const TscTypeRecord& right, String& conflict)
{
    if (left.Code == scBoolean && right.Code == scBoolean)
        op->ShortCircuit = true;

    const Byte code = op->OpCode;
    bool ok = true;
    // Without this exception, is between two classes would fall under the class rule below, which
    // allows only = and <>.
    if (!(code == ocIs && left.Code == scClass && right.Code == scClass)) {
        // The left type acts as the target, so the check is not symmetric. Integer + Boolean is a
        // conflict, while a Variant on the left accepts anything.
        ok = TypeRecordsCompatible(left, right, OwnerScript);
        if (ok) {
            switch (left.Code) {
            case scBoolean:
                ok = code == ocNotEqual || code == ocEqual || code == ocOr || code == ocXor || code == ocAnd ||
                     code == ocNot;
                break;
            case scChar:
            case scString:
                ok = IsComparison(code) || code == ocPlus || code == ocIn;
                break;
            case scClass:
            case scArray:
                ok = code == ocNotEqual || code == ocEqual;
                break;
            // Numbers, Variants and enumerations accept any operator here, and unsuitable values
            // show up when the expression is read.
            default:
                break;
            }
        }
    }

    // The left type is the result unless a rule below changes it: Integer + Variant is an Integer
    // and Variant + Integer a Variant. After a conflict it still stands, so deduction goes on.
    TscTypeRecord result = left;
    if (ok) {
        if ((left.Code == scInteger && right.Code == scExtended) ||
            (left.Code == scExtended && right.Code == scInteger))
            result = TscTypeRecord(scExtended, "");
        // 7 / 2 is Extended although both sides are Integer; 7 div 2 stays Integer.
        if (left.Code == scInteger && right.Code == scInteger && code == ocDivFloat)
            result = TscTypeRecord(scExtended, "");
        if (IsComparison(code) || code == ocIn || code == ocIs)
            result = TscTypeRecord(scBoolean, "");
    } else if (conflict.empty()) {
        // Only the first conflict met is kept, operands before their operator; "0:0" serves when
        // the operator has no position.
        conflict = op->SourcePosText.empty() ? String("0:0") : op->SourcePosText;
    }
    op->TypeCode = result.Code;
    op->TypeText = result.Name;
    return result;
}

String TscExpression::FoldSelfAssignment(TscDesignator* target)
{
    // A single blank tells the caller that nothing was folded and that the tree is unchanged.
    if (!target || target->Shape != dsVariable)
        return " ";
    auto* root = dynamic_cast<TscOperatorNode*>(RootNode);
    if (!root || root->IsStrCat)
        return " ";
    const char* text = nullptr;
    switch (root->OpCode) {
    case ocPlus: text = "+"; break;
    case ocMinus: text = "-"; break;
    case ocMul: text = "*"; break;
    case ocDivFloat: text = "/"; break;
    default: return " ";
    }
    TscCustomVariable* variable = target->LinkedItem;
    TscExpressionNode* keep = nullptr;
    // For a := a - b the tree shrinks to b and "-" is returned. Only the root's own operands are
    // looked at, so a := a + b + c, whose left side is a + b, is not folded this way.
    if (variable && PlainVariableOf(root->LeftNode) == variable) {
        keep = root->RightNode;
        root->RightNode = nullptr;
    } else if ((root->OpCode == ocPlus || root->OpCode == ocMul) && variable && AddsAsNumbers(variable) &&
               PlainVariableOf(root->RightNode) == variable && !MayCall(root->LeftNode)) {
        // The mirrored form a := 2 * a, accepted only where swapping the sides keeps the result. A
        // possible call on the left rules it out, because it might change the variable and the
        // order of the reads would then matter.
        keep = root->LeftNode;
        root->LeftNode = nullptr;
    }
    if (!keep)
        return " ";
    // The kept operand was unlinked above; otherwise it would be freed together with the root and
    // the other operand.
    delete root;
    RootNode = CurrentNode = keep;
    keep->ParentNode = nullptr;
    auto* designatorRoot = dynamic_cast<TscDesignatorNode*>(keep);
    // The kept operand may be a lone designator, so whether the expression can be stored to is
    // worked out again.
    ReadOnly = !designatorRoot || designatorRoot->DesignatorObject->ReadOnly;
    return text;
}

std::vector<TscOperatorNode*> TscExpression::AppendChain(const TscCustomVariable* variable) const
{
    std::vector<TscOperatorNode*> chain;
    TscExpressionNode* node = RootNode;
    while (auto* op = dynamic_cast<TscOperatorNode*>(node)) {
        // One operator other than ocPlus on the left spine rules the chain out, as in a * 2 + b. A
        // strcat passes, since it has the same code.
        if (op->OpCode != ocPlus)
            return {};
        chain.push_back(op);
        node = op->LeftNode;
    }
    // The leftmost operand has to be the variable itself, as in a := a + b + c.
    if (chain.empty() || !variable || PlainVariableOf(node) != variable)
        return {};
    // The walk met + c before + b; reversing puts the operators in source order. They still belong
    // to the tree, so the caller must not free them.
    std::reverse(chain.begin(), chain.end());
    return chain;
}

bool TscExpression::ReadingMayCall() const
{
    return MayCall(RootNode);
}

TscCustomVariable* TscExpression::ValueSource()
{
    // Picks the innermost item that yields the same value, so a caller can skip the layers
    // between. An empty expression answers with itself and reads as Null.
    if (auto* d = dynamic_cast<TscDesignatorNode*>(RootNode))
        return d->ValueItem;
    if (RootNode)
        return RootNode;
    return this;
}

Variant TscExpression::ReadValue()
{
    return RootNode ? RootNode->ReadValue() : Null();
}

void TscExpression::WriteValue(const Variant& value)
{
    // A store to anything but a writable designator is dropped without an error.
    if (ReadOnly)
        return;
    if (auto* d = dynamic_cast<TscDesignatorNode*>(RootNode))
        d->DesignatorObject->WriteValue(value);
}

// ---------------------------------------------------------------------------------------
// Sets

TscSetExpression::TscSetExpression() : TscCustomVariable("", "", scVariant)
{
}

void TscSetExpression::AddEntry(TscCustomExpression* entry)
{
    // A null entry is allowed and marks a range: [1..5, 9] is held as 1, null, 5, 9.
    Add(entry);
}

TscCustomExpression* TscSetExpression::Entry(Integer i) const
{
    return static_cast<TscCustomExpression*>(GetItem(i));
}

bool TscSetExpression::Contains(const Variant& v)
{
    const Integer count = EntryCount();
    for (Integer i = 0; i < count; ++i) {
        // The bound on i makes sure that the upper end exists. The upper end is read only if the
        // lower one passes, and the step of 2 plus the loop's own moves on to the entry after the
        // range.
        if (i + 2 < count && !Entry(i + 1)) {
            if (Entry(i)->ReadValue() <= v && v <= Entry(i + 2)->ReadValue())
                return true;
            i += 2;
        } else if (Entry(i) && v == Entry(i)->ReadValue()) {
            return true;
        }
    }
    return false;
}

Variant TscSetExpression::ReadValue()
{
    const Integer count = EntryCount();
    // Bounds 0 to -1 make an array without elements, on which the search in InArray finds nothing.
    if (count == 0)
        return VarArrayCreate({0, -1}, varVariant);
    // A range mark becomes a Null element, the layout InArray understands, so a set kept in a
    // variable still works with in: [1..5] becomes 1, Null, 5.
    Variant result = VarArrayCreate({0, count - 1}, varVariant);
    for (Integer i = 0; i < count; ++i)
        result.PutElement({i}, Entry(i) ? Entry(i)->ReadValue() : Null());
    return result;
}

// ---------------------------------------------------------------------------------------
// Type rules

bool TypeRecordsCompatible(const TscTypeRecord& target, const TscTypeRecord& source, const TscScript* script)
{
    const TscVarType s = source.Code;
    switch (target.Code) {
    // Extended is accepted because operators are judged by this table too, as in 1 + 2.5.
    // Assignments refuse that pair beforehand in ExpressionAssignable.
    case scInteger: return s == scInteger || s == scExtended || s == scVariant || s == scEnum;
    case scBoolean: return s == scBoolean || s == scVariant;
    case scExtended: return s == scInteger || s == scExtended || s == scVariant;
    case scChar: case scString: return s == scChar || s == scString || s == scVariant;
    case scClass:
        return s == scVariant || (s == scClass && ClassInheritsByName(target.Name, source.Name, script));
    case scArray: return s == scArray || s == scVariant;
    case scVariant: return true;
    // Two enumerations match by type name, without regard to case.
    case scEnum: return s == scInteger || s == scVariant || (s == scEnum && SameText(target.Name, source.Name));
    default: return false;
    }
}

bool ExpressionAssignable(const TscCustomVariable* target, const TscCustomVariable* source, const TscScript* script)
{
    // Storing 2.5 in an Integer would lose the fraction, so it is refused here; an Integer stored
    // in an Extended passes, and so does a Variant source, whose kind is not known yet.
    if (target->TypeCode == scInteger && source->TypeCode == scExtended)
        return false;
    return TypeRecordsCompatible(TscTypeRecord(target->TypeCode, target->TypeText),
                                 TscTypeRecord(source->TypeCode, source->TypeText), script);
}
