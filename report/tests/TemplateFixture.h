// The estimate-like report template written by hand: the fixture of the report file
// format, prepared over two datasets named rptDBDataset1 (the lines) and rptDBDataset2
// (the document head).
#pragma once

// Lays out one A4 page as XML: a header band, a data band that prints one line per record of
// rptDBDataset1, and a summary band that totals DTotal over MasterData1. TemplateBytes hands the
// same text out as a std::string for loading. Bands are 718.11 wide because 210 less two margins
// of 10 leaves 190, and 190 / 25.4 * 96 = 718.11; a change of paper or margins has to be carried
// into each band. Quotes and angle brackets inside expressions are written as entities, since a
// bare quote would end the attribute.
inline constexpr char8_t kTemplate[] =
    u8"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
    u8"<TrptReport Version=\"4.7.45\" PrintOptions.ShowDialog=\"False\" ReportOptions.Name=\"Estimate\" "
    u8"ScriptLanguage=\"PascalScript\" ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\" "
    u8"PropData=\"08446174617365747301010C1C00000020446174615365744E616D653D22727074444244617461736574312200010C1C"
    u8"00000020446174615365744E616D653D2272707444424461746173657432220000095661726961626C65730100055374796C650100\">\n"
    u8"  <TrptDataPage Name=\"Data\" Left=\"0\" Top=\"0\" Width=\"1000\" Height=\"1000\"/>\n"
    u8"  <TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"10\" "
    u8"RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\n"
    u8"    <TrptPageHeader Name=\"PageHeader1\" Left=\"0\" Top=\"20\" Width=\"718.11\" Height=\"40\">\n"
    u8"      <TrptMemoView Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"20\" "
    u8"Text=\"Estimate [rptDBDataset2.&#34;SSaleDan&#34;]\"/>\n"
    u8"      <TrptMemoView Name=\"Memo2\" Left=\"500\" Top=\"0\" Width=\"200\" Height=\"20\" HAlign=\"haRight\" "
    u8"Text=\"Page [Page#] of [TotalPages#]\"/>\n"
    u8"    </TrptPageHeader>\n"
    u8"    <TrptMasterData Name=\"MasterData1\" Left=\"0\" Top=\"100\" Width=\"718.11\" Height=\"20\" "
    u8"DataSetName=\"rptDBDataset1\">\n"
    u8"      <TrptMemoView Name=\"Memo3\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"18\" StretchMode=\"smActualHeight\" "
    u8"Text=\"[rptDBDataset1.&#34;DGoodName&#34;]\"/>\n"
    u8"      <TrptMemoView Name=\"Memo4\" Left=\"300\" Top=\"0\" Width=\"100\" Height=\"18\" HAlign=\"haRight\" "
    u8"Text=\"[rptDBDataset1.&#34;DTotal&#34; #n%2.2f]\"/>\n"
    u8"    </TrptMasterData>\n"
    u8"    <TrptReportSummary Name=\"ReportSummary1\" Left=\"0\" Top=\"160\" Width=\"718.11\" Height=\"40\">\n"
    u8"      <TrptMemoView Name=\"SumCountMemo\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"18\" Text=\"0\"/>\n"
    u8"      <TrptMemoView Name=\"Memo5\" Left=\"300\" Top=\"0\" Width=\"100\" Height=\"18\" HAlign=\"haRight\" "
    u8"Text=\"[SUM(&lt;rptDBDataset1.&#34;DTotal&#34;&gt;,MasterData1)]\"/>\n"
    u8"    </TrptReportSummary>\n"
    u8"  </TrptReportPage>\n"
    u8"</TrptReport>\n";

#include <string>

// The template's UTF-8 bytes.
inline std::string TemplateBytes()
{
    // A char8_t array does not convert to const char* by itself, hence the cast; reading any
    // object through char is allowed. The string is built up to the first zero byte, so the
    // template must not contain one before its end.
    return reinterpret_cast<const char*>(kTemplate);
}
