// The program builder's designators: names resolved against the script, the open with
// targets and the registered classes, the chains left to run-time binding, and the
// argument checks of every call in a chain.
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Component.h"
#include "script/Automation.h"
#include "script/HostClasses.h"
#include "script/Languages.h"
#include "script/ProgramBuilder.h"
#include "script/Script.h"
#include "script/ScriptXML.h"

namespace {

bool Is(const TscXMLItem* e, const char* name)
{
    return SameText(e->Name, name);
}

String Quoted(const String& name)
{
    return "'" + name + "'";
}

// The class record registered under a class name.
TscCustomVariable* FindClassRecord(const TscScript* script, const String& name)
{
    // Null both for an unknown name and for a name that is no class; the caller decides whether
    // that is an error.
    TscCustomVariable* item = script->Find(name);
    return item && item->ScriptClass() ? item : nullptr;
}

// The index object the script's built-in module declares under that name.
TscCustomVariable* IndexObject(const TscScript* script, const char* name)
{
    TscCustomVariable* helper = script->Find(name);
    if (!helper)
        throw Exception(SIdUndeclared + Quoted(name));
    return helper;
}

// A variable (or a form's component) whose value the builder may look at while it
// compiles.
bool IsValueHolder(const TscCustomVariable* item)
{
    return dynamic_cast<const TscVariable*>(item) || dynamic_cast<const TscParamItem*>(item) ||
           dynamic_cast<const TscComponentHelper*>(item);
}

} // namespace

// Goes through the element's children in order: a "node" extends the chain, an "expr" becomes an
// argument of the item added last. BuildPosition follows the child in hand so that an exception
// can be placed. A deferred or automation chain is returned early as a plain TscDesignator; the
// specialised forms override ReadValue and would bypass the late binding.
std::unique_ptr<TscDesignator> TscProgramBuilder::BuildDesignator(const TscXMLItem* element, TscScript* script,
                                                                  DesignatorKind kind)
{
    auto d = std::make_unique<TscDesignator>(script);
    const Integer count = element->Count();

    if (count > 0 && Is(element->GetItems(0), "addr")) {
        // @Name: the name as a text (a procedure passed by name).
        if (count != 2)
            throw Exception(SVarRequired);
        // A text is no object: delete needs one.
        if (kind == DesignatorKind::Delete) {
            BuildPosition = element->GetItems(0)->GetProp("pos");
            throw Exception(SClassRequired);
        }
        const TscXMLItem* name = element->GetItems(1);
        BuildPosition = name->GetProp("pos");
        auto* text = new TscStringVariable("", "", scString);
        text->Text = name->GetProp("text");
        text->ReadOnly = true;
        // The chain's item keeps a plain pointer to its referent, so the new text is handed to the
        // script rather than to the item.
        script->AddItem("", text);
        d->AddItem(text, BuildPosition);
        d->FinishShape();
        return Specialize(std::move(d), script);
    }

    for (Integer i = 0; i < count; ++i) {
        const TscXMLItem* child = element->GetItems(i);
        BuildPosition = child->GetProp("pos");
        if (Is(child, "expr")) {
            // For the children s, [ and 2, the bracket has already added the index object as the
            // last item, so 2 becomes argument 0 of that object and not of s.
            if (d->ItemCount() > 0)
                d->Item(d->ItemCount() - 1)->AddArg(BuildExpression(child, script).release());
            continue;
        }
        if (!Is(child, "node"))
            continue;
        if (d->ItemCount() == 0) {
            // False means the chain was deferred at its first name; the remaining children are in
            // the stored source and are resolved from there.
            if (!ResolveFirst(*d, element, child, script, kind))
                return d;
            continue;
        }
        switch (ResolveNext(*d, element, child, script)) {
        case Resolution::Resolved: break;
        case Resolution::Deferred: return d;
        case Resolution::Automation:
            BuildAutomationCalls(*d, element, i, script);
            return d;
        }
    }

    // delete x is built as x.Free, with Free taken from TObject whatever class x has. A Variant is
    // accepted because the class of its object need not be known yet.
    if (kind == DesignatorKind::Delete && d->ItemCount() > 0) {
        const TscDesignatorItem* last = d->Item(d->ItemCount() - 1);
        const TscVarType code = last->Referent->TypeCode;
        if (code != scClass && code != scVariant)
            throw Exception(SClassRequired);
        const TscCustomVariable* object = FindClassRecord(script, "TObject");
        TscCustomVariable* free = object ? object->FindMember("Free") : nullptr;
        if (!free)
            throw Exception(SUnknownType + Quoted("TObject"));
        d->AddItem(free, BuildPosition);
    }

    // The order matters: Specialize chooses by the Shape that FinishShape sets, and the items then
    // move to the new designator, so the arguments are checked on that one.
    d->FinishShape();
    d = Specialize(std::move(d), script);
    for (Integer i = 0; i < d->ItemCount(); ++i)
        CheckArguments(d->Item(i), script);
    return d;
}

