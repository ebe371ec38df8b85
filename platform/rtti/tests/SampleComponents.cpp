/*
 * Builds, registers and compares small component trees that exercise streaming and
 * published-property metadata. RegisterSampleClasses publishes the accessors and has to run before
 * the metadata is used, since MakeReferenceRoot sets OnClick by property name and SameSample walks
 * the property list. MakeReferenceRoot fills one tree with varied values, and SameSample reports
 * the first difference between two samples. DefineProperties adds two streamed entries that have
 * no published property, while ReadDataFile fetches stored bytes from the test data directory.
 */
#include "SampleComponents.h"

#include "platform/core/DateTime.h"
#include "platform/core/Stream.h"
#include "platform/testmain/TestPaths.h"

#include <fstream>
#include <sstream>

void TSampleFont::Assign(TPersistent* Source)
{
    // A null Source or one of another class makes the cast yield null, so it falls through to the
    // base Assign and no field here changes.
    if (auto* f = dynamic_cast<TSampleFont*>(Source)) {
        name_ = f->name_;
        size_ = f->size_;
        style_ = f->style_;
        return;
    }
    TPersistent::Assign(Source);
}

void TSampleItem::Assign(TPersistent* Source)
{
    if (auto* i = dynamic_cast<TSampleItem*>(Source)) {
        caption_ = i->caption_;
        width_ = i->width_;
        return;
    }
    TPersistent::Assign(Source);
}

// The collection is given TSampleItem's class so that its Add creates that type; the static_casts
// on items in MakeReferenceRoot and SameSample depend on this.
TSample::TSample(TComponent* AOwner)
    : TComponent(AOwner)
    , font_(std::make_unique<TSampleFont>())
    , items_(std::make_unique<TCollection>(TSampleItem::StaticClass()))
    , lines_(std::make_unique<TStringList>())
{
}

TSample::~TSample() = default;

void TSample::SetBuddy(TComponent* v)
{
    // Setting the same buddy again must not register a second notification.
    if (buddy_ == v)
        return;
    // Unregister from the old buddy while buddy_ still points to it. After the swap the new one is
    // asked to report its destruction, which Notification uses to clear the pointer.
    if (buddy_)
        buddy_->RemoveFreeNotification(this);
    buddy_ = v;
    if (buddy_)
        buddy_->FreeNotification(this);
}

void TSample::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Without this reset buddy_ would dangle once the component it refers to is destroyed. Removal
    // of any other component leaves it alone.
    if (Operation == opRemove && AComponent == buddy_)
        buddy_ = nullptr;
}

void TSample::DefineProperties(TFiler* Filer)
{
    TComponent::DefineProperties(Filer);
    // Against an ancestor only what differs from it is written.
    auto* ancestor = dynamic_cast<TSample*>(Filer->GetAncestor());
    // With an ancestor, the data is written whenever it differs, even if it is now empty: ancestor
    // "AB" against "" writes a zero-length block, and reading that block back empties data_
    // instead of leaving the inherited bytes.
    Filer->DefineBinaryProperty(
        "Data",
        [this](TStream* s) {
            // The stream size sets the buffer length, so old content is replaced in full; a size
            // of zero skips the read.
            data_.assign(size_t(s->GetSize()), '\0');
            if (!data_.empty())
                s->ReadBuffer(data_.data(), Integer(data_.size()));
        },
        [this](TStream* s) { s->WriteBuffer(data_.data(), Integer(data_.size())); },
        ancestor ? ancestor->data_ != data_ : !data_.empty());
    // The writer emits a fixed list and does not consult extra_. The entry appears only when
    // number_ is 42 and no ancestor already has 42, so an ancestor with 42 suppresses it while one
    // with 41 does not.
    Filer->DefineProperty(
        "Extra",
        [this](TReader* r) {
            // Clearing first makes a repeated read replace the list rather than append to it.
            extra_.clear();
            r->ReadListBegin();
            while (!r->EndOfList())
                extra_.push_back(r->ReadInteger());
            r->ReadListEnd();
        },
        [](TWriter* w) {
            w->WriteListBegin();
            w->WriteInteger(1);
            w->WriteInteger(300);
            w->WriteInteger(70000);
            w->WriteListEnd();
        },
        number_ == 42 && !(ancestor && ancestor->number_ == 42));
}

void TSampleRoot::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    // Components whose owner is not Root are passed over, so the result depends on the Root given
    // as well as on this object's own list.
    for (Integer i = 0; i < GetComponentCount(); ++i)
        if (GetComponent(i)->GetOwner() == Root)
            Proc(GetComponent(i));
}

