// The report's dictionary: variables as expressions, field references resolved through
// the report and cached, the stored block, and the data dictionary's alias look-up.
#include "report2/engine/R2_Dictionary.h"

#include "platform/core/Stream.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/ui/testing/TestRobot.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/engine/R2_Parser.h"
#include "report2/objects/R2_Common.h"

#include <gtest/gtest.h>

namespace {

// A report whose only dataset is Customers with the fields Name and City.
class TDictionaryReport : public TR2CustomReport {
    TALO_CLASS(TDictionaryReport, TR2CustomReport)
public:
    // parser_ and dictionary_ receive the report while it is still being built. The dataset exists
    // before the handler is set, so generation is already 1 by the first look-up.
    TDictionaryReport() : TR2CustomReport(nullptr), parser_(this), dictionary_(this)
    {
        NewCustomers();
        // The parser asks here for names inside an expression, which leads back into the
        // dictionary: "[Net] + 1" fetches Net as 6 and yields 7. For a name that is no variable,
        // value stays as it came.
        parser_.OnGetValue = [this](const String& name, Variant& value) {
            // Latched, because the flag is up only during an evaluation and has dropped again by
            // the time a test can look.
            sawDictionaryFlag = sawDictionaryFlag || InDictionaryExpression;
            if (dictionary_.IsVariable(name))
                value = dictionary_.GetValue(name);
        };
    }

    TR2Parser* GetParser() override { return &parser_; }
    TR2Variables* GetVariables() override { return &variables_; }
    // Answers the qualified and the bare spelling of a field. With the dataset freed, or for
    // another field, it returns false and leaves both outputs untouched.
    bool ResolveFieldReference(const String& Reference, TR2Dataset*& DataSet, String& FieldName) override
    {
        for (const char* field : {"Name", "City"})
            if (customers_ && (Reference == String("Customers.\"") + field + "\"" || Reference == field)) {
                DataSet = customers_.get();
                FieldName = field;
                return true;
            }
        return false;
    }

    TR2Dictionary& Dictionary() { return dictionary_; }
    // Customers made anew (whose values name the generation), or freed.
    void NewCustomers()
    {
        // The constructor's call makes this 1; the next makes it 2, and values then end in " of
        // dataset 2", which tells a fresh read from a stale one.
        ++generation;
        customers_ = std::make_unique<TR2UserDataset>(nullptr);
        // record is read at call time, so a test can move to another record without a new dataset;
        // reads counts the values really fetched.
        customers_->OnGetFieldValue = [this](TR2Dataset*, const String& field, Variant& value) {
            ++reads;
            value = field + " of record " + VarToStr(record) + (generation > 1 ? " of dataset " + IntToStr(generation) : "");
        };
    }
    void FreeCustomers() { customers_.reset(); }