bool TscProgramBuilder::ResolveFirst(TscDesignator& d, const TscXMLItem* element, const TscXMLItem* node,
                                     TscScript* script, DesignatorKind kind)
{
    const String text = node->GetProp("text");
    const String pos = node->GetProp("pos");

    // The open with targets, innermost first.
    for (auto t = withStack_.rbegin(); t != withStack_.rend(); ++t) {
        // A target is passed over when its name, looked up locally in this script, does not lead
        // to the same variable.
        if (script->FindLocal(t->Name) != t->Variable)
            continue;
        // The members of a Variant are unknown here, so a name the script can find wins, and the
        // targets further out are not tried either.
        if (t->Variable->TypeCode == scVariant) {
            if (script->Find(text))
                break;   // a known name keeps its meaning
            // The member of a Variant target is bound when it runs: the chain is the
            // target's variable followed by this designator.
            d.AddItem(t->Variable, pos);
            // For a target w and the designator Width.x the source becomes w.Width.x. The added
            // node takes the position of the name as written, so a later error points to the
            // script's own text.
            TscXMLItem source;
            source.Assign(element);
            TscXMLItem* first = new TscXMLItem;
            first->Name = "node";
            first->SetProp("text", t->Name);
            first->SetProp("pos", pos);
            source.InsertItem(0, first);
            Defer(d, source);
            return false;
        }
        // Inside a class target, Width becomes two items, the target's variable and its member. If
        // the class or the member is not found, the next target outward is tried.
        const TscCustomVariable* cls = FindClassRecord(script, t->Variable->TypeText);
        if (TscCustomVariable* member = cls ? cls->FindMember(text) : nullptr) {
            d.AddItem(t->Variable, pos);
            d.AddItem(member, pos);
            return true;
        }
    }

    TscCustomVariable* referent = FindOrDeclareVariable(text, script);
    d.AddItem(referent, pos);
    if (kind == DesignatorKind::New) {
        // new T(args) is T.Create(args).
        TscCustomVariable* create = referent->ScriptClass() ? referent->FindMember("Create") : nullptr;
        if (!create)
            throw Exception(SClassRequired);
        // Create is now the last item, so the expressions that follow become its arguments and not
        // those of the class name.
        d.AddItem(create, pos);
    }
    return true;
}

// Finds the value that decides how the next name is bound. A variable is read directly, and at run
// time its kind is also recorded, so that ResolveDeferred can test later whether the binding still
// fits. Any other item is evaluated at run time by walking the chain built so far.
Variant TscProgramBuilder::InspectValue(TscDesignator& d, TscCustomVariable* item, TscScript* script)
{
    if (IsValueHolder(item)) {
        Variant value = item->ReadValue();
        if (settings_.Runtime)
            Checks.push_back(TscBindingCheck{item, ScriptBindingKind(value)});
        return value;
    }
    if (!settings_.Runtime)
        return Null();   // a call's result is known only when it runs
    // The walk copies arguments into parameters, so omitted ones must have their defaults first.
    // The later check of the whole chain finds the count complete and adds none twice.
    for (Integer i = 0; i < d.ItemCount(); ++i)
        CheckArguments(d.Item(i), script);
    // The walked part is kept as the chain's prefix, and a further ReadPrefix continues from
    // there.
    return d.ReadPrefix(d.ItemCount());
}