void TSampleRoot::Loaded()
{
    TComponent::Loaded();
    ++loadedCalls;
}

void TSampleRoot::SetChildOrder(TComponent* Child, Integer Order)
{
    Child->SetComponentIndex(Order);
}

void RegisterSampleClasses()
{
    plat::Published<TSampleFont>()
        .Property("Name", &TSampleFont::GetName, &TSampleFont::SetName)
        .Property("Size", &TSampleFont::GetSize, &TSampleFont::SetSize).Default(10)
        .Property("Style", &TSampleFont::GetStyle, &TSampleFont::SetStyle).Default(TSampleStyles{});
    plat::Published<TSampleItem>()
        .Property("Caption", &TSampleItem::GetCaption, &TSampleItem::SetCaption)
        .Property("Width", &TSampleItem::GetWidth, &TSampleItem::SetWidth).Default(64);
    // Default only tells the streaming code which value may be left out; it does not set the
    // field, so it has to agree with what a new object holds. Stored(false) keeps Hidden out of
    // streams, and SameSample skips it for the same reason.
    plat::Published<TSample>()
        .Property("Number", &TSample::GetNumber, &TSample::SetNumber).Default(0)
        .Property("Letter", &TSample::GetLetter, &TSample::SetLetter)
        .Property("Kind", &TSample::GetKind, &TSample::SetKind).Default(skRed)
        .Property("Flag", &TSample::GetFlag, &TSample::SetFlag).Default(false)
        .Property("Styles", &TSample::GetStyles, &TSample::SetStyles)
        .Property("Ratio", &TSample::GetRatio, &TSample::SetRatio)
        .Property("Scale", &TSample::GetScale, &TSample::SetScale)
        .Property("Price", &TSample::GetPrice, &TSample::SetPrice)
        .DateProperty("Stamp", &TSample::GetStamp, &TSample::SetStamp)
        .Property("Text", &TSample::GetText, &TSample::SetText)
        .Property("WideText", &TSample::GetWideText, &TSample::SetWideText)
        .Property("Big", &TSample::GetBig, &TSample::SetBig)
        .Property("Code", &TSample::GetCode, &TSample::SetCode).Default(0)
        .Property("Value", &TSample::GetValue, &TSample::SetValue)
        .Property("Font", &TSample::GetFont, &TSample::SetFont)
        .Property("Items", &TSample::GetItems, &TSample::SetItems)
        .Property("Buddy", &TSample::GetBuddy, &TSample::SetBuddy)
        .Property("Lines", &TSample::GetLines, &TSample::SetLines)
        .Property("Hidden", &TSample::GetHidden, &TSample::SetHidden).Stored(false)
        .Event("OnClick", &TSample::OnClick);
    // The handler is published by name because MakeReferenceRoot binds OnClick to it through the
    // string "ButtonClick".
    plat::Published<TSampleRoot>().Method("ButtonClick", &TSampleRoot::ButtonClick);
    RegisterClasses({TSample::StaticClass(), TSampleRoot::StaticClass()});
}

// The caller owns the returned root, which in turn owns both samples. The flag changes First only:
// with it, WideText is set and Value holds a wide string; without it, Value holds the integer 7.
TSampleRoot* MakeReferenceRoot(bool withWideText)
{
    auto* root = new TSampleRoot(nullptr);
    root->SetName("Root");
    auto* a = new TSample(root);
    a->SetName("First");
    auto* b = new TSample(root);
    b->SetName("Second");
    // 42 is also the number that makes DefineProperties write the "Extra" list.
    a->SetNumber(42);
    a->SetLetter('x');
    a->SetKind(skBlue);
    a->SetFlag(true);
    a->SetStyles({ssBold, ssUnderline});
    a->SetRatio(1.5);
    a->SetScale(0.25f);
    a->SetPrice(Currency::FromScaled(123456));
    // A date counts whole days and a time is a fraction of a day, so the sum holds both; 13:30
    // adds 0.5625.
    a->SetStamp(EncodeDate(2024, 2, 29) + EncodeTime(13, 30, 0, 0));
    a->SetText("It's\r\ndone");
    if (withWideText) {
        a->SetWideText(u"wide");
        a->SetValue(Variant(u"v"));
    } else {
        a->SetValue(Variant(7));
    }
    // Too large for 32 bits, whose unsigned maximum is 4294967295, so a truncated value would
    // show.
    a->SetBig(5000000000LL);
    a->GetFont()->SetName("Arial");
    a->GetFont()->SetSize(12);
    a->GetFont()->SetStyle({ssItalic});
    static_cast<TSampleItem*>(a->GetItems()->Add())->SetCaption("one");
    auto* two = static_cast<TSampleItem*>(a->GetItems()->Add());
    two->SetCaption("two");
    two->SetWidth(100);
    // Second must exist by now, as this is a reference from one sibling to another.
    a->SetBuddy(b);
    a->GetLines()->Add("alpha");
    a->GetLines()->Add("beta");
    // The explicit length keeps the embedded zero byte; without it the string would end after
    // "AB".
    a->SetData(String("AB\0C", 4));
    a->SetHidden(7);
    SetMethodProp(a, "OnClick", TMethod{root, "ButtonClick"});
    b->SetNumber(-70000);
    b->SetBig(-3);
    b->SetValue(Variant(300));
    b->SetRatio(-2.75e-10);
    // 300 characters exceed 255, so this length cannot fit in a single byte.
    b->SetText(String(300, 'z'));
    b->SetPrice(Currency(-1));
    b->SetKind(skGreen);
    return root;
}

