// The library's built-in string table (code page 936 texts, stored as UTF-8): captions,
// messages, unit names, printer defaults and the script engine's messages. The duplicate
// name message and the type captions of the report, its pages, its text objects and the
// dialog controls are here too: no designer table brings them.
#include "report/rptResources.h"

namespace {

// A raw literal, so quotes and line breaks stand as typed, and the XML declaration follows the
// opening delimiter directly because it must come first in a document. Names are looked up as
// text: GetResourceString(1) asks for "1". A text's %s and %d must keep the number, kind and order
// its Format call supplies; clScrError, for instance, takes the error position, then the message.
// Quotes and ampersands inside Text are written as &#34; and &#38;. A leading "!" is dropped on
// reading, so poDirect shows as "直接 (1-9)". A name listed twice keeps its later text.
const char8_t kReportResources[] = u8R"RES(<?xml version="1.0" encoding="utf-8"?>
<Resources CodePage="936">
  <StrRes Name="1" Text="确定"/>
  <StrRes Name="2" Text="取消"/>
  <StrRes Name="3" Text="全部"/>
  <StrRes Name="4" Text="本页"/>
  <StrRes Name="5" Text="页:"/>
  <StrRes Name="6" Text="页面范围"/>
  <StrRes Name="7" Text="份数"/>
  <StrRes Name="8" Text="打印机"/>
  <StrRes Name="9" Text="输入页数/文件范围，并以逗号分隔(例如:1,3,5-12)"/>
  <StrRes Name="100" Text="预览"/>
  <StrRes Name="101" Text="打印"/>
  <StrRes Name="102" Text="打印"/>
  <StrRes Name="103" Text="打开"/>
  <StrRes Name="104" Text="打开"/>
  <StrRes Name="105" Text="保存"/>
  <StrRes Name="106" Text="保存"/>
  <StrRes Name="107" Text="导出"/>
  <StrRes Name="108" Text="导出"/>
  <StrRes Name="109" Text="寻找"/>
  <StrRes Name="110" Text="寻找"/>
  <StrRes Name="111" Text="整页"/>
  <StrRes Name="112" Text="整页"/>
  <StrRes Name="113" Text="页宽"/>
  <StrRes Name="114" Text="页宽"/>
  <StrRes Name="115" Text="100%"/>
  <StrRes Name="116" Text="100%"/>
  <StrRes Name="117" Text="多页"/>
  <StrRes Name="118" Text="多页"/>
  <StrRes Name="119" Text="显示比例"/>
  <StrRes Name="120" Text="页面设置"/>
  <StrRes Name="121" Text="页面设置"/>
  <StrRes Name="122" Text="关闭"/>
  <StrRes Name="123" Text="关闭"/>
  <StrRes Name="124" Text="放大"/>
  <StrRes Name="125" Text="放大"/>
  <StrRes Name="126" Text="缩小"/>
  <StrRes Name="127" Text="缩小"/>
  <StrRes Name="128" Text="大纲"/>
  <StrRes Name="129" Text="报表大纲"/>
  <StrRes Name="130" Text="缩略图"/>
  <StrRes Name="131" Text="缩略图"/>
  <StrRes Name="132" Text="编辑页"/>
  <StrRes Name="133" Text="编辑页"/>
  <StrRes Name="134" Text="首页"/>
  <StrRes Name="135" Text="首页"/>
  <StrRes Name="136" Text="前页"/>
  <StrRes Name="137" Text="前页"/>
  <StrRes Name="138" Text="次页"/>
  <StrRes Name="139" Text="次页"/>
  <StrRes Name="140" Text="末页"/>
  <StrRes Name="141" Text="末页"/>
  <StrRes Name="142" Text="页数"/>
  <StrRes Name="150" Text="全屏"/>
  <StrRes Name="151" Text="导出PDF格式"/>
  <StrRes Name="152" Text="发送E-mail"/>
  <StrRes Name="zmPageWidth" Text="页宽"/>
  <StrRes Name="zmWholePage" Text="整页"/>
  <StrRes Name="200" Text="打印"/>
  <StrRes Name="201" Text="打印机"/>
  <StrRes Name="202" Text="页面范围"/>
  <StrRes Name="203" Text="份数:"/>
  <StrRes Name="204" Text="自动分页"/>
  <StrRes Name="205" Text="副本"/>
  <StrRes Name="206" Text="打印:"/>
  <StrRes Name="207" Text="其它"/>
  <StrRes Name="208" Text="位置:"/>
  <StrRes Name="209" Text="属性..."/>
  <StrRes Name="210" Text="打印到文件"/>
  <StrRes Name="211" Text="顺序:"/>
  <StrRes Name="212" Text="名称:"/>
  <StrRes Name="213" Text="打印模式"/>
  <StrRes Name="214" Text="纸张大小:"/>
  <StrRes Name="216" Text="双面:"/>
  <StrRes Name="ppAll" Text="范围中所有页面"/>
  <StrRes Name="ppOdd" Text="奇数页"/>
  <StrRes Name="ppEven" Text="偶数页"/>
  <StrRes Name="pgDefault" Text="默认"/>
  <StrRes Name="pmDefault" Text="默认"/>
  <StrRes Name="pmSplit" Text="切分大页"/>
  <StrRes Name="pmJoin" Text="连接小页"/>
  <StrRes Name="pmScale" Text="比列"/>
  <StrRes Name="poDirect" Text="!直接 (1-9)"/>
  <StrRes Name="poReverse" Text="!反转 (9-1)"/>
  <StrRes Name="300" Text="寻找文本"/>
  <StrRes Name="301" Text="寻找目标:"/>
  <StrRes Name="302" Text="选项"/>
  <StrRes Name="303" Text="替换"/>
  <StrRes Name="304" Text="起点"/>
  <StrRes Name="305" Text="区分大小写"/>
  <StrRes Name="400" Text="页面设置"/>
  <StrRes Name="401" Text="宽度"/>
  <StrRes Name="402" Text="高度"/>
  <StrRes Name="403" Text="纸张大小"/>
  <StrRes Name="404" Text="打印方向"/>
  <StrRes Name="405" Text="左"/>
  <StrRes Name="406" Text="上"/>
  <StrRes Name="407" Text="右"/>
  <StrRes Name="408" Text="下"/>
  <StrRes Name="409" Text="边距"/>
  <StrRes Name="410" Text="纵向"/>
  <StrRes Name="411" Text="横向"/>
  <StrRes Name="412" Text="其它"/>
  <StrRes Name="413" Text="套用本页"/>
  <StrRes Name="414" Text="套用全部页面"/>
  <StrRes Name="500" Text="点阵打印"/>
  <StrRes Name="501" Text="打印机"/>
  <StrRes Name="502" Text="页面范围"/>
  <StrRes Name="503" Text="份数:"/>
  <StrRes Name="504" Text="选项"/>
  <StrRes Name="505" Text="打印到文件"/>
  <StrRes Name="506" Text="换页前暂停"/>
  <StrRes Name="507" Text="打印后送出纸张"/>
  <StrRes Name="508" Text="仅打印文本"/>
  <StrRes Name="509" Text="打印机命令"/>
  <StrRes Name="510" Text="打印机文件 (*.prn)|*.prn"/>
  <StrRes Name="mbConfirm" Text="确认"/>
  <StrRes Name="mbError" Text="错误"/>
  <StrRes Name="mbInfo" Text="资讯"/>
  <StrRes Name="xrCantFindClass" Text="不明的类别"/>
  <StrRes Name="prDupl" Text="重复的名称"/>
  <StrRes Name="obReport" Text="报表对象"/>
  <StrRes Name="obRepPage" Text="报表页面"/>
  <StrRes Name="obDlgPage" Text="对话框表单"/>
  <StrRes Name="obBand" Text="Band对象"/>
  <StrRes Name="obDataBand" Text="数据对象"/>
  <StrRes Name="obSubRep" Text="子报表对象"/>
  <StrRes Name="obLabelCtrl" Text="标签"/>
  <StrRes Name="obEditCtrl" Text="编辑框"/>
  <StrRes Name="obMemoCtrl" Text="多行编辑框"/>
  <StrRes Name="obButtonCtrl" Text="按钮"/>
  <StrRes Name="obCheckBoxCtrl" Text="复选框"/>
  <StrRes Name="obRadioButtonCtrl" Text="单选按钮"/>
  <StrRes Name="obListBoxCtrl" Text="列表框"/>
  <StrRes Name="obComboBoxCtrl" Text="组合框"/>
  <StrRes Name="obGroupBoxCtrl" Text="分组框"/>
  <StrRes Name="obPanelCtrl" Text="面板"/>
  <StrRes Name="obText" Text="文本对象"/>
  <StrRes Name="obSysText" Text="系统文本"/>
  <StrRes Name="obShape" Text="形状对象"/>
  <StrRes Name="obLine" Text="线型对象"/>
  <StrRes Name="obPicture" Text="图片对象"/>
  <StrRes Name="obDMPText" Text="点阵文本对象"/>
  <StrRes Name="obDMPLine" Text="点阵线型对象"/>
  <StrRes Name="obDMPCmd" Text="点阵命令对象"/>
  <StrRes Name="prVirtual" Text="虚拟"/>
  <StrRes Name="prDefault" Text="预设"/>
  <StrRes Name="prCustom" Text="自定"/>
  <StrRes Name="enUnconnHeader" Text="未连接至表首"/>
  <StrRes Name="enUnconnGroup" Text="群组未连接至数据库"/>
  <StrRes Name="enUnconnGFooter" Text="没有群组表尾er for"/>
  <StrRes Name="enBandPos" Text="Band的位置错误:"/>
  <StrRes Name="enGroupNoPrior" Text="%s: 数据库 %s 无法移回群组的最后一笔记录: %s"/>
  <StrRes Name="dbNotConn" Text="数据库 %s 未连接至数据库"/>
  <StrRes Name="dbFldNotFound" Text="字段不存在:"/>
  <StrRes Name="clDSNotIncl" Text="(数据库未加入至 Report.DataSets)"/>
  <StrRes Name="clUnknownVar" Text="未知的变量或数据库字段:"/>
  <StrRes Name="clScrError" Text="Script 错误在 %s: %s"/>
  <StrRes Name="clDSNotExist" Text="数据库 &#34;%s&#34; 不存在"/>
  <StrRes Name="clErrors" Text="发生下列的错误:"/>
  <StrRes Name="clExprError" Text="运算式错误"/>
  <StrRes Name="clVarSelfRef" Text="变量 %s 引用了自身"/>
  <StrRes Name="clAncestorSelf" Text="父报表 %s 继承了自身"/>
  <StrRes Name="clAncestorUnreadable" Text="父报表 %s 无法读取"/>
  <StrRes Name="clAncestorMissing" Text="父报表 %s 不存在"/>
  <StrRes Name="clRP3files" Text="报表文件"/>
  <StrRes Name="clSaving" Text="保存文件..."/>
  <StrRes Name="clCancel" Text="取消"/>
  <StrRes Name="clClose" Text="关闭(&#38;X)"/>
  <StrRes Name="clPrinting" Text="打印文件..."/>
  <StrRes Name="clLoading" Text="载入文件..."/>
  <StrRes Name="clPageOf" Text="页 %d / %d"/>
  <StrRes Name="clFirstPass" Text="第一次处理过程: 页 "/>
  <StrRes Name="clNoPrinters" Text="在你的系统没有安装打印机"/>
  <StrRes Name="clBadPageNumbers" Text="页数 &#34;%s&#34; 无效: 请输入报表 1 至 %d 页之内的页数或范围 (例如:1,3,5-12)"/>
  <StrRes Name="clBeyondPage" Text="%s=&#34;%s&#34; 超出一页所能容纳的范围"/>
  <StrRes Name="clTooManyColumns" Text="一页最多有 %d 栏，而不是 %d 栏"/>
  <StrRes Name="clTooManyPageCopies" Text="一页最多输出 %d 次，而不是 %d 次"/>
  <StrRes Name="clTooManyBandRows" Text="一个数据带最多有 %d 行，而不是 %d 行"/>
  <StrRes Name="clTooManyBandColumns" Text="一个数据带最多有 %d 栏，而不是 %d 栏"/>
  <StrRes Name="clBadCopies" Text="份数必须是 1 到 9999 之间的整数"/>
  <StrRes Name="peNotANumber" Text="%s: &#34;%s&#34; 不是有效的数字"/>
  <StrRes Name="peTwoReadings" Text="%s: &#34;%s&#34; 可读作 %s 或 %s，请输入不带千位分隔符的数字"/>
  <StrRes Name="peNotWhole" Text="%s: &#34;%s&#34; 不是整数"/>
  <StrRes Name="peOutOfRange" Text="%s: &#34;%s&#34; 必须在 %s 到 %s 之间"/>
  <StrRes Name="peTooSmall" Text="%s: &#34;%s&#34; 不能小于 %s"/>
  <StrRes Name="peTooLarge" Text="%s: &#34;%s&#34; 不能大于 %s"/>
  <StrRes Name="peNotPositive" Text="%s: &#34;%s&#34; 必须大于 0"/>
  <StrRes Name="peNoPrintArea" Text="%s和%s之和必须小于%s"/>
  <StrRes Name="clUnknownError" Text="发生未知的错误"/>
  <StrRes Name="clDecompressError" Text="Stream 解压缩发生错误"/>
  <StrRes Name="prRunningFirst" Text="第一次过程: 页 %d"/>
  <StrRes Name="prRunning" Text="准备页 %d"/>
  <StrRes Name="prPrinting" Text="打印页 %d"/>
  <StrRes Name="prExporting" Text="导出页 %d"/>
  <StrRes Name="uCm" Text="cm"/>
  <StrRes Name="uInch" Text="in"/>
  <StrRes Name="uPix" Text="px"/>
  <StrRes Name="uChar" Text="chr"/>
  <StrRes Name="dupDefault" Text="默认"/>
  <StrRes Name="dupVert" Text="垂直"/>
  <StrRes Name="dupHorz" Text="水平"/>
  <StrRes Name="dupSimpl" Text="Simplex"/>
  <StrRes Name="crFillMx" Text="填充交叉表..."/>
  <StrRes Name="crBuildMx" Text="建立交叉表..."/>
  <StrRes Name="SLangNotFound" Text="找不到 '%s' 语言"/>
  <StrRes Name="SInvalidLanguage" Text="无效的语言定义"/>
  <StrRes Name="SIdRedeclared" Text="标识符重复声明: "/>
  <StrRes Name="SUnknownType" Text="未知的类型: "/>
  <StrRes Name="SIncompatibleTypes" Text="类型不兼容"/>
  <StrRes Name="SIdUndeclared" Text="未声明的标识符: "/>
  <StrRes Name="SClassRequired" Text="需要类(Class)类型"/>
  <StrRes Name="SIndexRequired" Text="需要索引"/>
  <StrRes Name="SStringError" Text="字符串没有属性或方法"/>
  <StrRes Name="SClassError" Text="类(Class) %s 没有预设的属性"/>
  <StrRes Name="SArrayRequired" Text="需要数组类型"/>
  <StrRes Name="SVarRequired" Text="需要变量"/>
  <StrRes Name="SNotEnoughParams" Text="实际参数不足"/>
  <StrRes Name="STooManyParams" Text="实际参数过多"/>
  <StrRes Name="SLeftCantAssigned" Text="左边不能被赋值"/>
  <StrRes Name="SForError" Text="For 循环变量必须是数值变量"/>
  <StrRes Name="SEventError" Text="事件处理程序必须是过程"/>
  <StrRes Name="600" Text="全部展开"/>
  <StrRes Name="601" Text="全部闭合"/>
</Resources>
)RES";

} // namespace

// Gives the document itself, not a loaded table: its texts can be looked up only once it has gone
// through AddXML or LoadFromStream of TrptResources. There the CodePage in the root element
// becomes the code page of the whole table, and the entries whose names begin with S replace the
// script engine's messages. Each call builds a new String, so a caller can change or drop its copy
// without touching the literal. Loading this document after another one overwrites the names they
// share, so it has to come first where a language file is meant to win.
String plat::ReportResourceDocument()
{
    // A u8 literal has char8_t elements in C++20 and does not convert to const char* by itself,
    // hence the cast. It changes the pointer's type only: the bytes remain UTF-8 and are not
    // converted to code page 936 here, which LoadFromStream relies on when it decodes each text
    // with Utf8ToWide. The length is found from the terminating zero, so the table must not
    // contain a zero character.
    return String(reinterpret_cast<const char*>(kReportResources));
}
