#include "SampleComponents.h"

#include "platform/core/Stream.h"
#include "platform/rtti/ObjectText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Records the notifications it receives.
class TWatcher : public TComponent {
    TALO_CLASS(TWatcher, TComponent)
public:
    using TComponent::TComponent;
    std::vector<std::pair<String, TOperation>> seen;
    TComponent* watched = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        seen.emplace_back(AComponent->GetName(), Operation);
        if (Operation == opRemove && AComponent == watched)
            watched = nullptr;
    }
};

TEST(RttiComponent, OwnerFreesWhatItOwnsAndHandlesDie)
{
    auto* owner = new TComponent(nullptr);
    auto* a = new TComponent(owner);
    auto* b = new TComponent(a);
    Cardinal ha = HandleOf(a), hb = HandleOf(b);
    EXPECT_EQ(owner->GetComponentCount(), 1);
    EXPECT_EQ(a->GetOwner(), owner);
    EXPECT_EQ(a->GetComponentIndex(), 0);
    EXPECT_EQ(ObjectOf(hb), b);
    delete owner;
    EXPECT_EQ(ObjectOf(ha), nullptr);
    EXPECT_EQ(ObjectOf(hb), nullptr);
}

TEST(RttiComponent, FreedReferencesAreClearedThroughNotification)
{
    // Across owners through FreeNotification, between siblings through the owner.
    TComponent left(nullptr), right(nullptr);
    auto* watcher = new TWatcher(&left);
    auto* target = new TComponent(&right);
    target->SetName("Target");
    watcher->watched = target;
    target->FreeNotification(watcher);
    delete target;
    EXPECT_EQ(watcher->watched, nullptr);

    auto* sibling = new TComponent(&left);
    sibling->SetName("Sibling");
    watcher->watched = sibling;
    delete sibling;
    EXPECT_EQ(watcher->watched, nullptr);

    // Freeing the watcher first leaves nothing dangling in the other's list.
    auto* other = new TComponent(&right);
    other->FreeNotification(watcher);
    delete watcher;
    delete other;
}

namespace {

// A component of a class of its own, and a holder that tells what a removed component was.
class TSampleTarget : public TComponent {
    TALO_CLASS(TSampleTarget, TComponent)
public:
    using TComponent::TComponent;
    String Label() const { return "sample " + GetName(); }
};

class TKindWatcher : public TComponent {
    TALO_CLASS(TKindWatcher, TComponent)
public:
    using TComponent::TComponent;
    std::vector<String> removed;   // the label of each TSampleTarget removed, "?" for others

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent->GetName() == "Target") {
            auto* target = dynamic_cast<TSampleTarget*>(AComponent);
            removed.push_back(target ? target->Label() : String("?"));
        }
    }
};

}  // namespace

