// Component streams: a root owning 2,000 and 8,000 components with a few published
// properties each, written to a binary stream and read back into a new root (the read
// includes freeing what was read). The baseline is the same work in the Free Pascal
// runtime (bench/streams.pas), run when CMake found fpc.
#include "bench/Bench.h"
#include "platform/core/Stream.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/Modules.h"

#include <cstdio>
#include <map>
#include <memory>
#include <utility>

namespace {

TALO_ENUM(TBenchKind, bkNone, bkSmall, bkLarge);

// The initial values of number_, enabled_ and kind_ equal the defaults main publishes for those
// properties. Change both together, since a value left out of a stream as default can only come
// from the constructor.
class TBenchItem : public TComponent {
    TALO_CLASS(TBenchItem, TComponent)
public:
    using TComponent::TComponent;
    Integer GetNumber() const { return number_; }
    void SetNumber(Integer v) { number_ = v; }
    String GetCaption() const { return caption_; }
    void SetCaption(const String& v) { caption_ = v; }
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    TBenchKind GetKind() const { return kind_; }
    void SetKind(TBenchKind v) { kind_ = v; }
    Double GetRatio() const { return ratio_; }
    void SetRatio(Double v) { ratio_ = v; }

private:
    Integer number_ = 0;
    String caption_;
    bool enabled_ = true;
    TBenchKind kind_ = bkNone;
    Double ratio_ = 0;
};

class TBenchRoot : public TComponent {
    TALO_CLASS(TBenchRoot, TComponent)
public:
    using TComponent::TComponent;
    // Passes on only components whose owner is Root, in index order. Called on the root with
    // itself as Root, that is all the items MakeRoot made.
    void GetChildren(TGetChildProc Proc, TComponent* Root) override
    {
        for (Integer i = 0; i < GetComponentCount(); ++i)
            if (GetComponent(i)->GetOwner() == Root)
                Proc(GetComponent(i));
    }
};

std::unique_ptr<TBenchRoot> MakeRoot(int n)
{
    auto root = std::make_unique<TBenchRoot>(nullptr);
    root->SetName("Root");
    for (int i = 1; i <= n; ++i) {
        // The root passed as owner frees the item, so the plain pointer is not deleted here.
        auto* item = new TBenchItem(root.get());
        item->SetName("Item" + std::to_string(i));
        item->SetNumber(i * 7);
        item->SetCaption("Article " + std::to_string(i));
        // Each item has exactly one of Enabled and Kind at its published default: item 3 gets
        // false and bkNone, item 4 true and bkSmall, item 5 true and bkLarge.
        item->SetEnabled(i % 3 != 0);
        item->SetKind(TBenchKind(i % 3));
        // Eighths are exact in binary, so item 1 holds precisely 0.125.
        item->SetRatio(i / 8.0);
    }
    return root;
}

// The Free Pascal figures by (work, components), read from its program's output.
std::map<std::pair<std::string, int>, bench::Figure> RunBaseline()
{
    // Stays empty without TALO_FPC_STREAMS or when popen fails; Report then prints our figures
    // alone.
    std::map<std::pair<std::string, int>, bench::Figure> figures;
#ifdef TALO_FPC_STREAMS
    FILE* out = popen(TALO_FPC_STREAMS, "r");
    if (!out)
        return figures;
    char what[16];
    int n = 0;
    double median = 0, min = 0;
    // Width 15 leaves room in what for the terminating zero. Reading ends at the first entry
    // lacking four fields, and times are divided by 1000: 12.5 becomes 0.0125.
    while (std::fscanf(out, "%15s %d %lf %lf", what, &n, &median, &min) == 4)
        figures[{what, n}] = bench::Figure{median / 1e3, min / 1e3};
    pclose(out);
#endif
    return figures;
}

void Report(const std::string& what, int n, bench::Figure f,
            const std::map<std::pair<std::string, int>, bench::Figure>& baseline)
{
    std::string name = what + " " + std::to_string(n) + " components";
    // The baseline program must print the same work word and count, such as "write" and 2000, for
    // its figure to be found.
    auto it = baseline.find({what, n});
    if (it == baseline.end())
        bench::Report(name, f);
    else
        bench::Report(name, f, "Free Pascal", it->second);
}

} // namespace

int main()
{
    plat::StartModules();
    plat::Published<TBenchItem>()
        .Property("Number", &TBenchItem::GetNumber, &TBenchItem::SetNumber).Default(0)
        .Property("Caption", &TBenchItem::GetCaption, &TBenchItem::SetCaption)
        .Property("Enabled", &TBenchItem::GetEnabled, &TBenchItem::SetEnabled).Default(true)
        .Property("Kind", &TBenchItem::GetKind, &TBenchItem::SetKind).Default(bkNone)
        .Property("Ratio", &TBenchItem::GetRatio, &TBenchItem::SetRatio);
    // Reading creates the items from class names in the stream, so registration has to precede it.
    RegisterClasses({TBenchItem::StaticClass(), TBenchRoot::StaticClass()});

    // pclose waits for the baseline program to end, so it does not compete with the timings below.
    const auto baseline = RunBaseline();
    for (int n : bench::Sizes({2000, 8000}, 2000)) {
        std::unique_ptr<TBenchRoot> source = MakeRoot(n);
        TMemoryStream stream;
        auto write = bench::Time(7, [&] {
            // Without this each repetition would append another copy; the last one written is what
            // the read uses.
            stream.Clear();
            WriteComponent(&stream, source.get());
        });
        Report("write", n, write, baseline);
        auto read = bench::Time(7, [&] {
            stream.SetPosition(0);
            // Built inside the timed lambda, so its destruction counts and every repetition reads
            // into an empty root.
            TBenchRoot root(nullptr);
            ReadComponent(&stream, &root);
        });
        Report("read", n, read, baseline);
    }
    // The roots and streams have gone out of scope with the loop by now.
    plat::StopModules();
    return 0;
}
