// The report stream: a header with the report-wide settings and the script, then tagged
// records (every page, then every page's objects, then the dictionary). The same bytes
// are report files (".rrf") and the form property "ReportData".
#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/Forms.h"
#include "report2/R2_utils.h"
#include "report2/engine/R2_Dictionary.h"
#include "report2/objects/R2_Factory.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"
#include "report2/objects/R2_SaveReportOptions.h"
#include "report2/objects/R2_Shape.h"
#include "report2/printers/R2_Printer.h"

namespace {

constexpr Word ReportStreamVersion = 53;
constexpr Byte PageTag = 255;
constexpr Byte DictionaryTag = 254;
constexpr Byte LastObjectTag = 100;

// Whether the stream starts with the signature (a stream text): a length of another
// signature, or one longer than the stream, is no report either.
bool ReadSignature(TStream* Stream, const String& Expected)
{
    const Word length = StreamLoadWord(Stream);
    if (length != Expected.size() || Stream->GetSize() - Stream->GetPosition() < length)
        return false;
    String text(length, '\0');
    Stream->ReadBuffer(text.data(), length);
    return text == Expected;
}

// How the header names the report's printer: the two pseudo entries by their fixed
// names, any other printer by its name as the report holds it (also when this machine
// lacks that printer, so that saving does not change the report's printer).
String StoredPrinterName(const String& Name)
{
    if (Name.empty() || Name == "Default Printer")
        return "Default Printer";
    TR2PrinterList* printers = GetPrinterList();
    for (Integer i = 0; i < printers->Count(); ++i)
        if (AnsiSameText(printers->GetPrinterName(i), Name))
            return i == 0 ? "Default Printer" : i == 1 ? "Virtual Printer" : Name;
    return Name;
}

void SavePages(TR2Report* Report, TStream* Stream)
{
    TR2Pages* pages = Report->GetPages();
    for (Integer i = 0; i < pages->Count(); ++i) {
        TR2CustomPage* page = pages->GetPages(i);
        StreamSaveByte(Stream, PageTag);
        StreamSaveString(Stream, page->ClassName());
        page->SaveToStream(Stream);
    }
    for (Integer i = 0; i < pages->Count(); ++i) {
        for (TR2View* view : pages->GetPages(i)->GetObjects()) {
            view->PreparedForm = false;
            StreamSaveByte(Stream, view->ObjectType);
            StreamSaveString(Stream, view->ClassName());
            const Int64 endAt = Stream->GetPosition();
            StreamSaveInt(Stream, 0);
            StreamSaveByte(Stream, Byte(i));
            view->SaveToStream(Stream);
            const Int64 end = Stream->GetPosition();
            Stream->SetPosition(endAt);
            StreamSaveInt(Stream, Integer(end));
            Stream->SetPosition(end);
        }
    }
    StreamSaveByte(Stream, DictionaryTag);
    Report->GetDictionary()->SaveToStream(Stream);
}

}  // namespace

void TR2Report::SaveToStream(TStream* Stream)
{
    OutputMode = 0;
    StreamSaveString(Stream, Signature + char(26));
    StreamSaveWord(Stream, ReportStreamVersion);
    StreamSaveWord(Stream, 0);
    const Int64 bodyAt = Stream->GetPosition();
    StreamSaveInt(Stream, 0);
    for (const String& text : HeaderTexts)
        StreamSaveString(Stream, text);
    StreamSaveFlag(Stream, ColorPrint);
    StreamSaveInt(Stream, PrintOffsetTop);
    StreamSaveInt(Stream, PrintOffsetLeft);
    StreamSaveByte(Stream, PageOrder);
    StreamSaveFlag(Stream, PreprintedForm);
    StreamSaveFlag(Stream, DoublePass);
    StreamSaveString(Stream, StoredPrinterName(printerName_));
    StreamSaveLines(Stream, scriptLines_.get());
    StreamSaveWord(Stream, ReportFlags);
    const Int64 body = Stream->GetPosition();
    Stream->SetPosition(bodyAt);
    StreamSaveInt(Stream, Integer(body));
    Stream->SetPosition(body);
    SavePages(this, Stream);
}