// Binds one name by the type of the item before it. Resolved means the name was dealt with,
// Deferred that the chain now waits for run time, and Automation that the caller must build the
// rest with BuildAutomationCalls, starting at this same node.
TscProgramBuilder::Resolution TscProgramBuilder::ResolveNext(TscDesignator& d, const TscXMLItem* element, const TscXMLItem* node,
                                    TscScript* script)
{
    const String text = node->GetProp("text");
    const String pos = node->GetProp("pos");
    TscDesignatorItem* prev = d.Item(d.ItemCount() - 1);
    TscCustomVariable* object = prev->Referent;

    // An index method takes the indexes in square brackets as its arguments.
    if (auto* method = dynamic_cast<TscMethodHelper*>(object); method && method->IsIndexProperty && !prev->IndexMarked) {
        // The bracket adds no item, so the expressions after it go to the method itself. The mark
        // keeps a second bracket, as in Items[0][1], from being taken for the same index; it is
        // resolved by the type of the method's result.
        prev->IndexMarked = true;
        BuildPosition = prev->SourcePosText;
        if (text != "[")
            throw Exception(SIndexRequired);
        return Resolution::Resolved;
    }

    TscVarType code = object->TypeCode;
    String typeName = object->TypeText;
    Variant value = Null();
    if (code == scVariant) {
        value = InspectValue(d, object, script);
        const String kind = ScriptBindingKind(value);
        // While compiling, an absent object is normal and the whole element is deferred; at run
        // time it is an error, with separate messages for null and nil.
        if (kind == "null" || kind == "nil") {
            // No object yet: bound when the script runs and one is there.
            if (settings_.Runtime)
                throw Exception(Format(kind == "null" ? SNullDesignator : SNilObject, {text}));
            Defer(d, *element);
            return Resolution::Deferred;
        }
        if (kind == "dispatch")
            return Resolution::Automation;
        if (kind == "string") {
            code = scString;
        } else if (kind == "array") {
            if (text != "[")
                throw Exception(SIndexRequired);
            d.AddItem(IndexObject(script, "__ArrayHelper"), pos);
            return Resolution::Resolved;
        } else {
            // Here kind is "object:" or "class:" and a class name: "object:TButton" gives TButton.
            // The switch below then treats the value like one declared with that class.
            typeName = kind.substr(kind.find(':') + 1);
            code = scClass;
        }
    }

    switch (code) {
    case scString: {
        if (text != "[")
            throw Exception(SStringError);
        d.AddItem(IndexObject(script, "__StringHelper"), pos);
        return Resolution::Resolved;
    }
    case scClass: {
        const TscCustomVariable* cls = FindClassRecord(script, typeName);
        if (!cls)
            throw Exception(SUnknownType + Quoted(typeName));
        if (text == "[") {
            TscCustomVariable* property = cls->DefaultMember();
            if (!property)
                throw Exception(Format(SClassError, {typeName}));
            // The bracket is already used up by choosing the default member. Without the mark, the
            // next name would be refused with SIndexRequired.
            d.AddItem(property, pos)->IndexMarked = true;
            return Resolution::Resolved;
        }
        if (TscCustomVariable* member = cls->FindMember(text)) {
            d.AddItem(member, pos);
            return Resolution::Resolved;
        }
        // A Variant's value was read above. An object declared with a class type has not been read
        // yet, as its declared type was enough to look for the member.
        if (code == object->TypeCode)
            value = InspectValue(d, object, script);
        // While compiling, InspectValue answers Null for the result of a call, so such a result
        // counts as nil here too.
        const bool nil = VarIsNull(value) || (VarIsNumeric(value) && value.AsInteger() == 0);
        if (nil && !script->Running &&
            script->ClassLateBinding && !settings_.Runtime) {
            // The stored source is the complete element, so dropping all items but the first loses
            // nothing. The type is set after Defer because FinishShape, called there, sets it from
            // the item that is left.
            d.DropItems(1);
            Defer(d, *element);
            d.TypeCode = scVariant;
            d.TypeText.clear();
            return Resolution::Deferred;
        }
        // A component's own component, found by its name.
        if (auto* owner = dynamic_cast<TComponent*>(ScriptObjectOf(value))) {
            if (TComponent* owned = owner->FindComponent(text)) {
                auto holder = std::make_unique<TscVariable>("", owned->ClassName(), scClass);
                holder->StoredValue = VarFromObject(owned);
                holder->ReadOnly = true;
                script->AddHostObject(owned);
                // The holder variable is made for this chain alone, so its item owns it; other
                // referents belong elsewhere and are only pointed to.
                d.AddItem(nullptr, pos)->SetOwnedReferent(std::move(holder));
                return Resolution::Resolved;
            }
        }
        throw Exception(SIdUndeclared + Quoted(text));
    }
    case scArray:
        if (!object->LinkedItem)
            throw Exception(SArrayRequired);
        // A declared array brings its own index object. FinishShape compares this very pointer to
        // recognise the short form for an indexed array.
        d.AddItem(object->LinkedItem, pos);
        return Resolution::Resolved;
    default:
        throw Exception(SArrayRequired);
    }
}