testing::AssertionResult SameSample(TSample* a, TSample* b)
{
    // Every published value by name, through the metadata, then the non-published state.
    for (PPropInfo p : GetPropList(a)) {
        // Objects and events have no useful text form and are compared separately below, while
        // unstored properties are not expected to survive streaming.
        if (p->PropType->Kind == tkClass || p->PropType->Kind == tkMethod || !IsStoredProp(a, p))
            continue;
        Variant va = GetPropValue(a, p->Name);
        Variant vb = GetPropValue(b, p->Name);
        // Comparing as text lets one test cover all the remaining kinds, but it hides the type:
        // integer 7 and string "7" look equal here. The VarType check near the end separates them
        // for Value.
        if (VarToStr(va) != VarToStr(vb))
            return testing::AssertionFailure()
                   << p->Name << ": " << VarToStr(va) << " vs " << VarToStr(vb);
    }
    auto* fa = a->GetFont();
    auto* fb = b->GetFont();
    if (fa->GetName() != fb->GetName() || fa->GetSize() != fb->GetSize() || fa->GetStyle() != fb->GetStyle())
        return testing::AssertionFailure() << "Font differs";
    // Equal counts must be established first, because the loop uses a's count to index both
    // collections.
    if (a->GetItems()->GetCount() != b->GetItems()->GetCount())
        return testing::AssertionFailure() << "Items count differs";
    for (Integer i = 0; i < a->GetItems()->GetCount(); ++i) {
        auto* ia = static_cast<TSampleItem*>(a->GetItems()->GetItem(i));
        auto* ib = static_cast<TSampleItem*>(b->GetItems()->GetItem(i));
        if (ia->GetCaption() != ib->GetCaption() || ia->GetWidth() != ib->GetWidth())
            return testing::AssertionFailure() << "Item " << i << " differs";
    }
    if (!a->GetLines()->Equals(*b->GetLines()))
        return testing::AssertionFailure() << "Lines differ";
    // The buddies live in different trees, so their pointers differ even in a faithful copy; names
    // are compared instead, with "nil" standing for no buddy.
    auto name = [](TComponent* c) { return c ? c->GetName() : String("nil"); };
    if (name(a->GetBuddy()) != name(b->GetBuddy()))
        return testing::AssertionFailure() << "Buddy " << name(a->GetBuddy()) << " vs " << name(b->GetBuddy());
    if (a->OnClick.MethodName() != b->OnClick.MethodName())
        return testing::AssertionFailure() << "OnClick differs";
    if (a->GetData() != b->GetData())
        return testing::AssertionFailure() << "Data differs";
    if (VarType(a->GetValue()) != VarType(b->GetValue()))
        return testing::AssertionFailure() << "Value type differs";
    return testing::AssertionSuccess();
}

String ReadDataFile(const char* name)
{
    // Binary mode keeps line endings and zero bytes exactly as stored. A file that cannot be
    // opened throws, so a missing one is not mistaken for empty content.
    std::ifstream in(String(TALO_TEST_DATA) + "/" + name, std::ios::binary);
    if (!in)
        throw EFOpenError(String("Cannot open test data ") + name);
    std::ostringstream ss;
    // For an empty file this inserts nothing and sets the fail state on ss, yet str() still
    // returns an empty string.
    ss << in.rdbuf();
    return ss.str();
}