void TR2Report::LoadFromStream(TStream* Stream)
{
    ErrorFlag = false;
    ErrorText.clear();
    OutputMode = 0;
    loadWarnings_.clear();
    Clear();
    if (Stream->GetSize() - Stream->GetPosition() < 10)
        return;
    if (!ReadSignature(Stream, Signature + char(26))) {
        ErrorFlag = true;
        ErrorText = "Not RerezeZorizez Report File!";
        Application->MessageBox("不是RerezeZorizez报表文件！", "错误", MB_ICONERROR);
        pages_->Clear();
        pages_->AddReportPage();
        return;
    }
    const Word version = StreamLoadWord(Stream);
    Integer body = 0;
    if (version >= 52) {
        StreamLoadWord(Stream);
        body = StreamLoadInt(Stream);
    }
    for (String& text : HeaderTexts)
        text = StreamLoadString(Stream);
    ColorPrint = StreamLoadFlag(Stream);
    StreamLoadInt(Stream);
    StreamLoadInt(Stream);
    // The print offsets come from the print settings, not from the file.
    PrintOffsetTop = PrintOffsetLeft = 0;
    PageOrder = StreamLoadByte(Stream);
    PreprintedForm = StreamLoadFlag(Stream);
    DoublePass = StreamLoadFlag(Stream);
    SetPrinterName(StreamLoadString(Stream));
    StreamLoadLines(Stream, scriptLines_.get());
    if (version >= 52) {
        ReportFlags = StreamLoadWord(Stream);
        if (body < Stream->GetPosition() || body > Stream->GetSize())
            throw EReadError(Format("The report's body offset %d lies outside the file", {body}));
        Stream->SetPosition(body);
    } else {
        ReportFlags = 0;
        SetReportFlag(0, false);
    }

    pages_->Clear();
    const Int64 size = Stream->GetSize();
    while (Stream->GetPosition() < size) {
        const Byte tag = StreamLoadByte(Stream);
        if (tag == DictionaryTag) {
            // A dictionary of another kind is reported and the report loads without it.
            const Int64 at = Stream->GetPosition() - 1;
            if (!dictionary_->LoadFromStream(Stream)) {
                loadWarnings_.push_back(Format("The dictionary at position %d is of another kind: the report has none",
                                               {Integer(at)}));
                if (ShowErrorMessages)
                    Application->MessageBox("不是RerezeZorizez数据字典文件!", "错误", MB_ICONERROR);
            }
        } else if (tag == PageTag) {
            TR2CustomPage* page = nullptr;
            if (version > 50) {
                const String className = StreamLoadString(Stream);
                page = CreatePageByClassName(this, className);
                if (!page)
                    throw EClassNotFound(Format("Class %s not found", {className}));
            } else if (StreamLoadByte(Stream) != 0) {
                page = new TR2ReportPage(this);
            } else {
                page = new TR2DialogPage(this);
            }
            pages_->Add(page);
            page->LoadFromStream(Stream);
        } else if (tag > LastObjectTag) {
            throw EReadError(Format("Unknown record %d at position %d of the report", {Integer(tag),
                                                                                     Integer(Stream->GetPosition() - 1)}));
        } else {
            const Int64 start = Stream->GetPosition() - 1;
            String className;
            Integer end = 0;
            try {
                className = StreamLoadString(Stream);
                end = StreamLoadInt(Stream);
                // An end at or before the record's start would read the same records
                // forever; one past the stream's end is no record of this file. An end of
                // 0 is none: the record ends where its object's own part does.
                if (end != 0 && (end <= start || end > size))
                    throw EReadError(Format("The object record at position %d ends at %d, outside the file",
                                            {Integer(start), end}));
                SetCurPage(pages_->GetPages(StreamLoadByte(Stream)));
                std::unique_ptr<TR2View> view(CreateObjectByType(tag, className));
                if (!view && end == 0)
                    throw EReadError(Format("The object record at position %d holds a %s, which is unknown here, "
                                            "and no end to skip it by",
                                            {Integer(start), className}));
                if (view) {
                    view->PreparedForm = false;
                    view->Selected = false;
                    // The record names the object: no name is made up for it first (a
                    // search over every object read so far, for each object).
                    const bool autoName = view->AutoName;
                    view->AutoName = false;
                    view->SetParentPage(GetCurPage());
                    view->AutoName = autoName;
                    view->LoadFromStream(Stream);
                    if (!GetCurPage())
                        throw EReadError("The object belongs to no page of the report");
                    view.release();
                }
                if (end != 0)
                    Stream->SetPosition(end);
            } catch (const Exception& e) {
                // A record that cannot be read is skipped through its end position and
                // reported; without a sound end position the file cannot be read on.
                if (end <= start || end > size)
                    throw;
                loadWarnings_.push_back(Format("%s at position %d: %s", {className, Integer(start), e.Message()}));
                Stream->SetPosition(end);
            }
        }
    }
    SetCurPage(nullptr);
    if (ErrorFlag)
        throw EClassNotFound(ErrorText);
    for (Integer i = 0; i < pages_->Count(); ++i)
        for (TR2View* view : pages_->GetPages(i)->GetObjects())
            if (auto* sub = dynamic_cast<TR2SubReportView*>(view))
                if (TR2CustomPage* subPage = pages_->GetPages(sub->SubPage))
                    subPage->IsSubReportPage = true;
    for (Integer i = 0; i < pages_->Count(); ++i)
        for (TR2View* view : std::vector<TR2View*>(pages_->GetPages(i)->GetObjects())) {
            view->AfterChangeName();
            view->AfterLoaded();
        }
    saveReportOptions_->LoadReportSettings(this, String());
}

void TR2Report::DefineProperties(TFiler* Filer)
{
    TR2CustomReport::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        "ReportData",
        [this](TStream* Stream) {
            if (!StoreInDFM)
                return;
            const Integer length = StreamLoadInt(Stream);
            if (length < 0 || length > Stream->GetSize() - Stream->GetPosition())
                throw EReadError(Format("ReportData holds %d bytes, not the %d it declares",
                                        {Integer(Stream->GetSize() - Stream->GetPosition()), length}));
            storedReportData_ = std::make_unique<TMemoryStream>();
            storedReportData_->CopyFrom(Stream, length);
        },
        [this](TStream* Stream) {
            TMemoryStream data;
            SaveToStream(&data);
            StreamSaveInt(Stream, Integer(data.GetSize()));
            Stream->WriteBuffer(data.Memory(), data.GetSize());
        },
        StoreInDFM);
}

void TR2Report::Loaded()
{
    TR2CustomReport::Loaded();
    if (StoreInDFM && storedReportData_) {
        storedReportData_->SetPosition(0);
        const std::unique_ptr<TMemoryStream> data = std::move(storedReportData_);
        LoadFromStream(data.get());
    }
}

void TR2Report::LoadFromFile(const String& AFileName)
{
    TFileStream stream(AFileName, fmOpenRead);
    // Named first: the print settings may take their section from the file's name.
    FileName = AFileName;
    LoadFromStream(&stream);
}

void TR2Report::SaveToFile(const String& AFileName)
{
    // Written whole first: a report that cannot be stored leaves the file as it was.
    TMemoryStream stream;
    SaveToStream(&stream);
    stream.SaveToFile(AFileName);
    FileName = AFileName;
}