// Whoever hears that a component is removed sees it still whole, of its own class, however
// it goes: freed by itself beside the holder or elsewhere, with its owner, or by its owner
// freeing what it owns. Each is told once.
TEST(RttiComponent, ARemovedComponentIsStillOfItsClassWhenOthersHear)
{
    struct Case {
        const char* name;
        bool besideHolder;   // owned by the holder's owner, else by an owner of its own
        bool ownerFrees;     // its owner is freed (or frees what it owns), else it is freed
    } cases[] = {
        {"beside, freed by itself", true, false},
        {"elsewhere, freed by itself", false, false},
        {"elsewhere, freed with its owner", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TComponent form(nullptr);
        auto* holder = new TKindWatcher(&form);
        auto* elsewhere = new TComponent(nullptr);
        auto* target = new TSampleTarget(c.besideHolder ? &form : elsewhere);
        target->SetName("Target");
        target->FreeNotification(holder);
        if (c.ownerFrees)
            delete elsewhere;
        else
            delete target;
        EXPECT_EQ(holder->removed, std::vector<String>{"sample Target"});
        if (!c.ownerFrees)
            delete elsewhere;
    }
    // A form freeing what it owns tells the watching ones' siblings before freeing them.
    auto* form = new TComponent(nullptr);
    auto* holder = new TKindWatcher(nullptr);
    auto* target = new TSampleTarget(form);
    target->SetName("Target");
    target->FreeNotification(holder);
    form->DestroyComponents();
    EXPECT_EQ(holder->removed, std::vector<String>{"sample Target"});
    delete form;
    delete holder;
}

TEST(RttiComponent, OwnerHearsInsertAndRemove)
{
    TWatcher owner(nullptr);
    auto* a = new TComponent(nullptr);
    a->SetName("A");
    owner.InsertComponent(a);
    owner.RemoveComponent(a);
    EXPECT_EQ(a->GetOwner(), nullptr);
    new TComponent(&owner);   // owned: freed with owner
    ASSERT_EQ(owner.seen.size(), 3u);
    EXPECT_EQ(owner.seen[0], (std::pair<String, TOperation>{"A", opInsert}));
    EXPECT_EQ(owner.seen[1], (std::pair<String, TOperation>{"A", opRemove}));
    EXPECT_EQ(owner.seen[2].second, opInsert);
    // Inserting into another owner takes it away from the first.
    TComponent second(nullptr);
    second.InsertComponent(a);
    TComponent third(nullptr);
    third.InsertComponent(a);
    EXPECT_EQ(second.GetComponentCount(), 0);
    EXPECT_EQ(a->GetOwner(), &third);
}

// The owners of a component never come back to it: it cannot be inserted into itself or
// into a component it owns, however deep; the tree stays as it was.
TEST(RttiComponent, OwnersNeverMakeARing)
{
    TComponent top(nullptr);
    auto* middle = new TComponent(&top);
    auto* bottom = new TComponent(middle);
    const struct {
        TComponent* into;
        TComponent* inserted;
    } cases[] = {{&top, &top}, {middle, &top}, {bottom, &top}, {bottom, middle}, {bottom, bottom}};
    for (const auto& c : cases) {
        try {
            c.into->InsertComponent(c.inserted);
            ADD_FAILURE() << "no error";
        } catch (const EComponentError& e) {
            EXPECT_EQ(e.Message(), "A component cannot own itself or one of its owners");
        }
    }
    EXPECT_EQ(top.GetOwner(), nullptr);
    EXPECT_EQ(middle->GetOwner(), &top);
    EXPECT_EQ(bottom->GetOwner(), middle);
    EXPECT_EQ(top.GetComponentCount(), 1);
    EXPECT_EQ(middle->GetComponentCount(), 1);
    EXPECT_EQ(bottom->GetComponentCount(), 0);
}

TEST(RttiComponent, ComponentsReadIntoALoadingOwnerAreAnnouncedToTheOwnerOnly)
{
    TWatcher root(nullptr);
    auto* sibling = new TWatcher(&root);
    sibling->SetName("Sibling");
    const String text = "object Root: TWatcher\n  object A: TComponent\n  end\n  object B: TComponent\n  end\nend";
    TMemoryStream in, bytes;
    in.WriteBuffer(text.data(), Integer(text.size()));
    in.SetPosition(0);
    ObjectTextToBinary(&in, &bytes);
    bytes.SetPosition(0);
    root.seen.clear();
    ReadComponent(&bytes, &root);
    EXPECT_EQ(std::count_if(root.seen.begin(), root.seen.end(), [](auto& n) { return n.second == opInsert; }), 2);
    EXPECT_TRUE(sibling->seen.empty());
    // Once loaded, every owned component hears of an insert again.
    new TComponent(&root);
    ASSERT_EQ(sibling->seen.size(), 1u);
    EXPECT_EQ(sibling->seen[0].second, opInsert);
}

TEST(RttiComponent, NamesAreValidatedAndUniqueWithinTheOwner)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    auto error = [](TComponent* c, const char* name) -> String {
        try {
            c->SetName(name);
        } catch (const EComponentError& e) {
            return e.Message();
        }
        return "";
    };
    struct Case { TComponent* target; const char* name; const char* message; };
    const Case cases[] = {
        {a, "Button1", ""},
        {a, "1Button", "'1Button' is not a valid component name"},
        {a, "Two words", "'Two words' is not a valid component name"},
        {a, "名字", "'名字' is not a valid component name"},
        {b, "button1", "A component named button1 already exists"},
        {a, "BUTTON1", ""},           // a new case of its own name
        {b, "_Other2", ""},
        {b, "", ""},
        {a, "", ""},                  // several components may have no name
    };
    for (const Case& c : cases)
        EXPECT_EQ(error(c.target, c.name), c.message) << c.name;
    b->SetName("Edit");
    EXPECT_EQ(owner.FindComponent("EDIT"), b);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    auto* stranger = new TComponent(nullptr);
    stranger->SetName("Edit");
    EXPECT_THROW(owner.InsertComponent(stranger), EComponentError);
    EXPECT_EQ(stranger->GetOwner(), nullptr);
    delete stranger;
    // Only by its current name, and only while it owns the component.
    EXPECT_EQ(owner.FindComponent("_Other2"), nullptr);
    TComponent other(nullptr);
    other.InsertComponent(b);
    EXPECT_EQ(owner.FindComponent("Edit"), nullptr);
    EXPECT_EQ(other.FindComponent("edit"), b);
    delete b;
    EXPECT_EQ(other.FindComponent("Edit"), nullptr);
}

TEST(RttiComponent, StateDesigningAndIndexes)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    auto* c = new TComponent(&owner);
    owner.SetDesigning(true);
    EXPECT_TRUE(b->GetComponentState().Contains(csDesigning));
    auto* late = new TComponent(&owner);
    EXPECT_TRUE(late->GetComponentState().Contains(csDesigning));
    c->SetComponentIndex(0);
    EXPECT_EQ(owner.GetComponent(0), c);
    EXPECT_EQ(owner.GetComponent(1), a);
    EXPECT_EQ(b->GetComponentIndex(), 2);
    try {
        owner.GetComponent(4);
        ADD_FAILURE();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (4)");
    }
    owner.DestroyComponents();
    EXPECT_EQ(owner.GetComponentCount(), 0);
}

} // namespace

namespace {

class ICounter : public IInterface {
public:
    virtual Integer Value() = 0;
};

class TCounter : public TInterfacedObject, public ICounter {
    TALO_CLASS(TCounter, TInterfacedObject)
public:
    explicit TCounter(bool* freed) : freed_(freed) {}
    ~TCounter() override { *freed_ = true; }
    Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
    Integer _Release() override { return TInterfacedObject::_Release(); }
    Integer Value() override { return RefCount(); }

private:
    bool* freed_;
};

TEST(RttiInterfaces, CountedObjectsFreeThemselvesWithTheLastReference)
{
    bool freed = false;
    {
        TInterfacePtr<ICounter> a(new TCounter(&freed));
        EXPECT_EQ(a->Value(), 1);
        {
            TInterfacePtr<ICounter> b = a;
            EXPECT_EQ(a->Value(), 2);
        }
        EXPECT_EQ(a->Value(), 1);
        EXPECT_FALSE(freed);
    }
    EXPECT_TRUE(freed);
}

} // namespace
