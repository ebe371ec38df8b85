// Expression trees of compiled scripts. The program builder feeds an expression its
// operands and operators one by one in source order; the expression arranges them into a
// tree by the operator precedence of the script's language, deduces the result type and
// checks the operand types, so that type conflicts are compile errors. Reading the
// expression evaluates the tree with the platform's Variant operators; the engine adds
// text concatenation, set membership (IN), class tests (IS) and the short-circuit
// and/or of Boolean operands.
//
// Also here: the engine's type compatibility rule for assignments and arguments, the
// rewriting of self-referencing assignments (x := x + 1) and set expressions.
#pragma once

#include "script/ScriptItems.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

class TscDesignator;
class TscSetExpression;

// The abstract base of expressions.
class TscCustomExpression : public TscCustomVariable {
    TALO_CLASS(TscCustomExpression, TscCustomVariable)
public:
    using TscCustomVariable::TscCustomVariable;
    // What gives the expression's value with the fewest steps (its ReadValue gives the
    // same): the expression itself unless a class knows better.
    virtual TscCustomVariable* ValueSource() { return this; }
};

class TscExpressionNode : public TscCustomVariable {
    TALO_CLASS(TscExpressionNode, TscCustomVariable)
public:
    using TscCustomVariable::TscCustomVariable;
    ~TscExpressionNode() override;

    // A smaller precedence binds tighter.
    virtual Integer Precedence() const = 0;

    TscExpressionNode* LeftNode = nullptr;    // owned
    TscExpressionNode* RightNode = nullptr;   // owned
    TscExpressionNode* ParentNode = nullptr;
};

// A constant; its type follows the Variant's kind (Boolean, floating, string, else
// Integer).
class TscOperandNode : public TscExpressionNode {
    TALO_CLASS(TscOperandNode, TscExpressionNode)
public:
    explicit TscOperandNode(const Variant& value);
    Integer Precedence() const override { return 0; }
};

// A designator as an operand; its value is that of ValueItem (the variable of a plain
// variable designator, else the designator).
class TscDesignatorNode : public TscOperandNode {
    TALO_CLASS(TscDesignatorNode, TscOperandNode)
public:
    explicit TscDesignatorNode(TscDesignator* designator);
    ~TscDesignatorNode() override;
    Variant ReadValue() override;

    TscDesignator* DesignatorObject;   // owned
    TscCustomVariable* ValueItem;
};

// A set constructor as an operand ([1, 3..5]); its value is a Variant array.
class TscSetNode : public TscOperandNode {
    TALO_CLASS(TscSetNode, TscOperandNode)
public:
    explicit TscSetNode(TscSetExpression* set);
    ~TscSetNode() override;
    Variant ReadValue() override;

    TscSetExpression* SetExpr;   // owned
};

// The operator codes; text concatenation (STRCAT) shares the code of "+".
enum TscOpCode : uint8_t {
    ocNone, ocGreater, ocLess, ocLessEq, ocGreaterEq, ocNotEqual, ocEqual, ocPlus, ocMinus,
    ocOr, ocXor, ocMul, ocDivFloat, ocDivInt, ocMod, ocAnd, ocShl, ocShr, ocLeftBracket,
    ocRightBracket, ocNot, ocUnMinus, ocIn, ocIs,
};

// How a language ranks its operators; a smaller level binds tighter. The standard
// ranking: not and unary minus; * / div mod and shl shr; + - or xor and text
// concatenation; the comparisons, in and is.
class TscOperatorPrecedence {
public:
    // The standard ranking.
    TscOperatorPrecedence();
    // The levels given tightest first, each a text of operator texts as expressions push
    // them ("*", "div", "strcat", "unminus", "<=" ...) separated by blanks,
    // any case; an operator that no level names binds looser than all of them. A text
    // that names no operator, or a bracket, raises Exception(SInvalidLanguage).
    explicit TscOperatorPrecedence(const std::vector<String>& levels);
    Integer Of(Byte opCode, bool strCat) const;

private:
    std::array<Byte, ocIs + 1> levels_{};
    Byte strCatLevel_ = 0;
};