    Integer record = 1;
    Integer reads = 0;
    Integer generation = 0;
    bool sawDictionaryFlag = false;

private:
    TR2Parser parser_;
    TR2Variables variables_;
    TR2Dictionary dictionary_;
    // Declared last and so destroyed first: the dictionary outlives the dataset at teardown too.
    std::unique_ptr<TR2UserDataset> customers_;
};

TEST(Report2Dictionary, VariablesAreExpressionsFromTheFirstOn)
{
    TDictionaryReport report;
    TR2Dictionary& dict = report.Dictionary();
    dict.GetVariables()->SetVariable("Net", "2 * 3");   // position 0 counts too
    dict.GetVariables()->SetVariable("Gross", "[Net] + 1");
    dict.GetVariables()->SetVariable("Blank", "");
    // Names match whatever their case, here and with GROSS below.
    EXPECT_TRUE(dict.IsVariable("net"));
    EXPECT_EQ(dict.GetValue("Net").AsInteger(), 6);
    EXPECT_EQ(dict.GetValue("GROSS").AsInteger(), 7);
    // Set while Gross was evaluated, when its expression asked the handler for Net.
    EXPECT_TRUE(report.sawDictionaryFlag);
    EXPECT_FALSE(report.InDictionaryExpression);
    EXPECT_EQ(VarToStr(dict.GetValue("Blank")), "");

    // A failing expression lets its error through and clears the flag.
    dict.GetVariables()->SetVariable("Bad", "COPY('a', 'x', 1)");
    EXPECT_ANY_THROW(dict.GetValue("Bad"));
    EXPECT_FALSE(report.InDictionaryExpression);

    // Names the dictionary lacks come from the process-wide, then the report's variables.
    R2GlobalVariables()->SetVariable("Shop", "global");
    report.GetVariables()->SetVariable("Shop", "report");
    report.GetVariables()->SetVariable("Clerk", "Li");
    EXPECT_EQ(VarToStr(dict.GetValue("Shop")), "global");
    EXPECT_EQ(VarToStr(dict.GetValue("Clerk")), "Li");
    // An unknown name gives Null, whereas the empty expression of Blank gives empty text.
    EXPECT_TRUE(VarIsNull(dict.GetValue("Nothing")));
    // These variables are shared by the whole process, so Shop would otherwise still be there for
    // later tests.
    R2GlobalVariables()->Clear();
}

TEST(Report2Dictionary, FieldReferencesAreResolvedOnceAndReadFromTheDataset)
{
    TDictionaryReport report;
    TR2Dictionary& dict = report.Dictionary();
    dict.GetVariables()->SetVariable("Who", "Customers.\"Name\"");
    // The real name is the key and the alias its value, so turning an alias back means searching
    // by value. A field's key carries its dataset and the quotes.
    dict.GetFieldAliases()->SetVariable("Customers", "客户");
    dict.GetFieldAliases()->SetVariable("Customers.\"City\"", "城市");

    EXPECT_TRUE(dict.IsVariable("Who"));
    report.record = 2;
    EXPECT_EQ(VarToStr(dict.GetValue("Who")), "Name of record 2");
    // IsVariable resolved the name without reading a value, and GetValue made the single read.
    // Since record changed in between, it is the dataset and field that are kept, not the value.
    EXPECT_EQ(report.reads, 1);

    // Aliases are turned back into the dataset's and the field's names.
    EXPECT_TRUE(dict.IsVariable("客户.\"城市\""));
    EXPECT_EQ(VarToStr(dict.GetValue("客户.\"城市\"")), "City of record 2");
    EXPECT_TRUE(dict.IsVariable("City"));
    EXPECT_FALSE(dict.IsVariable("Customers.\"Phone\""));
    EXPECT_EQ(dict.RealDataSetName("客户"), "Customers");
    EXPECT_EQ(dict.RealDataSetName("Unknown"), "Unknown");

    // Without quotes around the field the text is not split, and both outputs keep what they held.
    String dataSet = "keep", field = "keep";
    TR2Dictionary::SplitFieldName("Customers.Name", dataSet, field);
    EXPECT_EQ(dataSet + field, "keepkeep");

    dict.Clear();
    EXPECT_FALSE(dict.IsVariable("Who"));
}

// A dataset freed while names stay cached for it: the names are forgotten, not read from
// the freed dataset (the sanitizers watch), and resolve again once a dataset answers them.
TEST(Report2Dictionary, NamesCachedForAFreedDatasetAreForgotten)
{
    TDictionaryReport report;
    TR2Dictionary& dict = report.Dictionary();
    dict.GetVariables()->SetVariable("First", "1");
    dict.GetVariables()->SetVariable("Who", "Customers.\"Name\"");
    const String names[] = {"Who", "Customers.\"City\"", "Name"};
    // Puts all three names in the cache while the dataset lives; the checks after the free depend
    // on it.
    for (const String& name : names)
        EXPECT_TRUE(dict.IsVariable(name)) << name;

    report.FreeCustomers();
    TR2Dataset* dataSet = nullptr;
    String field;
    for (const String& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(dict.CachedField(name, dataSet, field));
        // Nothing answers the field any more; the variable stays a variable.
        EXPECT_EQ(VarToStr(dict.GetValue(name)), "");
        // Who is still in the variable list, while the other two were known only through the
        // dataset.
        EXPECT_EQ(dict.IsVariable(name), name == "Who");
    }
    EXPECT_EQ(report.reads, 0);

    report.NewCustomers();
    for (const String& name : names)
        EXPECT_TRUE(dict.IsVariable(name)) << name;
    EXPECT_EQ(VarToStr(dict.GetValue("Name")), "Name of record 1 of dataset 2");
    EXPECT_EQ(VarToStr(dict.GetValue("Who")), "Name of record 1 of dataset 2");
}

TEST(Report2Dictionary, TheBlockIsWrittenAndReadBack)
{
    plat::test::PlatformScope platform;
    TDictionaryReport report;
    TR2Dictionary& dict = report.Dictionary();
    // Stored as the text "5", so it comes back as a string; evaluated as an expression it is the
    // integer 5 again.
    dict.GetVariables()->SetVariable("Five", 5);
    dict.GetVariables()->SetVariable("Nothing", Null());
    dict.GetFieldAliases()->SetVariable("Customers", "客户");

    TStringStream stream;
    dict.SaveToStream(&stream);
    const String block = stream.DataString();
    // Strings carry a two-byte length, low byte first, and lists a four-byte count. The
    // signature's 33 characters give 0x21, and the two Chinese characters take 4 bytes. Null is
    // written as length 0. The explicit sizes keep the zero bytes, at which a plain literal would
    // end.
    const String expected = String("\x35\x00", 2) + String("\x21\x00", 2) + "RerezeZorizez Dictionary File 30\x1A" +
                            String("\x02\x00\x00\x00", 4) + String("\x04\x00", 2) + "Five" + String("\x01\x00", 2) +
                            "5" + String("\x07\x00", 2) + "Nothing" + String("\x00\x00", 2) +
                            String("\x01\x00\x00\x00", 4) + String("\x09\x00", 2) + "Customers" +
                            String("\x04\x00", 2) + "客户";
    EXPECT_EQ(block, expected);

    TDictionaryReport other;
    TStringStream in(block);
    ASSERT_TRUE(other.Dictionary().LoadFromStream(&in));
    EXPECT_TRUE(VarIsStr(other.Dictionary().GetVariables()->GetVariable("Five")));
    EXPECT_EQ(other.Dictionary().GetValue("Five").AsInteger(), 5);
    TStringStream again;
    other.Dictionary().SaveToStream(&again);
    EXPECT_EQ(again.DataString(), block);

    // Another signature leaves the dictionary empty and the stream at its end, its lists
    // not read; the caller says so.
    String wrong = block;
    // Two two-byte numbers come first, so index 10 is the signature's seventh character, the 'Z';
    // its length still fits.
    wrong[10] = 'x';
    TStringStream bad(wrong);
    // This dictionary still holds the block loaded above, so the zero counts show that a failed
    // load also drops earlier content.
    EXPECT_FALSE(other.Dictionary().LoadFromStream(&bad));
    EXPECT_EQ(other.Dictionary().GetVariables()->Count(), 0);
    EXPECT_EQ(other.Dictionary().GetFieldAliases()->Count(), 0);
    EXPECT_EQ(bad.GetPosition(), bad.GetSize());
    EXPECT_TRUE(plat::test::MessageBoxes().empty());
}

TEST(Report2DataDictionary, AliasesAreLookedUpInTheUsersTable)
{
    TR2DataDictionary dictionary(nullptr);
    String field = "untouched";
    // With no dataset linked the look-up fails and leaves field alone.
    EXPECT_FALSE(dictionary.LookupFieldAlias("Goods", "品名", field));
    EXPECT_EQ(field, "untouched");

    auto* lookup = new TMemoryDataSet(nullptr);
    lookup->GetFieldDefs()->Add("TableName", ftString, 20);
    lookup->GetFieldDefs()->Add("FieldName", ftString, 20);
    lookup->GetFieldDefs()->Add("FieldAlias", ftString, 20);
    lookup->CreateDataSet();
    // Same table but another alias, so matching the table name alone would return Price.
    lookup->AppendRecord({"Goods", "Price", "单价"});
    lookup->AppendRecord({"Goods", "Title", "品名"});
    dictionary.GetFieldFieldNames()->SetDataSet(lookup);

    EXPECT_TRUE(dictionary.LookupFieldAlias("GOODS", "品名", field));
    EXPECT_EQ(field, "Title");
    // The alias exists, but only under Goods: table and alias must match in the same row.
    EXPECT_FALSE(dictionary.LookupFieldAlias("Shops", "品名", field));

    delete lookup;   // the dictionary forgets a dataset that goes away
    EXPECT_EQ(dictionary.GetFieldFieldNames()->GetDataSet(), nullptr);
}

}  // namespace
