// The designer's built-in string table (code page 936 texts, stored as UTF-8), added to
// the report runtime's resources at the designer's start-up.
#include "designer/DesignerResources.h"

namespace {

// A raw string, so the quotes of the XML need no escapes, but the text must not contain a closing
// bracket followed by RES and a quote. The XML declaration has to stay directly after the opening
// bracket, since nothing may come before it in a document, not even a line break. A Text with & or
// < in it needs the XML escape.
const char8_t kDesignerResources[] = u8R"RES(<?xml version="1.0" encoding="utf-8"?>
<Resources CodePage="936">
  <StrRes Name="prInvProp" Text="无效属性值"/>
  <!-- Script code editor and language templates -->
  <StrRes Name="dsCantFindProc" Text="找不到主过程"/>
  <!-- data tree, report tree, expression editor, evaluate and watch windows -->
  <StrRes Name="2100" Text="数据树"/>
  <StrRes Name="2101" Text="数据"/>
  <StrRes Name="2102" Text="变量"/>
  <StrRes Name="2103" Text="函数"/>
  <StrRes Name="2104" Text="插入数据字段"/>
  <StrRes Name="2105" Text="插入标题"/>
  <StrRes Name="2106" Text="类"/>
  <StrRes Name="6004" Text="按名称排序"/>
  <StrRes Name="dtData" Text="数据"/>
  <StrRes Name="dtNoData" Text="报表中没有数据集"/>
  <StrRes Name="dtNoData1" Text="双击这里，在报表数据对话框中选择数据集"/>
  <StrRes Name="dtVar" Text="变量"/>
  <StrRes Name="dtSysVar" Text="系统变量"/>
  <StrRes Name="dtFunc" Text="函数"/>
  <StrRes Name="ctAggregate" Text="聚合函数"/>
  <StrRes Name="ctConv" Text="转换"/>
  <StrRes Name="ctDate" Text="日期和时间"/>
  <StrRes Name="ctFormat" Text="格式化"/>
  <StrRes Name="ctMath" Text="数学"/>
  <StrRes Name="ctOther" Text="其他"/>
  <StrRes Name="ctReport" Text="报表"/>
  <StrRes Name="ctString" Text="字符串"/>
  <StrRes Name="2200" Text="报表树"/>
  <StrRes Name="4400" Text="运算式编辑器"/>
  <StrRes Name="4401" Text="运算式:"/>
  <StrRes Name="5500" Text="计算表达式"/>
  <StrRes Name="5501" Text="表达式"/>
  <StrRes Name="5502" Text="结果"/>
  <StrRes Name="5900" Text="监视列表"/>
  <StrRes Name="5901" Text="添加监视"/>
  <StrRes Name="5902" Text="删除监视"/>
  <StrRes Name="5903" Text="编辑监视"/>
</Resources>
)RES";

} // namespace

String plat::DesignerResourceDocument()
{
    // The u8 prefix gives the literal the element type char8_t; the cast changes only the
    // pointer's type, so the UTF-8 bytes reach the String as they stand.
    return String(reinterpret_cast<const char*>(kDesignerResources));
}