// What a language's grammar document says of the way its programs run beyond their
// syntax (the precedence of the operators, what a break in a case statement ends); the
// engine knows no language of its own.
struct TscLanguageRules {
    TscOperatorPrecedence Precedence;
    // A break inside a case statement ends the case statement rather than the loop
    // around it, and the statement takes it up (the C-like switch).
    bool CaseConsumesBreak = false;

    // The rules of a document that says nothing of them.
    static const std::shared_ptr<const TscLanguageRules>& Standard();
};

class TscOperatorNode : public TscExpressionNode {
    TALO_CLASS(TscOperatorNode, TscExpressionNode)
public:
    TscOperatorNode(Byte opCode, bool strCat, Integer precedence);
    Integer Precedence() const override { return precedence_; }
    Variant ReadValue() override;
    // Whether the node combines the values of its two operands (or is the short-circuit
    // and/or): such nodes chained through their left operands are read in a loop.
    bool CombinesOperands() const;
    // left op right as the node computes it from the values of its operands.
    Variant CombineValues(const Variant& left, const Variant& right) const;
    // Notes how many combining nodes chain through their left operands from this one
    // down (when the tree is finished, lowest first): reading a node at the top of a long
    // chain walks the chain without recursion.
    void NoteLeftChain();

    Byte OpCode;
    bool ShortCircuit = false;
    // "STRCAT" rather than "+" (both have the code 7).
    bool IsStrCat = false;

private:
    // Not, unary minus, the short-circuit and/or, IN, IS and the operator-less root.
    Variant ReadOperands();
    // The value of a node at the top of a long chain of combining nodes: the short chain
    // at its bottom is read as usual, then each node above combines the value so far with
    // its right operand.
    Variant ReadChain();
    // The value of the node given the value of its left operand.
    Variant ReadWithLeft(Variant left);
    // left op right by the general rules.
    Variant Combine(const Variant& left, const Variant& right) const;

    Integer precedence_;
    Integer chainLength_ = 1;
    bool leftChain_ = false;
};

// A type as the type rules see it: a code and a name of at most 32 characters.
struct TscTypeRecord {
    TscVarType Code = scVariant;
    String Name;
    TscTypeRecord() = default;
    TscTypeRecord(TscVarType code, const String& name) : Code(code), Name(name.substr(0, 32)) {}
};

class TscExpression : public TscCustomExpression {
    TALO_CLASS(TscExpression, TscCustomExpression)
public:
    explicit TscExpression(TscScript* script,
                           std::shared_ptr<const TscLanguageRules> rules = TscLanguageRules::Standard());
    ~TscExpression() override;

    // Operands: the current node takes them as its first free child.
    void PushOperand(TscExpressionNode* node);
    void PushConstant(const Variant& value);
    void PushDesignator(TscDesignator* designator);
    void PushSet(TscSetExpression* set);
    // An operator by its text ("+", "div", "(", "unminus", "strcat" ...; any case). A text
    // outside the operator table adds nothing.
    void PushOperator(const String& text);
    // Builds the tree and deduces the types: the position of the first operator whose
    // operand types conflict, or '' when they agree.
    String FinishTree();
    // For target := expression: when the expression is target + e, target - e,
    // target * e or target / e (or e + target, e * target for a target that is neither a
    // String, a Char nor a Variant, and e makes no call), the expression becomes e and the
    // operator's text is returned; otherwise " ".
    String FoldSelfAssignment(TscDesignator* target);
    // For variable := variable + a + b ...: the additions (+ or text concatenation) of the
    // chain whose leftmost operand is the plain variable, the lowest first; empty for any
    // other expression.
    std::vector<TscOperatorNode*> AppendChain(const TscCustomVariable* variable) const;
    // Whether reading the expression may call anything (a designator that is more than a
    // plain variable, a set): only then can reading it change a variable.
    bool ReadingMayCall() const;
    // A designator's variable (or the designator), else the root node, else the
    // expression (no tree: Null).
    TscCustomVariable* ValueSource() override;