void TscProgramBuilder::BuildAutomationCalls(TscDesignator& d, const TscXMLItem* element, Integer from,
                                             TscScript* script)
{
    // Every name from here on is called on the automation object by name when the chain
    // runs; every argument adds a Variant parameter to the call before it.
    for (Integer i = from; i < element->Count(); ++i) {
        const TscXMLItem* child = element->GetItems(i);
        BuildPosition = child->GetProp("pos");
        if (Is(child, "expr")) {
            TscDesignatorItem* last = d.Item(d.ItemCount() - 1);
            last->AddArg(BuildExpression(child, script).release());
            // The helper starts without parameters and gets one per argument, so the walk can copy
            // each value across. Cells(1, 2) yields one helper with two arguments and two
            // parameters, and no argument check is needed.
            last->Referent->AddParam(new TscParamItem("", "", scVariant));
            continue;
        }
        // The bracket itself is skipped, so Item[3] and Item(3) build the same call.
        if (!Is(child, "node") || child->GetProp("text") == "[")
            continue;
        d.AddItem(nullptr, BuildPosition)->SetOwnedReferent(std::make_unique<TscOLEHelper>(child->GetProp("text")));
    }
    d.FinishShape();
}

void TscProgramBuilder::Defer(TscDesignator& d, const TscXMLItem& source)
{
    // FinishShape gives the unbound chain a provisional type from the items so far; DeferTo then
    // resets the shape. The unit name goes into the context because another builder object will do
    // the binding.
    d.FinishShape();
    TscBindingContext context = settings_.Context;
    context.UnitName = UnitName;
    d.DeferTo(source, context);
}

std::unique_ptr<TscDesignator> TscProgramBuilder::Specialize(std::unique_ptr<TscDesignator> d, TscScript* script)
{
    std::unique_ptr<TscDesignator> special;
    switch (d->Shape) {
    case dsVariable: special = std::make_unique<TscVariableDesignator>(script); break;
    case dsIndexedString: special = std::make_unique<TscStringDesignator>(script); break;
    case dsIndexedArray: special = std::make_unique<TscArrayDesignator>(script); break;
    case dsCall: special = std::make_unique<TscCallDesignator>(script); break;
    // A general chain stays as it is. The other shapes move their items into the special class,
    // and the emptied d is destroyed on return.
    default: return d;
    }
    special->TakeOver(*d);
    return special;
}

// Checks one item's arguments against its referent's parameters and fills in omitted ones. With
// three parameters, one of them required, and one argument given, two constants are added from the
// defaults. The second loop stops at the given count, so the defaults are not checked for type.
void TscProgramBuilder::CheckArguments(TscDesignatorItem* item, TscScript* script)
{
    if (item->IsDesignator)
        return;
    TscCustomVariable* referent = item->Referent;
    BuildPosition = item->SourcePosText;
    const Integer given = item->ArgCount();
    const Integer total = referent->ParamCount();
    if (given < referent->RequiredParamCount())
        throw Exception(SNotEnoughParams);
    if (given > total)
        throw Exception(STooManyParams);
    for (Integer j = given; j < total; ++j) {
        auto expr = std::make_unique<TscExpression>(script, settings_.Context.Rules);
        expr->PushConstant(referent->Param(j)->DefaultValue);
        expr->FinishTree();
        item->AddArg(expr.release());
    }
    for (Integer j = 0; j < given; ++j) {
        TscCustomExpression* arg = item->Arg(j);
        const TscParamItem* param = referent->Param(j);
        BuildPosition = arg->SourcePosText;
        CheckCompatible(param, arg, script);
        // The value of a by-reference parameter is written back into the argument after the call,
        // so the argument must be writable.
        if (param->ByRef && arg->ReadOnly)
            throw Exception(SVarRequired);
    }
}
