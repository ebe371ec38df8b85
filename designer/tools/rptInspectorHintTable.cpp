// The object inspector's descriptions of the properties (code page 936 texts, stored as
// UTF-8): "prop" + the property's name, or + "." + a class name where a class has a text
// of its own. One entry a line.
#include "designer/DesignerResources.h"

namespace {

// The names follow the keys TrptInspectorRows::DescriptionKey builds: it tries the name with the
// object's class first and falls back to the plain one. Color of a TFont finds "propColor.TFont",
// of a class without its own entry "propColor". The class name is compared whole, so a descendant
// does not inherit its ancestor's entry. A property listed with a class alone, such as Zoom, has
// no text for other classes. The raw literal must start with the XML declaration, with no line
// break before it, and a quote, "<" or "&" inside a Text has to be written as an XML entity.
const char8_t kInspectorHints[] = u8R"RES(<?xml version="1.0" encoding="utf-8"?>
<Resources CodePage="936">
  <StrRes Name="propActive" Text="设置是否打开数据库(DataSet)。"/>
  <StrRes Name="propActive.TrptHighlight" Text="是否启动高亮功能。"/>
  <StrRes Name="propAliasName" Text="数据库连接的别名。"/>
  <StrRes Name="propAlign" Text="对象在所属Band中的对齐方式。"/>
  <StrRes Name="propAlignment" Text="文本的水平对齐方式。"/>
  <StrRes Name="propAllowAllUp" Text="同组按钮是否可以全部弹起。"/>
  <StrRes Name="propAllowEdit" Text="预览时是否允许编辑报表。"/>
  <StrRes Name="propAllowExpressions" Text="是否计算文本中方括号内的运算式。"/>
  <StrRes Name="propAllowGrayed" Text="复选框是否允许第三种(灰色)状态。"/>
  <StrRes Name="propAllowHTMLTags" Text="是否解释文本中的HTML标记。"/>
  <StrRes Name="propAllowSplit" Text="Band的内容放不下时是否允许分到下一页。"/>
  <StrRes Name="propAuthor" Text="报表的作者。"/>
  <StrRes Name="propAutoSize.TrptPictureView" Text="对象的大小是否随图片的大小改变。"/>
  <StrRes Name="propAutoWidth" Text="对象的宽度是否随文本的宽度改变。"/>
  <StrRes Name="propBackPicture" Text="页面的背景图片。"/>
  <StrRes Name="propBarType" Text="条形码的类型。"/>
  <StrRes Name="propBevelInner" Text="面板内侧斜面的样式。"/>
  <StrRes Name="propBevelOuter" Text="面板外侧斜面的样式。"/>
  <StrRes Name="propBevelWidth" Text="面板斜面的宽度。"/>
  <StrRes Name="propBorder" Text="是否显示边框。"/>
  <StrRes Name="propBorderStyle" Text="对话框的边框样式。"/>
  <StrRes Name="propBottomMargin" Text="页面的下边距(毫米)。"/>
  <StrRes Name="propBrushStyle" Text="对象背景的填充样式。"/>
  <StrRes Name="propCalcCheckSum" Text="是否自动计算条形码的检查码。"/>
  <StrRes Name="propCancel" Text="按下Esc键时是否按下此按钮。"/>
  <StrRes Name="propCaption" Text="控件上显示的标题。"/>
  <StrRes Name="propCellFields" Text="交叉表单元所用的字段。"/>
  <StrRes Name="propCellLevels" Text="交叉表单元的层数。"/>
  <StrRes Name="propCenter" Text="图片是否在对象中居中。"/>
  <StrRes Name="propCharset" Text="字体的字符集。"/>
  <StrRes Name="propCharSpacing" Text="字符之间的间距(像素)。"/>
  <StrRes Name="propCheckColor" Text="复选标记的颜色。"/>
  <StrRes Name="propChecked" Text="复选框是否被选中。"/>
  <StrRes Name="propCheckStyle" Text="复选标记的样式。"/>
  <StrRes Name="propChild" Text="紧接在此Band后打印的子Band。"/>
  <StrRes Name="propClipped" Text="是否剪裁超出对象范围的文本。"/>
  <StrRes Name="propCollate" Text="打印多份时是否逐份打印。"/>
  <StrRes Name="propColor.TFont" Text="文本的颜色。"/>
  <StrRes Name="propColor" Text="对象的背景颜色。"/>
  <StrRes Name="propColor.TrptFrame" Text="外框线的颜色。"/>
  <StrRes Name="propColor.TrptHighlight" Text="条件成立时的背景颜色。"/>
  <StrRes Name="propColumnFields" Text="交叉表栏所用的字段。"/>
  <StrRes Name="propColumnGap" Text="栏之间的间距。"/>
  <StrRes Name="propColumnLevels" Text="交叉表栏的层数。"/>
  <StrRes Name="propColumns" Text="分栏的数目。"/>
  <StrRes Name="propColumnWidth" Text="每一栏的宽度。"/>
  <StrRes Name="propCondition" Text="分组或显示的条件。"/>
  <StrRes Name="propCondition.TrptHighlight" Text="启动高亮的条件运算式。"/>
  <StrRes Name="propConnected" Text="是否连接到数据库。"/>
  <StrRes Name="propConvertNulls" Text="是否把空值转换为0或空字符串。"/>
  <StrRes Name="propCopies" Text="打印的份数。"/>
  <StrRes Name="propCursor" Text="预览时鼠标在对象上显示的光标。"/>
  <StrRes Name="propDatabaseName" Text="数据库的名称。"/>
  <StrRes Name="propDataField" Text="对象所连接的数据字段。"/>
  <StrRes Name="propDataSet" Text="对象所连接的数据集。"/>
  <StrRes Name="propDate" Text="日期值。"/>
  <StrRes Name="propDateFormat" Text="日期的显示格式。"/>
  <StrRes Name="propDecimalSeparator" Text="小数点分隔字元。"/>
  <StrRes Name="propDefault" Text="按下Enter键时是否按下此按钮。"/>
  <StrRes Name="propDefHeight" Text="行的默认高度。"/>
  <StrRes Name="propDescription.TrptReportOptions" Text="报表的描述。"/>
  <StrRes Name="propDescription" Text="对象的描述。"/>
  <StrRes Name="propDiagonal" Text="线条是否为斜线。"/>
  <StrRes Name="propDisplayFormat" Text="数值的显示格式。"/>
  <StrRes Name="propDoublePass" Text="是否分两遍生成报表(可计算总页数)。"/>
  <StrRes Name="propDown" Text="按钮是否处于按下状态。"/>
  <StrRes Name="propDownThenAcross" Text="分栏时先向下再向右排列。"/>
  <StrRes Name="propDriverName" Text="数据库驱动程序的名称。"/>
  <StrRes Name="propDropShadow" Text="是否显示阴影。"/>
  <StrRes Name="propDuplex" Text="双面打印的方式。"/>
  <StrRes Name="propEditMask" Text="输入时使用的编辑掩码。"/>
  <StrRes Name="propEnabled" Text="控件是否可用。"/>
  <StrRes Name="propEngineOptions" Text="报表引擎的选项。"/>
  <StrRes Name="propExpression" Text="计算对象数值的运算式。"/>
  <StrRes Name="propExpressionDelimiters" Text="文本中运算式的分隔符号。"/>
  <StrRes Name="propFieldAliases" Text="字段的别名。"/>
  <StrRes Name="propFilter" Text="数据集的过滤条件。"/>
  <StrRes Name="propFiltered" Text="是否启用过滤条件。"/>
  <StrRes Name="propFlowTo" Text="文本放不下时接着显示的文本对象。"/>
  <StrRes Name="propFont" Text="对象的字体。"/>
  <StrRes Name="propFooterAfterEach" Text="是否在每一条记录后打印脚注。"/>
  <StrRes Name="propFormatStr" Text="格式字串。"/>
  <StrRes Name="propFrame" Text="对象的外框。"/>
  <StrRes Name="propGapX" Text="文本与左右边框的间距。"/>
  <StrRes Name="propGapY" Text="文本与上下边框的间距。"/>
  <StrRes Name="propGlyph" Text="按钮上显示的图像。"/>
  <StrRes Name="propGroupIndex" Text="同组按钮的组号。"/>
  <StrRes Name="propHAlign" Text="文本的水平对齐方式。"/>
  <StrRes Name="propHeight" Text="对象的高度。"/>
  <StrRes Name="propHideZeros" Text="数值为0时是否不显示。"/>
  <StrRes Name="propHighlight" Text="条件高亮的设置。"/>
  <StrRes Name="propIndexName" Text="数据表所用的索引。"/>
  <StrRes Name="propInitString" Text="打印前送给打印机的初始化字符串。"/>
  <StrRes Name="propItems" Text="列表中的项目。"/>
  <StrRes Name="propKeepAspectRatio" Text="伸缩图片时是否保持纵横比率。"/>
  <StrRes Name="propKeepChild" Text="是否与子Band打印在同一页。"/>
  <StrRes Name="propKeepFooter" Text="是否与脚注打印在同一页。"/>
  <StrRes Name="propKeepTogether" Text="是否把明细记录打印在同一页。"/>
  <StrRes Name="propKind.TrptFormat" Text="显示格式的类别。"/>
  <StrRes Name="propKind" Text="对象的种类。"/>
  <StrRes Name="propLargeDesignHeight" Text="在设计模式下是否使用较大的页面高度。"/>
  <StrRes Name="propLayout" Text="图像与标题的相对位置。"/>
  <StrRes Name="propLeft" Text="对象的左边位置。"/>
  <StrRes Name="propLeftMargin" Text="页面的左边距(毫米)。"/>
  <StrRes Name="propLines" Text="文本的各行。"/>
  <StrRes Name="propLineSpacing" Text="行与行之间的间距(像素)。"/>
  <StrRes Name="propLoginPrompt" Text="连接时是否显示登录对话框。"/>
  <StrRes Name="propMargin" Text="图像与按钮边缘的距离。"/>
  <StrRes Name="propMaster" Text="主从关系中的主数据集。"/>
  <StrRes Name="propMasterFields" Text="连接主数据集的字段。"/>
  <StrRes Name="propMaxLength" Text="可以输入的最多字符数。"/>
  <StrRes Name="propMaxWidth" Text="对象的最大宽度。"/>
  <StrRes Name="propMemo" Text="对象的文本。"/>
  <StrRes Name="propMinWidth" Text="对象的最小宽度。"/>
  <StrRes Name="propMirrorMargins" Text="双面打印时偶数页的左右边距是否互换。"/>
  <StrRes Name="propModalResult" Text="按下按钮时对话框返回的结果。"/>
  <StrRes Name="propName.TFont" Text="字体的名称。"/>
  <StrRes Name="propName.TrptReportOptions" Text="报表的名称。"/>
  <StrRes Name="propName" Text="对象的名称。"/>
  <StrRes Name="propNumGlyphs" Text="按钮图像中包含的图像个数。"/>
  <StrRes Name="propOpenDataSource" Text="是否自动打开数据来源。"/>
  <StrRes Name="propOrientation" Text="页面的方向。"/>
  <StrRes Name="propOutlineText" Text="大纲中显示的文本运算式。"/>
  <StrRes Name="propOutlineVisible" Text="预览时是否显示大纲。"/>
  <StrRes Name="propOutlineWidth" Text="预览时大纲的宽度。"/>
  <StrRes Name="propPageNumbers.TrptPrintOptions" Text="要打印的页码。"/>
  <StrRes Name="propPaperHeight" Text="纸张的高度(毫米)。"/>
  <StrRes Name="propPaperWidth" Text="纸张的宽度(毫米)。"/>
  <StrRes Name="propParagraphGap" Text="段落首行的缩进。"/>
  <StrRes Name="propParams.TrptBDEDatabase" Text="数据库连接的参数。"/>
  <StrRes Name="propParams" Text="查询的参数。"/>
  <StrRes Name="propParentFont" Text="是否使用所属对象的字体。"/>
  <StrRes Name="propPassword" Text="报表或数据库的密码。"/>
  <StrRes Name="propPasswordChar" Text="输入密码时显示的字符。"/>
  <StrRes Name="propPicture" Text="对象的图片。"/>
  <StrRes Name="propPicture.TrptReportOptions" Text="报表的图片(在新建项目对话框中显示)。"/>
  <StrRes Name="propPosition" Text="对话框的位置。"/>
  <StrRes Name="propPreviewOptions" Text="预览窗口的选项。"/>
  <StrRes Name="propPrintable" Text="对象是否打印。"/>
  <StrRes Name="propPrintChildIfInvisible" Text="Band不可见时是否打印子Band。"/>
  <StrRes Name="propPrinter" Text="打印报表所用的打印机。"/>
  <StrRes Name="propPrintIfDetailEmpty" Text="没有明细记录时是否打印此Band。"/>
  <StrRes Name="propPrintIfEmpty" Text="数据集为空时是否打印报表。"/>
  <StrRes Name="propPrintOnFirstPage" Text="是否在第一页上打印。"/>
  <StrRes Name="propPrintOnLastPage" Text="是否在最后一页上打印。"/>
  <StrRes Name="propPrintOnParent" Text="子报表是否打印在所属的Band上。"/>
  <StrRes Name="propPrintOnPreviousPage" Text="是否接在前一页的后面打印此页。"/>
  <StrRes Name="propPrintOptions" Text="打印的选项。"/>
  <StrRes Name="propPrintPages" Text="打印全部、奇数或偶数页。"/>
  <StrRes Name="propRangeBegin" Text="数据范围的开始。"/>
  <StrRes Name="propRangeEnd" Text="数据范围的结束。"/>
  <StrRes Name="propRangeEndCount" Text="数据范围结束时的记录数。"/>
  <StrRes Name="propReadOnly" Text="是否只读。"/>
  <StrRes Name="propRepeatHeaders" Text="是否在每一页上重复标题。"/>
  <StrRes Name="propReportOptions" Text="报表的选项。"/>
  <StrRes Name="propReprintOnNewPage" Text="是否在新页上重新打印。"/>
  <StrRes Name="propRestrictions" Text="在设计器中对对象的限制。"/>
  <StrRes Name="propRightMargin" Text="页面的右边距(毫米)。"/>
  <StrRes Name="propRotation.TrptBarCodeView" Text="条形码的旋转角度。"/>
  <StrRes Name="propRotation" Text="文本的旋转角度。"/>
  <StrRes Name="propRowCount" Text="没有数据集时Band打印的次数。"/>
  <StrRes Name="propRowFields" Text="交叉表行所用的字段。"/>
  <StrRes Name="propRowLevels" Text="交叉表行的层数。"/>
  <StrRes Name="propRTLReading" Text="文本是否从右向左显示。"/>
  <StrRes Name="propSessionName" Text="数据库会话的名称。"/>
  <StrRes Name="propShadowColor" Text="阴影的颜色。"/>
  <StrRes Name="propShadowWidth" Text="阴影的宽度。"/>
  <StrRes Name="propShape" Text="图形的形状。"/>
  <StrRes Name="propShiftMode" Text="对象随上方对象伸缩而移动的方式。"/>
  <StrRes Name="propShowColumnHeader" Text="是否显示栏标题。"/>
  <StrRes Name="propShowColumnTotal" Text="是否显示栏合计。"/>
  <StrRes Name="propShowRowHeader" Text="是否显示行标题。"/>
  <StrRes Name="propShowRowTotal" Text="是否显示行合计。"/>
  <StrRes Name="propShowDialog" Text="是否显示对话框。"/>
  <StrRes Name="propShowText" Text="是否在条形码下显示文本。"/>
  <StrRes Name="propSize" Text="字体的大小。"/>
  <StrRes Name="propSorted" Text="列表是否排序。"/>
  <StrRes Name="propSpacing" Text="图像与标题之间的距离。"/>
  <StrRes Name="propSQL" Text="查询的SQL语句。"/>
  <StrRes Name="propStartNewPage" Text="打印此Band前是否换页。"/>
  <StrRes Name="propStretch" Text="图片是否伸缩至对象的大小。"/>
  <StrRes Name="propStretched" Text="Band的高度是否随内容伸缩。"/>
  <StrRes Name="propStretchMode" Text="对象高度的伸缩方式。"/>
  <StrRes Name="propStyle.TFont" Text="字体的样式。"/>
  <StrRes Name="propStyle" Text="对象所用的样式。"/>
  <StrRes Name="propStyle.TrptFrame" Text="外框线的样式。"/>
  <StrRes Name="propSuppressRepeated" Text="是否不显示重复的数值。"/>
  <StrRes Name="propTableName" Text="数据表的名称。"/>
  <StrRes Name="propTag" Text="程序使用的数值。"/>
  <StrRes Name="propTagStr" Text="程序使用的字符串。"/>
  <StrRes Name="propText" Text="对象的文本。"/>
  <StrRes Name="propTitleBeforeHeader" Text="是否在页首前打印报表抬头。"/>
  <StrRes Name="propTop" Text="对象的上边位置。"/>
  <StrRes Name="propTopMargin" Text="页面的上边距(毫米)。"/>
  <StrRes Name="propTyp" Text="显示哪些外框线。"/>
  <StrRes Name="propUnderlines" Text="是否在每一行下画线。"/>
  <StrRes Name="propURL" Text="预览时点击对象打开的网址。"/>
  <StrRes Name="propUserName" Text="对象在报表中的名称。"/>
  <StrRes Name="propVAlign" Text="文本的垂直对齐方式。"/>
  <StrRes Name="propVersionBuild" Text="报表版本的组建号。"/>
  <StrRes Name="propVersionMajor" Text="报表版本的主版本号。"/>
  <StrRes Name="propVersionMinor" Text="报表版本的次版本号。"/>
  <StrRes Name="propVersionRelease" Text="报表版本的发行号。"/>
  <StrRes Name="propVisible" Text="对象是否可见。"/>
  <StrRes Name="propWidth" Text="对象的宽度。"/>
  <StrRes Name="propWidth.TrptFrame" Text="外框线的宽度。"/>
  <StrRes Name="propWindowState" Text="对话框的窗口状态。"/>
  <StrRes Name="propWordBreak" Text="是否允许在单词中间断行。"/>
  <StrRes Name="propWordWrap" Text="文本是否自动换行。"/>
  <StrRes Name="propZoom.TrptBarCodeView" Text="条形码的缩放比率。"/>
  <StrRes Name="propKeepHeader" Text="是否与页首打印在同一页。"/>
  <StrRes Name="propConnectionName" Text="报表所用的连接名称。"/>
  <StrRes Name="propCurve" Text="圆角的弧度。"/>
  <StrRes Name="propDrillDown" Text="预览时是否可以展开和折叠群组。"/>
  <StrRes Name="propFontStyle" Text="字体的样式。"/>
  <StrRes Name="propHideIfSingleDataRecord" Text="只有一条记录时是否隐藏。"/>
  <StrRes Name="propOutlineExpand" Text="大纲是否展开。"/>
  <StrRes Name="propPlainCells" Text="单元是否并列显示。"/>
  <StrRes Name="propPrintMode" Text="打印的方式。"/>
  <StrRes Name="propPrintOnSheet" Text="在纸张上打印的方式。"/>
  <StrRes Name="propResetPageNumbers" Text="打印群组时是否重置页号。"/>
  <StrRes Name="propReverse" Text="是否反向打印。"/>
  <StrRes Name="propShowFooterIfDrillDown" Text="折叠群组时是否显示脚注。"/>
  <StrRes Name="propSizeMode" Text="图像的显示方式。"/>
  <StrRes Name="propVersion" Text="版本。"/>
  <StrRes Name="propWideBarRatio" Text="宽条与窄条的比率。"/>
  <StrRes Name="propWysiwyg" Text="是否以所见即所得方式显示文本。"/>
  <StrRes Name="propArrowEnd" Text="线条的结尾是否有箭头。"/>
  <StrRes Name="propArrowLength" Text="箭头的长度。"/>
  <StrRes Name="propArrowSolid" Text="箭头是否为实心。"/>
  <StrRes Name="propArrowStart" Text="线条的开头是否有箭头。"/>
  <StrRes Name="propArrowWidth" Text="箭头的宽度。"/>
  <StrRes Name="propCloseDataSource" Text="报表结束时是否关闭数据来源。"/>
  <StrRes Name="propDatabase" Text="数据集所用的数据库。"/>
  <StrRes Name="propIndexFieldNames" Text="排序所用的字段。"/>
  <StrRes Name="propCommandTimeOut" Text="执行命令的超时时间(秒)。"/>
  <StrRes Name="propExpandDrillDown" Text="预览时是否展开所有群组。"/>
  <StrRes Name="propWysiwyg.TrptMemoView" Text="是否以打印机的精度显示文本。"/>
  <StrRes Name="propLeftLine" Text="左边线。"/>
  <StrRes Name="propTopLine" Text="上方线。"/>
  <StrRes Name="propRightLine" Text="右边线。"/>
  <StrRes Name="propBottomLine" Text="下方线。"/>
  <StrRes Name="propColor.TrptFrameLine" Text="线条的颜色。"/>
  <StrRes Name="propStyle.TrptFrameLine" Text="线条的样式。"/>
  <StrRes Name="propWidth.TrptFrameLine" Text="线条的宽度。"/>
  <StrRes Name="propFileLink" Text="File to load the picture from"/>
  <StrRes Name="propEndlessWidth" Text="The page grows to the right to hold its contents"/>
  <StrRes Name="propEndlessHeight" Text="The page grows downwards to hold its contents"/>
  <StrRes Name="propAddHeight" Text="Height added to the object"/>
  <StrRes Name="propAddWidth" Text="Width added to the object"/>
  <StrRes Name="propAllowDuplicates" Text="Whether duplicate values are allowed"/>
  <StrRes Name="propJoinEqualCells" Text="Join neighbouring cells that hold the same value"/>
  <StrRes Name="propNextCross" Text="The cross-tab printed next to this one"/>
  <StrRes Name="propNextCrossGap" Text="Gap to the next cross-tab"/>
  <StrRes Name="propShowCorner" Text="Show the corner of the cross-tab"/>
  <StrRes Name="propSuppressNullRecords" Text="Skip records whose values are all empty"/>
  <StrRes Name="propShowTitle" Text="Show the title"/>
  <StrRes Name="propAutoSize" Text="The object's size follows its contents"/>
  <StrRes Name="propShowHint" Text="Show the hint in the preview"/>
  <StrRes Name="propHint" Text="Hint shown in the preview"/>
  <StrRes Name="propPaperSize" Text="Size of the paper"/>
  <StrRes Name="propPageCount" Text="Number of pages"/>
  <StrRes Name="propBackPictureVisible" Text="Show the background picture"/>
  <StrRes Name="propBackPicturePrintable" Text="Print the background picture"/>
  <StrRes Name="propHightQuality" Text="Show picture in high quality"/>
  <StrRes Name="propLockType" Text="Record locking of the dataset"/>
  <StrRes Name="propIgnoreDupParams" Text="Ignore parameters that repeat a name"/>
</Resources>
)RES";

} // namespace

// Builds a new string from the table at each call. The cast is needed because char8_t is a type of
// its own that does not convert to char; the bytes stay UTF-8 as they are, whatever code page the
// system uses. The length is found by the literal's closing zero, so the table must not contain a
// zero character itself.
String plat::InspectorHintDocument()
{
    return String(reinterpret_cast<const char*>(kInspectorHints));
}