    Variant ReadValue() override;
    // Stores through the designator the expression consists of (a var argument written
    // back); nothing when the expression is read-only.
    void WriteValue(const Variant& value) override;

    TscExpressionNode* CurrentNode;
    TscExpressionNode* RootNode;   // owned
    TscScript* OwnerScript;
    // The expression's text in the source (macro functions receive it).
    String SourceText;
    // The rules of the language the expression is written in (its operators' precedence).
    std::shared_ptr<const TscLanguageRules> Rules;

private:
    // The type of the subtree; the position of the first operator whose operand types
    // conflict goes into conflict.
    TscTypeRecord DeduceType(TscExpressionNode* root, String& conflict);
    TscTypeRecord DeduceOperatorType(TscOperatorNode* op, const TscTypeRecord& left, const TscTypeRecord& right,
                                     String& conflict);
};

// A set constructor: its entries are expressions; a range a..b is three entries: a, an
// empty entry (nullptr) and b.
class TscSetExpression : public TscCustomVariable {
    TALO_CLASS(TscSetExpression, TscCustomVariable)
public:
    TscSetExpression();

    void AddEntry(TscCustomExpression* entry);   // owned; nullptr marks a range
    Integer EntryCount() const { return Count(); }
    TscCustomExpression* Entry(Integer i) const;

    // Whether v equals an entry or lies in a range; entries are read lazily, in order.
    bool Contains(const Variant& v);
    // A Variant array of the entries' values (Null for range marks).
    Variant ReadValue() override;
};

// The values of two operands (a missing one reads as Null), the left one read first: in
// place when reading the right one can change nothing (a constant or a plain variable),
// otherwise computed and kept here.
class TscOperands {
public:
    TscOperands(TscCustomVariable* leftItem, TscCustomVariable* rightItem)
    {
        right_ = rightItem ? rightItem->DirectValue() : nullptr;
        left_ = right_ && leftItem ? leftItem->DirectValue() : nullptr;
        if (!left_)
            left_ = Read(leftItem, leftScratch_);
        if (!right_) {
            try {
                right_ = Read(rightItem, rightScratch_);
            } catch (...) {
                Drop(left_, leftScratch_);
                throw;
            }
        }
    }
    ~TscOperands()
    {
        Drop(left_, leftScratch_);
        Drop(right_, rightScratch_);
    }
    TscOperands(const TscOperands&) = delete;
    TscOperands& operator=(const TscOperands&) = delete;

    const Variant& Left() const { return *left_; }
    const Variant& Right() const { return *right_; }

private:
    struct Scratch {
        alignas(Variant) unsigned char bytes[sizeof(Variant)];
    };
    // The value is made in the scratch space itself (no temporary to move and drop).
    static const Variant* Read(TscCustomVariable* item, Scratch& scratch)
    {
        return item ? new (scratch.bytes) Variant(item->ReadValue()) : new (scratch.bytes) Variant(Null());
    }
    static void Drop(const Variant* value, Scratch& scratch)
    {
        if (value == reinterpret_cast<const Variant*>(scratch.bytes))
            std::destroy_at(const_cast<Variant*>(value));
    }

    const Variant* left_;
    const Variant* right_;
    Scratch leftScratch_;
    Scratch rightScratch_;
};
// a op b by the platform's Variant rules; two 32-bit integers are computed directly.
Variant ScriptBinaryOp(const Variant& a, const Variant& b, TVarOp op);

// Whether a value of the source type may go where the target type is expected.
bool TypeRecordsCompatible(const TscTypeRecord& target, const TscTypeRecord& source, const TscScript* script);
// The rule for assignments: as above, and an Extended value is not assignable to an
// Integer.
bool ExpressionAssignable(const TscCustomVariable* target, const TscCustomVariable* source,
                          const TscScript* script);
