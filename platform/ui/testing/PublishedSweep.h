// Checks of what classes publish and of the form streams they make, for every library's
// tests: a table of the names each class must publish (with their defaults), and a sweep that
// sets every published property of an object to a value other than its default, so that a
// form written, read back and written again shows what was lost or changed on the way.
//
//     plat::test::PublishedNames label{TUiLabel::StaticClass(), {"Alignment=taLeftJustify", "Angle=0", "OnMouseEnter"}};
//     EXPECT_EQ(plat::test::PublishedDifferences(label), std::vector<String>{});
//
//     plat::test::TSweepForm form(nullptr);    // the root: it owns what the objects link to
//     new TPopupMenu(&form);                   // a component a reference can name
//     auto* label = new TUiLabel(&form);
//     plat::test::PropertySweep sweep(&form);
//     sweep.SetEvery(label);                   // sweep.Problems() says what could not be set
//     plat::test::TSweepForm copy(nullptr);
//     plat::test::ReadFormText(plat::test::FormText(&form), &copy);
//     plat::test::PublishedValueDifferences(label, copy.FindComponent(label->GetName()));
#pragma once

#include "platform/rtti/TypInfo.h"
#include "platform/ui/Forms.h"

#include <functional>
#include <map>
#include <set>
#include <type_traits>
#include <typeinfo>
#include <vector>

class TReader;

namespace plat::test {

// ---- the names a class publishes ----

// A class and the names it must publish: "Name" or "Name=default", the default written as a
// form stream writes the value (an identifier, a number, a set in brackets, True or False, a
// string in quotes); and the names it must not publish.
struct PublishedNames {
    TClass cls;
    std::vector<String> names;
    std::vector<String> notPublished = {};
};

// Lists of names put together: kFrame + kColours.
using NameList = std::vector<String>;
NameList operator+(NameList a, const NameList& b);

// One line for each difference between a class's published properties and events and its
// table: a missing name, another default, a name it must not publish. With a new object of
// the class, also the defaults that only its value can show (strings, numbers with
// fractions), and the declared defaults it does not hold (DefaultsNotHeld).
std::vector<String> PublishedDifferences(const PublishedNames& expected, const TObject* fresh = nullptr);

// One line for each stored ordinal property whose declared default is not the value a new
// object holds: a stream leaves the default out, and a reader starting from a new object
// then gets the other value.
std::vector<String> DefaultsNotHeld(const TObject* fresh);

// ---- the root of the streams ----

// A form that streams every component it owns (not only its controls) and publishes, for the
// event types given to PublishSweepHandlers, one handler method each, so that every event
// of an object can be given a handler by name.
class TSweepForm : public TForm {
    TALO_CLASS(TSweepForm, TForm)
public:
    explicit TSweepForm(TComponent* AOwner);
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;

    template <class R, class... A>
    R Handle(A...)
    {
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// Publishes the handler of one signature once, named after its event type.
void PublishSweepHandler(const std::type_info& signature, const std::function<void(const String& name)>& publish);

template <class Sig>
struct SweepHandlerOf;
template <class R, class... A>
struct SweepHandlerOf<R(A...)> {
    static void Publish()
    {
        PublishSweepHandler(typeid(R(A...)), [](const String& name) {
            plat::Published<TSweepForm>().Method(name, &TSweepForm::template Handle<R, A...>);
        });
    }
};

// Gives TSweepForm a handler for each of these event types (TEvent<...> types).
template <class... Events>
void PublishSweepHandlers()
{
    (SweepHandlerOf<typename Events::Signature>::Publish(), ...);
}

// Handlers of the framework's control events: notifications, mouse, keys, wheel, resizing,
// context menu, drag and drop, docking.
void PublishFrameworkHandlers();

// ---- setting every property ----

// Sets the published properties of objects to values other than their defaults: the
// Boolean opposite to the default, another enumeration value, the next number, another colour, a string,
// another set, a component of the root of the right class, the root's handler of the event's
// type; objects held by a property (fonts, lists, pictures, settings objects) are changed in
// turn. A "Parent..." switch is set off (on, what it governs follows the parent and is not
// stored). Values a setter would refuse or that depend on each other are given by name.
class PropertySweep {
public:
    explicit PropertySweep(TComponent* root);

    // The value for a property ("Name" or "Font.Name"), in the form a stream shows it (a
    // component of another form or data module as "Module.Name").
    PropertySweep& Value(const String& path, const String& text);
    // A property left as it is (another one decides it, or it follows the parent), unless a
    // value is given for it.
    PropertySweep& Skip(const String& path);

    // Leaves the events as they are (an object streamed with itself as the root cannot keep
    // handlers of the form's).
    PropertySweep& SkipEvents();

    // Sets every stored, writable published property of obj; pathPrefix names obj in the
    // problems reported ("Grid1.Col1").
    void SetEvery(TPersistent* obj, const String& pathPrefix = String());
    // What could not be set, or did not keep the value set; empty when all went well.
    const std::vector<String>& Problems() const { return problems_; }
    // The properties set, as paths.
    const std::vector<String>& Done() const { return done_; }

private:
    void SetOne(TPersistent* obj, PPropInfo prop, const String& path);
    void SetObject(TPersistent* obj, PPropInfo prop, const String& path);
    bool SetFromText(TPersistent* obj, PPropInfo prop, const String& text, const String& path);
    void Check(TPersistent* obj, PPropInfo prop, const String& path);

    TComponent* root_;
    std::map<String, String> values_;
    std::set<String> skipped_;
    std::vector<String> problems_;
    std::vector<String> done_;
    std::vector<std::pair<TPersistent*, PPropInfo>> set_;
    std::vector<String> setPaths_;
    size_t turn_ = 0;
    bool skipEvents_ = false;
};

// ---- the round trip ----

// The text form of root's stream.
String FormText(TComponent* root);
// Reads the text form of a stream into root.
void ReadFormText(const String& text, TComponent* root);

// What reading back a form file that holds a new component of cls alone (a control placed on
// the form) raises; empty when the form read holds it again. A class a form file cannot
// name ("Class ... not found") is the usual answer.
String FormFileReadError(TClass cls);

// The lines, each ended by a new line: what a test expects to be empty, shown in full.
String Lines(const std::vector<String>& lines);

// The first line where two texts differ, as "line n: <a> against <b>"; empty when they are
// the same.
String FirstDifferentLine(const String& a, const String& b);

// The round trip of a form: its text read into a new sweep form, whose component of the
// given name compare checks (it gets nullptr when the form read holds none), and that form
// written again. The lines compare gives, and one more (lead first) when the second text is
// not the first.
std::vector<String> FormRoundTrip(TComponent* form, const String& name,
                                  const std::function<std::vector<String>(TComponent* read)>& compare,
                                  const String& lead = String());

// One line for each published property whose value differs between a and b (objects of one
// class): values compared as a stream writes them, references by name, held objects in turn;
// events too unless withEvents is false.
std::vector<String> PublishedValueDifferences(TPersistent* a, TPersistent* b, const String& pathPrefix = String(),
                                              bool withEvents = true);

} // namespace plat::test
